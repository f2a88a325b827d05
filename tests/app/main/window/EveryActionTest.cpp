// Every command of the menu bar and the toolbars, picked once each on a small open card file the way a
// user would: each one either changes something a user can see (the file, a card, the editor, the window,
// a prompt or a dialog asked for, ...) or is greyed for a reason stated here; none crashes, none blocks,
// none leaves a modal dialog open, and in read-only mode none changes the file. In read-only mode the
// controls of the task panel's pages and the commands of every pop-up menu are walked too.

#include "app/help/WebSite.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "model/oCrdCardFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using qortest::ReadFileBytes;
using qortest::ReadTestData;

namespace {

// Greyed in the starting state below ("Phone list" shown on the "All" tab, its first word selected, no
// table), and why.
const char *const kNoTable = "the caret is in no table";
const std::map<QString, const char *> kGreyedFor = {
    {"ac_Groups_Rename", "the All tab is shown, not a group"},
    {"ac_Groups_Delete", "the All tab is shown, not a group"},
    {"ac_Card_RemoveIcon", "the shown card has no icon"},
    {"rvActionTableInsertRowsAbove", kNoTable},
    {"rvActionTableInsertRowsBelow", kNoTable},
    {"rvActionTableInsertColLeft", kNoTable},
    {"rvActionTableInsertColRight", kNoTable},
    {"rvActionTableDeleteRows", kNoTable},
    {"rvActionTableDeleteCols", kNoTable},
    {"rvActionTableDeleteTable", kNoTable},
    {"rvActionTableMergeCells", kNoTable},
    {"rvActionTableSplitCells", kNoTable},
    {"rvActionTableCellColor", kNoTable},
    {"rvActionTableCellBorders", kNoTable},
    {"rvActionTableProperties", kNoTable},
};

// Commands that mean something only after others: those are picked first, and the command is then judged
// on what it changes after them.
const std::map<QString, QStringList> kAfter = {
    {"ac_File_Save", {"rvActionBold"}},
    {"rvActionUndo", {"rvActionBold"}},
    {"rvActionRedo", {"rvActionBold", "rvActionUndo"}},
    {"rvActionAlignLeft", {"rvActionAlignCenter"}},
    {"rvActionLineSpacing100", {"rvActionLineSpacing200"}},
    {"rvActionIndentDec", {"rvActionIndentInc"}},
    {"ac_CurrStyleToHeader", {"rvActionBold"}},
    {"ac_Bookmarks_GoTo_1", {"ac_Bookmarks_Set_1", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_2", {"ac_Bookmarks_Set_2", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_3", {"ac_Bookmarks_Set_3", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_4", {"ac_Bookmarks_Set_4", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_5", {"ac_Bookmarks_Set_5", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_6", {"ac_Bookmarks_Set_6", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_7", {"ac_Bookmarks_Set_7", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_8", {"ac_Bookmarks_Set_8", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_9", {"ac_Bookmarks_Set_9", "ac_Navigation_First"}},
    {"ac_Bookmarks_GoTo_0", {"ac_Bookmarks_Set_0", "ac_Navigation_First"}},
};

// Where some commands are seen to act; every other command must show at least one effect of any kind.
const std::map<QString, const char *> kExpectedEffect = {
    {"ac_File_New", "cards"},
    {"ac_File_Open", "prompt"},
    {"ac_File_Save", "file"},
    {"ac_File_SaveAs", "prompt"},
    {"ac_File_Export", "dialog"},
    {"ac_File_Print", "dialog"},
    {"ac_File_Lock", "checked"},
    {"ac_File_Exit", "window"},
    {"rvActionUndo", "editor text"},
    {"rvActionRedo", "editor text"},
    {"rvActionCut", "clipboard"},
    {"rvActionCopy", "clipboard"},
    {"rvActionPaste", "editor text"},
    {"ac_Bookmarks_Set_1", "commands offered"},
    {"ac_Bookmarks_GoTo_1", "card shown"},
    {"ac_Edit_InsertDateTime", "editor text"},
    {"ac_Card_New", "prompt"},
    {"ac_Card_Delete", "dialog"},
    {"ac_Card_Copy", "card clipboard"},
    {"ac_Card_SelectAll", "selection"},
    {"ac_Navigation_First", "card shown"},
    {"ac_Navigation_Last", "card shown"},
    {"rvActionBold", "editor text"},
    {"rvActionAlignLeft", "editor text"},
    {"ac_CurrStyleToHeader", "header"},
    {"ac_Tools_StayOnTop", "window"},
    {"ac_Options", "dialog"},
    {"ac_Help_About", "dialog"},
};

// What a user can see of the program, taken before and after a command.
struct tLook
{
    QByteArray FileOnDisk;
    QByteArray Content;
    bool Modified = false;
    QString CurrentCard;
    QString Editor;
    QString Header;
    QList<int> Selection;
    QStringList Offered;
    QByteArray CardClipboard;
    int Caret = 0;
    int Anchor = 0;
    QStringList Shown;
    QStringList Checked;
    QString Title;
    QString Status;
    int Prompts = 0;
    int Dialogs = 0;
    QString Clipboard;
    int Opened = 0;
    QByteArray Settings;
    Qt::WindowFlags Flags;
    Qt::WindowStates State;

    // The names of what differs between two looks.
    static QStringList Differences(const tLook &a, const tLook &b)
    {
        QStringList d;
        const auto differs = [&d](bool changed, const char *what) {
            if (changed)
                d << QString::fromLatin1(what);
        };
        differs(a.FileOnDisk != b.FileOnDisk, "file");
        differs(a.Content != b.Content, "cards");
        differs(a.Modified != b.Modified, "modified");
        differs(a.CurrentCard != b.CurrentCard, "card shown");
        differs(a.Editor != b.Editor, "editor text");
        differs(a.Header != b.Header, "header");
        differs(a.Selection != b.Selection, "selection");
        differs(a.Offered != b.Offered, "commands offered");
        differs(a.CardClipboard != b.CardClipboard, "card clipboard");
        differs(a.Caret != b.Caret || a.Anchor != b.Anchor, "caret");
        differs(a.Shown != b.Shown, "widgets shown");
        differs(a.Checked != b.Checked, "checked");
        differs(a.Title != b.Title, "title");
        differs(a.Status != b.Status, "status bar");
        differs(a.Prompts != b.Prompts, "prompt");
        differs(a.Dialogs != b.Dialogs, "dialog");
        differs(a.Clipboard != b.Clipboard, "clipboard");
        differs(a.Opened != b.Opened, "opened outside");
        differs(a.Settings != b.Settings, "settings");
        differs(a.Flags != b.Flags || a.State != b.State, "window");
        return d;
    }
};

// A command as found in the menus and toolbars: its name, or for a nameless item its place.
struct tCommand
{
    QString Key;
    QAction *Action = nullptr;
};

void CollectMenu(QMenu *menu, const QString &path, std::vector<tCommand> &commands, std::set<QString> &seen)
{
    // Menus that fill themselves when they open are opened first.
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString place = path + QLatin1Char('/') + action->text().remove(QLatin1Char('&'));
        if (action->menu()) {
            CollectMenu(action->menu(), place, commands, seen);
            continue;
        }
        const QString key = action->objectName().isEmpty() ? place : action->objectName();
        if (seen.insert(key).second)
            commands.push_back({key, action});
    }
}

std::vector<tCommand> Commands(Tf_Main &window)
{
    std::vector<tCommand> commands;
    std::set<QString> seen;
    // Each menu as the window gives it, with its entries (it fills them when first asked or opened).
    for (QAction *top : window.menuBar()->actions())
        if (top->menu())
            CollectMenu(window.Menu(top->menu()->objectName()), top->text().remove(QLatin1Char('&')),
                        commands, seen);
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction *>(action))
                continue;
            if (action->menu() && action->objectName().isEmpty()) {
                CollectMenu(action->menu(), bar->objectName(), commands, seen);
                continue;
            }
            const QString key = action->objectName().isEmpty()
                                    ? bar->objectName() + QLatin1Char('/') + action->text()
                                    : action->objectName();
            if (seen.insert(key).second)
                commands.push_back({key, action});
        }
    }
    return commands;
}

class EveryActionTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SetShellOpenHook([this](const QUrl &url) {
            fOpened << url;
            return true;
        });
        // The file every command starts from, saved once by the program itself.
        fMaster = Path(QStringLiteral("documents/master.qor"));
        MakeWindow();
        window->CardFile().LoadFromBytes(ReadTestData(QStringLiteral("cards/sample.qorx")));
        window->SetModified(true);
        PromptHook::PushText(fMaster);
        Trigger("ac_File_SaveAs");
        ASSERT_EQ(window->CurrentFileName(), fMaster);
        CloseWindow();
        fStartOptions = Options();
        fStartSettings = ReadFileBytes(IniFile());
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }
    void TearDown() override
    {
        SetShellOpenHook({});
        MainWindowFixture::TearDown();
    }

    // A fresh window on a fresh copy of the file, the card "Phone list" shown with its first word selected
    // and text on the clipboard, as a user would have it before picking a command.
    void Start(bool readOnly)
    {
        CloseWindow();
        // What one command left in the options and the settings file is not where the next one starts.
        Options() = fStartOptions;
        QFile::remove(IniFile());
        if (!fStartSettings.isEmpty()) {
            ASSERT_TRUE(qortest::WriteFileBytes(IniFile(), fStartSettings));
        }
        fFile = Path(QStringLiteral("documents/cards.qor"));
        QFile::remove(fFile);
        ASSERT_TRUE(QFile::copy(fMaster, fFile));
        MakeWindow();
        window->OpenFile(fFile);
        ASSERT_EQ(window->CurrentFileName(), fFile);
        // A card in the middle of the list, so that every way through the list leads somewhere.
        ASSERT_TRUE(window->GotoCard(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Phone list"))));
        if (readOnly) {
            Trigger("ac_File_Lock");
            ASSERT_TRUE(window->IsReadOnly());
        }
        QTextCursor cursor = window->RV()->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        window->RV()->setTextCursor(cursor);
        // The user works in the window: it is the active one, with the focus in the editor.
        QApplication::setActiveWindow(window.get());
        window->RV()->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("pasted text"));
        QCoreApplication::processEvents();
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }

    tLook Look() const
    {
        tLook look;
        look.FileOnDisk = ReadFileBytes(fFile);
        look.Content = window->CardFile().SaveToBytes();
        look.Modified = window->Modified();
        look.CurrentCard = window->CurrentCard() ? window->CurrentCard()->Title() : QString();
        look.Editor = window->RV()->document()->toHtml();
        look.Header = window->RV_Header() ? window->RV_Header()->document()->toHtml() : QString();
        look.Selection = window->SelectedRows();
        for (QAction *action : window->findChildren<QAction *>())
            if (action->isEnabled())
                look.Offered << action->objectName() + QLatin1Char(':') + action->text();
        look.Offered.sort();
        look.CardClipboard = ReadFileBytes(Tf_Main::GetClipboardFileName());
        look.Caret = window->RV()->textCursor().position();
        look.Anchor = window->RV()->textCursor().anchor();
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty() && widget->isVisible())
                look.Shown << widget->objectName();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != window.get() && widget->isVisible())
                look.Shown << QStringLiteral("top:") + widget->metaObject()->className() +
                                  widget->objectName();
        look.Shown.sort();
        for (QAction *action : window->findChildren<QAction *>())
            if (action->isCheckable() && action->isChecked())
                look.Checked << action->objectName() + action->text();
        look.Checked.sort();
        look.Title = window->windowTitle();
        look.Status = window->statusBar() ? window->statusBar()->currentMessage() : QString();
        for (QWidget *label : window->statusBar()->findChildren<QWidget *>())
            if (label->isVisible())
                look.Status += QLatin1Char('|') + label->property("text").toString();
        look.Prompts = int(PromptHook::Shown().size());
        look.Dialogs = int(PromptHook::DialogsShown().size());
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        look.Clipboard = mime ? mime->formats().join(QLatin1Char(',')) + mime->text() : QString();
        look.Opened = int(fOpened.size());
        tOptions copy = Options();
        const QString ini = Path(QStringLiteral("look.ini"));
        QFile::remove(ini);
        QFile(ini).open(QIODevice::WriteOnly);
        copy.SaveToINI(ini);
        look.Settings = ReadFileBytes(ini);
        look.Flags = window->windowFlags();
        look.State = window->windowState();
        if (!window->isVisible())
            look.State |= Qt::WindowMinimized;
        return look;
    }

    // Picks the command as Guarded runs an act.
    void Pick(QAction *action, bool &blocked)
    {
        Guarded([action] { action->trigger(); }, blocked);
    }

    // The command of the same key in the current window.
    QAction *Find(const QString &key) const
    {
        for (const tCommand &command : Commands(*window))
            if (command.Key == key)
                return command.Action;
        return nullptr;
    }

    static bool ModalLeftOpen()
    {
        if (QApplication::activeModalWidget())
            return true;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isModal())
                return true;
        return false;
    }

    // Agrees to whatever the next command asks, so that a refusal must come from the command itself.
    static void AgreeToEverything()
    {
        for (int i = 0; i < 3; ++i) {
            PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.accept(); });
            PromptHook::PushButton(QMessageBox::Yes);
        }
    }

    // Runs Act (one use of one control) in read-only mode and checks that the file stayed as it was.
    void ExpectFileUnchanged(const QString &what, const std::function<void()> &act)
    {
        SCOPED_TRACE(what.toStdString());
        AgreeToEverything();
        const QByteArray file = ReadFileBytes(fFile);
        const QByteArray content = window->CardFile().SaveToBytes();
        bool blocked = false;
        Guarded(act, blocked);
        EXPECT_FALSE(blocked) << what.toStdString() << " blocked in a modal loop";
        EXPECT_FALSE(ModalLeftOpen()) << what.toStdString() << " left a modal window open";
        ASSERT_TRUE(window);
        EXPECT_EQ(ReadFileBytes(fFile), file) << what.toStdString() << " changed the file on disk";
        if (window->CurrentFileName() == fFile) {
            EXPECT_EQ(window->CardFile().SaveToBytes(), content)
                << what.toStdString() << " changed the cards";
            EXPECT_FALSE(window->Modified()) << what.toStdString() << " marked the file modified";
        }
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }

    // The task-panel pages a user can choose, shown one after the other through the chooser.
    QComboBox *TaskChooser() const { return window->findChild<QComboBox *>(QStringLiteral("cb_Tasks")); }
    QWidget *ShowTaskPage(int entry)
    {
        auto *panel = window->findChild<QDockWidget *>(QStringLiteral("pn_Task"));
        if (panel && !panel->isVisible())
            Trigger("ac_View_TaskPanel");
        QComboBox *chooser = TaskChooser();
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key_Home);
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(chooser, Qt::Key_Down);
        auto *notebook = window->findChild<QStackedWidget *>(QStringLiteral("notebook_Tasks"));
        return notebook ? notebook->currentWidget() : nullptr;
    }

    // The controls of a page a user can work, in a fixed order: buttons, links, lists, boxes.
    static QList<QWidget *> PageControls(QWidget *page)
    {
        QList<QWidget *> controls;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            // The parts of a compound control (a scroll bar, a spin box's line) are worked through it.
            QWidget *parent = w->parentWidget();
            if (qobject_cast<QScrollBar *>(w) || qobject_cast<QAbstractSpinBox *>(parent) ||
                qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractItemView *>(parent) ||
                (parent && qobject_cast<QAbstractItemView *>(parent->parentWidget())))
                continue;
            const bool link = qobject_cast<QLabel *>(w) && w->cursor().shape() == Qt::PointingHandCursor;
            if (qobject_cast<QAbstractButton *>(w) || link || qobject_cast<QAbstractItemView *>(w) ||
                qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w))
                controls << w;
        }
        return controls;
    }

    // One use of a control as a user makes it: a click on a button or link; in a list, picking another
    // entry and double-clicking it; in a box, typing and Enter; in a drop-down, the next entry.
    static void Work(QWidget *control)
    {
        if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
            QAbstractItemModel *model = view->model();
            if (!model || model->rowCount(view->rootIndex()) == 0)
                return;
            const QModelIndex last =
                model->index(model->rowCount(view->rootIndex()) - 1, 0, view->rootIndex());
            view->scrollTo(last);
            const QPoint at = view->visualRect(last).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("a"));
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
        } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
            QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        } else {
            QTest::mouseClick(control, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    }

    // The pop-up menus that open on a right-click and are made anew each time: the editor's and the
    // header's. Act gets the open menu.
    void WithContextMenu(QWidget *where, const std::function<void(QMenu &)> &act)
    {
        bool opened = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || opened)
                return;
            opened = true;
            poll.stop();
            act(*menu);
            if (QApplication::activePopupWidget() == menu)
                menu->close();
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), where->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(where, &event);
        poll.stop();
        if (!opened)
            ADD_FAILURE() << "no pop-up menu on " << where->objectName().toStdString();
    }

    // Runs the act, taking any modal loop it runs that is not answered within seconds as a block (and ending
    // it, so that the run goes on).
    void Guarded(const std::function<void()> &act, bool &blocked)
    {
        blocked = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&blocked] {
            blocked = true;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
            else if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        watchdog.start(5000);
        act();
        QCoreApplication::processEvents();
        watchdog.stop();
    }

    tOptions fStartOptions;
    QByteArray fStartSettings;
    QString fMaster;
    QString fFile;
    QList<QUrl> fOpened;
};

} // namespace

