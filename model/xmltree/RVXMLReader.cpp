#include "model/xmltree/RVXMLBase.h"
#include "model/xmltree/RVXMLInternal.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/SingleByteTables.h"

#include <QStringDecoder>

#include <cstring>
#include <string_view>
#include <unordered_map>

using namespace rvxml;

namespace {

const SingleByteTable &AnsiTable()
{
    static const SingleByteTable *table = FindSingleByteTable(SystemAnsiCodePage());
    return *table;
}

char16_t *AppendRaw(char16_t *out, const char *p, qsizetype n, bool utf8)
{
    if (n <= 0)
        return out;
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out), QByteArrayView(p, n));
        return reinterpret_cast<char16_t *>(end);
    }
    const SingleByteTable &table = AnsiTable();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        *out++ = b < 0x80 ? char16_t(b) : table.high[b - 0x80];
    }
    return out;
}

bool StartsWith(const char *p, const char *end, const char *lit, std::size_t len)
{
    return static_cast<std::size_t>(end - p) >= len && std::memcmp(p, lit, len) == 0;
}

// A character reference at p ("&#" then decimal digits, or "x" and hexadecimal digits, then ";").
// Returns the number of bytes it spans and its value, or 0 when it is malformed, is zero or lies
// beyond the last Unicode code point: such text stays as it stands.
qsizetype ReadCharRef(const char *p, const char *end, char32_t &value)
{
    const char *q = p + 2;
    bool hex = false;
    if (q < end && *q == 'x') {
        hex = true;
        ++q;
    }
    const char *digits = q;
    char32_t v = 0;
    bool overflow = false;
    for (; q < end; ++q) {
        int d;
        const char c = *q;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
        if (v > 0x10FFFF) {
            overflow = true;
            v = 0x110000;
        }
    }
    if (q == digits || q >= end || *q != ';' || overflow || v == 0)
        return 0;
    value = v;
    return q + 1 - p;
}

} // namespace

namespace rvxml {

bool IsPlainUtf8Run(QByteArrayView s)
{
    return !s.contains('&') && !s.contains('\t') && !s.contains("\r\n") && IsWellFormedUtf8(s);
}

char16_t *DecodeInto(char16_t *out, QByteArrayView s, bool utf8, bool attr)
{
    const char *p = s.data();
    const char *const end = p + s.size();
    const char *seg = p;
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            char16_t single = 0;
            qsizetype len = 0;
            char32_t ref = 0;
            if (StartsWith(p, end, "&lt;", 4)) {
                single = u'<';
                len = 4;
            } else if (StartsWith(p, end, "&gt;", 4)) {
                single = u'>';
                len = 4;
            } else if (StartsWith(p, end, "&amp;", 5)) {
                single = u'&';
                len = 5;
            } else if (StartsWith(p, end, "&apos;", 6)) {
                single = u'\'';
                len = 6;
            } else if (attr && StartsWith(p, end, "&quot;", 6)) {
                single = u'"';
                len = 6;
            } else if (p + 1 < end && p[1] == '#') {
                len = ReadCharRef(p, end, ref);
            }
            if (len == 0) {
                ++p;
                continue;
            }
            out = AppendRaw(out, seg, p - seg, utf8);
            if (single) {
                *out++ = single;
            } else if (ref >= 0x10000) {
                *out++ = QChar::highSurrogate(ref);
                *out++ = QChar::lowSurrogate(ref);
            } else {
                *out++ = static_cast<char16_t>(ref);
            }
            p += len;
            seg = p;
        } else if (c == '\t' || (c == '\r' && p + 1 < end && p[1] == '\n')) {
            out = AppendRaw(out, seg, p - seg, utf8);
            *out++ = u' ';
            p += c == '\t' ? 1 : 2;
            seg = p;
        } else {
            ++p;
        }
    }
    return AppendRaw(out, seg, end - seg, utf8);
}

