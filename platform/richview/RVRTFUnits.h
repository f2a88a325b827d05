#pragma once

#include "platform/richview/RVTypes.h"

#include <QColor>

#include <algorithm>
#include <cstdint>

// Conversions shared by the RTF reader and the writers. Lengths in the document model are screen
// pixels at 96 dots per inch, so one pixel is 15 twips.
constexpr int RVTwipsPerPixel = 15;

inline int RVTwipsToPixels(long long twips)
{
    const long long px = twips >= 0 ? (twips + RVTwipsPerPixel / 2) / RVTwipsPerPixel
                                    : -((-twips + RVTwipsPerPixel / 2) / RVTwipsPerPixel);
    return static_cast<int>(std::clamp<long long>(px, -1000000, 1000000));
}

inline long long RVPixelsToTwips(int px)
{
    return static_cast<long long>(px) * RVTwipsPerPixel;
}

// The colour a TColor stands for, system colours resolved to the classic Windows scheme, which is
// what a card file's colours were chosen against. clNone and clDefault give an invalid QColor.
QColor RVColorToQColor(TColor color);
// A plain colour ($00BBGGRR) from red, green and blue.
inline TColor RVColorFromRGB(int r, int g, int b)
{
    return static_cast<TColor>((static_cast<std::uint32_t>(b & 0xFF) << 16) |
                               (static_cast<std::uint32_t>(g & 0xFF) << 8) |
                               static_cast<std::uint32_t>(r & 0xFF));
}
