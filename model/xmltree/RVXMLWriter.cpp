/*
 * Serialises an element tree to XML bytes, either as a UTF-8 document or in a single-byte code
 * page, escaping text and attribute values on the way. Low-level Put* helpers write through a raw
 * pointer into room that Grow reserves ahead, sized for the worst case of kMaxEscape bytes per
 * input unit, and Done then trims the array to what was written. The Append* functions wrap those
 * helpers and choose between UTF-8, a code page table with character references for what it lacks,
 * or code page conversion followed by byte escaping. Writer walks the tree with an explicit stack
 * and calls a line callback after each line; GetDocument, SaveToBytes and SaveToStream differ
 * mainly in what that callback does with the buffer.
 */
#include "model/xmltree/RVXMLBase.h"
#include "model/xmltree/RVXMLInternal.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/SingleByteTables.h"
#include "platform/io/WholeWrite.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace rvxml;

namespace {

// Every escaped form is at most this many bytes for one input unit ("&quot;").
constexpr qsizetype kMaxEscape = 6;

// Digits come out least significant first into tmp and are copied back reversed, so 65 becomes tmp
// "56" and then "65". Zero still writes "0" because the loop body runs once, and 12 bytes hold all
// ten digits of 4294967295.
inline char *PutDecimal(char *o, unsigned v)
{
    char tmp[12];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *o++ = tmp[--n];
    return o;
}

// Writes a decimal character reference, so 9 becomes "&#9;" and 0x1F600 becomes "&#128512;".
inline char *PutRef(char *o, unsigned v)
{
    *o++ = '&';
    *o++ = '#';
    o = PutDecimal(o, v);
    *o++ = ';';
    return o;
}

// Writes the escaped form of an ASCII unit; zero units are left out, since no XML text can carry
// them and cutting the text there would lose everything after it.
inline char *PutAscii(char *o, unsigned c, bool attr)
{
    switch (c) {
    case 0:
        return o;
    case '&':
        std::memcpy(o, "&amp;", 5);
        return o + 5;
    case '<':
        std::memcpy(o, "&lt;", 4);
        return o + 4;
    case '>':
        std::memcpy(o, "&gt;", 4);
        return o + 4;
    // In element text a '"' needs no escape; only attribute values, which this writer always
    // quotes with '"', need it.
    case '"':
        if (attr) {
            std::memcpy(o, "&quot;", 6);
            return o + 6;
        }
        break;
    default:
        // Tab, line feed and carriage return fall here too, so 10 is written "&#10;" rather than
        // as a raw line break.
        if (c < 32)
            return PutRef(o, c);
        break;
    }
    *o++ = static_cast<char>(c);
    return o;
}

// Reserves maxAdd bytes past the current end and resizes over them so the Put* helpers can write
// without bounds checks. Begin must be taken after construction, and nothing else may be appended
// before Done, since a reallocation would move the data.
struct Grow
{
    QByteArray &out;
    qsizetype start;
    explicit Grow(QByteArray &o, qsizetype maxAdd)
        : out(o)
        , start(o.size())
    {
        // Growing to at least twice the capacity keeps many small appends to one array from
        // reallocating each time.
        if (out.capacity() < start + maxAdd)
            out.reserve(std::max(out.capacity() * 2, start + maxAdd));
        out.resize(start + maxAdd);
    }
    char *Begin() { return out.data() + start; }
    // end must point into this array; the unused tail of the reserved room is dropped here.
    void Done(char *end) { out.truncate(end - out.data()); }
};

// Whether any of eight bytes may need more than itself: one below 0x20 (the zero byte included), '&', '<',
// '>' or, in an attribute, '"'. Bytes from 0x80 up never set it. A false "may" costs only the bytewise way
// for these eight bytes; no byte needing escaping is ever missed.
inline bool MayNeedEscaping(std::uint64_t w, bool attr)
{
    // hasByte XORs every byte with b, so matching bytes become zero, then the subtract-and-mask
    // test flags any zero byte. below32 works alike: a byte 0x0A minus 0x20 borrows and sets its
    // high bit, and ~w keeps that bit, so it is flagged; 0x41 minus 0x20 is 0x21 with the high bit
    // clear; 0xC3 is masked out by ~w.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const auto hasByte = [w](unsigned char b) {
        const std::uint64_t x = w ^ (kOnes * b);
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    const bool below32 = ((w - kOnes * 0x20) & ~w & kHigh) != 0;
    return below32 || hasByte('&') || hasByte('<') || hasByte('>') || (attr && hasByte('"'));
}

// Copying through memcpy reads eight bytes from any alignment; byte order does not matter, since
// every test works on each byte lane and the word is stored back unchanged.
inline std::uint64_t Load8(const void *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Bytes, escaped; at most kMaxEscape bytes a byte. Runs of eight bytes that need nothing are copied whole:
// nearly all of a card file's text is such runs.
inline char *PutEscapedBytes(char *o, QByteArrayView s, bool attr)
{
    const char *p = s.data();
    const char *const end = p + s.size();
    const auto putOne = [attr](char *out, char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are never markup characters, so they pass unchanged whatever encoding
        // they belong to.
        if (c >= 0x80) {
            *out++ = ch;
            return out;
        }
        return PutAscii(out, c, attr);
    };
    // Only whole eight-byte runs take the word test; the last zero to seven bytes go bytewise
    // below.
    while (end - p >= 8) {
        const std::uint64_t w = Load8(p);
        if (!MayNeedEscaping(w, attr)) {
            std::memcpy(o, &w, sizeof w);
            o += 8;
            p += 8;
            continue;
        }
        // When a run may need escaping, all eight bytes go through putOne and p ends at stop, so
        // the outer loop resumes on the next run.
        for (const char *const stop = p + 8; p < stop; ++p)
            o = putOne(o, *p);
    }
    for (; p < end; ++p)
        o = putOne(o, *p);
    return o;
}

// None copies ASCII unchanged, Text escapes it as element content, and Attr also escapes '"'.
enum class Escape { None, Text, Attr };

// Unit is char16_t for UTF-16 or unsigned char for Latin-1 text; at most kMaxEscape bytes a unit.
template <Escape mode, class Unit> char *PutUnicodeAsUtf8(char *o, const Unit *p, qsizetype n)
{
    const Unit *end = p + n;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            if constexpr (mode == Escape::None)
                *o++ = static_cast<char>(c);
            else
                o = PutAscii(o, c, mode == Escape::Attr);
            continue;
        }
        // Two-byte form: U+00E9 gives 0xC3 0xA9.
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // Only a high surrogate followed by a low one forms a pair; D83D DE00 gives U+1F600,
            // written F0 9F 98 80. A Latin-1 unit can never be a surrogate.
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                c = QChar::surrogateToUcs4(static_cast<char16_t>(c), static_cast<char16_t>(*p++));
                *o++ = static_cast<char>(0xF0 | (c >> 18));
                *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            c = 0xFFFD; // a lone surrogate cannot be written as UTF-8
        }
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

} // namespace

