/*
 * Picks a card's phone number from its stored number, title, body or items, builds the text to
 * dial for it and recognises dial links. DetectPhoneNumber tries these sources in a fixed order
 * and returns the first that yields something, using NumberAfterPrefix for the body and
 * FirstPhoneNumber for the items.
 */
#include "model/PhoneNumbers.h"

#include "model/QORstrng.h"

namespace {

bool EndsWord(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char(';') || c == QChar(QChar::ParagraphSeparator) ||
           c == QChar(QChar::LineSeparator);
}

} // namespace

QString NumberAfterPrefix(const QString &text, const QString &prefix, bool *found)
{
    // An empty prefix counts as not found, so it cannot match at the start of every text.
    const qsizetype at = prefix.isEmpty() ? -1 : text.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (found)
        *found = at >= 0;
    if (at < 0)
        return QString();
    qsizetype start = at + prefix.size();
    while (start < text.size() && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    qsizetype end = start;
    while (end < text.size() && !EndsWord(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

QString DetectPhoneNumber(const TCardPhoneSource &card, const TDialSettings &settings)
{
    if (!card.StoredNumber.isEmpty())
        return card.StoredNumber;
    if (settings.DetectFromTitle) {
        const QString number = FindPhoneNumber(card.Title, settings.MinLength);
        if (!number.isEmpty())
            return number;
    }
    if (!settings.AutodialPrefix.isEmpty()) {
        bool found = false;
        const QString number = NumberAfterPrefix(card.BodyText, settings.AutodialPrefix, &found);
        // Found decides, not the word: a prefix with nothing after it returns an empty number, and
        // the items are not searched.
        if (found)
            return number;
    }
    return FirstPhoneNumber(card.ItemTexts, settings.MinLength);
}

QString FirstPhoneNumber(const QStringList &texts, int minLength)
{
    for (const QString &text : texts) {
        QString number = FindPhoneNumber(text, minLength);
        if (!number.isEmpty())
            return number;
    }
    return QString();
}

QString MakeDialString(const QString &number, const TDialSettings &settings)
{
    const QString text = settings.DialPrefix + number;
    // Upper-casing first means the letter mapping sees only capitals; the dial prefix is converted
    // along with the number.
    return settings.DialLettersAsDigits ? PhoneLettersToDigits(text.toUpper()) : text;
}

QString DialableText(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'*' || u == u'#' || u == u'+' || u == u',')
            result += c;
    }
    return result;
}

bool IsDialLink(const QString &target, QString *number)
{
    // "dial:" is tried before "phone:"; the rest after the matched prefix keeps its own letter
    // case.
    for (const QLatin1String kind : {QLatin1String("dial:"), QLatin1String("phone:")}) {
        if (target.startsWith(kind, Qt::CaseInsensitive)) {
            if (number)
                *number = target.mid(kind.size());
            return true;
        }
    }
    return false;
}

QString SavePhoneNumberQuestion(const QString &number, const QString &cardTitle)
{
    return QStringLiteral("Set ") + number + QStringLiteral(" as default phone number for card ") +
           cardTitle + QStringLiteral("?");
}

int DialBoxWidth(int textWidth)
{
    // Example: 30 gives 64, 100 gives 120, 200 gives 140.
    return qBound(64, textWidth + 20, 140);
}
