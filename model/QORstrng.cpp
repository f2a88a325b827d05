/*
 * Text helpers for captions, stored sizes, phone numbers and searching. FindPhoneNumber is a
 * one-piece run of tPhoneNumberFinder, which reads the text character by character, keeps at most
 * the token being read and hands each finished token to IsPhoneNumberToken. The search terms and
 * the 1-based position functions stand on their own.
 */
#include "model/QORstrng.h"

QString DoubleAmpersands(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

qint64 StringsStreamSize(const QStringList &list, TStringsEncoding encoding)
{
    qint64 size = 0;
    for (const QString &line : list) {
        switch (encoding) {
        case TStringsEncoding::Ansi:
            // One byte per character; a surrogate pair is one character and becomes one "?".
            size += QStringView(line).toUcs4().size() + 2;
            break;
        case TStringsEncoding::UTF8:
            size += line.toUtf8().size() + 2;
            break;
        case TStringsEncoding::Unicode:
        case TStringsEncoding::BigEndianUnicode:
            // Counted in UTF-16 units, so a surrogate pair counts twice: "ab" gives (2 + 2) * 2 =
            // 8 bytes.
            size += (qint64(line.size()) + 2) * 2;
            break;
        }
    }
    return size;
}

static bool IsPhoneChar(QChar c)
{
    static const QString others = QStringLiteral(" #()*+,-./[]{}");
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || others.contains(c);
}

bool IsPhoneNumberToken(QStringView text, int MinLen)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    // An empty or all-blank text leaves last below first, so length is 0.
    while (first <= last && text.at(first).unicode() <= 32)
        ++first;
    while (last >= first && text.at(last).unicode() <= 32)
        --last;
    const qsizetype length = last - first + 1;
    if (length < MinLen)
        return false;
    for (qsizetype i = first; i <= last; ++i) {
        if (!IsPhoneChar(text.at(i)))
            return false;
    }
    return true;
}

QString FindPhoneNumber(const QString &text, int MinLen)
{
    tPhoneNumberFinder finder(MinLen);
    finder.Add(text);
    return finder.Result();
}

tPhoneNumberFinder::tPhoneNumberFinder(int MinLen)
    : fMinLength(qMax(1, MinLen))
{}

void tPhoneNumberFinder::Add(QStringView piece)
{
    for (const QChar c : piece) {
        if (c == QLatin1Char('-')) {
            // The dash run carries across piece boundaries, and once three dashes have been seen
            // the flag stays set.
            fThreeDashes = fThreeDashes || ++fDashRun >= 3;
        } else {
            fDashRun = 0;
        }
        // Past "---" nothing is found; past a number only dashes still matter.
        if (fThreeDashes)
            return;
        // After the first number only the dash check above still runs, because a later "---" still
        // empties the result.
        if (!fFound.isEmpty())
            continue;
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
            c == QLatin1Char(' ') || c == QLatin1Char(';')) {
            EndToken();
            continue;
        }
        fInToken = true;
        if (fTokenDead)
            continue;
        // IsPhoneNumberToken decides at the end; what it would refuse anywhere ends the keeping early.
        if (c.unicode() <= 32 || IsPhoneChar(c)) {
            fToken += c;
        } else {
            fTokenDead = true;
            // The token's text is dropped at once; fInToken stays set, so the token still ends at
            // the next separator.
            fToken.clear();
        }
    }
}

void tPhoneNumberFinder::EndToken()
{
    // Only a token that reached its end with no refused character is tested; once one passes,
    // later tokens are no longer read.
    if (fInToken && !fTokenDead && IsPhoneNumberToken(fToken, fMinLength))
        fFound = fToken;
    fToken.clear();
    fInToken = false;
    fTokenDead = false;
}

QString tPhoneNumberFinder::Result()
{
    // Closes the last token, which no separator ended.
    EndToken();
    return fThreeDashes ? QString() : fFound;
}

QString PhoneLettersToDigits(const QString &text)
{
    // Keypad digit of each letter A..Z.
    static const char keypad[] = "22233344455566677778889999";
    QString result = text;
    for (QChar &c : result) {
        char16_t u = c.unicode();
        // Lower-case letters get the same keypad digits as upper-case ones; any other character is
        // kept as it is.
        if (u >= u'a' && u <= u'z')
            u = u - u'a' + u'A';
        if (u >= u'A' && u <= u'Z')
            c = QLatin1Char(keypad[u - u'A']);
    }
    return result;
}

QStringList SplitSearchTerms(const QString &text)
{
    QStringList terms;
    QString term;
    const auto addTerm = [&] {
        if (!term.isEmpty() && !terms.contains(term, Qt::CaseInsensitive))
            terms.append(term);
        term.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            addTerm();
        } else if (c == QLatin1Char('"')) {
            // The phrase continues what was typed before its quote, so "+" or "-" in front of a
            // quoted phrase still marks it as required or excluded.
            ++i;
            while (i < text.size() && text.at(i) != QLatin1Char('"'))
                term += text.at(i++);
            addTerm();
        } else {
            term += c;
        }
    }
    addTerm();
    return terms;
}

int PosFrom(const QString &SubStr, const QString &S, int Index)
{
    if (SubStr.isEmpty())
        return 0;
    // Index is 1-based; 0 and 1 both start at the first character, and a start past the end finds
    // nothing.
    const qsizetype from = Index <= 1 ? 0 : Index - 1;
    if (from >= S.size())
        return 0;
    // indexOf gives -1 when SubStr is absent, which the +1 turns into 0.
    return int(S.indexOf(SubStr, from, Qt::CaseSensitive) + 1);
}

int PosWholeWord(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    int start = 1;
    for (;;) {
        const int p = PosFrom(SubStr, S, start);
        if (p == 0)
            return 0;
        // before and after are the 0-based indices of the characters on either side of the
        // occurrence at 1-based p.
        const qsizetype before = p - 2;
        const qsizetype after = p - 1 + SubStr.size();
        const bool startsWord = before < 0 || S.at(before) == QLatin1Char(' ');
        const bool endsWord = after >= S.size() || S.at(after) == QLatin1Char(' ');
        if (startsWord && endsWord)
            return p;
        start += int(SubStr.size());
    }
}