TEST_F(EveryActionTest, EachCommandActsOrIsGreyedForAReason)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    std::vector<QString> keys;
    for (const tCommand &command : Commands(*window))
        keys.push_back(command.Key);
    ASSERT_GT(keys.size(), 100u) << "the menus and toolbars were not found";

    std::set<QString> greyed;
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_NO_FATAL_FAILURE(Start(false));
        QAction *action = Find(key);
        ASSERT_NE(action, nullptr);
        if (!action->isEnabled() && !kAfter.count(key)) {
            greyed.insert(key);
            EXPECT_TRUE(kGreyedFor.count(key)) << key.toStdString() << " is greyed for no stated reason";
            continue;
        }
        EXPECT_FALSE(kGreyedFor.count(key)) << key.toStdString() << " is listed as greyed but is enabled";
        if (const auto after = kAfter.find(key); after != kAfter.end()) {
            for (const QString &first : after->second)
                Trigger(first.toLatin1().constData());
            QCoreApplication::processEvents();
            PromptHook::Reset();
            PromptHook::SetScripted(true);
            ASSERT_TRUE(action->isEnabled()) << "after " << after->second.join(", ").toStdString();
        }
        const tLook before = Look();
        bool blocked = false;
        Pick(action, blocked);
        EXPECT_FALSE(blocked) << key.toStdString() << " blocked in a modal loop";
        EXPECT_FALSE(ModalLeftOpen()) << key.toStdString() << " left a modal window open";
        ASSERT_TRUE(window);
        const QStringList effects = tLook::Differences(before, Look());
        EXPECT_FALSE(effects.isEmpty()) << key.toStdString() << " has no effect anyone could see";
        const auto expected = kExpectedEffect.find(key);
        if (expected != kExpectedEffect.end()) {
            EXPECT_TRUE(effects.contains(QString::fromLatin1(expected->second)))
                << key.toStdString() << ": " << effects.join(", ").toStdString();
        }
    }
    for (const auto &[key, reason] : kGreyedFor)
        EXPECT_TRUE(greyed.count(key)) << key.toStdString() << " was not found greyed (" << reason << ")";
    PromptHook::Reset();
}

