#include "app/help/AppVersion.h"

QString ProgramVersion()
{
    return QStringLiteral(QOR_VERSION_TEXT);
}

QString ProgramVersionDate()
{
    return QStringLiteral("(" QOR_RELEASE_DATE_TEXT ")");
}

QString ProgramProductName()
{
    return QStringLiteral("qorCardfile");
}
