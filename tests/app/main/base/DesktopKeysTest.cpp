// The desktop's usual keys, pressed on the main window, run their commands beside the program's own keys.

#include "app/main/base/DesktopKeys.h"

#include "app/dialogs/TFindReplaceDialog.h"
#include "app/help/HelpViewer.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/TwoCardWindow.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts from a shown window with two cards, the ones Show finds as First and Second,
// unmodified and active, so that keys pressed reach it.
class DesktopKeysTest : public qortest::MainWindowFixture
{
public:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow(false);
        qortest::ShowWithTwoCards(*window);
        window->SetModified(false);
        window->activateWindow();
        // Press sends keys to the focus widget, so the window must be active before any test
        // presses one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // HelpWindow() is asked for here, not kept; help opened by F1 is closed before the main
        // window goes.
        if (Tf_Help *help = HelpWindow())
            help->close();
        MainWindowFixture::TearDown();
    }

    // A key as the user presses it: to the widget with the focus in the window.
    void Press(const QKeySequence &key)
    {
        // With no focus widget the key goes to the window itself; processEvents lets the command
        // run before the caller checks what it did.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keySequence(target, key);
        QCoreApplication::processEvents();
    }

    Tf_Main &W() const { return *window; }

    void Show(const char *title)
    {
        // Fails when no card has the title or the window does not go to it.
        ASSERT_TRUE(window->GotoCard(window->CardFile().Cards->GetCardbyTitle(QString::fromUtf8(title))));
    }
};

TEST_F(DesktopKeysTest, EachDesktopKeyRunsItsCommandBesideTheProgramsOwnKey)
{
    // One desktop key: Before sets up what its command needs, Check looks at what the command did;
    // an empty OwnKey skips the check of the action's first shortcut.
    struct Case
    {
        const char *Key;
        const char *OwnKey; // the key the command had before, kept first
        std::function<void(DesktopKeysTest &)> Before;
        std::function<void(DesktopKeysTest &)> Check;
    };
    const QString saved = Path(QStringLiteral("documents/saved.qor"));
    const Case cases[] = {
        {"Ctrl+Shift+Z", "Ctrl+Y",
         [](DesktopKeysTest &t) {
             t.Show("First");
             t.W().RV()->setFocus();
             QTest::keyClicks(t.W().RV(), QStringLiteral("typed"));
             // Undo leaves the editor empty, so Ctrl+Shift+Z, the redo, must bring the typed text
             // back.
             t.W().RV()->undo();
             ASSERT_EQ(t.W().RV()->toPlainText(), QString());
         },
         [](DesktopKeysTest &t) { EXPECT_EQ(t.W().RV()->toPlainText(), QStringLiteral("typed")); }},
        {"Alt+Left", "Shift+Ctrl+A",
         [](DesktopKeysTest &t) {
             t.Show("First");
             // Going from First to Second leaves a card to go back to; Alt+Left must show First
             // again.
             t.Show("Second");
         },
         [](DesktopKeysTest &t) {
             EXPECT_EQ(t.W().CurrentCard(), t.W().CardFile().Cards->GetCardbyTitle(QStringLiteral("First")));
         }},
        {"F3",
         "",
         {},
         [](DesktopKeysTest &t) {
             auto *find = t.W().findChild<TFindReplaceDialog *>();
             ASSERT_NE(find, nullptr);
             EXPECT_TRUE(find->isVisible()) << "with nothing searched yet, Find Next asks what to find";
             find->close();
         }},
        {"F1",
         "F1",
         {},
         [](DesktopKeysTest &t) {
             (void)t;
             ASSERT_NE(HelpWindow(), nullptr);
             EXPECT_TRUE(HelpWindow()->isVisible());
             HelpWindow()->close();
         }},
        {"Ctrl+Shift+S", "F12", [&](DesktopKeysTest &) { PromptHook::PushText(saved); },
         [&](DesktopKeysTest &t) {
             // PushText in Before gave the save prompt its answer, so the window's file must now
             // be that path, and the file must exist on disk.
             EXPECT_EQ(t.W().CurrentFileName(), saved);
             EXPECT_TRUE(QFileInfo::exists(saved));
         }},
        {"Ctrl+Q", "", {}, [](DesktopKeysTest &t) { EXPECT_FALSE(t.W().isVisible()) << "the program quit"; }},
    };
    // Ctrl+Q stands last among the cases: after it the window is hidden and no later key could
    // reach it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Key);
        // Keys are read as PortableText, the form the DesktopKeys strings are read in below, so
        // the two compare equal.
        const QKeySequence key(QString::fromLatin1(c.Key), QKeySequence::PortableText);
        const tDesktopKey *desktop = nullptr;
        // If two desktop keys matched, the last would be kept; with none the assertion below stops
        // the case.
        for (const tDesktopKey &k : DesktopKeys())
            if (QKeySequence(QString::fromLatin1(k.Key), QKeySequence::PortableText) == key)
                desktop = &k;
        ASSERT_NE(desktop, nullptr);
        QAction *action = window->Action(QString::fromLatin1(desktop->Action));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->shortcuts().contains(key));
        // QAction::shortcut() is the first of shortcuts(), so this checks the desktop key was
        // added after the program's own.
        if (*c.OwnKey) {
            EXPECT_EQ(action->shortcut(),
                      QKeySequence(QString::fromLatin1(c.OwnKey), QKeySequence::PortableText))
                << "the program's own key stays the first";
        }
        if (c.Before)
            c.Before(*this);
        // Activated again before each press, as a dialog or the help window from an earlier case
        // may have taken the focus.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Press(key);
        c.Check(*this);
    }
}

