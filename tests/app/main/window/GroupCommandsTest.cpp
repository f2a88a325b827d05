#include "app/controls/mcTabEdit.h"
#include "app/controls/mcTabs.h"
#include "app/dialogs/Tdlg_Group_Properties.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fills the group dialog the way a user would and presses OK (or leaves it, which cancels).
PromptHook::DialogAnswer GroupAnswer(const QString &name, const QString &description = {},
                                     bool isDefault = false, bool ok = true)
{
    return [=](QDialog &dialog) {
        auto &dlg = dynamic_cast<Tdlg_Group_Properties &>(dialog);
        dlg.e_GroupName->setText(name);
        dlg.e_GroupDescription->setText(description);
        dlg.chb_DefaultGroup->setChecked(isDefault);
        if (ok)
            dlg.accept();
    };
}

class GroupCommandsTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        tOptions &o = Options();
        o.pn_Groups__Visible = true;
        o.ac_Groups_ShowNewTab__checked = true;
        o.ac_Groups_ShowUngroupedTab__checked = true;
        o.d_cb_Groups_Position__ItemIndex = 0;
        o.cb_SortCards__ItemIndex = 0;
        o.chb_FilterWholeWords__checked = false;
        o.chb_FilterFromStart__checked = false;
        MakeWindow();
        window->SetToForm(true);
        for (const char *title : {"Apple", "Banana", "Cashew", "Walnut", "Stone"})
            window->CardFile().Cards->AddNewCard(QString::fromLatin1(title));
        tCardGroup *fruit = window->CardFile().Groups->AddNewGroup(QStringLiteral("Fruit"));
        fruit->AddCard(Card("Apple"));
        fruit->AddCard(Card("Banana"));
        tCardGroup *nuts = window->CardFile().Groups->AddNewGroup(QStringLiteral("Nuts & Seeds"));
        nuts->SetDescription(QStringLiteral("crunchy"));
        nuts->AddCard(Card("Cashew"));
        nuts->AddCard(Card("Walnut"));
        nuts->AddCard(Card("Banana"));
        window->AddGroupsFromCardfile();
        window->GoToAllGroups();
        window->SetModified(false);
    }

    void TearDown() override
    {
        window->SetModified(false);
        window.reset();
        PromptHook::Reset();
        MainWindowFixture::TearDown();
    }

    TCard *Card(const char *title)
    {
        for (const TCards::Entry &entry : window->CardFile().Cards->List())
            if (entry.Card->Title() == QLatin1String(title))
                return entry.Card;
        return nullptr;
    }

    QStringList ListTitles() const
    {
        QStringList titles;
        for (int i = 0; i < window->VisibleCards().Count(); ++i)
            titles.append(window->GetCardFromList(i)->Title());
        return titles;
    }

    TMCTabSet &Tabs() const { return *window->ts_Groups(); }

    void SelectTab(const QString &caption)
    {
        const int i = Tabs().IndexOfTab(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        Tabs().SetTabIndex(i);
    }

    void SelectRows(std::initializer_list<int> rows)
    {
        QItemSelectionModel *selection = window->LV()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(window->LVModel()->index(row), QItemSelectionModel::Select);
        window->GotoCard(window->GetCardFromList(*rows.begin()));
        for (const int row : rows)
            selection->select(window->LVModel()->index(row), QItemSelectionModel::Select);
    }

    QMenu *Menu(const char *name) const { return window->findChild<QMenu *>(QString::fromLatin1(name)); }

    static QStringList MenuTexts(const QMenu *menu, bool data)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts.append(data ? action->data().toString() : action->text());
        return texts;
    }

    // A card file of one card "Card" in groups "Group 0" ... "Group N-1", extra written after them.
    QString WriteManyGroups(const QString &name, int groups, const QByteArray &extra = {}) const
    {
        QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\" subversion=\"01\">\n"
            "<cards>\n<card UID=\"c1\" created=\"2026.12.12 15:45:43:978\" "
            "modified=\"2026.12.12 15:45:43:978\" title=\"Card\">\n<style>\n"
            "<font fontname=\"Verdana\" name=\"Default\" unicode=\"1\" />\n<para />\n</style>\n"
            "<document>\n<utext>text</utext>\n</document>\n</card>\n</cards>\n<groups>\n";
        for (int i = 0; i < groups; ++i)
            xml += "<group UID=\"g" + QByteArray::number(i) + "\" title=\"Group " + QByteArray::number(i) +
                   "\"><member UID=\"c1\" /></group>\n";
        xml += extra + "</groups>\n</qorcardfile>\n";
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return Path(name);
    }

    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == PromptHook::Kind::Error)
                texts.append(p.text);
        return texts;
    }
};

