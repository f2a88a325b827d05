#pragma once

#include "platform/richview/RVSearchOptions.h"

#include <QString>

#include <functional>

// The editor a card is shown in, as far as the search across cards uses it: the caret, one search from
// the caret that selects what it finds, and the selection.
class tFindEditor
{
public:
    virtual ~tFindEditor() = default;

    virtual void MoveCaretToStart() = 0;
    // Looks for Text from the caret as Options say; a match is selected and the caret left behind it.
    virtual bool SearchText(const QString &text, const TRVSearchOptions &options) = 0;
    virtual bool SelectionExists() const = 0;
    virtual QString SelectedText() const = 0;
    // False when nothing was replaced: no selection, or the editor takes no changes.
    virtual bool ReplaceSelection(const QString &text) = 0;
};

// The cards a search walks, card after card, in one editor; given by the owner, so that the same searching
// serves the main window and a plain editor.
struct tCardSearchWalk
{
    std::function<tFindEditor *()> Editor; // the editor showing the current card; may give nullptr
    std::function<void()> GoToFirstCard;
    std::function<bool()> GoToNextCard; // false when there was no next card (the last is shown again)
    std::function<void()> SearchComplete;
    // Optional: told true when the search leaves the card it started in, since going through the cards may
    // take a while, and false when it ends.
    std::function<void(bool busy)> Busy;
};

// One search across the cards of a walk: from the caret of the card shown, then card after card to the end
// of the walk, where it says "Search complete" and starts again at the first card. It keeps only what the
// search needs between two Find Next clicks; the cards and the editor stay the walk's.
class tCardSearch
{
public:
    explicit tCardSearch(tCardSearchWalk walk);

    // The dialogs opening: the first card with the caret at its start.
    void Start();
    // Searches from the caret, then card after card; true when a match is selected. Running past the
    // last card reports "Search complete", shows the first card and, for a replace search, sets
    // ReplaceAllDone.
    bool Find(const QString &text, const TRVSearchOptions &options, bool forReplace = false);
    // A replace search; then the selection is replaced when it is exactly the find text.
    bool ReplaceOne(const QString &text, const QString &replacement, const TRVSearchOptions &options);
    // ReplaceOne until the search ran past the last card, or the owner's own Replace All when it gave one;
    // the number of replacements.
    int ReplaceAll(const QString &text, const QString &replacement, const TRVSearchOptions &options);
    bool ReplaceAllDone() const { return fReplaceAllDone; }
    // Optional: shows the next card after the current one that may hold the text, passing over the cards
    // that cannot without loading them; false, showing nothing new, when no card after the current one
    // may hold it. Without it the search shows every card in turn.
    void SetSkipTo(std::function<bool(const QString &text)> goToNextCardWith)
    {
        fGoToNextCardWith = std::move(goToNextCardWith);
    }

    // Optional: replaces from the caret to the end of the walk in one go, without selecting each match,
    // and reports the walk's end itself.
    using tReplaceAll =
        std::function<int(const QString &text, const QString &replacement, const TRVSearchOptions &)>;
    void SetReplaceAll(tReplaceAll replaceAll) { fReplaceAllAtOnce = std::move(replaceAll); }

private:
    tCardSearchWalk fWalk;
    tReplaceAll fReplaceAllAtOnce;
    bool fReplaceAllDone = false;
    std::function<bool(const QString &text)> fGoToNextCardWith;
};