// No desktop key takes a key the program gives another command.
TEST_F(DesktopKeysTest, NoDesktopKeyAnswersTwoCommands)
{
    for (const tDesktopKey &desktop : DesktopKeys()) {
        QList<QKeySequence> keys{QKeySequence(QString::fromLatin1(desktop.Key), QKeySequence::PortableText)};
        // Besides the desktop key, every binding the platform gives its standard key is checked,
        // so none of those clash either.
        keys += QKeySequence::keyBindings(desktop.Standard);
        for (const QKeySequence &key : keys) {
            // The commands, and what else the window answers keys for (the Assign to Group menu).
            QList<QAction *> actions = window->actions();
            // Commands named in ActionNames but not among the window's actions are added, each
            // once, so none is counted twice.
            for (const QString &name : window->ActionNames())
                if (!actions.contains(window->Action(name)))
                    actions << window->Action(name);
            QStringList owners;
            for (QAction *action : std::as_const(actions))
                if (action->shortcuts().contains(key))
                    owners << (action->objectName().isEmpty() ? action->text() : action->objectName());
            EXPECT_LE(owners.size(), 1)
                << key.toString().toStdString() << ": " << owners.join(u' ').toStdString();
        }
    }
}

// The keys page is made from the commands themselves: every key of every command is on it, the desktop's
// keys included, and every page of the help links only to pages that are there.
TEST_F(DesktopKeysTest, TheHelpListsEveryKeyAndItsPagesLinkOnlyToPagesThatAreThere)
{
    // F1 opens the help at its index page.
    Press(QKeySequence(Qt::Key_F1));
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("index"));
    const QStringList topics = HelpTopics();
    for (const QString &topic : topics) {
        help->ShowTopic(topic);
        ASSERT_EQ(help->CurrentTopic(), topic);
        const QString html = help->Browser()->toHtml();
        // Captures the page name of each local link before ".html", a fragment left out:
        // "keys.html#top" gives "keys".
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\\.html"));
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(topics.contains(target))
                << topic.toStdString() << " links to " << target.toStdString();
        }
    }
    help->ShowTopic(QStringLiteral("index"));
    // The index must link to the keys page, or the user could not reach it.
    EXPECT_TRUE(help->Browser()->toHtml().contains(QStringLiteral("keys.html")));
    help->ShowTopic(QStringLiteral("keys"));
    ASSERT_EQ(help->CurrentTopic(), QStringLiteral("keys"));
    const QString page = help->Browser()->toPlainText();
    int keys = 0;
    for (const QString &name : window->ActionNames()) {
        // Every key of every command, written as PortableText, must stand in the keys page's plain
        // text.
        for (const QKeySequence &key : window->Action(name)->shortcuts()) {
            ++keys;
            EXPECT_TRUE(page.contains(key.toString(QKeySequence::PortableText)))
                << name.toStdString() << " " << key.toString().toStdString();
        }
    }
    // More than 40 keys, so a window with no commands cannot pass.
    EXPECT_GT(keys, 40);
    // The desktop keys by their own text, as the page must write them.
    for (const char *key : {"Ctrl+Q", "Ctrl+Shift+Z", "Ctrl+Shift+S", "Alt+Left", "F3"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(key))) << key;
}