namespace rvxml {

// The bytes are written in whatever encoding they already have; only ASCII markup and control
// units change.
void AppendEscapedBytes(QByteArray &out, QByteArrayView s, bool attr)
{
    Grow g(out, s.size() * kMaxEscape);
    g.Done(PutEscapedBytes(g.Begin(), s, attr));
}

namespace {

template <Escape mode, class Unit> void AppendUnicodeAsUtf8Impl(QByteArray &out, const Unit *p, qsizetype n)
{
    Grow g(out, n * kMaxEscape);
    g.Done(PutUnicodeAsUtf8<mode>(g.Begin(), p, n));
}

} // namespace

// Turns the runtime flag into the compile-time mode, so the per-unit loop carries no branch on it.
void AppendEscapedUtf16AsUtf8(QByteArray &out, QStringView s, bool attr)
{
    if (attr)
        AppendUnicodeAsUtf8Impl<Escape::Attr>(out, s.utf16(), s.size());
    else
        AppendUnicodeAsUtf8Impl<Escape::Text>(out, s.utf16(), s.size());
}

void AppendEscapedAttrValueAsUtf8(QByteArray &out, const TXMLAttrValue &v)
{
    // Latin-1 storage is read as unsigned char so bytes 0x80 to 0xFF become U+0080 to U+00FF
    // instead of negative values.
    if (v.IsLatin1()) {
        const QLatin1String l = v.Latin1();
        AppendUnicodeAsUtf8Impl<Escape::Attr>(out, reinterpret_cast<const unsigned char *>(l.data()),
                                              l.size());
    } else {
        const QStringView u = v.Utf16();
        AppendUnicodeAsUtf8Impl<Escape::Attr>(out, u.utf16(), u.size());
    }
}

void AppendUtf16AsUtf8(QByteArray &out, QStringView s)
{
    AppendUnicodeAsUtf8Impl<Escape::None>(out, s.utf16(), s.size());
}

// Non-ASCII units the table can encode go out as their single byte; pairs, characters outside the
// table, and every non-ASCII unit when table is null become decimal references.
void AppendEscapedUtf16AsCodePage(QByteArray &out, QStringView s, bool attr, const SingleByteTable *table)
{
    // "&#1114111;" stands for two units at most.
    Grow g(out, s.size() * 10);
    char *o = g.Begin();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            o = PutAscii(o, c, attr);
            continue;
        }
        // A pair is written as one reference to the full code point, so D83D DE00 becomes
        // "&#128512;"; a lone surrogate goes on to the table lookup like any other unit.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            o = PutRef(o, QChar::surrogateToUcs4(c, s[i + 1].unicode()));
            ++i;
            continue;
        }
        if (table) {
            const char b = EncodeSingleByteChar(*table, c);
            const auto ub = static_cast<unsigned char>(b);
            // The byte is used only when it lies in the table's high half and maps back to c; any
            // other result falls through to a reference.
            if (ub >= 0x80 && table->high[ub - 0x80] == c) {
                *o++ = b;
                continue;
            }
        }
        o = PutRef(o, c);
    }
    g.Done(o);
}

