/*
 * Gives the byte forms of a password for traditional zip encryption: Windows-1252 when every
 * UTF-16 unit has a byte there, then UTF-8 unless those are the same bytes. ToCp1252 maps unit by
 * unit through Cp1252Byte and gives up on the first unit without a byte; ZipPasswordBytes picks
 * the first form.
 */
#include "platform/zip/ZipPassword.h"

#include <array>
#include <optional>

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 code
// point of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> Cp1252Byte(char16_t c)
{
    // Here code point and byte agree; only 0x80..0x9F goes through the table, where a match at
    // index i becomes byte 0x80 + i.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<QByteArray> ToCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> b = Cp1252Byte(c.unicode());
        if (!b)
            return std::nullopt;
        bytes.append(*b);
    }
    return bytes;
}

} // namespace

QList<QByteArray> ZipPasswordCandidates(const QString &password)
{
    QList<QByteArray> candidates;
    if (password.isEmpty())
        return candidates;
    if (const std::optional<QByteArray> ansi = ToCp1252(password))
        candidates.append(*ansi);
    const QByteArray utf8 = password.toUtf8();
    // ASCII gives the same bytes both ways, so "abc" yields one candidate; "é" yields 0xE9, then
    // its two UTF-8 bytes.
    if (!candidates.contains(utf8))
        candidates.append(utf8);
    return candidates;
}

QByteArray ZipPasswordBytes(const QString &password)
{
    const QList<QByteArray> candidates = ZipPasswordCandidates(password);
    return candidates.isEmpty() ? QByteArray() : candidates.first();
}