TEST_F(EveryActionTest, NoCommandChangesTheFileInReadOnlyMode)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    std::vector<QString> keys;
    for (const tCommand &command : Commands(*window))
        keys.push_back(command.Key);
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        if (key == QLatin1String("ac_File_Lock"))
            continue; // leaves read-only mode: that is what it is for
        ASSERT_NO_FATAL_FAILURE(Start(true));
        QAction *action = Find(key);
        ASSERT_NE(action, nullptr);
        if (!action->isEnabled())
            continue;
        // Whatever the command asks is agreed to, so that a refusal must come from the command itself.
        for (int i = 0; i < 3; ++i) {
            PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.accept(); });
            PromptHook::PushButton(QMessageBox::Yes);
        }
        const QByteArray file = ReadFileBytes(fFile);
        const QByteArray content = window->CardFile().SaveToBytes();
        bool blocked = false;
        Pick(action, blocked);
        EXPECT_FALSE(blocked) << key.toStdString() << " blocked in a modal loop";
        EXPECT_FALSE(ModalLeftOpen()) << key.toStdString() << " left a modal window open";
        ASSERT_TRUE(window);
        EXPECT_EQ(ReadFileBytes(fFile), file) << key.toStdString() << " changed the file on disk";
        // A command that leaves the file for another (New, Open, a recent file) leaves it as it was.
        if (window->CurrentFileName() == fFile) {
            EXPECT_EQ(window->CardFile().SaveToBytes(), content) << key.toStdString() << " changed the cards";
        }
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }
    PromptHook::Reset();
}

