#pragma once

// The common last step of the importers that read plain text (Microsoft Cardfile, delimited
// text): a card body is made from the text the way the card editor makes it from text typed by
// hand, and stored in a new card of the import's card file.

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class TCard;
class TRVDocument;
class TRVStyle;
class tCardFile;
struct TOldCardValues;

// The sheet an imported body starts from, the one the card editor starts every card with: the default style
// of the named styles Custom, which the caller hands in (the window's, or the shipped ones without a window).
std::shared_ptr<TRVStyle> CardEditorDefaultStyle(const TRVStyle &custom);

// The lines of a plain text, into Lines (cleared first): CR LF, CR and LF each end one, and the text after
// the last break is a line even when empty.
void SplitPlainTextLines(QStringView Text, std::vector<QStringView> &Lines);

// The body of plain Text: every line (CR LF, CR or LF end one) a paragraph of text style 0 and
// paragraph style 0, web and mail addresses and link words turned into links. The document works
// on a copy of Style (a fresh style sheet when null), so the sheet of the editor on screen never
// gains the link styles of an imported card.
TRVDocument PlainTextBody(const QString &Text, const std::shared_ptr<const TRVStyle> &Style = nullptr);

// Writes the body of Text (as PlainTextBody makes it) into Card's element, in place of its
// children, cleaned up as every stored card is.
void WritePlainTextBody(TCard &Card, const QString &Text, const std::shared_ptr<const TRVStyle> &Style);

// A new card on aCardfile's "cards" element (new UID, created and modified now) with Title and
// the body of Text, appended to aCardfile's card list. An import of many cards makes them with
// tPlainTextCardMaker, which makes the same cards faster.
TCard *AddPlainTextCard(tCardFile &aCardfile, const QString &Title, const QString &Text,
                        const std::shared_ptr<const TRVStyle> &Style = nullptr);

// A new card on aCardfile's "cards" element made from a card of the old formats: its title, times
// and phone number, its body read as RTF or as plain lines, its background, link words turned
// into links; the body starts from CardEditorDefaultStyle(custom); dropUnusedStyles keeps only the styles
// the body uses. False with a message in error when the body cannot be made; aCardfile is unchanged then.
bool AddOldFormatCard(tCardFile &aCardfile, const TOldCardValues &values, const TRVStyle &custom,
                      bool dropUnusedStyles, QString *error);
