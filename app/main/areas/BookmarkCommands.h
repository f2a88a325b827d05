#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <array>
#include <memory>

class tBookmark;

// Bookmarks and history: ten numbered places the user sets and goes back to (Edit menu, the list's pop-up
// menu and the Navigation toolbar's drop-down), and Go Back to the card shown before. A place is what the
// window's SetBookmark records; going to it is the window's GoToBookmark. The window tells the area about
// every card it shows (UpdateHistory).
class tBookmarkCommands : public tCommandArea
{
    Q_OBJECT

public:
    tBookmarkCommands(tMainWindowLink &window, QObject *parent = nullptr);
    ~tBookmarkCommands() override;

    void CreateActions(tActionList &actions) override;
    void Create() override;

    // A card was shown from list row currentRow (-1 for none): the place before it becomes Go Back's.
    void UpdateHistory(int currentRow);
    const tBookmark *NumberedBookmark(int slot) const; // slot 0..9, nullptr while unset

private:
    static std::span<const tActionDefFor<tBookmarkCommands>> Table();
    template <int N> void ac_Bookmarks_SetExecute() { SetNumberedBookmark(N); }
    template <int N> void ac_Bookmarks_GoToExecute() { GoToNumberedBookmark(N); }
    void SetNumberedBookmark(int slot);
    void GoToNumberedBookmark(int slot);
    void ac_Bookmark_BackExecute();
    std::array<std::unique_ptr<tBookmark>, 10> fBookmarks; // Bookmark_0 .. Bookmark_9
    std::array<std::unique_ptr<tBookmark>, 2> Bookmarks_History;
    int id_History = 0;
};