QByteArray DecodeTextRunToRawUnicode(QByteArrayView s, bool utf8)
{
    if (s.size() == 2 && s[0] == '\r' && s[1] == '\n') {
        static const QByteArray blank(" \0", 2);
        return blank;
    }
    QByteArray raw(s.size() * 2, Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(raw.data());
    char16_t *end = DecodeInto(begin, s, utf8, false);
    raw.truncate((end - begin) * 2);
    if (raw.size() > 64 && raw.capacity() > raw.size() + raw.size() / 4)
        raw.squeeze();
    return raw;
}

bool IsWellFormedUtf8(QByteArrayView s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int len;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= len)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= len; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF)
                return false;
        p += len + 1;
    }
    return true;
}

QByteArray SanitizedUtf8(QByteArrayView s)
{
    if (IsWellFormedUtf8(s))
        return s.toByteArray();
    QByteArray out;
    AppendUtf16AsUtf8(out, QString::fromUtf8(s));
    out.squeeze();
    return out;
}

QByteArray DecodeTextRunToUtf8(QByteArrayView s)
{
    if (s.size() == 2 && s[0] == '\r' && s[1] == '\n') {
        static const QByteArray blank(" ");
        return blank;
    }
    bool special = false;
    for (qsizetype i = 0; i < s.size() && !special; ++i) {
        const char c = s[i];
        special = c == '&' || c == '\t' || (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n');
    }
    if (!special)
        return SanitizedUtf8(s);
    QString decoded(s.size(), Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(decoded.data());
    decoded.truncate(DecodeInto(begin, s, true, false) - begin);
    QByteArray out;
    AppendUtf16AsUtf8(out, decoded);
    out.squeeze();
    return out;
}

} // namespace rvxml

QString UnescapeText(QByteArrayView S, bool UTF8)
{
    QString r(S.size(), Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(r.data());
    r.truncate(DecodeInto(begin, S, UTF8, false) - begin);
    return r;
}

QString UnescapeAttrValue(QByteArrayView S, bool UTF8)
{
    QString r(S.size(), Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(r.data());
    r.truncate(DecodeInto(begin, S, UTF8, true) - begin);
    return r;
}

int XMLPosEx(QByteArrayView Sub, QByteArrayView S, int Offset)
{
    if (Offset < 1 || Offset > S.size())
        return 0;
    const qsizetype i = S.indexOf(Sub, Offset - 1);
    return i < 0 ? 0 : static_cast<int>(i + 1);
}

QByteArray XMLReplaceAll(QByteArrayView S, QByteArrayView From, QByteArrayView To)
{
    QByteArray out;
    if (From.isEmpty())
        return S.toByteArray();
    qsizetype i = 0;
    for (;;) {
        const qsizetype j = S.indexOf(From, i);
        if (j < 0)
            break;
        out.append(S.sliced(i, j - i));
        out.append(To);
        i = j + From.size();
    }
    out.append(S.sliced(i));
    return out;
}

namespace {

// Remembers the last search for one byte, so that the forward-only searches of a parse never scan
// the same stretch twice (a document with a single "=" at its end would otherwise cost a full scan
// per tag).
struct ByteSearch
{
    char c;
    qsizetype from = -1;    // the search started here ...
    qsizetype found = -1;   // ... and found this, or nothing ...
    qsizetype scanned = -1; // ... up to here

    qsizetype Next(QByteArrayView s, qsizetype start)
    {
        if (from >= 0 && start >= from && (found < 0 || start <= found)) {
            if (found >= 0)
                return found;
            // More input may have arrived since: only the new part needs looking at.
            const qsizetype at = IndexOfByte(s, c, std::max(start, scanned));
            found = at;
            scanned = s.size();
            return found;
        }
        from = start;
        found = IndexOfByte(s, c, start);
        scanned = s.size();
        return found;
    }

    // The buffer lost its first shift bytes, none of them at or after any future start.
    void Shift(qsizetype shift)
    {
        if (from < 0)
            return;
        if (found >= 0 && found < shift) {
            from = -1; // what it found has been dropped
            return;
        }
        from = std::max<qsizetype>(0, from - shift);
        scanned = std::max<qsizetype>(0, scanned - shift);
        if (found >= 0)
            found -= shift;
    }
};

struct TagEndSearch
{
    ByteSearch gt{'>'};
    ByteSearch eq{'='};
    ByteSearch quote{'"'};

    qsizetype Find(QByteArrayView s, qsizetype start)
    {
        for (;;) {
            const qsizetype g = gt.Next(s, start);
            if (g < 0)
                return -1;
            const qsizetype e = eq.Next(s, start);
            if (e < 0 || g < e)
                return g;
            const qsizetype q1 = quote.Next(s, e + 1);
            if (q1 < 0)
                return -1;
            const qsizetype q2 = quote.Next(s, q1 + 1);
            if (q2 < 0)
                return -1;
            start = q2;
        }
    }

    void Shift(qsizetype shift)
    {
        gt.Shift(shift);
        eq.Shift(shift);
        quote.Shift(shift);
    }
};

} // namespace

qsizetype FindTagEnd(QByteArrayView S, qsizetype Start)
{
    TagEndSearch search;
    return search.Find(S, Start);
}

// The reader. Names and short attribute values repeat endlessly in card files, so each parse keeps
// one shared copy of every distinct one; implicit sharing then costs a handle per use instead of
// an allocation.
class TXMLReader
{
public:
    // Text runs up to this long are shared between elements.
    static constexpr qsizetype kShortText = 16;

    TXMLReader(TXMLTree &tree, unsigned codePage)
        : fTree(tree)
        , fCodePage(codePage)
    {}

    // Parses bytes handed in by Refill (which appends to the buffer and returns false at the end
    // of the input) without ever holding more of the input than the construct being read needs.
    // Every decision depends only on the bytes up to the end of the construct it looks at, so the
    // result is the same as reading the whole document at once.
    void Run(QByteArray initial, const std::function<bool(QByteArray &)> &Refill);

    TXMLName Name(QByteArrayView raw)
    {
        const std::string_view key(raw.data(), static_cast<std::size_t>(raw.size()));
        auto it = fNames.find(key);
        if (it != fNames.end())
            return it->second;
        TXMLName stored(raw);
        fNames.emplace(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size())), stored);
        return stored;
    }

    // Values of at most seven Latin-1 characters fit in the value handle, so only longer short ones
    // are shared.
    TXMLAttrValue AttrValue(QByteArrayView raw, bool utf8)
    {
        constexpr qsizetype kShort = 24;
        constexpr std::size_t kMaxEntries = 65536;
        if (raw.size() <= TXMLAttrValue::kInlineChars || raw.size() > kShort || raw.contains('&') ||
            raw.contains('\t') || raw.contains('\r'))
            return Decoded(raw, utf8);
        auto &map = utf8 ? fUtf8Values : fAnsiValues;
        const std::string_view key(raw.data(), static_cast<std::size_t>(raw.size()));
        auto it = map.find(key);
        if (it != map.end())
            return it->second.second;
        TXMLAttrValue value = Decoded(raw, utf8);
        if (map.size() < kMaxEntries) {
            QByteArray stored(raw.data(), raw.size());
            map.emplace(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size())),
                        std::make_pair(stored, value));
        }
        return value;
    }

