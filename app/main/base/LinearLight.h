// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

#include <array>

// sRGB values to linear light and back, by tables, giving exactly what the sRGB formulas give rounded to
// 8 bits. Greying a toolbar's pictures took a power function for every pixel, a good part of the window's
// first paint.
class tLinearLight
{
public:
    // The light of an 8-bit sRGB value, 0 to 1.
    static double ToLinear(int value);
    // The 8-bit sRGB value nearest to Light, 0 and 255 beyond either end.
    static int FromLinear(double light);
    // Relative luminance of a colour's red, green and blue (alpha is not looked at).
    static double Luminance(QRgb rgb);

    // The formulas the tables stand for.
    static double ToLinearByFormula(int value);
    static int FromLinearByFormula(double light);

    // For each value from 1 to 255, the least light that comes back as that value or above.
    using tSteps = std::array<double, 255>;
    static const tSteps &Steps();
};
