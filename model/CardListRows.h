#pragma once

#include "model/oCrdCards.h"

#include <QString>
#include <QStringView>

#include <vector>

class tCardFile;
class tCardGroup;

// Which cards the card list shows: those of one group tab whose titles pass the filter.
struct tCardListQuery
{
    // Every card, the cards of no group, the cards of Group; Nothing for a tab that is none of these, which
    // the tabs never leave standing.
    enum class tTab { All, Ungrouped, Group, Nothing };
    tTab Tab = tTab::All;
    const tCardGroup *Group = nullptr;
    QString Filter;          // as typed; title and filter are compared in upper case by the default locale
    bool WholeWords = false; // the filter must stand in the title as whole words
    bool FromStart = false;  // ... and at the title's start
};

// The card list's rows: the cards of a card file that pass a query, in the order of the list they are put
// into. It knows no widgets; the window hands it the file, the query and the list of visible cards.
// Between rebuilds it keeps every card in the list's order and the entries of the cards left out, so that a
// list narrowed key after key only has to leave cards out and never copies a UID again; it owns those
// buffers, and they are emptied, never given back, so that the next rebuild needs no fresh memory.
class tCardListRows
{
public:
    // visible (a view) is given the cards of file that pass query, in the order visible is sorted by. It may
    // hold any entries before, and may have been changed since the last rebuild.
    void Rebuild(const tCardFile &file, const tCardListQuery &query, TCards &visible);
    // Rows made apart for the next rebuild (see tCardSortIndex::Offer); nullptr lets go of them.
    void OfferOrder(std::shared_ptr<tCardOrderInMaking> order) { fOrder.Offer(std::move(order)); }

    // Whether a title (in upper case) passes a filter (in upper case) under the query's two options.
    static bool MatchesFilterTitle(QStringView upperTitle, const QString &upperFilter,
                                   const tCardListQuery &query);
    static bool MatchesGroup(const tCardFile &file, const tCardListQuery &query, const TCard *card);

private:
    tCardSortIndex fOrder; // every card in the list's order, kept between rebuilds
    // The row of fOrder behind each entry of the visible list, from the rebuild at fOrder's version
    // fVisibleRowsVersion; and emptied buffers the next rebuild fills.
    std::vector<int> fVisibleRows;
    quint64 fVisibleRowsVersion = 0;
    std::vector<TCards::Entry> fSpareEntries;
    std::vector<int> fSpareVisibleRows;
    // Entries of cards the filter or the tab left out, at their row of fOrder's version fParkedVersion.
    std::vector<TCards::Entry> fParkedEntries;
    quint64 fParkedVersion = 0;
    std::vector<int> fFoundRows; // the rows a plain filter found, kept for its buffer
};