private:
    TXMLAttrValue Decoded(QByteArrayView raw, bool utf8)
    {
        if (fDecodeRoom.size() < static_cast<std::size_t>(raw.size()))
            fDecodeRoom.resize(static_cast<std::size_t>(raw.size()));
        char16_t *begin = fDecodeRoom.data();
        char16_t *end = DecodeInto(begin, raw, utf8, true);
        return TXMLAttrValue(QStringView(begin, end - begin));
    }

    // Text of a UTF-8 document stays UTF-8 (half the memory of UTF-16 for most text); text of an
    // 8-bit document becomes raw UTF-16.
    // Short runs (above all the line breaks and blanks between elements, which every parent
    // element takes as its text) are shared like names.
    void TextRun(TXMLTag *c, QByteArrayView run)
    {
        constexpr std::size_t kMaxEntries = 65536;
        c->UnicodeMode = fUtf8 ? xmleUTF8 : xmleRawUnicode;
        auto decode = [this](QByteArrayView r) {
            if (!fUtf8)
                return TXMLBytes(DecodeTextRunToRawUnicode(r, false));
            // Most runs need no decoding at all: they go straight into the element's block.
            if (IsPlainUtf8Run(r))
                return TXMLBytes(r);
            return TXMLBytes(DecodeTextRunToUtf8(r));
        };
        if (run.size() > kShortText || run.contains('&')) {
            c->Value = decode(run);
            return;
        }
        auto &map = fUtf8 ? fUtf8Texts : fAnsiTexts;
        const std::string_view key(run.data(), static_cast<std::size_t>(run.size()));
        auto it = map.find(key);
        if (it != map.end()) {
            c->Value = it->second.second;
            return;
        }
        c->Value = decode(run);
        if (map.size() < kMaxEntries) {
            QByteArray stored(run.data(), run.size());
            map.emplace(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size())),
                        std::make_pair(stored, c->Value));
        }
    }
    // Children are collected per open element and handed over in one block of the right size when
    // the element ends, so no child list is ever grown step by step.
    void OpenChildren()
    {
        if (++fDepth == fPending.size())
            fPending.emplace_back();
    }
    void CloseChildren(TXMLTag *c)
    {
        auto &pending = fPending[fDepth];
        c->Items.fList.assignMoved(pending.begin(), pending.end());
        pending.clear();
        if (fDepth > 0)
            --fDepth;
    }
    void ProcessingInstruction(QByteArrayView d);
    // Text is the element's whole text when the reader already knows it (a leaf element), stored in
    // the element's own allocation.
    TXMLTag *NewTag(TXMLTag *c, QByteArrayView d, QByteArrayView text = {});
    // Gives List the attributes, moved out of Attrs, or an equal list read before.
    void ShareAttrs(TXMLAttrList &List, std::vector<TXMLAttr> &Attrs);
    static qsizetype SkipDeclaration(QByteArrayView s, qsizetype from);

    TXMLTree &fTree;
    unsigned fCodePage;
    bool fUtf8 = false;
    std::vector<TXMLAttr> fScratch;
    std::vector<std::vector<std::unique_ptr<TXMLTag>>> fPending{1};
    std::size_t fDepth = 0;
    std::unordered_map<std::string_view, std::pair<QByteArray, TXMLBytes>> fUtf8Texts;
    std::unordered_map<std::string_view, std::pair<QByteArray, TXMLBytes>> fAnsiTexts;
    std::unordered_map<std::string_view, TXMLName> fNames;
    std::unordered_map<std::string_view, std::pair<QByteArray, TXMLAttrValue>> fUtf8Values;
    std::unordered_map<std::string_view, std::pair<QByteArray, TXMLAttrValue>> fAnsiValues;
    std::vector<char16_t> fDecodeRoom;
    // The attribute lists read last, by a hash of their handles, two to a set: a list met again is
    // shared, not kept once more. One that finds no place is merely kept on its own.
    static constexpr int kAttrListBits = 11;
    static constexpr std::size_t kAttrListSets = std::size_t{1} << kAttrListBits;
    struct AttrListSlot
    {
        std::uint64_t hash = 0;
        TXMLSlimArray<TXMLAttr> list;
        bool recent = false;
    };
    std::unique_ptr<AttrListSlot[]> fAttrLists;
};

