#pragma once

// Which cards an export or a printout takes, and the one document they are joined into.
//
// Promises at the edges:
// - the card lists handed out are views: building, sorting or dropping them never changes the card
//   file's own list or destroys a card;
// - joining reads the cards' elements and never writes into them; the joined document has a style
//   sheet of its own, so neither the card editor's sheet nor any card's body is touched.

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TCard;
class TCards;
class tCardFile;

// The values of the "Export cards:" list and of the print submenus, in this order.
enum tJoinType {
    jtAllCards = 0,
    jtAllGroup = 1,
    jtFilteredCards = 2,
    jtSelectedCards = 3,
    jtSelectedText = 4
};

// Where the cards of a join type come from.
struct tJoinSource
{
    tCardFile *File = nullptr;
    // The rows of the card list in row order (the visible cards) and their sort order.
    const TCards *Listed = nullptr;
    // The cards of the selected rows, in row order.
    QList<TCard *> Selected;
};

// The cards of aJoinType as a view over the file's "cards" element. All Cards (also -1) takes every
// card of the file in the list's sort order; Selected Text the card of the first selected row.
std::unique_ptr<TCards> CreateCardsFromJoinType(int aJoinType, const tJoinSource &source);

// Index of the first text or paragraph style named aStyleName (exact comparison), or -1.
int FindRVtextStyle(const TRVStyle &sheet, const QString &aStyleName);
int FindRVparaStyle(const TRVStyle &sheet, const QString &aStyleName);
// The "Card Header" text or paragraph style of sheet, added when missing, refreshed from style 0 of the
// header's sheet. It keeps the name "Card Header" whatever the header style is called.
int GetUpdatedHeaderTextStyle(TRVStyle &sheet, const TRVStyle &header);
int GetUpdatedHeaderParaStyle(TRVStyle &sheet, const TRVStyle &header);

// The empty document cards are joined into: a style sheet of its own whose styles 0 are the default style of
// the named styles Custom (as new cards have it), and the editor's document options.
TRVDocument NewBufferDocument(const TRVStyle &custom);

// The cards joined in order. With aListOnly every title is a paragraph in style 0; otherwise each card's
// title is a paragraph in the "Card Header" styles (taken from header's style 0), then an empty paragraph
// in the header's text style, then the card's body, and with PgBreaks every title but the first starts a new
// page. The join starts from NewBufferDocument(custom). Throws ERichViewXMLError or ERichViewError naming the
// card whose body cannot be read.
TRVDocument JoinCards(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                      const TRVStyle &header);

// JoinCards a card at a time, for a writer that can take the join in parts: take receives each card's
// items (the title alone with aListOnly) in the numbering of buffer's style sheet, which gathers the cards'
// styles as they come and ends as JoinCards' sheet. buffer is a NewBufferDocument. Throws as JoinCards.
void JoinCardsInTurn(TRVDocument &buffer, const TCards &cards, const TRVStyle &custom, bool aListOnly,
                     bool PgBreaks, const TRVStyle &header, const std::function<void(TRVItemList)> &take);

// Loads a card's body into a fresh NewBufferDocument(Custom) (left empty for a card without a body). Throws
// as JoinCards does.
TRVDocument LoadCardBody(const TCard &card, const TRVStyle &custom);
