/*
 * Tests the main window Tf_Main and the start-up helpers beside it. Some tests build a bare
 * Tf_Main on the stack, and others use the fixture's MakeWindow and window. Together they cover
 * finding actions and menus by name, menus that fill only when first opened, and the rules for
 * closing: the busy status, unsaved changes, minimising on closing, and having no tray. The
 * start-up tests feed arguments to tStartupArguments::Parse and the result to ChooseStartupFile,
 * as the program does. Questions are answered ahead of time with AnswerMessageBox or PromptHook,
 * so no dialog waits for a user.
 */
#include "app/controls/mcTabs.h"
#include "app/main/areas/DialCommands.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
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
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test makes the windows it needs; the fixture gives them a home of their own and checks the prompts.
using MainWindowTest = qortest::MainWindowFixture;

// What the close box (or Alt+F4) does: the window system asks the window to close.
bool CloseFromWindowSystem(Tf_Main &mainWindow)
{
    // Sent to the QWindow rather than the widget, the event takes the path of a close request from
    // the window system, not QWidget::close, and whether it ends accepted says if the window
    // agreed to close.
    QCloseEvent event;
    QApplication::sendEvent(mainWindow.windowHandle(), &event);
    return event.isAccepted();
}

} // namespace

TEST(MainWindow, ShowsWithTheApplicationTitle)
{
    // The caption includes the application name, so it is set before the window is made.
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));
    Tf_Main mainWindow;
    mainWindow.show();
    // The caption of the untitled file: the program's name and version follow the file's.
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Untitled - qorCardfile 4.1.08"));
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(MainWindowTest, ActionsAreFoundByNameAndEveryMenuItemIsOne)
{
    Tf_Main mainWindow;
    EXPECT_TRUE(mainWindow.UnknownActionNames().isEmpty())
        << mainWindow.UnknownActionNames().join(' ').toStdString();
    ASSERT_FALSE(mainWindow.ActionNames().isEmpty());
    for (const QString &name : mainWindow.ActionNames()) {
        QAction *action = mainWindow.Action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_EQ(action->objectName(), name);
        // The window's own commands are ac_...; the editor's keep the rich-text platform's rvAction... names.
        EXPECT_TRUE(name.startsWith(QLatin1String("ac_")) || name.startsWith(QLatin1String("rvAction")))
            << name.toStdString();
    }
    // An unknown name gives null rather than making a new action.
    EXPECT_EQ(mainWindow.Action(QStringLiteral("ac_No_Such_Action")), nullptr);

    // FindDirectChildrenOnly keeps to the bar's own menus, so only those are looked up through
    // Menu.
    const QList<QMenu *> menus = mainWindow.menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(menus.isEmpty());
    for (QMenu *barMenu : menus) {
        // The window's menu of that name, with its entries.
        QMenu *menu = mainWindow.Menu(barMenu->objectName());
        // Menu must return the very menu object on the bar, found by its object name.
        ASSERT_EQ(menu, barMenu);
        int items = 0;
        for (QAction *item : menu->actions()) {
            // Separators and submenu entries have no command of their own to look up, so only
            // plain commands are counted and checked.
            if (item->isSeparator() || item->menu())
                continue;
            ++items;
            EXPECT_EQ(mainWindow.Action(item->objectName()), item)
                << menu->objectName().toStdString() << ": " << item->text().toStdString();
        }
        EXPECT_GT(items, 0) << "empty menu " << menu->objectName().toStdString();
    }
}

