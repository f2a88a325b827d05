/*
 * Tests the main window's task panel: the chooser combo box and the notebook of pages behind it,
 * pages that areas add later, the Ctrl+F1 and View menu switch, the commands that open the
 * Advanced Search and Card Icon pages, the card icon picker that is filled only on first use, the
 * recent-file labels with their pop-up menu, and the Tab and F6 focus order. Each test gets a
 * fresh window and its panel from the fixture's SetUp. Pages are chosen the way a user chooses
 * them: the combo's index is set and then activated is emitted by hand, because in Qt
 * setCurrentIndex alone never emits activated.
 */
#include "app/main/window/TaskPanel.h"

#include "app/main/areas/RecentFiles.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds a raw pointer to the task panel, which the window owns; the pointer must be fetched again
// whenever the window is remade, or it dangles.
class TaskPanelTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture runs first, so MakeWindow finds the application and settings ready.
        MainWindowFixture::SetUp();
        MakeWindow();
        panel = window->TaskPanel();
        // ASSERT in SetUp ends the test at once, so no test body dereferences a null panel.
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture's TearDown, and processEvents then lets
        // events queued by that destruction run while the fixture still stands.
        window.reset();
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    // Looks an action up by its object name; a name the window does not know gives whatever
    // window->Action returns, and callers dereference the result directly.
    QAction *Action(const char *name) const { return window->Action(QString::fromLatin1(name)); }

    // Reads the chooser's captions in index order, so one list comparison checks both which pages
    // are offered and in what order.
    QStringList ChooserItems() const
    {
        QStringList items;
        for (int i = 0; i < panel->cb_Tasks()->count(); ++i)
            items.append(panel->cb_Tasks()->itemText(i));
        return items;
    }

    tTaskPanel *panel = nullptr;
};

} // namespace

TEST_F(TaskPanelTest, ChooserListsTheVisiblePagesInOrderAndShowsTheChosenOne)
{
    EXPECT_EQ(ChooserItems(), QStringList({"Getting Started", "Advanced Search", "Styles and Formatting",
                                           "Card Icon", "Default Formatting"}));
    EXPECT_EQ(panel->cb_Tasks()->toolTip(), QStringLiteral("Select Task Panel"));
    EXPECT_EQ(panel->ActivePageCaption(), QStringLiteral("Getting Started"));
    EXPECT_EQ(panel->cb_Tasks()->currentIndex(), 0);
    // The hidden pages are there, in their place, but never offered.
    EXPECT_EQ(panel->notebook_Tasks()->count(), 7);

    // Each caption is paired with the object name of a widget that only that page holds, so a
    // switch to the wrong page makes findChild return null.
    const struct
    {
        const char *Caption;
        const char *Holds; // an object on the page
    } cases[] = {
        {"Card Icon", "lv_CardIcons"},
        {"Advanced Search", "e_AdvSearchFor"},
        {"Getting Started", "lbl_NewFile"},
    };
    for (const auto &c : cases) {
        const int index = panel->cb_Tasks()->findText(QString::fromLatin1(c.Caption));
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run
        // the panel's page switch as a user's choice would.
        panel->cb_Tasks()->setCurrentIndex(index);
        emit panel->cb_Tasks()->activated(index);
        EXPECT_EQ(panel->ActivePageCaption(), QString::fromLatin1(c.Caption));
        EXPECT_NE(panel->ActivePage()->findChild<QWidget *>(QString::fromLatin1(c.Holds)), nullptr)
            << c.Caption;
    }
}

TEST_F(TaskPanelTest, EveryPageShowsItsControlsWholeInTheFirstWindow)
{
    // The first window is narrow and short: no button or box of a page may be cut off at the panel's side,
    // and a page taller than the panel scrolls to its last control.
    for (int i = 0; i < panel->cb_Tasks()->count(); ++i) {
        panel->cb_Tasks()->setCurrentIndex(i);
        emit panel->cb_Tasks()->activated(i);
        QApplication::processEvents();
        const QString caption = panel->ActivePageCaption();
        // Only a scroll area that is a direct child of the page is taken; a scroll area nested
        // deeper inside a control is not the page's own.
        auto *scroll = panel->ActivePage()->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(scroll, nullptr) << qPrintable(caption);
        QWidget *page = scroll->widget();
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            // Hidden buttons and buttons without a caption are skipped, since only a caption can
            // be cut short.
            if (!button->isVisibleTo(page) || button->text().isEmpty())
                continue;
            // A button narrower than its size hint shows a squeezed caption.
            EXPECT_GE(button->width(), button->sizeHint().width())
                << qPrintable(caption) << ": " << qPrintable(button->text());
            // The button's rectangle is mapped into page coordinates, so its right edge can be
            // compared with the page's width.
            const QRect shown = QRect(button->mapTo(page, QPoint(0, 0)), button->size());
            EXPECT_LE(shown.right(), page->width())
                << qPrintable(caption) << ": " << qPrintable(button->text());
        }
        // A horizontal scroll range of zero means the page needs no sideways scrolling.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << qPrintable(caption);
        // The viewport height plus the vertical scroll maximum is how tall the content can be
        // scrolled; for example, a viewport of 300 and a maximum of 200 reach 500, which is enough
        // for a page whose minimum height is 480.
        EXPECT_GE(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum(),
                  page->minimumSizeHint().height())
            << qPrintable(caption);
    }
}

