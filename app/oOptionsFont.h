#pragma once

#include "app/oOptions.h"

#include <QFont>

// The platform's default font as a settings font: the application's font, colour clWindowText.
tOptionsFont PlatformDefaultFont();

// Family, size and style; the colour and character set have no place in a QFont and stay in
// the settings font.
QFont ToQFont(const tOptionsFont &font);
// font's family, size and style taken into a copy of into.
tOptionsFont FromQFont(const QFont &font, tOptionsFont into);