TEST_F(GroupCommandsTest, TabsAndMenusFollowTheFilesGroups)
{
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "Nuts & Seeds", "new..."}));
    // "&" is shown in menus as typed: doubled in the caption, the title itself in the data.
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), false), (QStringList{"Fruit", "Nuts && Seeds"}));
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), true), (QStringList{"Fruit", "Nuts & Seeds"}));
    EXPECT_EQ(MenuTexts(Menu("mi_GoToGroup"), false), (QStringList{"&All", "Fruit", "Nuts && Seeds"}));

    // A title that differs only in letter case gets neither tab nor menu entries.
    window->CardFile().Groups->AddNewGroup(QStringLiteral("FRUIT"));
    window->AddGroupsFromCardfile();
    EXPECT_EQ(Tabs().TabCount(), 5);
    EXPECT_EQ(Menu("mi_Card_AssignToGroup")->actions().size(), 2);

    // Hiding and showing the special tabs: "ungrouped" comes back second, "new..." last.
    window->Action("ac_Groups_ShowUngroupedTab")->trigger();
    window->Action("ac_Groups_ShowNewTab")->trigger();
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "Fruit", "Nuts & Seeds"}));
    window->Action("ac_Groups_ShowNewTab")->trigger();
    window->Action("ac_Groups_ShowUngroupedTab")->trigger();
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "Nuts & Seeds", "new..."}));
}

TEST_F(GroupCommandsTest, SelectingATabShowsItsCards)
{
    struct Case
    {
        const char *Tab;
        QStringList Titles;
        const char *Header;
    };
    const Case cases[] = {
        {"Fruit", {"Apple", "Banana"}, "   Group: Fruit"},
        {"Nuts & Seeds", {"Banana", "Cashew", "Walnut"}, "   Group: Nuts & Seeds   -   crunchy"},
        {"ungrouped", {"Stone"}, nullptr},
        {"all", {"Apple", "Banana", "Cashew", "Stone", "Walnut"}, nullptr},
    };
    for (const Case &c : cases) {
        SelectTab(QString::fromLatin1(c.Tab));
        EXPECT_EQ(ListTitles(), c.Titles) << c.Tab;
        EXPECT_EQ(window->GetCurrentTab(), QString::fromLatin1(c.Tab));
        EXPECT_EQ(window->CurrentCard(), window->GetCardFromList(0)) << c.Tab;
        QLabel *header = window->lbl_GroupHeader();
        EXPECT_EQ(!header->isHidden(), c.Header != nullptr) << c.Tab;
        if (c.Header) {
            EXPECT_EQ(header->text(), QString::fromLatin1(c.Header));
        }
        const bool group = c.Header != nullptr;
        EXPECT_EQ(window->Action("ac_Groups_Rename")->isEnabled(), group) << c.Tab;
        EXPECT_EQ(window->Action("ac_Groups_Delete")->isEnabled(), group) << c.Tab;
    }
    // The assign entry of the group shown is disabled.
    SelectTab(QStringLiteral("Fruit"));
    const QList<QAction *> assign = Menu("mi_Card_AssignToGroup")->actions();
    EXPECT_FALSE(assign[0]->isEnabled());
    EXPECT_TRUE(assign[1]->isEnabled());

    // Going round: forward from the last group wraps to "all" passing "new...", backward from "all" to the
    // last group; the go-to menu entry finds the tab by its title.
    window->GoToNextTab();
    window->GoToNextTab();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("all"));
    window->GoToPreviousTab();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("Nuts & Seeds"));
    Menu("mi_GoToGroup")->actions()[1]->trigger();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("Fruit"));
    window->Action("ac_Groups_GoToAll")->trigger();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("all"));
    EXPECT_EQ(window->CurrentGroup(), nullptr);
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
}

