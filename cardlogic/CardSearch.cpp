#include "cardlogic/CardSearch.h"

#include <QScopeGuard>

#include <utility>

tCardSearch::tCardSearch(tCardSearchWalk walk)
    : fWalk(std::move(walk))
{}

void tCardSearch::Start()
{
    fWalk.GoToFirstCard();
    if (tFindEditor *editor = fWalk.Editor())
        editor->MoveCaretToStart();
}

bool tCardSearch::Find(const QString &text, const TRVSearchOptions &options, bool forReplace)
{
    if (forReplace)
        fReplaceAllDone = false;
    tFindEditor *editor = fWalk.Editor();
    if (!editor || text.isEmpty()) {
        // Nothing to walk: a Replace All stops here too.
        fReplaceAllDone = forReplace;
        return false;
    }
    // The walk goes from card to card forward, so the search in each card does too.
    TRVSearchOptions down = options;
    down.Down = true;
    if (editor->SearchText(text, down))
        return true;
    if (fWalk.Busy)
        fWalk.Busy(true);
    const auto notBusy = qScopeGuard([this] {
        if (fWalk.Busy)
            fWalk.Busy(false);
    });
    bool found = false;
    bool more = true;
    do {
        if (fGoToNextCardWith) {
            // No card ahead can hold the text: the search ran past the last card.
            more = fGoToNextCardWith(text);
            if (!more)
                break;
        } else {
            more = fWalk.GoToNextCard();
        }
        editor = fWalk.Editor();
        if (!editor) {
            fReplaceAllDone = forReplace;
            return false;
        }
        editor->MoveCaretToStart();
        found = editor->SearchText(text, down);
    } while (!found && more);
    if (more)
        return true;
    if (forReplace)
        fReplaceAllDone = true;
    fWalk.SearchComplete();
    fWalk.GoToFirstCard();
    return false;
}

bool tCardSearch::ReplaceOne(const QString &text, const QString &replacement, const TRVSearchOptions &options)
{
    Find(text, options, true);
    tFindEditor *editor = fWalk.Editor();
    // A match found with the letter case ignored is only replaced when it is the very text searched for.
    if (!editor || !editor->SelectionExists() || editor->SelectedText() != text)
        return false;
    return editor->ReplaceSelection(replacement);
}

int tCardSearch::ReplaceAll(const QString &text, const QString &replacement, const TRVSearchOptions &options)
{
    int replaced = 0;
    if (text.isEmpty() || !fWalk.Editor())
        return 0;
    if (fReplaceAllAtOnce) {
        replaced = fReplaceAllAtOnce(text, replacement, options);
        fReplaceAllDone = true;
        return replaced;
    }
    do {
        if (ReplaceOne(text, replacement, options))
            ++replaced;
    } while (!fReplaceAllDone);
    return replaced;
}
