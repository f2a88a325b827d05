#pragma once

// Turns the words of a rich-text document that look like web or e-mail addresses, and the
// program's own link words ("card:", "phone:", "dial:"), into hypertext items, and decides what
// kind of link a target is. Works on the document model only, so it runs without an editor: the
// main window calls it on the card in its editor, the importers on each converted body.
//
// Promises at the edges:
// - only text items change; tables are entered cell by cell (nested ones too), every other item
//   is left as it is;
// - the visible text never changes: an item is cut into pieces that keep its paragraph, and only
//   the link pieces change style and, when asked, tag;
// - a link style comes from the style event, which is called once per item that holds links.

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class TCustomRVData;
class TRVDocument;
class TRVStyle;
class TFontInfos;

// The style event: gives the text style a piece of text style OldStyleNo takes when it becomes
// hypertext (ToHypertext). Leaving NewStyleNo at OldStyleNo means "no change".
using TURLScanEvent = std::function<void(int OldStyleNo, int &NewStyleNo, bool ToHypertext)>;

// One piece of a scanned item's text, in text order.
struct TURLScanPiece
{
    QString Text;
    bool IsLink = false;
};
using TURLScanPieces = std::vector<TURLScanPiece>;

// Scans Data and everything nested in its tables, items from the last to the first. Targets
// become the link items' tag texts when AssignTargets is set (the caller passes it only for a
// document whose tags are texts). Style is the sheet the items address; the event may add styles
// to it through its own reference, and the scan reads them from there. The pieces cut off go in
// once the whole document has been walked. True when at least one item changed.
bool ScanURLs(TCustomRVData &Data, const TRVStyle &Style, bool AssignTargets, const TURLScanEvent &Event);
// The same over a whole document: targets are assigned when asked and the document keeps its
// tags as texts.
bool ScanURLs(TRVDocument &Document, bool AssignTargets, const TURLScanEvent &Event);

// Scan one text item of an 8-bit (A) or Unicode (W) text style; true when the item changed.
bool ScanItemURLsA(TCustomRVData &Data, int ItemNo, const TRVStyle &Style, bool AssignTargets,
                   const TURLScanEvent &Event);
bool ScanItemURLsW(TCustomRVData &Data, int ItemNo, const TRVStyle &Style, bool AssignTargets,
                   const TURLScanEvent &Event);

// The words and pieces of one text: the pieces an item of this text is cut into, or an empty
// list when the text holds no link. CodePage 0 scans Unicode text; any other scans the text of an
// 8-bit item in that code page.
TURLScanPieces SplitURLPieces(QStringView Text, unsigned CodePage = 0);

// 1-based position of the first delimiter among the first N characters of Text, 0 when there is
// none. In Unicode text the delimiters are space, " ' ( ) , ; < > and U+0091 to U+0094, and the
// typographic quotation marks U+2018, U+2019, U+201C and U+201D as well. In the text of an 8-bit
// item a character is a delimiter when it stands for one of those bytes in CodePage (in
// Windows-1252 the typographic quotation marks are the bytes 145 to 148); a character that takes
// more than one byte never is.
int FindDelimiterW(QStringView Text, int N);
int FindDelimiterA(QStringView Text, int N, unsigned CodePage);

// True when Word begins with "card:", "phone:" or "dial:" (letter case ignored) and holds more
// than that.
bool IsSpecialLink(QStringView Word);
// A word the scanner links: a special link, or a word with a "." that passes the URL or the
// e-mail test.
bool IsLinkWord(QStringView Word);
// Begins with a web, mail, file or news scheme or with "www." or "ftp." (letter case ignored)
// and holds more than that.
bool IsURL(QStringView Word);
// Holds an "@" whose first occurrence stands before the last ".".
bool IsEmail(QStringView Word);
// The target a link word gets: the word itself, with "mailto:" in front when it is an e-mail
// address and no URL.
QString URLScanTarget(QStringView Word);

// Link kinds, numbered as the link hints and the click handler know them.
enum THyperlinkKind { hkOther = 0, hkWeb = 1, hkMail = 2, hkFile = 3, hkPhone = 4, hkCard = 5 };
// The kind of a link target by its beginning, letter case ignored; every place that acts on a
// link asks this, so a "Card:" link goes where a "card:" link goes.
THyperlinkKind HyperlinkKind(QStringView Target);
// The word a link hint names the kind by ("go to:", "send e-mail to:", "open file:", "dial:",
// "go to card:").
QString HyperlinkHintWord(THyperlinkKind Kind);
// What follows the link word of a phone or card target ("dial:", "phone:", "card:", letter case
// ignored), or an empty string for any other target.
QString HyperlinkArgument(QStringView Target);

// The style a piece of text style OldStyleNo takes as a link: a copy with Jump on, underlined,
// blue and the jump cursor; the first equal style of TextStyles (OldStyleNo tried first), or such
// a style appended as non-standard, so that deleting unused styles may take it away again.
int FindOrAddURLStyle(TFontInfos &TextStyles, int OldStyleNo);
// A style event over Style that uses FindOrAddURLStyle; Style must outlive the event.
TURLScanEvent MakeURLScanEvent(TRVStyle &Style);

// True for a card without text: no item, or one empty text item of text style 0.
bool IsCardEmpty(const TCustomRVData &Data);

// Shows the targets of the top-level hypertext items (tables are not entered) after their text
// as " <target>". A link is left as it is when its target is blank, equals its text, is its text
// with "mailto:" in front, or already stands after the text that way. True when an item changed.
bool UnhideHypertext(TCustomRVData &Data, const TRVStyle &Style);

// The document part of scanning a card: optionally unhide the targets, then scan the document
// with targets and the link style of MakeURLScanEvent. The caller skips empty cards
// (IsCardEmpty), moves the caret, clears undo, reformats and marks the editor changed.
bool ScanCardURLs(TRVDocument &Document, bool UnhideTargets);