// Read-only mode holds for the task panel too: every control of every page the chooser offers, worked once
// each the way a user works it, on a fresh window, leaves the file as it was.
TEST_F(EveryActionTest, NoTaskPanelControlChangesTheFileInReadOnlyMode)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NE(TaskChooser(), nullptr);
    const int pages = TaskChooser()->count();
    ASSERT_GE(pages, 5);
    int worked = 0;
    for (int page = 0; page < pages; ++page) {
        ASSERT_NO_FATAL_FAILURE(Start(true));
        const QString caption = TaskChooser()->itemText(page);
        QWidget *shown = ShowTaskPage(page);
        ASSERT_NE(shown, nullptr) << caption.toStdString();
        const qsizetype controls = PageControls(shown).size();
        EXPECT_GT(controls, 0) << caption.toStdString();
        for (qsizetype i = 0; i < controls; ++i) {
            ASSERT_NO_FATAL_FAILURE(Start(true));
            const QList<QWidget *> now = PageControls(ShowTaskPage(page));
            ASSERT_EQ(now.size(), controls) << caption.toStdString();
            QPointer<QWidget> control = now[i];
            const QString what =
                caption + QLatin1Char('/') +
                (control->objectName().isEmpty()
                     ? QString::fromLatin1(control->metaObject()->className()) + QString::number(i)
                     : control->objectName());
            ExpectFileUnchanged(what, [&control] {
                if (control)
                    Work(control);
            });
            ++worked;
        }
    }
    EXPECT_GT(worked, 20) << "the pages' controls were not found";
}