namespace {

// The element's name, and its attributes into scratch.
TXMLName ParseStartTag(QByteArrayView str, bool utf8, TXMLReader *reader, std::vector<TXMLAttr> &scratch)
{
    scratch.clear();
    auto name = [reader](QByteArrayView raw) { return reader ? reader->Name(raw) : TXMLName(raw); };
    auto value = [reader, utf8](QByteArrayView raw) {
        return reader ? reader->AttrValue(raw, utf8) : TXMLAttrValue(UnescapeAttrValue(raw, utf8));
    };
    qsizetype p = IndexOfByte(str, ' ', 0);
    if (p < 0)
        return name(str);
    TXMLName tagName = name(str.first(p));
    const qsizetype n = str.size();
    while (p < n) {
        const qsizetype e = IndexOfByte(str, '=', p);
        if (e < 0)
            break;
        const qsizetype q1 = IndexOfByte(str, '"', e);
        if (q1 < 0)
            break;
        const qsizetype q2 = IndexOfByte(str, '"', q1 + 1);
        if (q2 < 0)
            break;
        scratch.push_back(TXMLAttr{name(e > p + 1 ? TrimLow(str.sliced(p + 1, e - p - 1)) : QByteArrayView()),
                                   value(str.sliced(q1 + 1, q2 - q1 - 1))});
        p = q2 + 1;
    }
    return tagName;
}

} // namespace

