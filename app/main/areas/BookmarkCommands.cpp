/*
 * Registers ten numbered Set and Go To bookmark actions plus Go Back from one static table. Create
 * then finds them by name and places them in the Edit menu, the list's pop-up menu and a
 * Navigation toolbar drop-down, so CreateActions must run first. Each Set keeps what the window's
 * SetBookmark returns in its slot of fBookmarks and enables the matching Go To. UpdateHistory
 * alternates between two history bookmarks, and Go Back goes to the one written before the latest.
 */
#include "app/main/areas/BookmarkCommands.h"

#include "app/main/areas/oBookmark.h"
#include "app/main/base/MainWindowLink.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Slot order in the menus: 1 to 9, then 0, as on the keyboard.
constexpr int kSlotOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// Must spell the names Table registers, since Create fetches actions by them; for example, slot 4
// gives ac_Bookmarks_Set_4.
QString SetActionName(int slot)
{
    return QStringLiteral("ac_Bookmarks_Set_%1").arg(slot);
}

QString GoToActionName(int slot)
{
    return QStringLiteral("ac_Bookmarks_GoTo_%1").arg(slot);
}

} // namespace

tBookmarkCommands::tBookmarkCommands(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{}

tBookmarkCommands::~tBookmarkCommands() = default;

// The slot is a template argument of each handler, so the numbered methods only ever see 0 to 9.
// Set takes Shift+Alt and Go To takes Shift+Ctrl, each with the same digit.
std::span<const tActionDefFor<tBookmarkCommands>> tBookmarkCommands::Table()
{
    static const tActionDefFor<tBookmarkCommands> actions[] = {
        {"ac_Bookmarks_Set_1", "Set Bookmark &1", "Shift+Alt+1", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<1>},
        {"ac_Bookmarks_Set_2", "Set Bookmark &2", "Shift+Alt+2", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<2>},
        {"ac_Bookmarks_Set_3", "Set Bookmark &3", "Shift+Alt+3", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<3>},
        {"ac_Bookmarks_Set_4", "Set Bookmark &4", "Shift+Alt+4", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<4>},
        {"ac_Bookmarks_Set_5", "Set Bookmark &5", "Shift+Alt+5", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<5>},
        {"ac_Bookmarks_Set_6", "Set Bookmark &6", "Shift+Alt+6", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<6>},
        {"ac_Bookmarks_Set_7", "Set Bookmark &7", "Shift+Alt+7", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<7>},
        {"ac_Bookmarks_Set_8", "Set Bookmark &8", "Shift+Alt+8", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<8>},
        {"ac_Bookmarks_Set_9", "Set Bookmark &9", "Shift+Alt+9", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<9>},
        {"ac_Bookmarks_Set_0", "Set Bookmark &0", "Shift+Alt+0", "",
         &tBookmarkCommands::ac_Bookmarks_SetExecute<0>},
        {"ac_Bookmarks_GoTo_1", "Go To Bookmark &1", "Shift+Ctrl+1", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<1>},
        {"ac_Bookmarks_GoTo_2", "Go To Bookmark &2", "Shift+Ctrl+2", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<2>},
        {"ac_Bookmarks_GoTo_3", "Go To Bookmark &3", "Shift+Ctrl+3", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<3>},
        {"ac_Bookmarks_GoTo_4", "Go To Bookmark &4", "Shift+Ctrl+4", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<4>},
        {"ac_Bookmarks_GoTo_5", "Go To Bookmark &5", "Shift+Ctrl+5", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<5>},
        {"ac_Bookmarks_GoTo_6", "Go To Bookmark &6", "Shift+Ctrl+6", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<6>},
        {"ac_Bookmarks_GoTo_7", "Go To Bookmark &7", "Shift+Ctrl+7", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<7>},
        {"ac_Bookmarks_GoTo_8", "Go To Bookmark &8", "Shift+Ctrl+8", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<8>},
        {"ac_Bookmarks_GoTo_9", "Go To Bookmark &9", "Shift+Ctrl+9", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<9>},
        {"ac_Bookmarks_GoTo_0", "Go To Bookmark &0", "Shift+Ctrl+0", "",
         &tBookmarkCommands::ac_Bookmarks_GoToExecute<0>},
        {"ac_Bookmark_Back", "Go Back", "Shift+Ctrl+A", "Go to previous viewed card",
         &tBookmarkCommands::ac_Bookmark_BackExecute},
    };
    return actions;
}

void tBookmarkCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tBookmarkCommands::Create()
{
    // A Go To has nothing to go to until its Set has run, so all ten start disabled.
    for (const int slot : kSlotOrder)
        Window().Action(GoToActionName(slot))->setEnabled(false);

    // The Edit menu, the list's pop-up menu and the Navigation toolbar carry the same entries; the
    // toolbar's drop-down has both families in one menu.
    const auto addSubmenus = [this](QMenu *menu, QAction *before) {
        QMenu *setMenu = new QMenu(QStringLiteral("Set Bookmark"), menu);
        setMenu->setObjectName(QStringLiteral("mi_Bookmarks_Set"));
        QMenu *goToMenu = new QMenu(QStringLiteral("Go To Bookmark"), menu);
        goToMenu->setObjectName(QStringLiteral("mi_Bookmarks_GoTo"));
        for (const int slot : kSlotOrder) {
            setMenu->addAction(Window().Action(SetActionName(slot)));
            goToMenu->addAction(Window().Action(GoToActionName(slot)));
        }
        // Both submenus use back as the anchor, so the order becomes Set, Go To, then Go Back.
        menu->insertMenu(before, setMenu);
        menu->insertMenu(before, goToMenu);
    };

    QAction *back = Window().Action(QStringLiteral("ac_Bookmark_Back"));
    Window().AddToMenu(QStringLiteral("mi_Edit"),
                       [addSubmenus, back](QMenu *edit) { addSubmenus(edit, back); });

    // Go Back is appended first so it can serve as the anchor, giving separator, Set Bookmark, Go
    // To Bookmark, Go Back.
    Window().AddToMenu(QStringLiteral("pm_LV"), [addSubmenus, back](QMenu *list) {
        list->addSeparator();
        list->addAction(back);
        addSubmenus(list, back);
    });

    // Without a Navigation toolbar this drop-down is skipped. Its single menu holds all ten Set
    // entries, a separator, then all ten Go To entries, and it pops up on any click of the button.
    if (QToolBar *toolbar = Window().Toolbar(QStringLiteral("tb_Navigation"))) {
        auto *all = new QMenu(QStringLiteral("Bookmarks"), toolbar);
        all->setObjectName(QStringLiteral("mi_Bookmarks"));
        for (const int slot : kSlotOrder)
            all->addAction(Window().Action(SetActionName(slot)));
        all->addSeparator();
        for (const int slot : kSlotOrder)
            all->addAction(Window().Action(GoToActionName(slot)));
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QStringLiteral("tbi_Bookmarks"));
        button->setText(QStringLiteral("Bookmarks"));
        button->setMenu(all);
        button->setPopupMode(QToolButton::InstantPopup);
        toolbar->insertWidget(back, button);
    }
}

