#pragma once

#include <QString>
#include <QStringList>

// The text rules of dialing: which number belongs to a card, what is dialed for it, and which
// links dial. No telephony here; the dialer back-ends live in platform/system.

// The dialing settings these rules read.
struct TDialSettings
{
    QString DialPrefix;              // put before every number dialed
    bool DialLettersAsDigits = true; // letters become keypad digits
    bool DetectFromTitle = false;    // look for a number in the card's title
    int MinLength = 6;               // shortest text that counts as a phone number
    QString AutodialPrefix;          // a text in the body after which the number stands
};

// What is known of the card shown. BodyText is the body as plain text from the caret on (the
// caret stands at the start when a card is shown); ItemTexts are the texts of the body's items in
// order, items without text left out.
struct TCardPhoneSource
{
    QString StoredNumber;
    QString Title;
    QString BodyText;
    QStringList ItemTexts;
};

// The number of a card: the stored number; else, when asked, the first phone number in the title;
// else, when an autodial prefix is set and found in the body (letter case ignored), the word after
// it (blanks after the prefix skipped; the word ends at a blank, TAB, line break or ";"), whatever
// it holds; else the first phone number in the text of any item; else empty.
QString DetectPhoneNumber(const TCardPhoneSource &card, const TDialSettings &settings);

// The first phone number in any of the texts, looked for in order; empty when none holds one. A number
// found is found again in itself alone.
QString FirstPhoneNumber(const QStringList &texts, int minLength);

// The word after the first occurrence of prefix in text (rules above). *found tells whether the
// prefix occurs at all; the word may be empty when it does.
QString NumberAfterPrefix(const QString &text, const QString &prefix, bool *found);

// The text to dial for a number: the dial prefix followed by the number; with letters dialed as
// digits the whole text is upper-cased and its letters turned into keypad digits. Separators are
// kept; the dialer drops them (DialableText).
QString MakeDialString(const QString &number, const TDialSettings &settings);

// Only the characters a dialer may be handed: digits, "*", "#", "+" and "," (a pause). Anything
// else, line breaks and modem command characters included, is dropped, so text from a card or a
// link can never become a modem command.
QString DialableText(const QString &text);

// Whether a link target dials: it begins with "dial:" or "phone:" (letter case ignored, as every
// link kind is matched). *number gets the rest after the prefix, which may be empty.
bool IsDialLink(const QString &target, QString *number);

// The question after a call made through the modem.
QString SavePhoneNumberQuestion(const QString &number, const QString &cardTitle);

// The dial box's width for a text this wide: 20 pixels more, at least 64 and at most 140.
int DialBoxWidth(int textWidth);
