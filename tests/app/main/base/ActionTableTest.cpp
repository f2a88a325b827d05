/*
 * Checks that tActionList turns the rows of an action table, or one Add with a callable, into
 * QActions owned by the given object, and that triggering one runs its handler on that object. The
 * first test reads back what a row sets: the parent, the tip split at its bar into tool tip and
 * status tip, the shortcut, the checkable flag, and the names in table order. The second puts
 * names into a menu with AddTo, which adds the actions it finds and a separator, and hands back
 * the names it could not find.
 */
#include "app/main/base/ActionTable.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// An owner that is not the main window: its table is static data like the window's own tables.
class tCounterArea : public QObject
{
public:
    void Increment() { ++Count; }
    void Reset() { Count = 0; }
    int Count = 0;

    static std::span<const tActionDefFor<tCounterArea>> Table()
    {
        // Static, so the span returned below still points at live rows after Table returns.
        static const tActionDefFor<tCounterArea> table[] = {
            {"ac_Counter_Increment", "&Increment", "Ctrl+Shift+I", "Increment|Adds one",
             &tCounterArea::Increment},
            {"ac_Counter_Reset", "&Reset", "", "Reset", &tCounterArea::Reset, true},
        };
        return table;
    }
};

TEST(ActionTable, RowsOfAnyOwnerRunTheirHandlerOnThatOwner)
{
    tCounterArea area;
    tActionList list;
    list.AddTable(tCounterArea::Table(), &area);

    QAction *increment = list.Find(QStringLiteral("ac_Counter_Increment"));
    ASSERT_NE(increment, nullptr);
    EXPECT_EQ(increment->parent(), &area);
    EXPECT_EQ(increment->toolTip(), QStringLiteral("Increment"));
    EXPECT_EQ(increment->statusTip(), QStringLiteral("Adds one"));
    EXPECT_EQ(increment->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    increment->trigger();
    // Two triggers must give a count of 2, so each trigger runs Increment once on area.
    increment->trigger();
    EXPECT_EQ(area.Count, 2);
    EXPECT_TRUE(list.Find(QStringLiteral("ac_Counter_Reset"))->isCheckable());
    list.Find(QStringLiteral("ac_Counter_Reset"))->trigger();
    EXPECT_EQ(area.Count, 0);
    EXPECT_EQ(list.Names(),
              (QStringList{QStringLiteral("ac_Counter_Increment"), QStringLiteral("ac_Counter_Reset")}));
}

TEST(ActionTable, ACallableHandlerAndUnknownNamesInAMenu)
{
    QObject owner;
    tActionList list;
    int runs = 0;
    list.Add("ac_Lambda", "&Lambda", "", "", false, &owner, [&runs] { ++runs; });
    list.Find(QStringLiteral("ac_Lambda"))->trigger();
    EXPECT_EQ(runs, 1);

    QMenu menu;
    const QStringList unknown = list.AddTo(&menu, {"ac_Lambda", kSeparator, "ac_Missing"});
    EXPECT_EQ(unknown, QStringList{QStringLiteral("ac_Missing")});
    // Two entries, not three: the missing name adds nothing to the menu, and the separator stands
    // second.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().at(1)->isSeparator());
}

} // namespace
