#include "app/main/areas/BookmarkCommands.h"
#include "app/main/areas/oBookmark.h"
#include "app/support/FakeWindowLink.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <string>

// The bookmark commands reach the window only through its link: set up against a stand-in for the window,
// they fill the menus they are given, and their numbered places and Go Back record and revisit the places
// the link reports.
namespace {

class BookmarkAreaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        edit = link.AddMenu(QStringLiteral("mi_Edit"));
        list = link.AddMenu(QStringLiteral("pm_LV"));
        toolbar = link.AddToolbar(QStringLiteral("tb_Navigation"));
        area.CreateActions(link.Actions());
        toolbar->addAction(link.Action(QStringLiteral("ac_Bookmark_Back")));
        area.Create();
    }

    QAction *Action(const QString &name) const
    {
        QAction *action = link.Action(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action;
    }

    qortest::FakeWindowLink link;
    tBookmarkCommands area{link};
    QMenu *edit = nullptr;
    QMenu *list = nullptr;
    QToolBar *toolbar = nullptr;
};

QStringList SubmenuNames(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions()) {
        if (action->menu())
            names << action->menu()->objectName();
    }
    return names;
}

} // namespace

TEST_F(BookmarkAreaTest, MenusCarryTheBookmarksAndGoToStartsDisabled)
{
    const QStringList submenus = {QStringLiteral("mi_Bookmarks_Set"), QStringLiteral("mi_Bookmarks_GoTo")};
    EXPECT_EQ(SubmenuNames(edit), submenus);
    EXPECT_EQ(SubmenuNames(list), submenus);
    EXPECT_TRUE(list->actions().contains(Action(QStringLiteral("ac_Bookmark_Back"))));
    const auto *button = toolbar->findChild<QToolButton *>(QStringLiteral("tbi_Bookmarks"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    // Ten places to set, a separator, ten to go to.
    EXPECT_EQ(button->menu()->actions().size(), 21);
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_TRUE(Action(QStringLiteral("ac_Bookmarks_Set_%1").arg(slot))->isEnabled()) << slot;
        EXPECT_FALSE(Action(QStringLiteral("ac_Bookmarks_GoTo_%1").arg(slot))->isEnabled()) << slot;
    }
}

TEST_F(BookmarkAreaTest, NumberedPlacesAndGoBackRevisitWhatTheLinkReported)
{
    struct Step
    {
        const char *What;
        int Row;            // the row the user is at before the step (the filter text follows it)
        int Shown;          // a card shown from this row (UpdateHistory), or -2 for none
        const char *Action; // then this action triggered, or nullptr
        int RowAfter;       // where the user is after the step
        int WentTo;         // how many places were gone to by then
    };
    const Step steps[] = {
        {"Go Back before any card was shown goes nowhere", 0, -2, "ac_Bookmark_Back", 0, 0},
        {"a card shown from row 3", 3, 3, nullptr, 3, 0},
        {"the same row shown again keeps the history", 3, 3, nullptr, 3, 0},
        {"no row shown keeps it too", 3, -1, nullptr, 3, 0},
        {"a card shown from row 5", 5, 5, nullptr, 5, 0},
        {"Go Back returns to row 3", 5, -2, "ac_Bookmark_Back", 3, 1},
        {"a card shown from row 3 again", 3, 3, nullptr, 3, 1},
        {"Go Back now returns to row 5", 3, -2, "ac_Bookmark_Back", 5, 2},
        {"bookmark 4 set at row 7", 7, -2, "ac_Bookmarks_Set_4", 7, 2},
        {"bookmark 0 set at row 1", 1, -2, "ac_Bookmarks_Set_0", 1, 2},
        {"going to bookmark 4 from row 2", 2, -2, "ac_Bookmarks_GoTo_4", 7, 3},
        {"going to bookmark 0", 7, -2, "ac_Bookmarks_GoTo_0", 1, 4},
        {"bookmark 4 set again at row 6", 6, -2, "ac_Bookmarks_Set_4", 6, 4},
        {"going to bookmark 4 reaches the new place", 0, -2, "ac_Bookmarks_GoTo_4", 6, 5},
    };
    for (const Step &step : steps) {
        link.Place.iListInd = step.Row;
        link.Place.sFilter = QStringLiteral("filter at %1").arg(step.Row);
        if (step.Shown != -2)
            area.UpdateHistory(step.Shown);
        if (step.Action)
            Action(QString::fromLatin1(step.Action))->trigger();
        EXPECT_EQ(link.Place.iListInd, step.RowAfter) << step.What;
        EXPECT_EQ(link.Place.sFilter, QStringLiteral("filter at %1").arg(step.RowAfter)) << step.What;
        EXPECT_EQ(static_cast<int>(link.WentTo.size()), step.WentTo) << step.What;
    }
    EXPECT_TRUE(Action(QStringLiteral("ac_Bookmarks_GoTo_4"))->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("ac_Bookmarks_GoTo_0"))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("ac_Bookmarks_GoTo_1"))->isEnabled());
    ASSERT_NE(area.NumberedBookmark(4), nullptr);
    EXPECT_EQ(area.NumberedBookmark(4)->iListInd, 6);
    EXPECT_EQ(area.NumberedBookmark(1), nullptr);
}