const tBookmark *tBookmarkCommands::NumberedBookmark(int slot) const
{
    // Out-of-range and never-set slots both give nullptr; for example, slot 10 or -1 gives
    // nullptr.
    return slot >= 0 && slot < static_cast<int>(fBookmarks.size()) ? fBookmarks[slot].get() : nullptr;
}

void tBookmarkCommands::SetNumberedBookmark(int slot)
{
    // There is no bounds check because only the template handlers call this. Assigning deletes the
    // bookmark the slot held before.
    fBookmarks[slot] = Window().SetBookmark();
    Window().Action(GoToActionName(slot))->setEnabled(true);
}

void tBookmarkCommands::GoToNumberedBookmark(int slot)
{
    // The pointer stays owned here; while a slot is unset, its Go To action stays disabled from
    // Create on.
    Window().GoToBookmark(fBookmarks[slot].get());
}

// Back reads slot 1 - id_History. Starting from id_History 0 with both slots empty: row 3 fills
// slot 0; row 5 flips to 1 and fills it, so Back leads to row 3; row 7 flips to 0 and overwrites
// it, so Back leads to row 5.
void tBookmarkCommands::UpdateHistory(int currentRow)
{
    if (currentRow < 0)
        return;
    const tBookmark *latest = Bookmarks_History[id_History].get();
    // Showing the same row again records nothing, so Back still leads elsewhere.
    if (latest && latest->iListInd == currentRow)
        return;
    // A latest entry with a negative iListInd is overwritten in place and never becomes Back's
    // target.
    if (latest && latest->iListInd >= 0)
        id_History = 1 - id_History;
    Bookmarks_History[id_History] = Window().SetBookmark();
}

void tBookmarkCommands::ac_Bookmark_BackExecute()
{
    // Until a second card is recorded, the other slot is empty and nullptr is passed.
    Window().GoToBookmark(Bookmarks_History[1 - id_History].get());
}
