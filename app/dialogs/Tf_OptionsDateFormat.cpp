/*
 * Turns settings-file date and time masks into text in one left-to-right pass. In
 * FormatDateTimeMask, quoted text is copied, AM/PM markers become the morning or afternoon text,
 * and a run of one ASCII letter is read as a token; every other character is copied. RunLength
 * measures runs, AmPmAt recognises markers, and AmPmFollows looks ahead to decide whether an hour
 * uses a 12-hour clock. lastToken carries state from one token to the next, so that m or mm right
 * after an hour reads as minutes. DateTimeMaskFromSetting only replaces two phrases, and the
 * result is formatted as a mask.
 */
#include "app/dialogs/Tf_OptionsDateFormat.h"

namespace {

// Counts the same letter in either case from at onward; "ddDD" gives 4. at must be inside the
// mask.
int RunLength(const QString &mask, qsizetype at)
{
    const QChar c = mask.at(at).toUpper();
    qsizetype end = at;
    while (end < mask.size() && mask.at(end).toUpper() == c)
        ++end;
    return int(end - at);
}

bool StartsWithAt(const QString &mask, qsizetype at, QLatin1StringView text, Qt::CaseSensitivity cs)
{
    return QStringView(mask).mid(at).startsWith(text, cs);
}

// The AM/PM marker at `at`, if any: its length and the texts it stands for.
struct tAmPm
{
    int Length = 0;
    QString Am;
    QString Pm;
};

// "am/pm" and "a/p" take their case from the marker's first letter ("Am/pm" gives "AM" and "PM");
// "ampm" in any case uses the locale's own texts.
tAmPm AmPmAt(const QString &mask, qsizetype at, const QLocale &locale)
{
    if (StartsWithAt(mask, at, QLatin1StringView("am/pm"), Qt::CaseInsensitive)) {
        const bool lower = mask.at(at).isLower();
        return {5, lower ? QStringLiteral("am") : QStringLiteral("AM"),
                lower ? QStringLiteral("pm") : QStringLiteral("PM")};
    }
    if (StartsWithAt(mask, at, QLatin1StringView("a/p"), Qt::CaseInsensitive)) {
        const bool lower = mask.at(at).isLower();
        return {3, lower ? QStringLiteral("a") : QStringLiteral("A"),
                lower ? QStringLiteral("p") : QStringLiteral("P")};
    }
    if (StartsWithAt(mask, at, QLatin1StringView("ampm"), Qt::CaseInsensitive))
        return {4, locale.amText(), locale.pmText()};
    return {};
}

// Whether an AM/PM marker follows `from` outside quoted text: an hour before one is on a 12-hour clock.
bool AmPmFollows(const QString &mask, qsizetype from, const QLocale &locale)
{
    // An unclosed quote ends the search with false, because the formatter copies everything after
    // such a quote as text.
    for (qsizetype i = from; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
            continue;
        }
        if (AmPmAt(mask, i, locale).Length)
            return true;
    }
    return false;
}

// rightJustified never truncates, so Padded(12, 1) is "12"; the width only adds leading zeros.
QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString FormatDateTimeMask(const QString &mask, const QDateTime &when, const QLocale &locale)
{
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    // The last letter token read, including letters that are no token. Non-letters do not change
    // it, so in "hh:mm" the minutes still follow the hour.
    QChar lastToken;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        // For example, 'at' yields "at". An unclosed quote copies the rest of the mask and ends
        // the loop.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = close < 0 ? end : close + 1;
            continue;
        }
        // Markers are checked before letters; otherwise the "a" of "am/pm" would be read as a
        // letter run.
        const tAmPm ampm = AmPmAt(mask, i, locale);
        if (ampm.Length) {
            out += time.hour() < 12 ? ampm.Am : ampm.Pm;
            i += ampm.Length;
            continue;
        }
        QChar token = c.toUpper();
        // Only the ASCII letters A to Z can start tokens; "é" upper-cases beyond 'Z' and is
        // copied.
        if (!token.isLetter() || token.unicode() > 'Z') {
            out += c;
            ++i;
            continue;
        }
        const int count = RunLength(mask, i);
        // "hxm" does not turn m into minutes, because the letter x becomes lastToken.
        if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
            token = QLatin1Char('N');
        lastToken = token;
        // A token may use fewer letters than its run holds; the rest is read again as a new token.
        // For example, "mmmmm" gives the long month name and then, with lastToken now M, the month
        // number.
        int used = count;
        switch (token.unicode()) {
        case 'Y':
            // The whole run is used: "y" and "yy" give two digits, and any longer run gives four.
            out += count <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            break;
        case 'M':
            used = qMin(count, 4);
            if (used <= 2)
                out += Padded(date.month(), used);
            else
                out += locale.monthName(date.month(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'D':
            // One or two letters give the day number, three or four the day name, and five or six
            // the locale's short or long date.
            used = qMin(count, 6);
            if (used <= 2)
                out += Padded(date.day(), used);
            else if (used <= 4)
                out +=
                    locale.dayName(date.dayOfWeek(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += locale.toString(date, used == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'H': {
            used = qMin(count, 2);
            int hour = time.hour();
            // The search starts after the hour letters; at 13:05 the mask "h:nn am/pm" gives "1:05
            // pm", and hour 0 shows as 12.
            if (AmPmFollows(mask, i + used, locale)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += Padded(hour, used);
            break;
        }
        case 'N':
            used = qMin(count, 2);
            out += Padded(time.minute(), used);
            break;
        case 'S':
            used = qMin(count, 2);
            out += Padded(time.second(), used);
            break;
        case 'Z':
            // One or two letters use one letter and print the milliseconds unpadded (45 ms gives
            // "45"); three or more use three and print "045".
            used = count >= 3 ? 3 : 1;
            out += Padded(time.msec(), used);
            break;
        case 'T':
            used = qMin(count, 2);
            out += locale.toString(time, used == 1 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        // The time is added only when it is not exactly midnight, so a pure date prints without
        // it.
        case 'C':
            used = 1;
            out += locale.toString(date, QLocale::ShortFormat);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + locale.toString(time, QLocale::LongFormat);
            break;
        default:
            // A letter that is no token is copied as it stands.
            out += mask.mid(i, count);
            break;
        }
        i += used;
    }
    return out;
}

QString DateTimeMaskFromSetting(const QString &setting)
{
    QString mask = setting;
    // The replacement is case-sensitive, and the rest of the setting is still read as mask, so its
    // letters act as tokens.
    mask.replace(QLatin1String("Long Date"), QLatin1String("dddddd"));
    mask.replace(QLatin1String("Short Date"), QLatin1String("ddddd"));
    return mask;
}