TEST_F(TaskPanelTest, AreasPutTheirPagesInTheirPlaceAndGoToThem)
{
    // A page that comes late still stands in its own place; a caption the panel does not know is added last.
    auto *styles = new QWidget;
    // The caption already has a fixed slot (third), so the page goes there and no second entry
    // appears; "Extra" is unknown and lands last, which makes six items.
    window->AddTaskPage(QStringLiteral("Styles and Formatting"), styles);
    auto *extra = new QWidget;
    window->AddTaskPage(QStringLiteral("Extra"), extra);
    EXPECT_EQ(ChooserItems(), QStringList({"Getting Started", "Advanced Search", "Styles and Formatting",
                                           "Card Icon", "Default Formatting", "Extra"}));

    // The panel is hidden first, so the checks that follow show that GoToTask both reopens the
    // panel and selects the page.
    window->TaskPanel()->pn_Task()->hide();
    window->GoToTask(styles);
    EXPECT_TRUE(panel->pn_Task()->isVisible());
    EXPECT_TRUE(styles->isVisible());
    EXPECT_EQ(panel->cb_Tasks()->currentText(), QStringLiteral("Styles and Formatting"));
    window->GoToTask(extra);
    EXPECT_EQ(panel->ActivePageCaption(), QStringLiteral("Extra"));
}

TEST_F(TaskPanelTest, CtrlF1ShowsAndHidesThePanelFromListFilterAndEditor)
{
    // The editor takes keys while it shows a card.
    window->CardFile().Cards->AddNewCard(QStringLiteral("One"));
    window->UpdateList();
    window->GoToFirstCard();
    QAction *viewItem = Action("ac_View_TaskPanel");
    ASSERT_NE(viewItem, nullptr);
    ASSERT_TRUE(window->Menu(QStringLiteral("mi_View"))->actions().contains(viewItem));
    EXPECT_TRUE(viewItem->isChecked());
    // Every place toggles twice and so leaves the panel visible, which the ASSERT at the top of
    // the next pass relies on.
    QWidget *places[] = {window->LV(), window->e_Filter(), window->RV()};
    for (QWidget *place : places) {
        ASSERT_TRUE(panel->pn_Task()->isVisible());
        QTest::keyClick(place, Qt::Key_F1, Qt::ControlModifier);
        EXPECT_FALSE(panel->pn_Task()->isVisible()) << place->objectName().toStdString();
        EXPECT_FALSE(viewItem->isChecked());
        QTest::keyClick(place, Qt::Key_F1, Qt::ControlModifier);
        EXPECT_TRUE(panel->pn_Task()->isVisible()) << place->objectName().toStdString();
        EXPECT_TRUE(viewItem->isChecked());
    }
    // The checkable View item toggles the same panel; each trigger flips it once.
    viewItem->trigger();
    EXPECT_FALSE(panel->pn_Task()->isVisible());
    viewItem->trigger();
    EXPECT_TRUE(panel->pn_Task()->isVisible());
}

