#include "app/main/window/CardFinder.h"

#include <QGuiApplication>
#include <QScopeGuard>

#include <utility>

tCardFinder::tCardFinder(tCardWalk walk)
    : fWalk(std::move(walk))
{}

void tCardFinder::Start()
{
    fWalk.GoToFirstCard();
    if (TRichViewEdit *editor = fWalk.Editor())
        editor->MoveCaretToStart();
}

bool tCardFinder::Find(const QString &text, const TRVSearchOptions &options, bool forReplace)
{
    if (forReplace)
        fReplaceAllDone = false;
    TRichViewEdit *editor = fWalk.Editor();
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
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

bool tCardFinder::ReplaceOne(const QString &text, const QString &replacement, const TRVSearchOptions &options)
{
    Find(text, options, true);
    TRichViewEdit *editor = fWalk.Editor();
    // A match found with the letter case ignored is only replaced when it is the very text searched for.
    if (!editor || !editor->SelectionExists() || editor->SelectedText() != text)
        return false;
    return editor->ReplaceSelection(replacement);
}

int tCardFinder::ReplaceAll(const QString &text, const QString &replacement, const TRVSearchOptions &options)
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
