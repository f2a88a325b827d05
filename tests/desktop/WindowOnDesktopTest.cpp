#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_progress.h"
#include "app/help/HelpViewer.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "desktop/DesktopQueries.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/system/PromptHook.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace qortest::desktop;

// The main window on a real X server with a window manager, which frames, places and stacks it.
class WindowOnDesktopTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through run_on_desktop.sh";
        ASSERT_FALSE(WorkArea().isEmpty()) << "no window manager";
    }

    void StartOnTop()
    {
        ASSERT_TRUE(qortest::WriteFileBytes(IniFile(), "[Window]\r\nchb_stayOnTop__checked=1\r\n"));
        MakeWindow();
        ASSERT_TRUE(SettledFrame(*window)) << "the window manager never showed the window";
        ASSERT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Keys typed on the X server's keyboard, as a user types them: they go to the window the window
    // manager gave the focus, not to a widget the test names.
    static void TypeOnDesktop(const QStringList &xdotoolArguments)
    {
        QByteArray output;
        ASSERT_EQ(qortest::RunProgram(QStringLiteral("xdotool"), xdotoolArguments, &output), 0)
            << output.toStdString();
    }

    // Runs Command while answering every modal box it opens from the desktop's keyboard: the text Answer
    // gives for the box, then Enter.
    void AnsweringBoxesFromTheKeyboard(const std::function<void()> &command,
                                       const std::function<QString(QWidget &)> &answer)
    {
        QWidget *answered = nullptr;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || box == answered || !box->isActiveWindow())
                return;
            answered = box;
            if (const QString text = answer(*box); !text.isEmpty())
                TypeOnDesktop({QStringLiteral("type"), text});
            TypeOnDesktop({QStringLiteral("key"), QStringLiteral("Return")});
        });
        poll.start();
        command();
    }

    // Every toolbar shown is shown whole, none cut behind its overflow mark.
    void ExpectEveryToolbarWhole()
    {
        int shown = 0;
        for (QToolBar *toolbar : window->findChildren<QToolBar *>()) {
            if (!toolbar->isVisible())
                continue;
            ++shown;
            const auto *overflow = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(!overflow || !overflow->isVisible())
                << toolbar->objectName().toStdString() << " is cut";
        }
        EXPECT_GE(shown, 6);
    }

    // Runs Check while the next modal box is up, then closes it the way a user does (Escape), so that
    // Command, which opens the box, returns.
    void WhileModalBoxIsUp(const std::function<void()> &command, const std::function<void(QWidget &)> &check)
    {
        bool checked = false;
        auto *poll = new QTimer(window.get());
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || checked)
                return;
            checked = true;
            poll->stop();
            check(*box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll->start();
        command();
        delete poll;
        EXPECT_TRUE(checked) << "no modal box came";
    }
};

struct StoredGeometry
{
    const char *name;
    const char *settings; // the [Window] section; empty for a first start
};

class FirstFrameTest : public WindowOnDesktopTest, public ::testing::WithParamInterface<StoredGeometry>
{
};

} // namespace

// However the stored geometry lies (none at all at the first start, a window the size of the settings'
// default on a smaller screen, a screen that is no longer there, a window larger than the screen), the title
// bar and the whole frame can be reached: the frame lies inside the area the window manager gives windows.
TEST_P(FirstFrameTest, TheWholeFrameIsInsideTheWorkArea)
{
    const StoredGeometry &stored = GetParam();
    if (*stored.settings) {
        ASSERT_TRUE(qortest::WriteFileBytes(IniFile(), QByteArray("[Window]\r\n") + stored.settings));
    }
    MakeWindow();
    const std::optional<QRect> frame = SettledFrame(*window);
    ASSERT_TRUE(frame) << "the window manager never showed the window";
    const QRect area = WorkArea();
    EXPECT_TRUE(area.contains(*frame))
        << "frame " << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height()
        << " on a work area of " << area.width() << "x" << area.height();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), window->minimumHeight());
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FirstFrameTest,
    ::testing::Values(StoredGeometry{"FirstStart", ""},
                      StoredGeometry{"AtTheCorner", "f_Main__Left=0\r\nf_Main__Top=0\r\n"},
                      StoredGeometry{"OnARemovedMonitor", "f_Main__Left=3000\r\nf_Main__Top=1500\r\n"},
                      StoredGeometry{"LargerThanTheScreen", "f_Main__Left=-40\r\nf_Main__Top=-30\r\n"
                                                            "f_Main__Width=4000\r\nf_Main__Height=3000\r\n"},
                      StoredGeometry{"AtTheBottomRight", "f_Main__Left=5000\r\nf_Main__Top=5000\r\n"
                                                         "f_Main__Width=500\r\nf_Main__Height=400\r\n"}),
    [](const ::testing::TestParamInfo<StoredGeometry> &placement) {
        return std::string(placement.param.name);
    });

