#pragma once

#include <QString>
#include <QStringList>

// Small text helpers shared by the card model and the main window. None of them fails on its
// input: an empty text gives an empty result, 0 or an empty list. Positions are 1-based, as the
// callers count them; 0 means "not found".

// The encoding a string list is stored in; the card model stores body text in the ANSI code page
// unless the text came with a byte-order mark.
enum class TStringsEncoding { Ansi, UTF8, Unicode, BigEndianUnicode };

// Every "&" doubled, so the text shows literally in a menu, tab or button caption.
QString DoubleAmpersands(const QString &text);

// Bytes the list occupies when stored as text: every line followed by CR LF, in the given
// encoding, without a byte-order mark. The ANSI code page is single-byte, so every character
// (also one that has to be written as "?") takes one byte.
qint64 StringsStreamSize(const QStringList &list, TStringsEncoding encoding = TStringsEncoding::Ansi);

// True when the text, without leading and trailing control characters and blanks, is at least
// MinLen long and holds only phone characters: blank, digits and # ( ) * + , - . / [ ] { }.
bool IsPhoneNumberToken(QStringView text, int MinLen);

// The first token of the text (split at TAB, LF, CR, blank and ";") that is a phone number of at
// least MinLen characters; empty when there is none or when the text holds "---" anywhere.
QString FindPhoneNumber(const QString &text, int MinLen);

// FindPhoneNumber over a text handed in pieces (Add them in order, then ask Result), for a text of megabytes
// that is never held whole. Only the token being read is kept, and only while it may still be a number.
class tPhoneNumberFinder
{
public:
    explicit tPhoneNumberFinder(int MinLen);
    void Add(QStringView piece);
    // What FindPhoneNumber gives for the pieces joined.
    QString Result();

private:
    void EndToken();

    int fMinLength;
    QString fToken;
    bool fInToken = false;
    bool fTokenDead = false; // the token holds a character no number holds
    QString fFound;
    int fDashRun = 0;
    bool fThreeDashes = false;
};

// Letters turned into their telephone-keypad digits ("1-800-flowers" gives "1-800-3569377").
QString PhoneLettersToDigits(const QString &text);

// The search terms of a text: split at blanks, a double-quoted phrase stays one term (without its
// quotes), empty terms are dropped and a term already listed (ignoring case) is not added again.
QStringList SplitSearchTerms(const QString &text);

// Position of the first occurrence of SubStr in S that begins at or after Index (Index 0 or 1:
// anywhere); case is respected.
int PosFrom(const QString &SubStr, const QString &S, int Index);

// Position of the first occurrence of SubStr in S that stands as a whole word, only blanks and the
// ends of S counting as word boundaries; case is respected.
int PosWholeWord(const QString &SubStr, const QString &S);
