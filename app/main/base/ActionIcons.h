// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

#include <span>

class QAction;

// Toolbar and menu icons come from the desktop's icon theme by their freedesktop names. The program
// depends on the Oxygen icon theme for the names a desktop theme lacks (GNOME's Adwaita has no table,
// list or font-size icons, for one); an icon neither has is drawn from the caption, so that no toolbar
// button is ever blank.
struct tActionIcon
{
    const char *Action; // ac_... or rvAction... name
    const char *Theme;  // freedesktop icon name, "format-text-bold"; "a|b" tries a, then b
};

// The theme the program's icons fall back on.
inline constexpr const char *kFallbackIconTheme = "oxygen";

// Declares the fallback theme to the toolkit once.
void InitIconTheme();
// The desktop theme's icon, else the fallback theme's, else one drawn from Caption's first letters.
QIcon ThemeIcon(const char *themeName, const QString &caption);
void SetActionIcon(QAction *action, const char *themeName);
// Whether Icon is one drawn from a caption because no theme had its name.
bool IsLetterIcon(const QIcon &icon);
