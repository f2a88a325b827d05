/*
 * Adapts a tCardWalk to tCardSearch. The walk's card moves and its completion call are passed on
 * unchanged, and the wait cursor is shown through ShowBusy. The finder itself serves as the
 * tFindEditor, forwarding each find step to whichever editor the walk gave last.
 */
#include "app/main/editor/EditorCardFinder.h"

#include "platform/richedit/TRichViewEdit.h"

#include <QGuiApplication>

#include <utility>

namespace {

void ShowBusy(bool busy)
{
    // Qt stacks override cursors, so every call with true needs one with false to bring back the
    // previous cursor.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

tCardFinder::tCardFinder(tCardWalk walk)
    : tCardSearch(tCardSearchWalk{
          [this, editor = std::move(walk.Editor)]() -> tFindEditor * {
              // The walk may show another card in another editor, so the search asks anew each time.
              fEditor = editor();
              // The finder is handed out only when an editor was found; nullptr tells the search
              // there is nothing to search in.
              return fEditor ? static_cast<tFindEditor *>(this) : nullptr;
          },
          std::move(walk.GoToFirstCard),
          std::move(walk.GoToNextCard),
          std::move(walk.SearchComplete),
          ShowBusy,
      })
{}

void tCardFinder::MoveCaretToStart()
{
    fEditor->MoveCaretToStart();
}

bool tCardFinder::SearchText(const QString &text, const TRVSearchOptions &options)
{
    return fEditor->SearchText(text, options);
}

bool tCardFinder::SelectionExists() const
{
    return fEditor->SelectionExists();
}

QString tCardFinder::SelectedText() const
{
    return fEditor->SelectedText();
}

bool tCardFinder::ReplaceSelection(const QString &text)
{
    return fEditor->ReplaceSelection(text);
}
