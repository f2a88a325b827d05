#pragma once

#include "model/OldFormatHost.h"

#include <QString>

// Values as the old card formats wrote them, and the clock their records read.

// An integer as the old files wrote it: leading blanks, a sign, decimal digits or "$" (or "0x")
// with up to eight hexadecimal digits, which may stand for a negative 32-bit value
// ("$FF000005" is -16777211). Anything else, trailing characters or a decimal value outside the
// 32-bit range gives defaultValue.
qint32 OldStrToIntDef(const QString &text, qint32 defaultValue);

// A decimal number with "." as the decimal point and an optional exponent, blanks around it
// allowed; anything else (a comma as decimal sign, words, "nan") gives defaultValue.
double OldStrToFloatDef(const QString &text, double defaultValue);

// Date-times the card model can show: finite and between 1 January 100 and 31 December 9999.
bool IsValidOldDateTime(double dateTime);

// The card time text ("yyyy.mm.dd hh:nn:ss:zzz") of an old date-time, read as local time as the
// old files meant it. False (and *text untouched) for a value IsValidOldDateTime refuses.
bool OldDateTimeToCardTime(double dateTime, QString *text);

// The clock every old-format record reads (UniqueNow, new records). Tests set their own; an
// empty function returns to the system's local time.
void SetOldFormatClock(TOldFormatClock clock);
double OldFormatNow();
