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

// Any font, the dialog starting from start; nothing when cancelled.
std::optional<QFont> ChooseQFont(QWidget *parent, const QFont &start);
// The font's name, size and style; its colour and character set stay as they are.
bool ChooseFont(QWidget *parent, tOptionsFont &font);
// Any colour; the dialog starts from the given one.
bool ChooseColor(QWidget *parent, TColor &color);
