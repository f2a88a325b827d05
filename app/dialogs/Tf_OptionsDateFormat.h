#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Date and time masks as the settings file stores them ("dddd, mmmm d, yyyy", "yy-mm-dd hh:nn",
// "hh:mm AM/PM", text in double or single quotes copied as it stands).
//
// Tokens: d dd ddd dddd (day, names), ddddd dddddd (the locale's short and long date), m mm mmm
// mmmm (month; right after an hour token m and mm are minutes), yy yyyy, h hh, n nn (minutes),
// s ss, z zzz (milliseconds), t tt (short and long time), c (short date and long time),
// AM/PM am/pm A/P a/p AMPM (an hour token before one of them counts on a 12-hour clock).
// Letters are matched in either case; any other character is copied.
QString FormatDateTimeMask(const QString &mask, const QDateTime &when, const QLocale &locale = QLocale());

// The mask the "Date&Time Format" box means: "Long Date" and "Short Date" in it stand for the
// locale's long and short date, everything else is mask.
QString DateTimeMaskFromSetting(const QString &setting);