void rvxml::ParseStartTagInto(TXMLTag &tag, QByteArrayView str, bool utf8)
{
    std::vector<TXMLAttr> scratch;
    tag.Name = ParseStartTag(str, utf8, nullptr, scratch);
    // Exactly as many slots as attributes: most elements never get another one.
    tag.Attr.AssignMoved(scratch);
}

void TXMLTree::Parse(QByteArrayView S, unsigned CodePage)
{
    TXMLReader reader(*this, CodePage);
    reader.Run(QByteArray::fromRawData(S.data(), S.size()), nullptr);
}

bool TXMLTree::ParseStream(const std::function<bool(QByteArray &)> &Refill, unsigned CodePage)
{
    TXMLReader reader(*this, CodePage);
    bool ok = true;
    reader.Run(QByteArray(), [&](QByteArray &buf) {
        const qsizetype before = buf.size();
        ok = Refill(buf);
        return ok && buf.size() > before;
    });
    return ok;
}

void TXMLReader::Run(QByteArray initial, const std::function<bool(QByteArray &)> &Refill)
{
    fTree.Attr.Clear();
    fTree.Items.Clear();
    TXMLTag *c = &fTree;
    QByteArray buf = std::move(initial);
    bool eof = !Refill;
    TagEndSearch tagEnd;
    qsizetype i = 0;
    // Drops what has been read, asks for more; false once the input has ended.
    auto more = [&] {
        if (eof)
            return false;
        if (i > 0) {
            buf.remove(0, i);
            tagEnd.Shift(i);
            i = 0;
        }
        if (!Refill(buf))
            eof = true;
        return true;
    };
    for (;;) {
        const QByteArrayView s(buf);
        const qsizetype n = s.size();
        if (i >= n) {
            if (more())
                continue;
            break;
        }
        const qsizetype t = IndexOfByte(s, '<', i);
        if (t < 0) {
            if (more())
                continue;
            TextRun(c, s.sliced(i));
            break;
        }
        if (t > i)
            TextRun(c, s.sliced(i, t - i));
        i = t;
        const QByteArrayView rest = s.sliced(t);
        if (rest.size() < 9 && !eof) {
            more();
            continue;
        }
        if (rest.size() >= 9 && EqualsIgnoreAsciiCase(rest.first(9), "<![CDATA[")) {
            const qsizetype e = s.indexOf("]]>", t + 9);
            if (e < 0 && more())
                continue;
            if (e < 0)
                break;
            // The section's text is stored decoded like any other text, so that the writer (which
            // writes it as ordinary escaped text) neither garbles nor re-encodes it.
            const QByteArrayView cdata = s.sliced(t + 9, e - t - 9);
            if (fUtf8) {
                c->Value = SanitizedUtf8(cdata);
                c->UnicodeMode = xmleUTF8;
            } else {
                c->SetValueString(CodePageToUnicode(CP_ACP, cdata));
            }
            c->ValueType = vtCDATA;
            i = e + 3;
        } else if (rest.startsWith("<!--")) {
            const qsizetype e = s.indexOf("-->", t + 4);
            if (e < 0 && more())
                continue;
            if (e < 0)
                break;
            i = e + 3;
        } else if (rest.startsWith("<?")) {
            const qsizetype e = s.indexOf("?>", t + 2);
            if (e < 0 && more())
                continue;
            if (e < 0)
                break;
            ProcessingInstruction(s.sliced(t + 2, e - t - 2));
            i = e + 2;
        } else if (rest.startsWith("<!")) {
            // A document type declaration or another markup declaration: skipped whole, so that it
            // never becomes an element that would swallow the document.
            const qsizetype e = SkipDeclaration(s, t + 2);
            if (e < 0 && more())
                continue;
            if (e < 0)
                break;
            i = e + 1;
        } else {
            const qsizetype e = tagEnd.Find(s, t);
            if (e < 0 && more())
                continue;
            if (e < 0)
                break;
            QByteArrayView d = TrimLow(s.sliced(t + 1, e - t - 1));
            i = e + 1;
            if (d.isEmpty())
                continue;
            if (d[0] == '/') {
                if (!c->Parent)
                    break;
                CloseChildren(c);
                c = c->Parent;
            } else if (d.back() == '/') {
                NewTag(c, d.chopped(1));
            } else {
                // A long run of plain text right before an end tag is all the text of a leaf
                // element: it goes into the element's own allocation, read once.
                QByteArrayView text;
                const qsizetype lt = fUtf8 ? IndexOfByte(s, '<', i) : -1;
                if (lt > i + kShortText && lt + 1 < n && s[lt + 1] == '/' &&
                    IsPlainUtf8Run(s.sliced(i, lt - i)))
                    text = s.sliced(i, lt - i);
                c = NewTag(c, d, text);
                if (!text.isEmpty()) {
                    c->UnicodeMode = xmleUTF8;
                    i = lt;
                }
                OpenChildren();
            }
        }
    }
    // Elements left open by a document that was cut off keep what was read of them.
    for (TXMLTag *open = c; open; open = open->Parent)
        CloseChildren(open);
    fTree.fParsedComplete = c == &fTree && !fTree.Items.IsEmpty();
}

