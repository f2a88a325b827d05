#pragma once

#include "cardlogic/CardSearch.h"

#include <QString>

#include <functional>

class TRichViewEdit;

// The cards a search walks, shown one after another in a rich-text editor.
struct tCardWalk
{
    std::function<TRichViewEdit *()> Editor; // the editor showing the current card; may give nullptr
    std::function<void()> GoToFirstCard;
    std::function<bool()> GoToNextCard; // false when there was no next card (the last is shown again)
    std::function<void()> SearchComplete;
};

// Find and replace across the cards of the list in the card editor: the search across cards with the walk's
// editor as the editor it searches in, and the wait cursor while it goes through the cards.
class tCardFinder : public tCardSearch, private tFindEditor
{
public:
    explicit tCardFinder(tCardWalk walk);

private:
    void MoveCaretToStart() override;
    bool SearchText(const QString &text, const TRVSearchOptions &options) override;
    bool SelectionExists() const override;
    QString SelectedText() const override;
    bool ReplaceSelection(const QString &text) override;

    TRichViewEdit *fEditor = nullptr; // what the walk gave when last asked
};