// A box the program shows while its window stays on top comes above that window, where the user can answer
// it; behind it the program would look frozen.
TEST_F(WindowOnDesktopTest, AMessageBoxComesAboveAStayOnTopWindow)
{
    StartOnTop();
    PromptHook::SetScripted(false);
    WhileModalBoxIsUp([this] { Trigger("ac_Help_CheckVersion"); },
                      [this](QWidget &box) {
                          ASSERT_TRUE(WaitUntilStacked(box)) << "the box never came on the screen";
                          EXPECT_TRUE(IsStackedAbove(box, *window));
                      });
}

// How a user opens a box: a command picked by name, or text typed into the filter box and Enter.
struct BoxCommand
{
    const char *name;
    const char *action;     // null when the box comes from the filter box
    const char *filterText; // typed into the filter box, then Enter
};

class BoxAboveStayOnTopTest : public WindowOnDesktopTest, public ::testing::WithParamInterface<BoxCommand>
{
};

// Every kind of box the program opens (its question boxes, the one-line input, the file chooser, its own
// dialogs) comes above the window that stays on top.
TEST_P(BoxAboveStayOnTopTest, TheBoxComesAboveTheWindow)
{
    const BoxCommand &command = GetParam();
    StartOnTop();
    PromptHook::SetScripted(false);
    WhileModalBoxIsUp(
        [&] {
            if (command.action) {
                Trigger(command.action);
                return;
            }
            Trigger("ac_FocusFilter");
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClicks(focus, QString::fromUtf8(command.filterText));
            QTest::keyClick(focus, Qt::Key_Return);
        },
        [this](QWidget &box) {
            ASSERT_TRUE(WaitUntilStacked(box)) << "the box never came on the screen";
            EXPECT_TRUE(IsStackedAbove(box, *window));
        });
}

INSTANTIATE_TEST_SUITE_P(Commands, BoxAboveStayOnTopTest,
                         ::testing::Values(BoxCommand{"AddCardFromTheFilter", nullptr, "No such card"},
                                           BoxCommand{"NewCard", "ac_Card_New", nullptr},
                                           BoxCommand{"OpenFile", "ac_File_Open", nullptr},
                                           BoxCommand{"About", "ac_Help_About", nullptr}),
                         [](const ::testing::TestParamInfo<BoxCommand> &command) {
                             return std::string(command.param.name);
                         });

TEST_F(WindowOnDesktopTest, TheHelpWindowComesAboveAStayOnTopWindow)
{
    StartOnTop();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_F1);
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr) << "F1 opened no help";
    ASSERT_TRUE(WaitUntilStacked(*help));
    ASSERT_TRUE(SettledFrame(*help));
    EXPECT_TRUE(IsStackedAbove(*help, *window));
}

