// Every command of the menu bar and the toolbars, picked once each on a small open card file the way a
// user would: each one either changes something a user can see (the file, a card, the editor, the window,
// a prompt or a dialog asked for, ...) or is greyed for a reason stated here; none crashes, none blocks,
// none leaves a modal dialog open, and in read-only mode none changes the file.

#include "app/help/WebSite.h"
#include "app/main/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "model/oCrdCardFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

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
    for (QAction *top : window.menuBar()->actions())
        if (top->menu())
            CollectMenu(top->menu(), top->text().remove(QLatin1Char('&')), commands, seen);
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

    // Picks the command, taking any modal loop it runs that is not answered within seconds as a block
    // (and ending it, so that the run goes on).
    void Pick(QAction *action, bool &blocked)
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
        action->trigger();
        QCoreApplication::processEvents();
        watchdog.stop();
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