TXMLTag *TXMLReader::NewTag(TXMLTag *c, QByteArrayView d, QByteArrayView text)
{
    TXMLName name = ParseStartTag(TrimLow(d), fUtf8, this, fScratch);
    quint16 tagCodePage = 0;
    if (fUtf8) {
        tagCodePage = static_cast<quint16>(fCodePage);
        if (name == "marker")
            for (const TXMLAttr &a : fScratch)
                if (EqualsIgnoreAsciiCase(a.Name, "charset")) {
                    tagCodePage = static_cast<quint16>(CharsetNameToCodePage(a.Value.toLatin1()));
                    break;
                }
        for (TXMLAttr &a : fScratch) {
            bool ascii = true;
            for (char ch : a.Name.Bytes())
                if (static_cast<unsigned char>(ch) >= 0x80) {
                    ascii = false;
                    break;
                }
            if (!ascii)
                a.Name = UnicodeToCodePage(tagCodePage, QString::fromUtf8(a.Name.Bytes()));
        }
    }
    std::unique_ptr<TXMLTag> owned;
    if (text.isEmpty()) {
        owned.reset(new TXMLTag(TXMLTag::ReaderTag{}, std::move(name), c));
    } else {
        // The text right behind the element, in the same allocation.
        owned.reset(new (TXMLTag::WithRoom{TXMLBytes::RoomFor(text.size())})
                        TXMLTag(TXMLTag::ReaderTag{}, std::move(name), c));
        owned->Value.AdoptRoom(reinterpret_cast<char *>(owned.get()) + sizeof(TXMLTag), text);
    }
    if (!fScratch.empty())
        ShareAttrs(owned->Attr, fScratch);
    if (fUtf8)
        owned->TagCodePage = tagCodePage;
    TXMLTag *tag = owned.get();
    fPending[fDepth].push_back(std::move(owned));
    return tag;
}