// The progress window of a long import comes above the window that stays on top, over it where the user is
// looking, and its Cancel takes a click of the desktop's mouse: the import ends with no card made.
TEST_F(WindowOnDesktopTest, TheProgressWindowComesAboveAStayOnTopWindowAndCancelTakesAClick)
{
    QByteArray text = "Name;Phone\n";
    for (int i = 0; i < 300000; ++i)
        text += "Person " + QByteArray::number(i) + ";555-" + QByteArray::number(i) + "\n";
    const QString path = Path(QStringLiteral("people.csv"));
    ASSERT_TRUE(qortest::WriteFileBytes(path, text));
    StartOnTop();
    const std::optional<QRect> mainFrame = SettledFrame(*window);
    ASSERT_TRUE(mainFrame);

    bool checked = false;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        Tf_progress *progress = f_progress();
        if (checked || !progress || !progress->CancelButton()->isVisible())
            return;
        checked = true;
        ASSERT_TRUE(WaitUntilStacked(*progress)) << "the progress window never came on the screen";
        const std::optional<QRect> frame = SettledFrame(*progress);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(IsStackedAbove(*progress, *window));
        EXPECT_TRUE(mainFrame->contains(*frame))
            << "progress at " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
            << frame->height() << ", the window at " << mainFrame->x() << "," << mainFrame->y() << " "
            << mainFrame->width() << "x" << mainFrame->height();
        QPushButton *cancel = progress->CancelButton();
        const QPoint at = cancel->mapToGlobal(cancel->rect().center());
        TypeOnDesktop({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
        clicked = QTest::qWaitFor([progress] { return progress->Cancelled(); }, 3000);
    });
    poll.start();
    PromptHook::PushAnswer({true, 0, path, {}, false});
    PromptHook::PushDialogAnswer([](QDialog &wizard) {
        for (int page = 0; page < 3; ++page)
            wizard.findChild<QPushButton *>(QStringLiteral("b_next"))->click();
    });
    Trigger("ac_File_Import");
    poll.stop();
    ASSERT_TRUE(checked) << "no progress window with Cancel came";
    EXPECT_TRUE(clicked) << "the click on Cancel did not reach the progress window";
    EXPECT_EQ(window->CardFile().Cards->CardsCount(), 0);
}

// The help opened from a dialog belongs to that dialog while it is open; when the dialog closes the help goes
// to the main window, still open, and stays where the user sees it: its frame does not move.
TEST_F(WindowOnDesktopTest, TheHelpHandedBackFromAClosedDialogStaysWhereItWas)
{
    MakeWindow();
    ASSERT_TRUE(SettledFrame(*window));
    std::optional<QRect> before;
    bool dialogOpen = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *dialog = qobject_cast<Tf_Options *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        poll.stop();
        dialogOpen = true;
        dialog->findChild<QTabWidget *>(QStringLiteral("Notebook"))->setCurrentIndex(Tf_Options::pgAdvanced);
        auto *link = dialog->findChild<QLabel *>(QStringLiteral("lbl_MoreDictionaries"));
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        if (Tf_Help *help = HelpWindow(); help && WaitUntilStacked(*help))
            before = SettledFrame(*help);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();
    PromptHook::SetScripted(false);
    Trigger("ac_Options");
    ASSERT_TRUE(dialogOpen);
    ASSERT_TRUE(before) << "the help never came on the screen";
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->parentWidget(), window.get());
    ASSERT_TRUE(WaitUntilStacked(*help)) << "the help closed with the dialog";
    const std::optional<QRect> after = SettledFrame(*help);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->topLeft(), before->topLeft())
        << "moved by " << after->x() - before->x() << "," << after->y() - before->y();
    EXPECT_EQ(after->size(), before->size());
}

