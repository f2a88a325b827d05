#pragma once

// Changing the stored bodies of many cards, each loaded into a document of its own and stored back.

#include <QList>
#include <QStringList>

#include <functional>

class TCard;
class TRVDocument;
class TRVStyle;

// What a run over card bodies did: the cards stored changed, the locked ones left alone, and the titles
// of the cards whose body could not be read or written (left unchanged).
struct tCardRunResult
{
    QList<TCard *> Changed;
    int SkippedLocked = 0;
    QStringList Unreadable;
};

// Loads each card's body into a document of its own, runs Change on it and stores it back when Change
// reports a change (unused styles dropped first, as the editor stores); a body without a sheet of its own
// starts from the default style of the named styles Custom. Locked cards are skipped.
// Progress gets the index of each card before it is done. For a change that depends on the style sheet
// alone, SheetMayChange is asked first with a copy of the card's sheet: a card it answers false for is
// left without loading its body.
tCardRunResult ChangeCardBodies(const QList<TCard *> &cards, const TRVStyle &custom,
                                const std::function<bool(TRVDocument &)> &change,
                                const std::function<void(int)> &progress = {},
                                const std::function<bool(TRVStyle &)> &sheetMayChange = {});