// Each command with a key is listed under the first menu it stands in, also a command that opens a submenu of
// its own (Print, Print Preview): its row, caption and keys, is in that menu's part of the page.
TEST_F(DesktopKeysTest, TheKeysPageListsEachCommandUnderItsMenu)
{
    Press(QKeySequence(Qt::Key_F1));
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr);
    help->ShowTopic(QStringLiteral("keys"));
    ASSERT_EQ(help->CurrentTopic(), QStringLiteral("keys"));
    const QStringList lines = help->Browser()->toPlainText().split(QLatin1Char('\n'));
    // Turns a caption into the page's text: "&&" is kept as one "&" through the \x01 placeholder,
    // other "&" marks go, and a trailing "..." is dropped, so "Save &As..." gives "Save As" and
    // "R&&D" gives "R&D".
    const auto plain = [](QString caption) {
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        return caption.trimmed();
    };
    // Lines of the page from the heading of one part to the next heading.
    const auto part = [&lines](const QString &heading) {
        // A missing heading gives start -1 and so no rows; otherwise rows run to the next line
        // ending in " menu" or to "Other commands".
        const qsizetype start = lines.indexOf(heading);
        QStringList rows;
        for (qsizetype i = start + 1; start >= 0 && i < lines.size(); ++i) {
            if (lines[i].endsWith(QLatin1String(" menu")) || lines[i] == QLatin1String("Other commands"))
                break;
            rows << lines[i];
        }
        return rows;
    };
    QList<QAction *> listed;
    int checked = 0;
    // Walks a menu and its submenus under one heading; an action in two menus is checked only
    // under the first, as the order of the menu bar decides.
    std::function<void(const QMenu *, const QStringList &, const QString &)> check =
        [&](const QMenu *menu, const QStringList &rows, const QString &heading) {
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && !action->shortcuts().isEmpty() && !listed.contains(action)) {
                    listed << action;
                    QStringList keys;
                    for (const QKeySequence &key : action->shortcuts())
                        keys << key.toString(QKeySequence::PortableText);
                    // The caption's line must be followed by its keys joined with ", ": a command
                    // with F12 and then Ctrl+Shift+S needs the line "F12, Ctrl+Shift+S"; value()
                    // gives an empty line past the end, so a caption on the last row fails too.
                    const qsizetype at = rows.indexOf(plain(action->text()));
                    EXPECT_TRUE(at >= 0 && rows.value(at + 1) == keys.join(QStringLiteral(", ")))
                        << action->objectName().toStdString() << " is not under " << heading.toStdString();
                    ++checked;
                }
                // A submenu's commands are looked for under the top menu's heading, after the
                // command that opens it.
                if (action->menu())
                    check(action->menu(), rows, heading);
            }
        };
    for (QAction *top : window->menuBar()->actions()) {
        if (!top->menu())
            continue;
        // "&File" gives "File menu", the heading of that menu's part.
        const QString heading = plain(top->text()) + QStringLiteral(" menu");
        const QStringList rows = part(heading);
        check(top->menu(), rows, heading);
    }
    EXPECT_GT(checked, 30);
    // Print and Print Preview each open a submenu, yet must stand as rows of the File part itself.
    const QStringList file = part(QStringLiteral("File menu"));
    for (const char *command : {"Print", "Print Preview"})
        EXPECT_TRUE(file.contains(QString::fromLatin1(command))) << command;
}

} // namespace