// The desktop's opener may start and then find no program for the address: its failure reaches the user,
// with the address, instead of the click vanishing. The opener's own words, which may run to many lines, are
// kept behind the box's details button, not in its sentence.
TEST_F(WindowOnDesktopTest, AnAddressTheDesktopCannotOpenIsReported)
{
    const QString bin = Path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString opener = bin + QStringLiteral("/xdg-open");
    ASSERT_TRUE(qortest::WriteFileBytes(opener,
                                        "#!/bin/sh\nfor handler in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do\n"
                                        "  echo \"handler $handler: not found\" >&2\ndone\n"
                                        "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                        "exit 3\n"));
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner));
    const qortest::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    ASSERT_TRUE(
        qortest::WriteFileBytes(IniFile(), "[Help]\r\nWebSite__URL=https://example.invalid/home\r\n"));
    MakeWindow();
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Help_HomePage");
    ASSERT_TRUE(QTest::qWaitFor([] { return !PromptTexts(PromptHook::Kind::Error).isEmpty(); }, 10000))
        << "the failure was not reported";
    const QString message = PromptTexts(PromptHook::Kind::Error).constFirst();
    EXPECT_TRUE(message.contains(QStringLiteral("https://example.invalid/home"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("handler"))) << message.toStdString();
    EXPECT_EQ(message.count(QLatin1Char('\n')), 0) << message.toStdString();
    const QString details = PromptHook::Shown().constLast().details;
    EXPECT_TRUE(details.contains(QStringLiteral("no method available"))) << details.toStdString();
    EXPECT_EQ(details.count(QStringLiteral("not found")), 15) << details.toStdString();
}

// After the password prompt of a protected file of the program's second version the keyboard still reaches
// the window: Ctrl+O typed on the desktop's keyboard opens the file dialog. The file is opened as a user
// opens it, every box answered from that keyboard; the progress window of the conversion follows the prompt.
TEST_F(WindowOnDesktopTest, KeysReachTheWindowAfterAnOldFilesPasswordPrompt)
{
    const QString folder = Path(QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(qortest::WriteFileBytes(folder + QStringLiteral("/cards.~QO"),
                                        "QB7TN Another cardfile\r\n<CARDS>2\r\n<TITLE>One\r\nfirst\r\n"
                                        "<PHONE>12\r\n<TITLE>Two\r\n"));
    const QString path = folder + QStringLiteral("/secret2.qor");
    QByteArray output;
    ASSERT_EQ(qortest::RunProgram(QStringLiteral("zip"),
                                  {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"),
                                   QStringLiteral("s3cret"), path, folder + QStringLiteral("/cards.~QO")},
                                  &output),
              0)
        << output.toStdString();

    MakeWindow();
    ASSERT_TRUE(SettledFrame(*window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PromptHook::SetScripted(false);
    QString prompt;
    AnsweringBoxesFromTheKeyboard(
        [&] {
            TypeOnDesktop({QStringLiteral("key"), QStringLiteral("ctrl+o")});
            (void)QTest::qWaitFor(
                [&] { return window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Two")) != nullptr; },
                20000);
        },
        [&](QWidget &box) {
            if (box.windowTitle().startsWith(QStringLiteral("Open")))
                return path;
            if (!box.windowTitle().startsWith(QStringLiteral("Password")))
                return QString();
            prompt = box.windowTitle();
            return QStringLiteral("s3cret");
        });
    ASSERT_FALSE(prompt.isEmpty()) << "no password was asked";
    ASSERT_NE(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Two")), nullptr)
        << "the file did not open";

    bool dialogCame = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            dialogCame = true;
            box->close();
        }
    });
    poll.start();
    TypeOnDesktop({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogCame; }, 5000)) << "Ctrl+O did not reach the window";
}

// At the first start every toolbar is shown whole, none cut behind its overflow mark, on this screen and
// with this desktop's fonts.
TEST_F(WindowOnDesktopTest, AtTheFirstStartEveryToolbarIsWhole)
{
    MakeWindow();
    ASSERT_TRUE(SettledFrame(*window));
    QTest::qWait(200);
    ExpectEveryToolbarWhole();
}

// A layout stored on a wider screen, every toolbar in one row, is restored on this one with every toolbar
// whole: rows that do not fit the window go on in rows of their own.
TEST_F(WindowOnDesktopTest, ToolbarsStoredOnAWiderScreenAreWholeOnThisOne)
{
    MakeWindow();
    ASSERT_TRUE(SettledFrame(*window));
    for (QToolBar *toolbar : window->findChildren<QToolBar *>())
        window->removeToolBarBreak(toolbar);
    window->resize(1280, 800);
    QTest::qWait(200);
    Trigger("ac_File_Exit");
    CloseWindow();
    Options() = tOptions();
    MakeWindow();
    ASSERT_FALSE(Options().ToolbarLayout.isEmpty()) << "no layout was stored";
    ASSERT_TRUE(SettledFrame(*window));
    QTest::qWait(200);
    ExpectEveryToolbarWhole();
}
