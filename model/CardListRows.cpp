#include "model/CardListRows.h"

#include "model/InParts.h"
#include "model/QORstrng.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdGroup.h"

#include <QLocale>

#include <utility>

void tCardListRows::Rebuild(const tCardFile &file, const tCardListQuery &query, TCards &visible)
{
    const QString upperFilter = QLocale().toUpper(query.Filter);
    // The cards stand in the list's order already: a rebuild only leaves out what does not match.
    // Only a filter compares the upper-case titles.
    const bool filtered = !upperFilter.isEmpty();
    const std::vector<tCardSortIndex::Row> &rows = fOrder.Rows(*file.Cards, visible.SortBy(), filtered);
    // Each entry made for the rows of this version of the order stands either in the list or, parked, at its
    // row: the list's entries go back to their rows, and the cards that pass take theirs out again. Copying
    // every card's UID anew touches each card in memory, which with a hundred thousand cards is most of a
    // key's time.
    // Nothing is parked while the slots are not there: they are made when the first entries are parked, so
    // that a list built anew (after an import, a sort) does not clear a slot for every card first.
    if (fParkedVersion != fOrder.Version()) {
        fParkedEntries.clear();
        fParkedVersion = fOrder.Version();
    }
    std::vector<TCards::Entry> previous = visible.TakeEntries();
    if (fVisibleRowsVersion == fOrder.Version() && previous.size() == fVisibleRows.size()) {
        if (fParkedEntries.empty())
            fParkedEntries.resize(rows.size());
        for (std::size_t j = 0; j < previous.size(); ++j)
            fParkedEntries[static_cast<std::size_t>(fVisibleRows[j])] = std::move(previous[j]);
    }
    // Room for every card at once: a buffer that grows key by key costs fresh pages on the keys that grow it.
    std::vector<TCards::Entry> entries = std::move(fSpareEntries);
    entries.clear();
    entries.reserve(rows.size());
    std::vector<int> visibleRows = std::move(fSpareVisibleRows);
    visibleRows.clear();
    visibleRows.reserve(rows.size());
    // A plain filter (anywhere in the title, not whole words) is found in all titles in one search.
    const bool searchAll = !upperFilter.isEmpty() && !query.WholeWords && !query.FromStart;
    std::vector<int> &found = fFoundRows;
    found.clear();
    found.reserve(rows.size());
    if (searchAll)
        fOrder.RowsContaining(upperFilter, found);
    const bool allGroups = query.Tab == tCardListQuery::tTab::All;
    const bool anyParked = !fParkedEntries.empty();
    if (upperFilter.isEmpty() && allGroups && !anyParked) {
        // Every card, none parked: each entry is made, in parts on several processors for a long list.
        entries.resize(rows.size());
        visibleRows.resize(rows.size());
        inparts::Run(rows.size(), inparts::PartsFor(rows.size()),
                     [&](std::size_t begin, std::size_t end, std::size_t) {
                         for (std::size_t i = begin; i < end; ++i) {
                             entries[i] = {rows[i].Card->UIDValue(), rows[i].Card};
                             visibleRows[i] = static_cast<int>(i);
                         }
                     });
    } else {
        const std::size_t candidates = searchAll ? found.size() : rows.size();
        for (std::size_t k = 0; k < candidates; ++k) {
            const std::size_t i = searchAll ? static_cast<std::size_t>(found[k]) : k;
            const tCardSortIndex::Row &row = rows[i];
            if ((!searchAll && !MatchesFilterTitle(row.UpperTitle, upperFilter, query)) ||
                (!allGroups && !MatchesGroup(file, query, row.Card)))
                continue;
            // A slot taken out is left empty, so that it is never taken twice.
            if (anyParked && fParkedEntries[i].Card == row.Card)
                entries.push_back(std::exchange(fParkedEntries[i], {}));
            else
                entries.push_back({row.Card->UIDValue(), row.Card});
            visibleRows.push_back(static_cast<int>(i));
        }
    }
    visible.SetEntries(std::move(entries));
    fSpareVisibleRows = std::exchange(fVisibleRows, std::move(visibleRows));
    fVisibleRowsVersion = fOrder.Version();
    // Only what was moved out is left; the buffer is kept for the next rebuild.
    previous.clear();
    fSpareEntries = std::move(previous);
}

bool tCardListRows::MatchesFilterTitle(QStringView upperTitle, const QString &upperFilter,
                                       const tCardListQuery &query)
{
    if (upperFilter.isEmpty())
        return true;
    const int pos =
        query.WholeWords
            ? PosWholeWord(upperFilter, QString::fromRawData(upperTitle.data(), upperTitle.size()))
            : static_cast<int>(upperTitle.indexOf(upperFilter)) + 1;
    return query.FromStart ? pos == 1 : pos > 0;
}

bool tCardListRows::MatchesGroup(const tCardFile &file, const tCardListQuery &query, const TCard *card)
{
    switch (query.Tab) {
    case tCardListQuery::tTab::All:
        return true;
    case tCardListQuery::tTab::Ungrouped:
        return !file.Groups->ContainsCard(card);
    case tCardListQuery::tTab::Group:
        return query.Group && query.Group->ContainsCard(card);
    case tCardListQuery::tTab::Nothing:
        break;
    }
    return false;
}
