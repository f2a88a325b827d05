#pragma once

#include "model/xmltree/RVXMLBase.h"

#include <QByteArrayView>
#include <QStringView>

// Shared by the reader and the writer of the XML document model; not for other units.
namespace rvxml {

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

inline bool EqualsIgnoreAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Removes every leading and trailing byte of value 32 or less.
inline QByteArrayView TrimLow(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.sliced(b, e - b);
}

inline qsizetype IndexOfByte(QByteArrayView s, char c, qsizetype from)
{
    if (from >= s.size())
        return -1;
    const void *p = std::memchr(s.data() + from, c, static_cast<std::size_t>(s.size() - from));
    return p ? static_cast<const char *>(p) - s.data() : -1;
}

// Decodes a text run or attribute value into UTF-16 code units at out (room for S.size() units is
// enough); returns the end of what was written.
char16_t *DecodeInto(char16_t *out, QByteArrayView s, bool utf8, bool attr);

// Raw UTF-16 bytes of the decoded text run.
QByteArray DecodeTextRunToRawUnicode(QByteArrayView s, bool utf8);
// UTF-8 bytes of the decoded text run of a UTF-8 document (malformed sequences become U+FFFD).
QByteArray DecodeTextRunToUtf8(QByteArrayView s);
// The bytes when they are well-formed UTF-8, otherwise their decoded form written again as UTF-8.
QByteArray SanitizedUtf8(QByteArrayView s);
bool IsWellFormedUtf8(QByteArrayView s);
// Whether a text run of a UTF-8 document reads as its own bytes: well-formed, and nothing to decode.
bool IsPlainUtf8Run(QByteArrayView s);
void AppendUtf16AsUtf8(QByteArray &out, QStringView s);

// Escaped forms appended to out.
void AppendEscapedBytes(QByteArray &out, QByteArrayView s, bool attr);
void AppendEscapedUtf16AsUtf8(QByteArray &out, QStringView s, bool attr);
void AppendEscapedAttrValueAsUtf8(QByteArray &out, const TXMLAttrValue &v);
// Text of an 8-bit document (in the system's ANSI code page): each character the code page holds as
// its byte, every other one as a character reference (a surrogate pair as one), so that reading back
// gives the same text.
void AppendEscapedUtf16AsCharRefs(QByteArray &out, QStringView s, bool attr);

inline QStringView RawUnicodeView(QByteArrayView raw)
{
    return QStringView(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
}

// Name and attributes of start-tag text, decoded the way a document of the given kind is read.
void ParseStartTagInto(TXMLTag &tag, QByteArrayView str, bool utf8);

} // namespace rvxml