// The menu bar's menus are closed when the window first shows: each gets its entries, those of other areas
// among them, as the user first opens it with a click on its title or with its Alt+letter key. The commands'
// keys work before any menu has been opened.
TEST_F(MainWindowTest, MenusGetTheirEntriesAsTheUserFirstOpensThem)
{
    MakeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar *bar = window->menuBar();
    // Finds a bar menu by object name without going through Menu.
    const auto barMenu = [bar](const char *name) {
        return bar->findChild<QMenu *>(QString::fromLatin1(name));
    };
    // Lists a menu's entries as "-" for a separator, the submenu's object name, or the action's
    // name, so one list shows the order and the submenus together.
    const auto names = [](const QMenu *menu) {
        QStringList list;
        for (const QAction *entry : menu->actions())
            list << (entry->isSeparator() ? QStringLiteral("-")
                     : entry->menu()      ? entry->menu()->objectName()
                                          : entry->objectName());
        return list;
    };
    struct tCase
    {
        const char *Menu;
        Qt::Key Letter; // opened with Alt and this key; with a click on its title without one
        std::vector<const char *> Entries; // in this order among the menu's entries
    };
    // Menus with a letter are opened with Alt and that letter; the rest with a click at the centre
    // of their title, so both ways of first opening are covered.
    const tCase cases[] = {
        {"mi_File", Qt::Key_F, {"ac_File_New", "pm_Print", "mMRUList", "ac_File_Exit"}},
        {"mi_Edit",
         Qt::Key_unknown,
         {"rvActionUndo", "mi_Bookmarks_Set", "mi_Bookmarks_GoTo", "ac_Bookmark_Back"}},
        {"mi_View", Qt::Key_V, {"ac_View_TaskPanel", "ac_View_Toolbars"}},
        {"mi_Card", Qt::Key_unknown, {"ac_Card_New", "ac_Card_SelectAll", "-", "mi_Groups"}},
        {"mi_Format", Qt::Key_O, {"rvActionFontEx", "ac_Format_Default"}},
        {"mi_Insert", Qt::Key_unknown, {"rvActionInsertHyperlink", "ac_Edit_InsertDateTime"}},
        {"mi_Table", Qt::Key_A, {"rvActionInsertTable", "rvActionTableProperties"}},
        {"mi_Tools", Qt::Key_unknown, {"ac_Tools_Spelling", "ac_Tools_Flash"}},
        {"mi_Help", Qt::Key_H, {"ac_Help_Contents", "ac_Help_About"}},
    };
    for (const tCase &c : cases) {
        ASSERT_NE(barMenu(c.Menu), nullptr) << c.Menu;
        // Every listed menu must still be empty here, before any has been opened.
        EXPECT_TRUE(barMenu(c.Menu)->actions().isEmpty()) << c.Menu << " was filled before it was opened";
    }

    // Ins, the New Card key, with no menu opened yet.
    PromptHook::PushText(QStringLiteral("Typed"));
    // The text pushed just before answers the new card's prompt without a dialog; a count of 1
    // shows the key reached its command while its menu was still empty.
    QTest::keyClick(window.get(), Qt::Key_Insert);
    EXPECT_EQ(window->CardFile().Cards->Count(), 1);

    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Menu);
        QMenu *menu = barMenu(c.Menu);
        if (c.Letter != Qt::Key_unknown)
            QTest::keyClick(window.get(), c.Letter, Qt::AltModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(menu->isVisible());
        const QStringList shown = names(menu);
        // The entries must appear in the given order, with others allowed between them. at starts
        // at -1, and each entry is searched from at+1. For shown = [New, -, Print, Exit] and
        // entries New, Print, at goes 0 then 2. A missing entry gives -1, which fails EXPECT_GT,
        // and qMax keeps at from falling back, so later entries must still follow the ones found.
        qsizetype at = -1;
        for (const char *entry : c.Entries) {
            const qsizetype next = shown.indexOf(QString::fromLatin1(entry), at + 1);
            EXPECT_GT(next, at) << entry << " in " << shown.join(u' ').toStdString();
            at = qMax(at, next);
        }
        // Escape closes the menu. Reopening it with a click must give the same list, so a menu
        // that filled itself again on every opening would show each entry twice and fail here.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        // Open again, it holds each entry once.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_EQ(names(menu), shown);
        QTest::keyClick(menu, Qt::Key_Escape);
        // Escape on the menu can leave the bar itself active; a second Escape clears it so the
        // next case starts with nothing selected.
        if (bar->activeAction())
            QTest::keyClick(bar, Qt::Key_Escape);
    }
}

// Alt+F, then a letter, picks one entry of the File menu: no two entries share their letter. Properties has
// none, as every letter of its fixed caption belongs to another entry.
TEST_F(MainWindowTest, NoTwoFileMenuEntriesShareTheirLetter)
{
    MakeWindow(false);
    QMenu *file = window->Menu(QStringLiteral("mi_File"));
    ASSERT_NE(file, nullptr);
    QMap<QChar, QStringList> entries;
    for (const QAction *a : file->actions()) {
        // The entry's letter is the character after its first '&'. Entries with no '&', or with
        // '&' as the last character, have no letter and are skipped.
        const qsizetype at = a->text().indexOf(u'&');
        if (a->isSeparator() || at < 0 || at + 1 >= a->text().size())
            continue;
        // Lower-cased so that "F" and "f" count as the same letter, as Alt+letter does.
        entries[a->text().at(at + 1).toLower()] << a->text();
    }
    // More than ten distinct letters, so the check below covers a full menu and not an empty one.
    ASSERT_GT(entries.size(), 10);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(u',').toStdString();
}