TEST_F(GroupCommandsTest, NewGroupRefusesEmptyAndTakenNamesAndAsksAgain)
{
    PromptHook::PushDialogAnswer(GroupAnswer(QString()));
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("ALL")));
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("nuts & seeds")));
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("A&B"), QStringLiteral("letters"), true));
    window->Action("ac_Groups_New")->trigger();
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(ErrorTexts(), (QStringList{"Group name can not be empty",
                                         "Group ALL already exists. Specify a different Group.",
                                         "Group nuts & seeds already exists. Specify a different Group."}));
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "Nuts & Seeds", "A&B", "new..."}));
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("A&B"));
    ASSERT_NE(window->CurrentGroup(), nullptr);
    EXPECT_EQ(window->CurrentGroup()->Title(), QStringLiteral("A&B"));
    EXPECT_EQ(window->CurrentGroup()->Description(), QStringLiteral("letters"));
    EXPECT_EQ(window->CardFile().Groups->DefaultGroup(), QStringLiteral("A&B"));
    EXPECT_EQ(window->lbl_GroupHeader()->text(), QStringLiteral("   Group: A&B   -   letters"));
    EXPECT_TRUE(ListTitles().isEmpty());
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), false).last(), QStringLiteral("A&&B"));

    // While "ungrouped" is hidden a group may be called so; its tab is a group tab all the same.
    window->Action("ac_Groups_ShowUngroupedTab")->trigger();
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("ungrouped")));
    window->Action("ac_Groups_New")->trigger();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("ungrouped"));
    EXPECT_TRUE(window->IsGroupSelected());
    EXPECT_TRUE(ListTitles().isEmpty());
}

TEST_F(GroupCommandsTest, ChoosingTheNewTabRunsNewGroupAndCancelKeepsTheTab)
{
    SelectTab(QStringLiteral("Fruit"));
    const QStringList before = ListTitles();
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("Never"), {}, false, false));
    Tabs().SetTabIndex(Tabs().TabCount() - 1);
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("Fruit"));
    EXPECT_EQ(ListTitles(), before);
    EXPECT_EQ(Tabs().TabCount(), 5);

    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("Berries")));
    Tabs().SetTabIndex(Tabs().TabCount() - 1);
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("Berries"));
    EXPECT_EQ(Tabs().Tab(Tabs().TabCount() - 1), QStringLiteral("new..."));

    // With "new..." hidden a new group goes last; shown again, "new..." follows it.
    window->Action("ac_Groups_ShowNewTab")->trigger();
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("Roots")));
    window->Action("ac_Groups_New")->trigger();
    window->Action("ac_Groups_ShowNewTab")->trigger();
    EXPECT_EQ(Tabs().Tabs(),
              (QStringList{"all", "ungrouped", "Fruit", "Nuts & Seeds", "Berries", "Roots", "new..."}));
}

