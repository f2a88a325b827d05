/*
 * Builds the checksum table at compile time and runs each character of the text through it, one
 * step per character.
 */
#include "model/CRC32.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

} // namespace

std::uint32_t StringCRC32(const QString &text)
{
    // Empty text returns 0, since nothing runs before or after the loop.
    std::uint32_t value = 0;
    // Only the low byte of each UTF-16 unit reaches the table: 'A' (0x41) and U+0141 give the same
    // step.
    for (const QChar c : text)
        value = (value >> 8) ^ kTable[(c.unicode() ^ value) & 0xFFu];
    return value;
}

QString StringCRC32Hex(const QString &text)
{
    return QStringLiteral("000000000000000000000000") +
           QStringLiteral("%1").arg(StringCRC32(text), 8, 16, QLatin1Char('0')).toUpper();
}