TEST_F(MainWindowTest, ExitHasItsCaptionAndHintsAndClosesTheWindow)
{
    Tf_Main mainWindow;
    mainWindow.show();
    QAction *exit = mainWindow.Action(QStringLiteral("ac_File_Exit"));
    ASSERT_NE(exit, nullptr);
    // The caption carries the '&' for its Alt letter, while the tooltip and status tip are plain
    // text.
    EXPECT_EQ(exit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(exit->toolTip(), QStringLiteral("Exit"));
    EXPECT_EQ(exit->statusTip(), QStringLiteral("Quits the application"));
    QMenu *file = mainWindow.Menu(QStringLiteral("mi_File"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_TRUE(file->actions().contains(exit));

    exit->trigger();
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(MainWindowTest, ClosingIsRefusedUnlessIdle)
{
    Tf_Main mainWindow;
    mainWindow.show();
    EXPECT_EQ(mainWindow.Status(), st_Idle);
    mainWindow.SetStatus(st_Saving);
    // Not even the unsaved-changes question may come while a save runs.
    mainWindow.SetModified(true);
    // While a save runs, both close and Exit are refused even with unsaved changes, and the window
    // stays shown.
    EXPECT_FALSE(mainWindow.close());
    mainWindow.Action(QStringLiteral("ac_File_Exit"))->trigger();
    EXPECT_TRUE(mainWindow.isVisible());

    mainWindow.SetModified(false);
    mainWindow.SetStatus(st_Idle);
    // Idle and unmodified, close goes through with nothing to ask.
    EXPECT_TRUE(mainWindow.close());
    EXPECT_FALSE(mainWindow.isVisible());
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
    // NoButton stands for the box closed without a choice, which must keep the window and the
    // changes just as Cancel does. No closes the window and leaves it unmodified.
    const Case cases[] = {
        {"Cancel", QMessageBox::Cancel, false, true},
        {"no button (box closed)", QMessageBox::NoButton, false, true},
        {"No", QMessageBox::No, true, false},
    };
    for (const Case &c : cases) {
        Tf_Main mainWindow;
        mainWindow.show();
        mainWindow.SetModified(true);
        QString asked;
        // Answers the next message box with the case's button and records its question in asked.
        AnswerMessageBox(c.Answer, &asked);
        EXPECT_EQ(mainWindow.close(), c.Closes) << c.Name;
        EXPECT_EQ(asked, QStringLiteral("Save changes ?")) << c.Name;
        EXPECT_EQ(mainWindow.isVisible(), !c.Closes) << c.Name;
        EXPECT_EQ(mainWindow.Modified(), c.ModifiedAfter) << c.Name;
    }
}

TEST_F(MainWindowTest, NothingIsAskedWithoutUnsavedChanges)
{
    Tf_Main mainWindow;
    mainWindow.show();
    // With nothing to save CheckDirty lets closing go ahead, and close then succeeds.
    EXPECT_TRUE(mainWindow.CheckDirty());
    EXPECT_TRUE(mainWindow.close());
}

TEST_F(MainWindowTest, ModifiedFlagSignalsEachChange)
{
    Tf_Main mainWindow;
    QSignalSpy spy(&mainWindow, &Tf_Main::ModifiedChanged);
    // The second SetModified(true) is not a change, so three calls give only two signals: true,
    // then false.
    mainWindow.SetModified(true);
    mainWindow.SetModified(true);
    mainWindow.SetModified(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
    EXPECT_FALSE(mainWindow.Modified());
}

TEST_F(MainWindowTest, CloseBoxMinimisesWhenSetButExitStillCloses)
{
    Tf_Main mainWindow;
    mainWindow.show();
    mainWindow.SetMinimizeOnClosing(true);
    // With minimise on closing set, the close event is refused and the window is minimised, still
    // visible, instead.
    EXPECT_FALSE(CloseFromWindowSystem(mainWindow));
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(mainWindow.isMinimized());

    // Exit closes the window whatever the minimise-on-closing setting.
    mainWindow.Action(QStringLiteral("ac_File_Exit"))->trigger();
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(MainWindowTest, CloseBoxClosesWhenMinimiseOnClosingIsOff)
{
    Tf_Main mainWindow;
    mainWindow.show();
    EXPECT_TRUE(CloseFromWindowSystem(mainWindow));
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(MainWindowTest, StartUpWorkRunsOnceAtTheFirstShowing)
{
    Tf_Main mainWindow;
    // Pending until the first show. Hiding and showing again must not set it back, so the start-up
    // work is not done a second time.
    EXPECT_TRUE(mainWindow.FirstShowPending());
    mainWindow.show();
    EXPECT_FALSE(mainWindow.FirstShowPending());
    mainWindow.hide();
    mainWindow.show();
    EXPECT_FALSE(mainWindow.FirstShowPending());
}

TEST_F(MainWindowTest, WithoutATrayTheWindowIsNeverHidden)
{
    Tf_Main mainWindow;
    ASSERT_EQ(mainWindow.TrayIcon(), nullptr) << "the offscreen platform has no tray";
    // Asking to start minimised still shows the window when there is no tray icon to bring it
    // back.
    mainWindow.ShowAtStart(true);
    EXPECT_TRUE(mainWindow.isVisible()) << "starting minimised needs a tray to come back from";
    EXPECT_FALSE(mainWindow.FirstShowPending());

    // Minimising to a tray that does not exist must not hide the window either.
    mainWindow.SetMinimizeToTray(true);
    mainWindow.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(StartupDecision, ShowsTheWindowUnlessStartingMinimisedWithATray)
{
    const struct
    {
        bool StartMinimized, TrayAvailable, Shows;
    } cases[] = {
        {false, false, true},
        {false, true, true},
        {true, true, false},
        {true, false, true},
    };
    // Only starting minimised with a tray at hand keeps the window unshown; the other three cases
    // show it.
    for (const auto &c : cases)
        EXPECT_EQ(ShowMainWindowAtStart(c.StartMinimized, c.TrayAvailable), c.Shows)
            << c.StartMinimized << c.TrayAvailable;
}

TEST(StartupArguments, TakesUpToThreeAndResolvesTheFileAgainstTheStartFolder)
{
    // The start folder that relative file arguments are resolved against.
    const QString start = QStringLiteral("/home/user/cards");
    struct Case
    {
        QStringList Arguments;
        std::optional<QString> File, Filter, Tab;
    };
    // A relative name is joined to the start folder with ".." collapsed, and an absolute one is
    // kept as it is, spaces and all. A fourth argument is ignored. In the last case the empty
    // arguments give empty strings, not std::nullopt, so an argument that is given but empty is
    // told apart from one that is absent.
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
    // Only the file's existence matters for the choice; its bytes are not checked here.
    ASSERT_TRUE(qortest::WriteFileBytes(existing, "PK"));
    const QString missing = dir.filePath(QStringLiteral("x.qor"));
    // This path does not exist, yet it is chosen as the recent file, so ChooseStartupFile does not
    // check recent names on disk.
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
    // An existing file argument is opened. Otherwise, with open-last on, the first recent file is
    // opened, or the untitled file is kept if there is none. With open-last off a new file is
    // made. A folder counts as a missing file, and an empty argument counts as none.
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
        // The root folder as start folder; existing and missing are absolute, so it changes
        // nothing for them.
        const tStartupArguments arguments = tStartupArguments::Parse(c.Arguments, QDir::rootPath());
        EXPECT_EQ(ChooseStartupFile(arguments, c.OpenLast, c.Recent), c.Expected) << c.Name;
    }
}

TEST(StartupArguments, RelativeFileFoundFromTheStartFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("rel.qor")), "PK"));
    // A bare name, found only because Parse joins it to dir before ChooseStartupFile checks it.
    const tStartupArguments arguments = tStartupArguments::Parse({QStringLiteral("rel.qor")}, dir.path());
    const tStartupFile chosen = ChooseStartupFile(arguments, false, {});
    EXPECT_EQ(chosen.Action, tStartupFileAction::OpenArgument);
    EXPECT_EQ(chosen.FileName, dir.filePath(QStringLiteral("rel.qor")));
}

TEST_F(MainWindowTest, YesWithoutASuccessfulSaveKeepsTheWindowAndTheChanges)
{
    Tf_Main mainWindow;
    mainWindow.show();
    mainWindow.SetModified(true);
    // Yes starts a save that does not succeed here, so close is refused and the window and the
    // modified flag are both kept.
    AnswerMessageBox(QMessageBox::Yes);
    EXPECT_FALSE(mainWindow.close());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(mainWindow.Modified());
    // Whatever the save asked on the way (a file name for an untitled file) was cancelled unattended.
    PromptHook::Reset();
}

// Keys of commands work wherever the focus is in the window, not only in the widget whose menu lists them:
// F8 and F4 move between the list and the filter box from the dial box and the editor, Ctrl+G opens the
// "Assign to Group" menu.
TEST_F(MainWindowTest, ShortcutsWorkFromTheWholeWindow)
{
    Tf_Main mainWindow;
    mainWindow.show();
    // Showing the window starts an untitled file; the cards come after it.
    QCoreApplication::processEvents();
    mainWindow.CardFile().Groups->AddNewGroup(QStringLiteral("Work"));
    mainWindow.CardFile().Cards->AddNewCard(QStringLiteral("Note"));
    // The new group and card reach the tabs and list only through these two calls.
    mainWindow.AddGroupsFromCardfile();
    mainWindow.UpdateList();
    ASSERT_TRUE(mainWindow.GoToFirstCard());
    // Window-wide keys need the window active, so the test waits until it is.
    QApplication::setActiveWindow(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));

    mainWindow.DialCommands().e_Dial()->setFocus();
    // The key goes to the focused widget, the dial box, so F8 must work from a part whose menu
    // does not list it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_TRUE(mainWindow.LV()->hasFocus()) << "F8 from the dial box";
    mainWindow.RV()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_TRUE(mainWindow.e_Filter()->hasFocus()) << "F4 from the editor";
    mainWindow.ts_Groups()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_TRUE(mainWindow.e_Filter()->hasFocus()) << "F4 from the group tabs";

    mainWindow.LV()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    auto *assign = mainWindow.findChild<QMenu *>(QStringLiteral("mi_Card_AssignToGroup"));
    ASSERT_NE(assign, nullptr);
    EXPECT_TRUE(assign->isVisible()) << "Ctrl+G opens the Assign to Group menu";
    assign->close();
    // Clears the flag the added group and card may have set, so the window's end raises no
    // unsaved-changes question.
    mainWindow.SetModified(false);
}

// Two windows side by side each show a card file of their own: a card added in one is in neither the other's
// file nor its list, and a window closed with cards listed and shown leaves the other's file as it was.
TEST_F(MainWindowTest, EachWindowHasItsOwnCardFileAndList)
{
    Tf_Main other;
    other.show();
    // On the heap so it can be destroyed mid-test while other stays.
    auto first = std::make_unique<Tf_Main>();
    first->show();
    QCoreApplication::processEvents();
    // Each window holds its own card file object.
    ASSERT_NE(&first->CardFile(), &other.CardFile());
    other.CardFile().Cards->AddNewCard(QStringLiteral("Other"));
    other.UpdateList();
    first->CardFile().Cards->AddNewCard(QStringLiteral("First"));
    first->CardFile().Groups->AddNewGroup(QStringLiteral("Work"));
    first->AddGroupsFromCardfile();
    first->UpdateList();
    ASSERT_TRUE(first->GoToFirstCard());

    // Each list holds only its own window's one card, and the group added in first is absent from
    // other's file.
    EXPECT_EQ(first->VisibleCards().Count(), 1);
    EXPECT_EQ(other.VisibleCards().Count(), 1);
    EXPECT_EQ(other.VisibleCards().GetCard(0)->Title(), QStringLiteral("Other"));
    EXPECT_EQ(other.CardFile().Groups->Count(), 0);

    // The flag is cleared first so destroying the window asks nothing; reset then destroys it with
    // a card listed and shown.
    first->SetModified(false);
    first.reset();
    // After first is gone, other's file still has its one card and its list still shows it.
    other.UpdateList();
    ASSERT_EQ(other.CardFile().Cards->Count(), 1);
    EXPECT_EQ(other.VisibleCards().GetCard(0)->Title(), QStringLiteral("Other"));
    other.SetModified(false);
}