TEST_F(GroupCommandsTest, PropertiesRenameTheGroupEverywhere)
{
    window->CardFile().Groups->SetDefaultGroup(QStringLiteral("Nuts & Seeds"));
    SelectTab(QStringLiteral("Nuts & Seeds"));
    QString caption;
    bool defaultShown = false;
    PromptHook::PushDialogAnswer([&](QDialog &dialog) {
        auto &dlg = dynamic_cast<Tdlg_Group_Properties &>(dialog);
        caption = dlg.windowTitle();
        defaultShown = dlg.chb_DefaultGroup->isChecked();
        EXPECT_EQ(dlg.e_GroupName->text(), QStringLiteral("Nuts & Seeds"));
        EXPECT_EQ(dlg.e_GroupDescription->text(), QStringLiteral("crunchy"));
        dlg.e_GroupName->setText(QStringLiteral("fruit"));
        dlg.accept();
    });
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("Kernels"), QStringLiteral("hard"), false));
    window->Action("ac_Groups_Rename")->trigger();
    EXPECT_EQ(caption, QStringLiteral("Group Nuts & Seeds Properties"));
    EXPECT_TRUE(defaultShown);
    EXPECT_EQ(ErrorTexts(), (QStringList{"Group fruit already exists. Specify a different Group."}));
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "Kernels", "new..."}));
    EXPECT_EQ(window->CurrentGroup()->Title(), QStringLiteral("Kernels"));
    EXPECT_EQ(window->CurrentGroup()->Description(), QStringLiteral("hard"));
    // The default named this group and the box was cleared.
    EXPECT_EQ(window->CardFile().Groups->DefaultGroup(), QString());
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), true), (QStringList{"Fruit", "Kernels"}));
    EXPECT_EQ(MenuTexts(Menu("mi_GoToGroup"), false), (QStringList{"&All", "Fruit", "Kernels"}));
    EXPECT_EQ(window->lbl_GroupHeader()->text(), QStringLiteral("   Group: Kernels   -   hard"));
    EXPECT_TRUE(window->Modified());

    // Only the letter case changes: allowed; the default box makes it the default.
    PromptHook::PushDialogAnswer(GroupAnswer(QStringLiteral("KERNELS"), QStringLiteral("hard"), true));
    window->Action("ac_Groups_Rename")->trigger();
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("KERNELS"));
    EXPECT_EQ(window->CardFile().Groups->DefaultGroup(), QStringLiteral("KERNELS"));

    // A stored name longer than the box allows is shown whole and kept when OK is pressed.
    window->CardFile().Groups->AddNewGroup(QStringLiteral("A name of twenty-six chars"));
    window->AddGroupsFromCardfile();
    SelectTab(QStringLiteral("A name of twenty-six chars"));
    PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.accept(); });
    window->Action("ac_Groups_Rename")->trigger();
    EXPECT_EQ(window->CurrentGroup()->Title(), QStringLiteral("A name of twenty-six chars"));
}

TEST_F(GroupCommandsTest, DeleteKeepsTheCards)
{
    SelectTab(QStringLiteral("Nuts & Seeds"));
    window->Action("ac_Groups_Delete")->trigger();
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "new..."}));
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("all"));
    EXPECT_EQ(window->CardFile().Groups->Count(), 1);
    EXPECT_EQ(window->CardFile().Cards->Count(), 5);
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), true), (QStringList{"Fruit"}));
    EXPECT_TRUE(window->Modified());
    EXPECT_FALSE(window->Action("ac_Groups_Delete")->isEnabled());
    SelectTab(QStringLiteral("ungrouped"));
    EXPECT_EQ(ListTitles(), (QStringList{"Cashew", "Stone", "Walnut"}));
    // Nothing to delete on a special tab.
    window->Action("ac_Groups_Delete")->trigger();
    EXPECT_EQ(Tabs().TabCount(), 4);
}

