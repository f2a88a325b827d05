#include "app/help/AppVersion.h"

// The one place the program's version lives: the window caption, the about box, the support mail and the
// update check all take it from here.

QString ProgramVersion()
{
    return QStringLiteral("4.1.08");
}

QString ProgramVersionDate()
{
    return QStringLiteral("(2011.11.19)");
}

QString ProgramProductName()
{
    return QStringLiteral("qorCardfile");
}