TEST_F(TaskPanelTest, AdvancedSearchAndSetCardIconShowTheirPages)
{
    EXPECT_EQ(Action("ac_edit_AdvancedSearch")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // The panel is hidden so that the command itself has to show it again.
    panel->pn_Task()->hide();
    Action("ac_edit_AdvancedSearch")->trigger();
    EXPECT_TRUE(panel->pn_Task()->isVisible());
    EXPECT_EQ(panel->ActivePageCaption(), QStringLiteral("Advanced Search"));
    EXPECT_EQ(panel->cb_Tasks()->currentText(), QStringLiteral("Advanced Search"));
    EXPECT_TRUE(window->pg_tasks_AdvancedSearch()->isVisible());

    // The Card Icon command is run with a card shown, so its page has a card to act on.
    window->CardFile().Cards->AddNewCard(QStringLiteral("One"));
    window->UpdateList();
    window->GoToFirstCard();
    Action("ac_Card_Icon")->trigger();
    EXPECT_EQ(panel->ActivePageCaption(), QStringLiteral("Card Icon"));
    EXPECT_TRUE(window->lv_CardIcons()->isVisible());

    // Show Icons from the command shows the page too; the page's box follows the command.
    panel->cb_Tasks()->setCurrentIndex(0);
    emit panel->cb_Tasks()->activated(0);
    // The box is searched from the page's top-level window rather than only under the current
    // page.
    auto *box = panel->ActivePage()->window()->findChild<QCheckBox *>(QStringLiteral("chb_ShowIcons"));
    ASSERT_NE(box, nullptr);
    // The command is first brought to unchecked, whatever the start state, so the box is seen to
    // follow it in both directions.
    const bool wasShown = Action("ac_Card_ShowIcons")->isChecked();
    if (wasShown)
        Action("ac_Card_ShowIcons")->trigger();
    EXPECT_FALSE(box->isChecked());
    Action("ac_Card_ShowIcons")->trigger();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(panel->ActivePageCaption(), QStringLiteral("Card Icon"));
    // Clicking the box has to uncheck the command as well, so the link works both ways.
    box->click();
    EXPECT_FALSE(Action("ac_Card_ShowIcons")->isChecked());
    EXPECT_FALSE(box->isChecked());
}

// The picker's pictures are drawn when its page is first shown, not while the window starts; whatever the
// user does with the picker first (opens the page, or runs its commands before that) finds it filled, on its
// first row as before.
TEST_F(TaskPanelTest, TheCardIconPickerIsFilledWhenItsPageIsFirstShown)
{
    auto *picker = window->findChild<QListWidget *>(QStringLiteral("lv_CardIcons"));
    ASSERT_NE(picker, nullptr);
    QApplication::processEvents();
    // processEvents lets any start-up work run first, so an empty, hidden picker really shows it
    // was never filled.
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->count(), 0) << "filled while its page was hidden";
    // The expected row count is taken from the model, plus one for the leading "no icon" row.
    const int rows = window->LVModel()->IconCount() + 1; // "0" for no icon, then each picture
    ASSERT_GT(rows, 1);

    const struct
    {
        const char *Name;
        // A failed ASSERT inside this lambda returns only from the lambda; the checks after
        // c.Reach() still run.
        std::function<void()> Reach; // the user's first use of the picker
        int Icon;                    // the shown card's icon afterwards
        int DefaultIcon;
    } cases[] = {
        {"the page opened from the card menu, a picture clicked and applied",
         [this] {
             Action("ac_Card_Icon")->trigger();
             auto *shown = panel->ActivePage()->findChild<QListWidget *>(QStringLiteral("lv_CardIcons"));
             ASSERT_NE(shown, nullptr);
             ASSERT_TRUE(shown->isVisible());
             ASSERT_EQ(shown->count(), window->LVModel()->IconCount() + 1);
             EXPECT_EQ(shown->currentRow(), 0);
             // Row 3 lies below the "no icon" row, so it stands for icon 2, which is the Icon
             // expected for this case.
             qortest::ClickRow(shown, 3);
             panel->ActivePage()->findChild<QPushButton *>(QStringLiteral("b_ac_CardIcons_Apply"))->click();
         },
         2, 5},
        {"Apply and Set Default run before the page was ever shown",
         [this] {
             // With the picker never shown, both commands act on its first row ("no icon"), so the
             // card and the default both end at -1.
             Action("ac_CardIcons_Apply")->trigger();
             Action("ac_CardIcons_SetDefault")->trigger();
         },
         -1, -1},
    };
    for (const auto &c : cases) {
        // The window is remade for each case, so the picker starts unfilled; the panel pointer is
        // fetched again because the old one died with the old window.
        window.reset();
        MakeWindow();
        panel = window->TaskPanel();
        // The default 5 and the card's icon 6 differ from every expected result, so each check
        // shows that a change took place.
        Options().DefaultCardIcon = 5;
        TCard *card = window->CardFile().Cards->AddNewCard(QStringLiteral("Marked"));
        card->SetIconID(6);
        window->UpdateList();
        window->GoToCardByTitle(QStringLiteral("Marked"));
        c.Reach();
        EXPECT_EQ(card->IconID(), c.Icon) << c.Name;
        EXPECT_EQ(Options().DefaultCardIcon, c.DefaultIcon) << c.Name;
        EXPECT_EQ(window->lv_CardIcons()->count(), rows) << c.Name;
    }
}