// Read-only mode holds for every pop-up menu as well: those the window keeps (the card list's, the group
// tabs', the toolbars', the recent files', the tray's, ...) and those made when they open (the editor's, the
// header's), each command picked once on a fresh window.
TEST_F(EveryActionTest, NoPopUpMenuCommandChangesTheFileInReadOnlyMode)
{
    // The toolbar area's menu belongs to the window, which takes it along when it closes.
    const auto popupCommands = [this](QPointer<QMenu> &toolbarMenu) {
        std::set<QString> walked;
        for (const tCommand &command : Commands(*window))
            walked.insert(command.Key);
        std::vector<tCommand> commands;
        std::set<QString> seen;
        toolbarMenu = window->createPopupMenu();
        QList<QMenu *> menus = window->findChildren<QMenu *>();
        if (toolbarMenu)
            menus.prepend(toolbarMenu.data());
        for (QMenu *menu : menus) {
            if (menu->parentWidget() && qobject_cast<QMenu *>(menu->parentWidget()))
                continue; // a submenu, walked with its menu
            // A menu the window fills as it first pops up (the list's) comes with its entries when asked for.
            if (QMenu *filled = menu->objectName().isEmpty() ? nullptr : window->Menu(menu->objectName()))
                menu = filled;
            std::vector<tCommand> found;
            CollectMenu(menu, menu->objectName(), found, seen);
            for (const tCommand &command : found)
                if (!walked.count(command.Key))
                    commands.push_back(command);
        }
        return commands;
    };
    ASSERT_NO_FATAL_FAILURE(Start(true));
    QPointer<QMenu> toolbarMenu;
    std::vector<QString> keys;
    for (const tCommand &command : popupCommands(toolbarMenu))
        keys.push_back(command.Key);
    EXPECT_GT(keys.size(), 5u) << "the pop-up menus were not found";
    for (const QString &key : keys) {
        ASSERT_NO_FATAL_FAILURE(Start(true));
        QAction *action = nullptr;
        for (const tCommand &command : popupCommands(toolbarMenu))
            if (command.Key == key)
                action = command.Action;
        ASSERT_NE(action, nullptr) << key.toStdString();
        if (!action->isEnabled() || key == QLatin1String("ac_File_Lock"))
            continue;
        ExpectFileUnchanged(key, [action] { action->trigger(); });
    }

    // The menus made on a right-click: their commands are collected from one opening, then each is picked
    // from an opening of its own.
    const auto openers = [this] {
        QList<QWidget *> where{window->RV()->viewport()};
        if (window->RV_Header() && window->RV_Header()->isVisible())
            where << window->RV_Header()->viewport();
        return where;
    };
    const qsizetype places = openers().size();
    for (qsizetype place = 0; place < places; ++place) {
        ASSERT_NO_FATAL_FAILURE(Start(true));
        QStringList leaves;
        const std::function<void(QMenu &, const QString &)> collect = [&](QMenu &menu, const QString &path) {
            for (QAction *a : menu.actions()) {
                if (a->isSeparator())
                    continue;
                const QString key = path + QLatin1Char('/') + a->text().remove(QLatin1Char('&'));
                if (a->menu())
                    collect(*a->menu(), key);
                else if (a->isEnabled())
                    leaves << key;
            }
        };
        WithContextMenu(openers()[place], [&](QMenu &menu) { collect(menu, QString()); });
        for (const QString &key : leaves) {
            ASSERT_NO_FATAL_FAILURE(Start(true));
            ExpectFileUnchanged(key, [&] {
                WithContextMenu(openers()[place], [&](QMenu &menu) {
                    QAction *found = nullptr;
                    const std::function<void(QMenu &, const QString &)> find = [&](QMenu &m,
                                                                                   const QString &path) {
                        for (QAction *a : m.actions()) {
                            const QString k = path + QLatin1Char('/') + a->text().remove(QLatin1Char('&'));
                            if (a->menu())
                                find(*a->menu(), k);
                            else if (k == key)
                                found = a;
                        }
                    };
                    find(menu, QString());
                    ASSERT_NE(found, nullptr) << key.toStdString();
                    menu.close();
                    found->trigger();
                });
            });
        }
    }
}