void AppendEscapedUtf16AsCharRefs(QByteArray &out, QStringView s, bool attr)
{
    // The reader takes an 8-bit document's bytes in the system's ANSI code page.
    static const SingleByteTable *const ansi = FindSingleByteTable(SystemAnsiCodePage());
    // The static table is looked up on the first call and kept for the process; if none is found
    // it is null and every non-ASCII unit becomes a reference.
    AppendEscapedUtf16AsCodePage(out, s, attr, ansi);
}

} // namespace rvxml

QByteArray EscapeText(QByteArrayView S)
{
    QByteArray out;
    AppendEscapedBytes(out, S, false);
    return out;
}

QByteArray EscapeAttrValue(QByteArrayView S)
{
    QByteArray out;
    AppendEscapedBytes(out, S, true);
    return out;
}

// Three ways in order: UTF-8; a single-byte table for the resolved code page, with references for
// missing characters; otherwise conversion by UnicodeToCodePage, whose bytes are then only
// escaped.
QByteArray EncodeAttrValue(const QString &Value, bool UTF8, unsigned CodePage)
{
    QByteArray out;
    if (UTF8)
        AppendEscapedUtf16AsUtf8(out, Value, true);
    else if (const SingleByteTable *table = FindSingleByteTable(ResolveCodePage(CodePage)))
        AppendEscapedUtf16AsCodePage(out, Value, true, table);
    else
        AppendEscapedBytes(out, UnicodeToCodePage(CodePage, Value), true);
    return out;
}

QByteArray RawUnicodeToCharRefs(QStringView S)
{
    QByteArray out;
    AppendEscapedUtf16AsCharRefs(out, S, false);
    return out;
}

namespace {

// Prints elements line by line into out; lineDone is told after every complete line.
class Writer
{
public:
    // With separateLines, "\r\n" goes between lines but not after the last; without it lines are
    // not separated, as GetDocument takes each line off on its own.
    Writer(bool utf8, bool tabs, QByteArray &out, std::function<bool()> lineDone, bool separateLines)
        : fUtf8(utf8)
        , fTabs(tabs)
        , fOut(out)
        , fLineDone(std::move(lineDone))
        , fSeparate(separateLines)
    {}

    // A frame's next is the index of the child to visit next; an element is pushed only if it has
    // children, and once next reaches their count its closing tag is written. For top, child c and
    // grandchild g at base 0: "<top>" at 0, "<c>" at 1, g at 2, "</c>" at 1, "</top>" at 0. It
    // stops as soon as lineDone returns false, leaving the output partly written.
    bool Write(const TXMLTag &top)
    {
        struct Frame
        {
            const TXMLTag *tag;
            std::size_t next;
        };
        std::vector<Frame> stack;
        // Levels count from the document, wherever the written element stands in it.
        const int base = top.Level();
        if (!StartLine(top, base))
            return false;
        if (!top.Items.IsEmpty())
            stack.push_back({&top, 0});
        while (!stack.empty()) {
            Frame &f = stack.back();
            const auto &children = f.tag->Items.List();
            if (f.next < children.size()) {
                const TXMLTag *child = children[f.next++].get();
                // The stack holds exactly the child's ancestors from top down, so its size is the
                // child's depth below top.
                if (!StartLine(*child, base + static_cast<int>(stack.size())))
                    return false;
                if (!child->Items.IsEmpty())
                    stack.push_back({child, 0});
                continue;
            }
            const TXMLTag *done = f.tag;
            stack.pop_back();
            BeginLine();
            // After the pop the stack size is the finished element's own depth, matching its
            // opening line.
            Indent(base + static_cast<int>(stack.size()));
            fOut += "</";
            fOut += done->Name.Bytes();
            fOut += '>';
            if (!fLineDone())
                return false;
        }
        return true;
    }

private:
    // fFirst is shared with PutLine, so either way the separator goes only before the second and
    // later lines.
    void BeginLine()
    {
        if (fSeparate && !fFirst)
            fOut += "\r\n";
        fFirst = false;
    }

