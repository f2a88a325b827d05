#pragma once

#include <QString>

#include <cstdint>

// The string checksum that names the working heap file of an old card file. It is the
// table-driven CRC-32 of the reflected polynomial $EDB88320, but started at 0 and never
// inverted, and fed with the low byte of every UTF-16 code unit; so it is NOT zlib's crc32 and
// must stay exactly as it is, or heap names made by older runs would no longer match.
std::uint32_t StringCRC32(const QString &text);

// The same value as 32 upper-case hexadecimal digits: 24 zeros, then the 8 digits of the value.
QString StringCRC32Hex(const QString &text);