TEST_F(GroupCommandsTest, AssignAndRemoveCards)
{
    tCardGroup *fruit = window->GetCardGroupFromTabName(QStringLiteral("fruit"));
    ASSERT_NE(fruit, nullptr);
    // All cards: Apple, Banana, Cashew, Stone, Walnut. Assign Banana (already in) and Stone.
    SelectRows({1, 3});
    Menu("mi_Card_AssignToGroup")->actions()[0]->trigger();
    EXPECT_EQ(fruit->Count(), 3);
    EXPECT_TRUE(fruit->ContainsCard(Card("Stone")));
    EXPECT_TRUE(
        window->GetCardGroupFromTabName(QStringLiteral("Nuts & Seeds"))->ContainsCard(Card("Banana")));
    EXPECT_TRUE(window->Modified());

    SelectTab(QStringLiteral("Fruit"));
    EXPECT_EQ(ListTitles(), (QStringList{"Apple", "Banana", "Stone"}));
    SelectRows({2});
    EXPECT_TRUE(window->Action("ac_Card_RemoveFromGroup")->isEnabled());
    window->Action("ac_Card_RemoveFromGroup")->trigger();
    EXPECT_EQ(ListTitles(), (QStringList{"Apple", "Banana"}));
    EXPECT_EQ(window->CardFile().Cards->Count(), 5);
    EXPECT_EQ(window->CurrentCard(), Card("Banana"));
    SelectRows({0, 1});
    window->Action("ac_Card_RemoveFromGroup")->trigger();
    EXPECT_TRUE(ListTitles().isEmpty());
    EXPECT_EQ(fruit->Count(), 0);
    SelectTab(QStringLiteral("all"));
    EXPECT_FALSE(window->Action("ac_Card_RemoveFromGroup")->isEnabled());
}

TEST_F(GroupCommandsTest, CardsDroppedOnAGroupTabJoinIt)
{
    TMCTabSet &tabs = Tabs();
    const auto drop = [&](int tab) {
        QMimeData data;
        data.setData(tCardListModel::CardsMimeType,
                     (Card("Stone")->UID() + QLatin1Char('\n') + Card("Apple")->UID()).toUtf8());
        const QPoint at = tab >= 0 ? tabs.ItemRect(tab).center() : QPoint(-50, -50);
        emit tabs.DragDrop(window->LV(), &data, at);
    };
    for (int special : {0, 1, 4, -1}) {
        drop(special);
        EXPECT_FALSE(window->Modified()) << special;
    }
    ASSERT_EQ(tabs.ItemAtPos(tabs.ItemRect(3).center()), 3);
    drop(3);
    tCardGroup *nuts = window->GetCardGroupFromTabName(QStringLiteral("Nuts & Seeds"));
    EXPECT_EQ(nuts->Count(), 5);
    EXPECT_TRUE(nuts->ContainsCard(Card("Stone")));
    EXPECT_TRUE(window->GetCardGroupFromTabName(QStringLiteral("Fruit"))->ContainsCard(Card("Apple")));
    EXPECT_TRUE(window->Modified());
}

TEST_F(GroupCommandsTest, OnlyGroupTabsAreDraggedAndOnlyAmongThemselves)
{
    TMCTabSet &tabs = Tabs();
    const QStringList start = tabs.Tabs();
    struct Case
    {
        int From;
        int Onto;
        QStringList Order; // empty: refused
    };
    const Case cases[] = {
        {0, 2, {}}, // "all" stays
        {1, 3, {}}, // so does "ungrouped"
        {2, 0, {}}, // no group before "all"
        {3, 4, {}}, // nor behind "new..."
        {3, 2, {"all", "ungrouped", "Nuts & Seeds", "Fruit", "new..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " onto " << c.Onto);
        window->SetModified(false);
        const QPoint from = tabs.ItemRect(c.From).center();
        const QPoint onto = tabs.ItemRect(c.Onto).center();
        QTest::mousePress(&tabs, Qt::LeftButton, {}, from);
        QTest::mouseMove(&tabs, onto);
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, onto);
        EXPECT_EQ(tabs.Tabs(), c.Order.isEmpty() ? start : c.Order);
        EXPECT_EQ(window->Modified(), !c.Order.isEmpty());
    }
    // Special tabs open no rename box; a group tab does, and what it changes is the caption alone.
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::ControlModifier, tabs.ItemRect(0).center());
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::ControlModifier, tabs.ItemRect(3).center());
    EXPECT_NE(TTabEdit::Active(), nullptr);
    TMCTabSet::CloseEditor();
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
}

