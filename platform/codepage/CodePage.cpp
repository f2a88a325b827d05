/*
 * Implements the Windows code-page conversions declared in CodePage.h using Qt's converters. Each
 * public conversion first passes its number through ResolveCodePage, which turns the symbolic
 * pages into fixed system pages and replaces an unsupported page with the ANSI page. After that, a
 * page is treated as UTF-8, as a single-byte page looked up in its own table, or as a multi-byte
 * page converted by name. Single-byte pages are decoded and encoded here by table lookup.
 * Multi-byte pages go through QStringEncoder and QStringDecoder, with unmappable characters forced
 * to "?".
 */
#include "platform/codepage/CodePage.h"

#include "platform/codepage/SingleByteTables.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Pairs a multi-byte code page number with the converter name that QStringEncoder and
// QStringDecoder are built from.
struct MultiByteName
{
    unsigned codePage;
    const char *name;
};

// The names ICU knows these Windows code pages by. Johab (1361) has no converter here.
constexpr MultiByteName kMultiByte[] = {
    {932, "windows-31j"}, {936, "windows-936"}, {949, "windows-949"}, {950, "windows-950"}};

// Linear search of kMultiByte; nullptr for any page outside its four entries, which
// IsMultiByteCodePage reads as "not multi-byte".
const char *MultiByteConverterName(unsigned codePage)
{
    for (const auto &m : kMultiByte)
        if (m.codePage == codePage)
            return m.name;
    return nullptr;
}

bool MultiByteAvailable(unsigned codePage)
{
    // Probed once, on the first call, and kept in a function-local static. A page counts only when
    // both an encoder and a decoder can be built for its name; where they cannot, the page is
    // unsupported and ResolveCodePage replaces it with the ANSI page.
    static const QHash<unsigned, bool> available = [] {
        QHash<unsigned, bool> h;
        for (const auto &m : kMultiByte)
            h.insert(m.codePage, QStringEncoder(m.name).isValid() && QStringDecoder(m.name).isValid());
        return h;
    }();
    return available.value(codePage, false);
}

QString DecodeSingleByte(const SingleByteTable &table, QByteArrayView bytes)
{
    // One UTF-16 unit per byte, so the result is exactly as long as the input. Bytes below 0x80
    // map to themselves and the rest index table.high, e.g. byte 0x80 reads high[0] and byte 0xFF
    // reads high[127].
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(table.high[b - 0x80]);
    }
    return result;
}

QByteArray EncodeSingleByte(const SingleByteTable &table, QStringView text)
{
    // At most one byte per UTF-16 unit, so the buffer is sized to the text and truncated to n
    // afterwards, once surrogate pairs (one byte for two units) have shortened the output.
    QByteArray result(text.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character, one "?"
        result[n++] = EncodeSingleByteChar(table, c);
    }
    result.truncate(n);
    return result;
}

QByteArray EncodeMultiByte(const char *name, QStringView text)
{
    QStringEncoder encoder(name);
    QByteArray whole = encoder.encode(text);
    // When nothing was unmappable, the single whole-text conversion is the result; otherwise it
    // only sizes the reserve below.
    if (!encoder.hasError())
        return whole;
    // The converters substitute unmappable characters with bytes of their own choosing; we want
    // "?" everywhere, so convert character by character and replace the ones that fail.
    QByteArray result;
    result.reserve(whole.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid surrogate pair is encoded as one unit so it can map to one multi-byte sequence;
        // a lone surrogate goes alone and fails like any unmappable character.
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        // A fresh encoder for each character, so hasError reports only that character; an empty
        // result also counts as a failure.
        QStringEncoder one(name);
        const QByteArray piece = one.encode(text.mid(i, len));
        if (one.hasError() || piece.isEmpty())
            result += '?';
        else
            result += piece;
        i += len - 1;
    }
    return result;
}

} // namespace

unsigned SystemAnsiCodePage()
{
    return 1252;
}

unsigned SystemOemCodePage()
{
    return 437;
}

unsigned SystemMacCodePage()
{
    return 10000;
}

bool IsSystemAnsiCodePageMultiByte()
{
    // Always false here, so the symbol charset branches in both charset lookups yield CP_ACP.
    return false;
}

bool IsCodePageSupported(unsigned CodePage)
{
    // UTF-8 is built in; any other page needs a single-byte table or a multi-byte converter that
    // MultiByteAvailable could build.
    return CodePage == CP_UTF8 || FindSingleByteTable(CodePage) != nullptr || MultiByteAvailable(CodePage);
}

