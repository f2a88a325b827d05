#pragma once

#include <QIcon>
#include <QString>

#include <span>

class QAction;

// Toolbar and menu icons come from the desktop's icon theme by their freedesktop names. Without a
// desktop theme the program falls back on the Oxygen theme the install script brings; an icon no theme
// has is drawn from the caption, so that no toolbar button is ever blank.
struct tActionIcon
{
    const char *Action; // ac_... or rvAction... name
    const char *Theme;  // freedesktop icon name, "format-text-bold"; "a|b" tries a, then b
};

// Chooses the theme once: the desktop's when it has one, else Oxygen.
void InitIconTheme();
// The theme's icon, or one drawn from Caption's first letters.
QIcon ThemeIcon(const char *themeName, const QString &caption);
void SetActionIcon(QAction *action, const char *themeName);