TEST_F(GroupCommandsTest, TabOrderIsWrittenOnSaveAndTheDefaultTabOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("order.qcf"));
    window->CardFile().Groups->SetDefaultGroup(QStringLiteral("Fruit"));
    Tabs().MoveTab(3, 2);
    ASSERT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Nuts & Seeds", "Fruit", "new..."}));
    ASSERT_TRUE(window->SaveFile(path));
    // SaveFile keeps holding what it wrote although the window stays untitled; let go, so that the file
    // really opens instead of being taken for one in use and copied into a new file.
    ReleaseCardFileLock();
    window->SetModified(false);
    window->OpenFile(path);
    EXPECT_TRUE(ErrorTexts().isEmpty()) << ErrorTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->CurrentFileName(), path);
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Nuts & Seeds", "Fruit", "new..."}));
    EXPECT_EQ(MenuTexts(Menu("mi_GoToGroup"), true).mid(1), (QStringList{"Nuts & Seeds", "Fruit"}));
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("Fruit"));
    EXPECT_EQ(ListTitles(), (QStringList{"Apple", "Banana"}));
    EXPECT_EQ(window->lbl_GroupHeader()->text(), QStringLiteral("   Group: Fruit"));

    // A new file takes the group tabs away.
    window->SetModified(false);
    window->Action("ac_File_New")->trigger();
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "new..."}));
    EXPECT_EQ(window->GetCurrentTab(), QStringLiteral("all"));
    EXPECT_TRUE(Menu("mi_Card_AssignToGroup")->actions().isEmpty());
}

TEST_F(GroupCommandsTest, SettingsGoBothWays)
{
    tOptions &o = Options();
    SelectTab(QStringLiteral("Nuts & Seeds"));
    o.ac_Groups_ShowNewTab__checked = false;
    o.d_cb_Groups_Position__ItemIndex = 2;
    window->SetToForm(true);
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Fruit", "Nuts & Seeds"}));
    EXPECT_EQ(Tabs().TabPosition(), tpBottom);
    window->GetFromForm();
    EXPECT_EQ(o.LastUsedGroup, QStringLiteral("Nuts & Seeds"));
    EXPECT_FALSE(o.ac_Groups_ShowNewTab__checked);
    EXPECT_EQ(o.d_cb_Groups_Position__ItemIndex, 2);
    o.d_cb_Groups_Position__ItemIndex = 0;
    o.ac_Groups_ShowNewTab__checked = true;
}

} // namespace