    void Indent(int level)
    {
        if (fTabs && level > 0)
            fOut.append(QByteArray(level, '\t'));
    }

    // An element with neither text nor children is self-closed; one without children but with text
    // closes on the same line. PutLine writes nothing when it declines, so falling through here
    // never doubles a line.
    bool StartLine(const TXMLTag &t, int level)
    {
        if (fUtf8 && PutLine(t, level))
            return fLineDone();
        BeginLine();
        Indent(level);
        fOut += '<';
        fOut += t.Name.Bytes();
        for (const TXMLAttr &a : t.Attr.List()) {
            fOut += ' ';
            AppendAttrName(a.Name.Bytes(), t.TagCodePage);
            fOut += "=\"";
            // Same choice of encoding as EncodeAttrValue, with the element's TagCodePage.
            if (fUtf8)
                AppendEscapedAttrValueAsUtf8(fOut, a.Value);
            else if (const SingleByteTable *table = FindSingleByteTable(ResolveCodePage(t.TagCodePage)))
                AppendEscapedUtf16AsCodePage(fOut, a.Value.ToString(), true, table);
            else
                AppendEscapedBytes(fOut, UnicodeToCodePage(t.TagCodePage, a.Value.ToString()), true);
            fOut += '"';
        }
        if (t.Value.isEmpty() && t.Items.IsEmpty()) {
            fOut += " />";
            return fLineDone();
        }
        fOut += '>';
        if (!t.Value.isEmpty())
            WriteText(t);
        if (t.Items.IsEmpty()) {
            fOut += "</";
            fOut += t.Name.Bytes();
            fOut += '>';
        }
        return fLineDone();
    }

