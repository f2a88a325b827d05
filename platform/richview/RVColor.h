#pragma once

// Conversion between the stored colour values (TColor: $00BBGGRR, system colours $FF0000xx,
// clNone, clDefault) and the colours Qt paints with.

#include "platform/richview/RVTypes.h"

#include <QColor>
#include <QPalette>

namespace rvcolor {

// The colour to paint with. A system colour takes the matching role of the given palette
// (the application palette when none is given); clNone and clDefault give an invalid colour,
// so that the caller falls back to its own default.
QColor ToQColor(TColor color, const QPalette &palette);
QColor ToQColor(TColor color);

// The plain colour value of a Qt colour; an invalid colour gives clNone.
TColor FromQColor(const QColor &color);

} // namespace rvcolor
