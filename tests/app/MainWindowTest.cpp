/*
 * Checks the main window's commands, its close paths and its startup decisions. Commands are
 * looked up by object name and must match the menu items. Closing is refused while the window is
 * not idle, asks about unsaved changes, and the close box may minimise instead. Startup arguments
 * are parsed against a start folder and turned into a choice of file. Fixture tests run with
 * scripted prompts: AnswerMessageBox queues a callback for the next dialog, and TearDown fails the
 * test if a queued answer went unused or a dialog came with none queued.
 */
#include "app/controls/mcTabs.h"
#include "app/main/CardListView.h"
#include "app/main/DialCommands.h"
#include "app/main/Tf_Main.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }
    void TearDown() override
    {
        // Checked before Reset, which would otherwise clear both counts.
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        PromptHook::Reset();
        QCoreApplication::processEvents();
    }
};

// What the close box (or Alt+F4) does: the window system asks the window to close.
bool CloseFromWindowSystem(Tf_Main &window)
{
    // Sent to the QWindow the way the window system sends it, not through QWidget::close. A new
    // close event starts accepted, so false means the window's handler ignored it.
    QCloseEvent event;
    QApplication::sendEvent(window.windowHandle(), &event);
    return event.isAccepted();
}

// Answers the next message box by clicking one of its standard buttons, remembering its text.
void AnswerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    // The callback runs when the next dialog opens and treats it as a QMessageBox. If the box has
    // no such button, as with NoButton, nothing is clicked here.
    PromptHook::PushDialogAnswer([=](QDialog &d) {
        auto &box = static_cast<QMessageBox &>(d);
        if (text)
            *text = box.text();
        if (QAbstractButton *b = box.button(button))
            b->click();
    });
}

} // namespace

