#pragma once

#include "app/oOptions.h"

#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The choosers the options dialog opens. Each asks PromptHook first, so that tests answer them:
// the folder and file choosers with the chosen path, the font chooser with QFont::toString() of the
// font, the colour chooser with a colour name ("#rrggbb"). A cancelled chooser changes nothing.

// A file-system folder; empty when cancelled.
QString ChooseFolder(QWidget *parent, const QString &title);

// A settings file ("ini file|*.ini"); a name typed without extension gets ".ini". Empty when cancelled.
enum class tSettingsFileChoice { Open, Save };
QString ChooseSettingsFile(QWidget *parent, tSettingsFileChoice choice);

// The font with the face it is drawn in named as its style. The font dialog looks a face up by its name
// ("Normal", "Bold Italic"); in a family without a "Normal" or "Regular" face (DejaVu's upright face is
// "Book") it finds none and starts on the first face it lists, often an italic or a condensed one.
QFont WithDrawnFace(QFont font);

// Any font, the dialog starting on the face start is drawn in; nothing when cancelled.
std::optional<QFont> ChooseQFont(QWidget *parent, const QFont &start);
// The font's name, size and style; its colour and character set stay as they are.
bool ChooseFont(QWidget *parent, tOptionsFont &font);
// Any colour; the dialog starts from the given one.
bool ChooseColor(QWidget *parent, TColor &color);