    // The line of a UTF-8 document's element whose attribute names are ASCII and whose text is UTF-8 or
    // UTF-16 (nearly every line of a card file), as StartLine writes it, into room made once for the whole
    // line instead of piece by piece. False, with nothing written, for any other line.
    bool PutLine(const TXMLTag &t, int level)
    {
        // Code-page text needs converting first, so such elements go the StartLine way.
        if (!t.Value.isEmpty() && t.UnicodeMode != xmleUTF8 && t.UnicodeMode != xmleRawUnicode)
            return false;
        const QByteArray &name = t.Name.Bytes();
        // 2 for "\r\n", the name twice for the opening and closing tags, 6 for "<", ">", "</" and
        // ">", each attribute 4 for ' ', '=' and two quotes. Name "ab" at level 1 with tabs and a
        // 3-unit value: 2 + 1 + 4 + 6 + 18 = 31 bytes.
        qsizetype room =
            2 + (fTabs ? std::max(level, 0) : 0) + 2 * name.size() + 6 + t.Value.size() * kMaxEscape;
        for (const TXMLAttr &a : t.Attr.List()) {
            const QByteArray &attrName = a.Name.Bytes();
            // A non-ASCII attribute name needs AppendAttrName's code page conversion, which has no
            // bound taken here.
            if (std::any_of(attrName.begin(), attrName.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
                return false;
            room += 4 + attrName.size() + a.Value.size() * kMaxEscape;
        }
        Grow g(fOut, room);
        char *o = g.Begin();
        const auto put = [&o](QByteArrayView bytes) {
            if (bytes.isEmpty()) // an empty view's data may be null, which memcpy must not be given
                return;
            std::memcpy(o, bytes.data(), static_cast<std::size_t>(bytes.size()));
            o += bytes.size();
        };
        if (fSeparate && !fFirst)
            put("\r\n");
        fFirst = false;
        if (fTabs && level > 0) {
            std::memset(o, '\t', static_cast<std::size_t>(level));
            o += level;
        }
        *o++ = '<';
        put(name);
        for (const TXMLAttr &a : t.Attr.List()) {
            *o++ = ' ';
            put(a.Name.Bytes());
            put("=\"");
            if (a.Value.IsLatin1()) {
                const QLatin1String l = a.Value.Latin1();
                o = PutUnicodeAsUtf8<Escape::Attr>(o, reinterpret_cast<const unsigned char *>(l.data()),
                                                   l.size());
            } else {
                const QStringView u = a.Value.Utf16();
                o = PutUnicodeAsUtf8<Escape::Attr>(o, u.utf16(), u.size());
            }
            *o++ = '"';
        }
        if (t.Value.isEmpty() && t.Items.IsEmpty()) {
            put(" />");
            g.Done(o);
            return true;
        }
        *o++ = '>';
        // Raw UTF-16 text is converted and escaped; xmleUTF8 text is already UTF-8 bytes and is
        // only escaped.
        if (t.UnicodeMode == xmleRawUnicode) {
            const QStringView text = RawUnicodeView(t.Value);
            o = PutUnicodeAsUtf8<Escape::Text>(o, text.utf16(), text.size());
        } else {
            o = PutEscapedBytes(o, t.Value.View(), false);
        }
        if (t.Items.IsEmpty()) {
            put("</");
            put(name);
            *o++ = '>';
        }
        g.Done(o);
        return true;
    }

    // Attribute names are kept in the element's code page (the reader makes them so); a UTF-8 document
    // gets the same characters in UTF-8.
    void AppendAttrName(QByteArrayView name, unsigned codePage)
    {
        if (fUtf8 && std::any_of(name.begin(), name.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
            fOut += CodePageToUnicode(codePage, name).toUtf8();
        else
            fOut += name;
    }

    // Chooses conversion by stored mode and target. UTF-8 text in an 8-bit document goes through
    // QString and the ANSI table, so 'é' becomes its byte if the system code page has it,
    // otherwise "&#233;".
    void WriteText(const TXMLTag &t)
    {
        switch (t.UnicodeMode) {
        case xmleRawUnicode:
            if (fUtf8)
                AppendEscapedUtf16AsUtf8(fOut, RawUnicodeView(t.Value), false);
            else
                AppendEscapedUtf16AsCharRefs(fOut, RawUnicodeView(t.Value), false);
            break;
        case xmleUTF8:
            if (fUtf8)
                AppendEscapedBytes(fOut, t.Value, false);
            else
                AppendEscapedUtf16AsCharRefs(fOut, QString::fromUtf8(t.Value), false);
            break;
        case xmleANSI:
        default:
            if (fUtf8)
                AppendEscapedUtf16AsUtf8(fOut, CodePageToUnicode(t.ValueCodePage, t.Value), false);
            else
                AppendEscapedBytes(fOut, t.Value, false);
            break;
        }
    }

    bool fUtf8;
    bool fTabs;
    QByteArray &fOut;
    std::function<bool()> fLineDone;
    bool fSeparate;
    bool fFirst = true;
};

QByteArray Declaration(const TXMLTree &tree)
{
    // The encoding name is converted in the ANSI code page; the line ends with "\r\n".
    return "<?xml version=\"1.0\" encoding=\"" + UnicodeToCodePage(CP_ACP, tree.Encoding) + "\"?>\r\n";
}

} // namespace

// Each line is copied into S and line emptied, so S gets one entry per line, without declaration
// or separators.
void TXMLTag::GetDocument(TRVXMLRawByteStringList &S, bool Tabs, bool UTF8) const
{
    QByteArray line;
    Writer w(
        UTF8, Tabs, line,
        [&] {
            S.Add(QByteArray(line.constData(), line.size()));
            line.resize(0);
            return true;
        },
        false);
    w.Write(*this);
}

// Only the first top-level item is written; the callback always lets the walk go on.
QByteArray TXMLTree::SaveToBytes(bool Tabs) const
{
    QByteArray out = Declaration(*this);
    if (!Items.IsEmpty()) {
        Writer w(
            IsUTF8(), Tabs, out, [] { return true; }, true);
        w.Write(*Items.Items(0));
    }
    return out;
}

bool TXMLTree::SaveToStream(QIODevice &Stream, bool Tabs, QString *ErrorMessage) const
{
    // One MiB of output is gathered before each write to the device.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray out = Declaration(*this);
    // Reserve goes a little past kChunk because a flush comes only after the line that crossed it.
    out.reserve(kChunk + 4096);
    bool ok = true;
    auto flush = [&] {
        if (!WriteWhole(Stream, out, ErrorMessage)) {
            ok = false;
            return false;
        }
        out.resize(0);
        return true;
    };
    if (!Items.IsEmpty()) {
        Writer w(
            IsUTF8(), Tabs, out, [&] { return out.size() < kChunk || flush(); }, true);
        if (!w.Write(*Items.Items(0)))
            return false;
    }
    // The last flush writes whatever remains, even just the declaration when the tree has no
    // items.
    return ok && flush();
}