TEST_F(TaskPanelTest, AnIconSetOnTheCardIconPageSurvivesSavingAndOpening)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    window->CardFile().Cards->AddNewCard(QStringLiteral("Plain"));
    window->CardFile().Cards->AddNewCard(QStringLiteral("Marked"));
    window->UpdateList();
    window->GoToCardByTitle(QStringLiteral("Marked"));

    Action("ac_Card_Icon")->trigger();
    QWidget *page = panel->ActivePage();
    auto *picker = page->findChild<QListWidget *>(QStringLiteral("lv_CardIcons"));
    ASSERT_NE(picker, nullptr);
    // Row 3 gives icon 2, which the reopened file must still carry.
    qortest::ClickRow(picker, 3);
    auto *apply = page->findChild<QPushButton *>(QStringLiteral("b_ac_CardIcons_Apply"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    EXPECT_TRUE(window->Modified());

    // The file saved is held by this window; a copy of it opens like any other file.
    const QString saved = dir.filePath(QStringLiteral("saved.qor"));
    ASSERT_TRUE(window->SaveFile(saved));
    const QString path = dir.filePath(QStringLiteral("icons.qor"));
    ASSERT_TRUE(QFile::copy(saved, path));
    // The modified flag is cleared so the window holds no unsaved changes when it opens the copy.
    window->SetModified(false);
    window->OpenFile(path);
    ASSERT_EQ(window->CurrentFileName(), path);
    const TCard *marked = window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Marked"));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->IconID(), 2);
    // The card that was never given an icon keeps -1 through the save and the reopening.
    EXPECT_EQ(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Plain"))->IconID(), -1);
}

TEST_F(TaskPanelTest, RecentFileLabelsOpenTheirFileAndLoseDeletedEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("saved.qor"));
    ASSERT_TRUE(window->SaveFile(saved));
    QStringList files;
    for (const char *name : {"first.qor", "second.qor"}) {
        files << dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(saved, files.last()));
    }
    Options().RecentFiles = files;
    // SetToForm pushes the options into the window, which fills the labels from the recent list.
    window->SetToForm(false);

    for (int i = 0; i < 5; ++i) {
        QLabel *label = panel->MRULabel(i);
        ASSERT_NE(label, nullptr);
        // Labels are named with two-digit numbers: for i = 3 the padding gives "lbl_MRU_03".
        EXPECT_EQ(label->objectName(), QStringLiteral("lbl_MRU_%1").arg(i, 2, 10, QLatin1Char('0')));
        // Only two files are listed, so only labels 0 and 1 are shown; labels 2 to 4 stay hidden.
        EXPECT_EQ(label->isVisibleTo(panel->notebook_Tasks()), i < 2) << i;
    }
    // The label shows only the file name, and its tooltip shows the full path.
    EXPECT_EQ(panel->MRULabel(1)->text(), QStringLiteral("second.qor"));
    EXPECT_EQ(panel->MRULabel(1)->toolTip(), files[1]);

    QTest::mouseClick(panel->MRULabel(1), Qt::LeftButton);
    EXPECT_EQ(window->CurrentFileName(), files[1]);
    // The file opened moves to the top of the list, and the labels follow.
    EXPECT_EQ(panel->MRULabel(0)->text(), QStringLiteral("second.qor"));
    EXPECT_EQ(panel->MRULabel(1)->text(), QStringLiteral("first.qor"));

    // The pop-up menu acts on the label it was opened on.
    panel->PopupMRU(1, QPoint(0, 0));
    panel->pm_MRU()->close();
    EXPECT_TRUE(panel->pm_MRU()->actions().contains(Action("ac_MRU_Delete")));
    Action("ac_MRU_Delete")->trigger();
    // Label 1 now holds first.qor after the reordering, so deleting it leaves only the second
    // file.
    EXPECT_EQ(window->RecentFiles().MRUList(), QStringList({files[1]}));
    EXPECT_FALSE(panel->MRULabel(1)->isVisibleTo(panel->notebook_Tasks()));
    EXPECT_TRUE(panel->MRULabel(1)->text().isEmpty());

    // Opening the menu on label 0 and then starting a new file shows that Open uses the label the
    // menu was opened on, not the current file.
    panel->PopupMRU(0, QPoint(0, 0));
    panel->pm_MRU()->close();
    window->SetModified(false);
    Action("ac_File_New")->trigger();
    Action("ac_MRU_Open")->trigger();
    EXPECT_EQ(window->CurrentFileName(), files[1]);
}

TEST_F(TaskPanelTest, TabGoesFromTheListToTheFilterBoxToTheEditorAndF6GoesBack)
{
    window->CardFile().Cards->AddNewCard(QStringLiteral("One"));
    window->UpdateList();
    window->GoToFirstCard();
    // The window is made active so that setFocus takes effect and focusWidget reports it.
    QApplication::setActiveWindow(window.get());
    window->LV()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->LV());
    QTest::keyClick(window->LV(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->e_Filter());
    QTest::keyClick(window->e_Filter(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->RV());
    // Tab types a tab in the card, so Shift+Tab stays there too; F6 is the key back to the filter box.
    QTest::keyClick(window->RV(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->RV());
    QTest::keyClick(window->RV(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), window->e_Filter());
}