TEST(MainWindow, ShowsWithTheApplicationTitle)
{
    // The caption is built from the application name, so it is fixed before the window is created.
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));
    Tf_Main window;
    window.show();
    // The caption of the untitled file: the program's name and version follow the file's.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled - qorCardfile 4.1.08"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, ActionsAreFoundByNameAndEveryMenuItemIsOne)
{
    Tf_Main window;
    // Any name listed here is a command name the window could not resolve to an action.
    EXPECT_TRUE(window.UnknownActionNames().isEmpty()) << window.UnknownActionNames().join(' ').toStdString();
    ASSERT_FALSE(window.ActionNames().isEmpty());
    for (const QString &name : window.ActionNames()) {
        QAction *action = window.Action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_EQ(action->objectName(), name);
        // The window's own commands are ac_...; the editor's keep the rich-text platform's rvAction... names.
        EXPECT_TRUE(name.startsWith(QLatin1String("ac_")) || name.startsWith(QLatin1String("rvAction")))
            << name.toStdString();
    }
    EXPECT_EQ(window.Action(QStringLiteral("ac_No_Such_Action")), nullptr);

    // Only the top-level menus of the bar are checked. Submenu entries are skipped below, and each
    // menu must still hold at least one plain item.
    const QList<QMenu *> menus = window.menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(menus.isEmpty());
    for (QMenu *menu : menus) {
        int items = 0;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || item->menu())
                continue;
            ++items;
            // The lookup must return this very item, so every menu entry is reachable by its
            // object name.
            EXPECT_EQ(window.Action(item->objectName()), item)
                << menu->objectName().toStdString() << ": " << item->text().toStdString();
        }
        EXPECT_GT(items, 0) << "empty menu " << menu->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ExitHasItsCaptionAndHintsAndClosesTheWindow)
{
    Tf_Main window;
    window.show();
    QAction *exit = window.Action(QStringLiteral("ac_File_Exit"));
    ASSERT_NE(exit, nullptr);
    // The ampersand marks the mnemonic letter, which is why tooltip and caption differ.
    EXPECT_EQ(exit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(exit->toolTip(), QStringLiteral("Exit"));
    EXPECT_EQ(exit->statusTip(), QStringLiteral("Quits the application"));
    QMenu *file = window.menuBar()->findChild<QMenu *>(QStringLiteral("mi_File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_TRUE(file->actions().contains(exit));

    exit->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, ClosingIsRefusedUnlessIdle)
{
    Tf_Main window;
    window.show();
    EXPECT_EQ(window.Status(), st_Idle);
    // With a save running and changes pending, both close() and Exit must be refused without any
    // question; a dialog here would fail TearDown, since none is answered.
    window.SetStatus(st_Saving);
    // Not even the unsaved-changes question may come while a save runs.
    window.SetModified(true);
    EXPECT_FALSE(window.close());
    window.Action(QStringLiteral("ac_File_Exit"))->trigger();
    EXPECT_TRUE(window.isVisible());

    // Changes are cleared before returning to idle so the final close asks nothing.
    window.SetModified(false);
    window.SetStatus(st_Idle);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, UnsavedChangesAskBeforeClosingAndCancelKeepsTheWindow)
{
    struct Case
    {
        const char *Name;
        QMessageBox::StandardButton Answer;
        bool Closes;
        bool ModifiedAfter;
    };
    // A Cancel, or a box closed with no button, keeps the window and its changes; No closes and
    // clears the modified flag. Yes is covered by a later test.
    const Case cases[] = {
        {"Cancel", QMessageBox::Cancel, false, true},
        {"no button (box closed)", QMessageBox::NoButton, false, true},
        {"No", QMessageBox::No, true, false},
    };
    for (const Case &c : cases) {
        Tf_Main window;
        window.show();
        window.SetModified(true);
        QString asked;
        AnswerMessageBox(c.Answer, &asked);
        EXPECT_EQ(window.close(), c.Closes) << c.Name;
        // The same question comes in every case, whatever the answer.
        EXPECT_EQ(asked, QStringLiteral("Save changes ?")) << c.Name;
        EXPECT_EQ(window.isVisible(), !c.Closes) << c.Name;
        EXPECT_EQ(window.Modified(), c.ModifiedAfter) << c.Name;
    }
}

TEST_F(MainWindowTest, NothingIsAskedWithoutUnsavedChanges)
{
    Tf_Main window;
    window.show();
    // With no changes CheckDirty passes without a prompt; TearDown would catch one that came
    // anyway.
    EXPECT_TRUE(window.CheckDirty());
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, ModifiedFlagSignalsEachChange)
{
    Tf_Main window;
    QSignalSpy spy(&window, &Tf_Main::ModifiedChanged);
    // The repeated true emits nothing, so two calls of three give two signals: true, then false.
    window.SetModified(true);
    window.SetModified(true);
    window.SetModified(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
    EXPECT_FALSE(window.Modified());
}

TEST_F(MainWindowTest, CloseBoxMinimisesWhenSetButExitStillCloses)
{
    Tf_Main window;
    window.show();
    window.SetMinimizeOnClosing(true);
    // The close request is refused and the window minimises instead, while staying visible.
    EXPECT_FALSE(CloseFromWindowSystem(window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());

    // Exit does not go through the close-box setting and still closes.
    window.Action(QStringLiteral("ac_File_Exit"))->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, CloseBoxClosesWhenMinimiseOnClosingIsOff)
{
    Tf_Main window;
    window.show();
    EXPECT_TRUE(CloseFromWindowSystem(window));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, StartUpWorkRunsOnceAtTheFirstShowing)
{
    Tf_Main window;
    // True only until the first show; hiding and showing again does not set it back.
    EXPECT_TRUE(window.FirstShowPending());
    window.show();
    EXPECT_FALSE(window.FirstShowPending());
    window.hide();
    window.show();
    EXPECT_FALSE(window.FirstShowPending());
}

TEST_F(MainWindowTest, WithoutATrayTheWindowIsNeverHidden)
{
    Tf_Main window;
    // Every check below relies on the offscreen platform having no tray.
    ASSERT_EQ(window.TrayIcon(), nullptr) << "the offscreen platform has no tray";
    // Asked to start minimised, the window still shows, since there is no tray to bring it back
    // from.
    window.ShowAtStart(true);
    EXPECT_TRUE(window.isVisible()) << "starting minimised needs a tray to come back from";
    EXPECT_FALSE(window.FirstShowPending());

    window.SetMinimizeToTray(true);
    // Minimise-to-tray with no tray must not hide the window.
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
}

TEST(StartupDecision, ShowsTheWindowUnlessStartingMinimisedWithATray)
{
    // The window stays hidden only when starting minimised and a tray exists; in the other three
    // rows it shows.
    const struct
    {
        bool StartMinimized, TrayAvailable, Shows;
    } cases[] = {
        {false, false, true},
        {false, true, true},
        {true, true, false},
        {true, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShowMainWindowAtStart(c.StartMinimized, c.TrayAvailable), c.Shows)
            << c.StartMinimized << c.TrayAvailable;
}

TEST(StartupArguments, TakesUpToThreeAndResolvesTheFileAgainstTheStartFolder)
{
    const QString start = QStringLiteral("/home/user/cards");
    struct Case
    {
        QStringList Arguments;
        std::optional<QString> File, Filter, Tab;
    };
    // A relative file is resolved against start, with ".." collapsed, so "../other/x.qor" becomes
    // /home/user/other/x.qor. An absolute path with a space is kept. The second argument is the
    // filter, the third the group tab, and a fourth is ignored. In the last row, empty arguments
    // give engaged optionals holding empty strings, not missing values.
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{QStringLiteral("x.qor")}, QStringLiteral("/home/user/cards/x.qor"), {}, {}},
        {{QStringLiteral("../other/x.qor")}, QStringLiteral("/home/user/other/x.qor"), {}, {}},
        {{QStringLiteral("/tmp/a b.qor")}, QStringLiteral("/tmp/a b.qor"), {}, {}},
        {{QStringLiteral("x.qor"), QStringLiteral("abc")},
         QStringLiteral("/home/user/cards/x.qor"),
         QStringLiteral("abc"),
         {}},
        {{QStringLiteral("x.qor"), QStringLiteral("abc"), QStringLiteral("Work"), QStringLiteral("more")},
         QStringLiteral("/home/user/cards/x.qor"),
         QStringLiteral("abc"),
         QStringLiteral("Work")},
        {{QString(), QString(), QStringLiteral("Work")}, QString(), QString(), QStringLiteral("Work")},
    };
    for (const Case &c : cases) {
        const tStartupArguments parsed = tStartupArguments::Parse(c.Arguments, start);
        const std::string what = c.Arguments.join('|').toStdString();
        EXPECT_EQ(parsed.FileName, c.File) << what;
        EXPECT_EQ(parsed.FilterText, c.Filter) << what;
        EXPECT_EQ(parsed.GroupTab, c.Tab) << what;
    }
}

TEST(StartupArguments, ChoosesTheStartupFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("cards.qor"));
    // A two-byte file is enough for the path to exist.
    ASSERT_TRUE(qortest::WriteFileBytes(existing, "PK"));
    const QString missing = dir.filePath(QStringLiteral("x.qor"));
    const QString recent = QStringLiteral("/somewhere/recent.qor");
    using A = tStartupFileAction;
    struct Case
    {
        const char *Name;
        QStringList Arguments;
        bool OpenLast;
        QStringList Recent;
        tStartupFile Expected;
    };
    // An existing argument wins over everything. A missing one falls back to the first recent file
    // when open-last is on, stays untitled with no recent file, and starts a new file when
    // open-last is off. A folder counts as no file. An empty argument behaves like a missing one.
    const Case cases[] = {
        {"existing file argument wins",
         {existing, QStringLiteral("abc")},
         true,
         {recent},
         {A::OpenArgument, existing}},
        {"missing file, open-last with a recent file",
         {missing},
         true,
         {recent, existing},
         {A::OpenRecent, recent}},
        {"missing file, open-last with no recent file", {missing}, true, {}, {A::KeepUntitled, {}}},
        {"missing file, open-last off", {missing}, false, {recent}, {A::NewFile, {}}},
        {"a folder is not a card file", {dir.path()}, false, {}, {A::NewFile, {}}},
        {"empty file argument", {QString()}, true, {recent}, {A::OpenRecent, recent}},
        {"no arguments", {}, false, {recent}, {A::NewFile, {}}},
    };
    for (const Case &c : cases) {
        // The root folder as start folder leaves the absolute paths of the cases unchanged.
        const tStartupArguments arguments = tStartupArguments::Parse(c.Arguments, QDir::rootPath());
        EXPECT_EQ(ChooseStartupFile(arguments, c.OpenLast, c.Recent), c.Expected) << c.Name;
    }
}

TEST(StartupArguments, RelativeFileFoundFromTheStartFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("rel.qor")), "PK"));
    // The bare name must resolve inside dir, the start folder, and not against the process's
    // current folder.
    const tStartupArguments arguments = tStartupArguments::Parse({QStringLiteral("rel.qor")}, dir.path());
    const tStartupFile chosen = ChooseStartupFile(arguments, false, {});
    EXPECT_EQ(chosen.Action, tStartupFileAction::OpenArgument);
    EXPECT_EQ(chosen.FileName, dir.filePath(QStringLiteral("rel.qor")));
}