unsigned ResolveCodePage(unsigned CodePage)
{
    // CP_THREAD_ACP is treated like CP_ACP. E.g. 0 → 1252, 1 → 437, 2 → 10000, 949 → 949 where its
    // converter can be built, and a page with neither a table nor a converter → 1252.
    switch (CodePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return SystemAnsiCodePage();
    case CP_OEMCP:
        return SystemOemCodePage();
    case CP_MACCP:
        return SystemMacCodePage();
    default:
        return IsCodePageSupported(CodePage) ? CodePage : SystemAnsiCodePage();
    }
}

bool IsMultiByteCodePage(unsigned CodePage)
{
    const unsigned cp = ResolveCodePage(CodePage);
    // Decided on the resolved page, so CP_ACP answers false (it becomes 1252), and so does a
    // multi-byte page whose converter cannot be built.
    return cp == CP_UTF8 || MultiByteConverterName(cp) != nullptr;
}

QString CodePageToUnicode(unsigned CodePage, QByteArrayView Bytes)
{
    // Same order as encoding: UTF-8, then a single-byte table, then the multi-byte converter by
    // name. Bytes invalid for the page follow the decoder's own replacement rules.
    const unsigned cp = ResolveCodePage(CodePage);
    if (cp == CP_UTF8)
        return QString::fromUtf8(Bytes);
    if (const SingleByteTable *table = FindSingleByteTable(cp))
        return DecodeSingleByte(*table, Bytes);
    QStringDecoder decoder(MultiByteConverterName(cp));
    return decoder.decode(Bytes);
}

QByteArray UnicodeToCodePage(unsigned CodePage, QStringView Text)
{
    const unsigned cp = ResolveCodePage(CodePage);
    if (cp == CP_UTF8) {
        // Lone surrogates cannot be written as UTF-8.
        QByteArray result = Text.toUtf8();
        return result;
    }
    if (const SingleByteTable *table = FindSingleByteTable(cp))
        return EncodeSingleByte(*table, Text);
    return EncodeMultiByte(MultiByteConverterName(cp), Text);
}

QByteArray ConvertCodePage(QByteArrayView Bytes, unsigned FromCodePage, unsigned ToCodePage)
{
    const unsigned from = ResolveCodePage(FromCodePage);
    const unsigned to = ResolveCodePage(ToCodePage);
    // Pages that resolve alike are copied unchanged without decoding, e.g. CP_ACP to 1252.
    // Otherwise the text makes a round trip through UTF-16 and gains "?" wherever the target
    // cannot hold a character.
    if (from == to)
        return Bytes.toByteArray();
    return UnicodeToCodePage(to, CodePageToUnicode(from, Bytes));
}

unsigned CharsetNameToCodePage(QByteArrayView CharsetName)
{
    struct Entry
    {
        const char *name;
        unsigned codePage;
    };
    static const Entry kCharsets[] = {
        {"ANSI_CHARSET", 1252},       {"EASTEUROPE_CHARSET", 1250}, {"RUSSIAN_CHARSET", 1251},
        {"GREEK_CHARSET", 1253},      {"TURKISH_CHARSET", 1254},    {"HEBREW_CHARSET", 1255},
        {"ARABIC_CHARSET", 1256},     {"BALTIC_CHARSET", 1257},     {"THAI_CHARSET", 874},
        {"SHIFTJIS_CHARSET", 932},    {"GB2312_CHARSET", 936},      {"HANGEUL_CHARSET", 949},
        {"CHINESEBIG5_CHARSET", 950}, {"JOHAB_CHARSET", 1361},      {"DEFAULT_CHARSET", CP_ACP},
    };
    // Names are compared byte for byte, so "ansi_charset" is not found and falls through to 1252.
    // DEFAULT_CHARSET yields the symbolic CP_ACP, which ResolveCodePage resolves later.
    for (const auto &e : kCharsets)
        if (CharsetName == QByteArrayView(e.name))
            return e.codePage;
    if (CharsetName == QByteArrayView("MAC_CHARSET"))
        return SystemMacCodePage();
    if (CharsetName == QByteArrayView("OEM_CHARSET"))
        return SystemOemCodePage();
    if (CharsetName == QByteArrayView("SYMBOL_CHARSET"))
        return IsSystemAnsiCodePageMultiByte() ? 1252 : CP_ACP;
    return 1252;
}

unsigned CharsetToCodePage(int Charset)
{
    // The numeric counterparts of the name table, e.g. 238 → 1250 as for EASTEUROPE_CHARSET. 1
    // gives CP_ACP, 77 and 255 give the system Mac and OEM pages, and any value not listed gives
    // 1252.
    switch (Charset) {
    case 0:
        return 1252;
    case 1:
        return CP_ACP;
    case 2:
        return IsSystemAnsiCodePageMultiByte() ? 1252 : CP_ACP;
    case 77:
        return SystemMacCodePage();
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return SystemOemCodePage();
    default:
        return 1252;
    }
}
