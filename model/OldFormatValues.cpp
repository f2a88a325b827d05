/*
 * Reads integers and decimals as the old card files wrote them, checks old date-times (days since
 * 30 December 1899, the fraction the time of day) and turns them into card time texts, and holds
 * the clock the old-format records read. SetOldFormatClock fills or empties the clock slot, and
 * OldFormatNow calls the clock when it is set and SystemNow otherwise.
 */
#include "model/OldFormatValues.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

TOldFormatClock &ClockSlot()
{
    // Empty until SetOldFormatClock sets it; as a static inside a function it is made on first
    // use.
    static TOldFormatClock clock;
    return clock;
}

double SystemNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Whole days since the epoch plus the part of today gone by: noon on 31 December 1899 gives
    // 1.5.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
           static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // -1 marks a character that is no digit of the base; hexadecimal letters count only when base
    // is 16.
    return -1;
}

constexpr double kMinDateTime = -657434.0; // 1 January 100
constexpr double kEndDateTime = 2958466.0; // 1 January 10000

} // namespace

qint32 OldStrToIntDef(const QString &text, qint32 defaultValue)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A text of only blanks, a sign or a base marker such as "$" has no digits and gives
    // defaultValue.
    if (i >= n)
        return defaultValue;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text.at(i), base);
        if (digit < 0)
            return defaultValue;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        // Checked after every digit, so a long run of digits is refused before value can overflow.
        if (value > 0xFFFFFFFFull)
            return defaultValue;
    }
    qint64 result;
    if (base == 16) {
        // Hexadecimal keeps the 32 bits as written and reads them as a signed value.
        result = static_cast<qint32>(static_cast<quint32>(value));
    } else {
        // The decimal limit is one higher with a minus sign, so "-2147483648" is accepted while
        // "2147483648" gives defaultValue.
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return defaultValue;
        result = static_cast<qint64>(value);
    }
    if (negative)
        result = -result;
    return static_cast<qint32>(result);
}

double OldStrToFloatDef(const QString &text, double defaultValue)
{
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *$"));
    if (!number.match(text).hasMatch())
        return defaultValue;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : defaultValue;
}

bool IsValidOldDateTime(double dateTime)
{
    return std::isfinite(dateTime) && dateTime >= kMinDateTime && dateTime < kEndDateTime;
}

bool OldDateTimeToCardTime(double dateTime, QString *text)
{
    if (!IsValidOldDateTime(dateTime))
        return false;
    // The integer part is the day and the fraction's magnitude the time of day, also before
    // 1899, as the old files counted it.
    const double days = std::trunc(dateTime);
    // Worked number: -1.25 gives days -1 and 21600000 ms, so the text is 1899.12.29 06:00:00:000.
    qint64 msecs = std::llround(std::fabs(dateTime - days) * 86400000.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    // Rounding can reach a whole day, as 0.9999999999 does; that time becomes 00:00 of the next
    // day.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(1);
    }
    if (!date.isValid() || date.year() > 9999 || date.year() < 1)
        return false;
    const qint64 seconds = msecs / 1000;
    *text = QString::asprintf("%04d.%02d.%02d %02d:%02d:%02d:%03d", date.year(), date.month(), date.day(),
                              static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                              static_cast<int>(seconds % 60), static_cast<int>(msecs % 1000));
    return true;
}

void SetOldFormatClock(TOldFormatClock clock)
{
    ClockSlot() = std::move(clock);
}

double OldFormatNow()
{
    const TOldFormatClock &clock = ClockSlot();
    return clock ? clock() : SystemNow();
}