// A file of many groups opens with each tab's caption measured once and the strip laid out once: every
// new tab measured every tab before it, which took minutes for a few thousand groups. The two group menus
// list the first groups only (a menu entry takes Qt longer the more entries are there); opening another
// file takes tabs and entries away again.
TEST_F(GroupCommandsTest, AFileOfManyGroupsOpensWithEachCaptionMeasuredOnce)
{
    constexpr int kGroups = 20000;
    constexpr int kMenuGroups = 1000; // the entries a group menu lists
    const QString many =
        WriteManyGroups(QStringLiteral("many.qorx"), kGroups, "<group UID=\"gx\" title=\"GROUP 7\" />\n");
    const QString few = WriteManyGroups(QStringLiteral("few.qorx"), 1);

    const qint64 measured = Tabs().CaptionsMeasured();
    window->OpenFile(many);
    ASSERT_EQ(window->CurrentFileName(), many);
    ASSERT_EQ(window->CardFile().Groups->Count(), kGroups + 1);
    ASSERT_EQ(Tabs().TabCount(), kGroups + 3);
    EXPECT_EQ(Tabs().Tab(1), QStringLiteral("ungrouped"));
    EXPECT_EQ(Tabs().Tab(2), QStringLiteral("Group 0"));
    EXPECT_EQ(Tabs().Tab(kGroups + 1), QStringLiteral("Group %1").arg(kGroups - 1));
    EXPECT_EQ(Tabs().Tab(kGroups + 2), QStringLiteral("new..."));
    EXPECT_LE(Tabs().CaptionsMeasured() - measured, 2 * (kGroups + 3));
    QStringList listed = MenuTexts(Menu("mi_Card_AssignToGroup"), true);
    ASSERT_EQ(listed.size(), kMenuGroups);
    EXPECT_EQ(listed.back(), QStringLiteral("Group %1").arg(kMenuGroups - 1));
    EXPECT_EQ(MenuTexts(Menu("mi_GoToGroup"), true).size(), kMenuGroups + 1);

    // The last group's tab is reached and shows its card.
    SelectTab(QStringLiteral("Group %1").arg(kGroups - 1));
    EXPECT_EQ(ListTitles(), QStringList{QStringLiteral("Card")});
    EXPECT_LT(Tabs().TabIndex(), Tabs().FirstIndex() + Tabs().VisibleTabs());

    window->OpenFile(few);
    ASSERT_EQ(window->CurrentFileName(), few);
    EXPECT_EQ(Tabs().Tabs(), (QStringList{"all", "ungrouped", "Group 0", "new..."}));
    EXPECT_EQ(MenuTexts(Menu("mi_Card_AssignToGroup"), true), QStringList{QStringLiteral("Group 0")});
    EXPECT_EQ(MenuTexts(Menu("mi_GoToGroup"), false), (QStringList{"&All", "Group 0"}));
}

// A tab far along the strip, reached through Go to Group or by Ctrl+Shift+Tab from "all" to the last group,
// is brought into view at once: the strip stepped its first tab along one at a time, laying out the tabs
// shown at every step.
TEST_F(GroupCommandsTest, AFarTabIsScrolledIntoViewAtOnce)
{
    constexpr int kGroups = 3000;
    window->resize(800, 600);
    window->OpenFile(WriteManyGroups(QStringLiteral("far.qorx"), kGroups));
    ASSERT_EQ(Tabs().TabCount(), kGroups + 3);
    const auto goToGroup = [this](const QString &title) {
        for (QAction *action : Menu("mi_GoToGroup")->actions())
            if (action->data().toString() == title)
                return action->trigger();
        ADD_FAILURE() << "no menu entry " << title.toStdString();
    };
    const auto pressBackTab = [this] {
        window->LV()->setFocus();
        QTest::keyClick(window->LV(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    };
    struct tCase
    {
        const char *How;
        std::function<void()> Act;
        QString Tab;
    };
    const tCase cases[] = {
        {"Go to Group", [&] { goToGroup(QStringLiteral("Group 899")); }, QStringLiteral("Group 899")},
        {"Ctrl+Shift+Tab from all", pressBackTab, QStringLiteral("Group %1").arg(kGroups - 1)},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.How);
        window->GoToAllGroups();
        ASSERT_EQ(Tabs().FirstIndex(), 0);
        const int shownFromStart = Tabs().VisibleTabs();
        ASSERT_GT(shownFromStart, 2);
        const qint64 walked = Tabs().SpansWalked();
        c.Act();
        ASSERT_EQ(window->GetCurrentTab(), c.Tab);
        EXPECT_EQ(ListTitles(), QStringList{QStringLiteral("Card")});
        // The tab is the last one shown whole, as stepping along would have left it.
        EXPECT_EQ(Tabs().TabIndex(), Tabs().FirstIndex() + Tabs().VisibleTabs() - 1);
        // A few layouts of the tabs shown; stepping took one for each tab passed.
        EXPECT_LE(Tabs().SpansWalked() - walked, 20 * (shownFromStart + 2));
    }
}
