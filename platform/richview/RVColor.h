// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversion between the stored colour values (TColor: $00BBGGRR, system colours $FF0000xx,
// clNone, clDefault) and the colours Qt paints with.

#include "platform/richview/RVTypes.h"

#include <QColor>
#include <QPalette>

namespace rvcolor {

// The colour to paint with. A system colour takes the matching role of the given palette
// (the application palette when none is given); on a dark palette the tool-tip pair, whose ground many
// dark palettes leave light, becomes the palette's base and text when it does not read with the palette's
// text, and the hot-light colour is made to read on the base. clNone and clDefault give an invalid colour,
// so that the caller falls back to its own default.
QColor ToQColor(TColor color, const QPalette &palette);
QColor ToQColor(TColor color);

// How well text reads on its ground, as WCAG 2 measures it: relative luminance from 0 (black) to 1
// (white), and the contrast ratio of two colours from 1 (none) to 21 (black on white).
double RelativeLuminance(const QColor &color);
double ContrastRatio(const QColor &a, const QColor &b);
// The least contrast text keeps against its ground where the program chooses the colours (WCAG's AA
// level for body text).
inline constexpr double kReadableContrast = 4.5;

// Whether a palette shows light text on a dark ground. The colours the program was designed with (light
// yellow lists, maroon headers, blue links) are kept on a light palette and derived on a dark one.
bool IsDarkPalette(const QPalette &palette);
// Text when it reaches kReadableContrast on Ground; else Text moved towards white or black, whichever
// reads better on Ground, just far enough to reach it (pure white or black always does). An invalid
// ground leaves Text as it is.
QColor Readable(const QColor &text, const QColor &ground);

// The plain colour value of a Qt colour; an invalid colour gives clNone.
TColor FromQColor(const QColor &color);

} // namespace rvcolor
