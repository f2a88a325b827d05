/*
 * Resolves a TColor to the QColor it stands for.
 */
#include "platform/richview/RVRTFUnits.h"

QColor RVColorToQColor(TColor color)
{
    if (color == clNone || color == clDefault)
        return QColor();
    const auto value = static_cast<std::uint32_t>(color);
    // A high byte of all ones marks a system colour, looked up by its low byte; an index past the
    // table gives black.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        // The classic Windows scheme; the index is the low byte.
        static const std::uint32_t rgb[] = {
            0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
            0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
            0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
            0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0};
        const std::uint32_t index = value & 0xFF;
        const std::uint32_t c = index < sizeof(rgb) / sizeof(rgb[0]) ? rgb[index] : 0;
        return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    // Plain colours are stored $00BBGGRR, so red is the low byte.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