void TXMLReader::ShareAttrs(TXMLAttrList &list, std::vector<TXMLAttr> &attrs)
{
    // Names and the values worth sharing are one copy each per parse, so equal lists are equal handle by
    // handle, and a list is known by its handles alone.
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = attrs.size();
    for (const TXMLAttr &a : attrs) {
        h = (h ^ reinterpret_cast<std::uintptr_t>(&a.Name.Bytes())) * kMix;
        h = (h ^ a.Value.Identity()) * kMix;
    }
    if (!fAttrLists)
        fAttrLists = std::make_unique<AttrListSlot[]>(2 * kAttrListSets);
    AttrListSlot *set = &fAttrLists[2 * (h >> (64 - kAttrListBits))];
    for (int way = 0; way < 2; ++way) {
        AttrListSlot &slot = set[way];
        if (slot.hash != h || slot.list.size() != attrs.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < attrs.size() && same; ++i) {
            const TXMLAttr &kept = slot.list[i];
            same = &kept.Name.Bytes() == &attrs[i].Name.Bytes() &&
                   kept.Value.Identity() == attrs[i].Value.Identity();
        }
        if (same) {
            list.fList.shareFrom(slot.list);
            attrs.clear();
            set[0].recent = way == 0;
            set[1].recent = way == 1;
            return;
        }
    }
    list.fList.assignShared(attrs.begin(), attrs.end());
    attrs.clear();
    // The list met less recently makes way, so that a list every card repeats stays when another list
    // falls into its set.
    const int way = set[0].recent ? 1 : 0;
    set[way].hash = h;
    set[way].list.shareFrom(list.fList);
    set[0].recent = way == 0;
    set[1].recent = way == 1;
}

void TXMLReader::ProcessingInstruction(QByteArrayView d)
{
    const QByteArray text = fUtf8 ? UnicodeToCodePage(fCodePage, QString::fromUtf8(d)) : d.toByteArray();
    const TXMLTag pi(text, nullptr, nullptr);
    if (pi.Name.toLower() != "xml")
        return;
    if (const TXMLAttr *enc = pi.Attr.FindAttrOfName("encoding")) {
        fTree.Encoding = enc->Value;
        fUtf8 = enc->Value.toUpper() == QLatin1String("UTF-8");
    }
}

qsizetype TXMLReader::SkipDeclaration(QByteArrayView s, qsizetype from)
{
    int depth = 0;
    qsizetype i = from;
    const qsizetype n = s.size();
    while (i < n) {
        const char ch = s[i];
        if (ch == '"' || ch == '\'') {
            const qsizetype e = IndexOfByte(s, ch, i + 1);
            if (e < 0)
                return -1;
            i = e + 1;
            continue;
        }
        if (ch == '<' && s.sliced(i).startsWith("<!--")) {
            const qsizetype e = s.indexOf("-->", i + 4);
            if (e < 0)
                return -1;
            i = e + 3;
            continue;
        }
        if (ch == '[')
            ++depth;
        else if (ch == ']' && depth > 0)
            --depth;
        else if (ch == '>' && depth == 0)
            return i;
        ++i;
    }
    return -1;
}