TEST_F(MainWindowTest, YesWithoutASuccessfulSaveKeepsTheWindowAndTheChanges)
{
    Tf_Main window;
    window.show();
    window.SetModified(true);
    // Yes on an untitled file starts a save that asks for a name. The scripted prompt leaves it
    // unanswered, the save fails, and so the close is refused and the changes stay.
    AnswerMessageBox(QMessageBox::Yes);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Modified());
    // Whatever the save asked on the way (a file name for an untitled file) was cancelled unattended.
    PromptHook::Reset();
}

// Keys of commands work wherever the focus is in the window, not only in the widget whose menu lists them:
// F8 and F4 move between the list and the filter box from the dial box and the editor, Ctrl+G opens the
// "Assign to Group" menu.
TEST_F(MainWindowTest, ShortcutsWorkFromTheWholeWindow)
{
    {
        Tf_Main window;
        window.show();
        // Showing the window starts an untitled file; the cards come after it.
        QCoreApplication::processEvents();
        // The cards go straight into the program-wide card file, so the group tabs and the list
        // are refreshed by hand afterwards.
        CurrentCardFile->Groups->AddNewGroup(QStringLiteral("Work"));
        CurrentCardFile->Cards->AddNewCard(QStringLiteral("Note"));
        window.AddGroupsFromCardfile();
        window.UpdateList();
        ASSERT_TRUE(window.GoToFirstCard());
        // Shortcuts reach only the active window, so the test waits until it really is active.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        window.DialCommands().e_Dial()->setFocus();
        // Each key goes to whatever widget has the focus, which is the point of the test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_TRUE(window.LV()->hasFocus()) << "F8 from the dial box";
        window.RV()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_TRUE(window.e_Filter()->hasFocus()) << "F4 from the editor";
        window.ts_Groups()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_TRUE(window.e_Filter()->hasFocus()) << "F4 from the group tabs";

        window.LV()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        auto *assign = window.findChild<QMenu *>(QStringLiteral("mi_Card_AssignToGroup"));
        ASSERT_NE(assign, nullptr);
        EXPECT_TRUE(assign->isVisible()) << "Ctrl+G opens the Assign to Group menu";
        // Closed so no open popup is left behind for the following steps.
        assign->close();
        // Cleared so that destroying the window asks nothing, which would otherwise be an
        // unanswered dialog.
        window.SetModified(false);
    }
    // The card file and VisibleCards are shared and outlive the window, so they are emptied for
    // the tests after this one.
    CurrentCardFile->Groups->ClearGroups();
    CurrentCardFile->Cards->ClearCards();
    VisibleCards->Clear();
}
