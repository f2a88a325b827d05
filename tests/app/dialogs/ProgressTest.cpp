/*
 * Exercises the routines that manage a single progress window. ShowProgress creates the window
 * with a title and a maximum, SetProgress moves its bar, StartProgressTimer turns on a busy mode
 * advanced by TimerTimer, and HideProgress destroys the window. RunWhenProgressHidden defers work
 * while a window is shown. f_progress returns the current window, which is how the tests reach its
 * bar and timer. Both fixtures hide any window left over and then process events, so a failed test
 * cannot leave a modal window behind for the next one.
 */
#include "app/dialogs/Tf_progress.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        HideProgress();
        // Lets queued work, such as callbacks deferred by RunWhenProgressHidden, run before the
        // next test starts.
        QCoreApplication::processEvents();
    }
};

// The progress window over the main window.
class ProgressWindowTest : public qortest::MainWindowFixture
{
protected:
    void TearDown() override
    {
        HideProgress();
        QCoreApplication::processEvents();
        // The base teardown runs last, after the progress window that belongs to the main window
        // is gone.
        MainWindowFixture::TearDown();
    }
};

int ProgressWindowCount()
{
    // Counts top-level widgets that are progress windows, so a second ShowProgress can be shown to
    // replace the first rather than add another.
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Tf_progress *>(w))
            ++count;
    return count;
}

} // namespace

TEST_F(ProgressTest, ShowsAToolWindowThatHoldsTheApplicationsInputUntilHidden)
{
    EXPECT_FALSE(IsProgressShowing());
    ShowProgress(QStringLiteral("Opening file"), 100);
    Tf_progress *window = f_progress();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Opening file"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The window is the active modal widget, which is how it holds the application's input.
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    EXPECT_EQ(window->Progress()->minimum(), 0);
    EXPECT_EQ(window->Progress()->maximum(), 100);
    EXPECT_EQ(window->Progress()->value(), 0);
    EXPECT_FALSE(window->Timer()->isActive());
    // The busy-mode timer is set up with a one-second interval but is not running until
    // StartProgressTimer is called.
    EXPECT_EQ(window->Timer()->interval(), 1000);

    EXPECT_FALSE(window->close()) << "only HideProgress ends it";

    // The QPointer becomes null when the window is deleted, which lets the test see that
    // HideProgress destroys it synchronously.
    QPointer<Tf_progress> guard(window);
    HideProgress();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(IsProgressShowing());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressTest, NegativeMaximumBecomesZero)
{
    const struct
    {
        int Maximum, Expected;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {250, 250}};
    for (const auto &c : cases) {
        ShowProgress(QStringLiteral("x"), c.Maximum);
        EXPECT_EQ(f_progress()->Progress()->maximum(), c.Expected) << c.Maximum;
        EXPECT_EQ(f_progress()->Progress()->value(), 0);
        HideProgress();
    }
}

TEST_F(ProgressTest, SetProgressIgnoresPositionsOutsideTheBar)
{
    ShowProgress(QStringLiteral("Saving file"), 100);
    const struct
    {
        int Position, Expected;
    } steps[] = {{40, 40}, {150, 40}, {-1, 40}, {100, 100}, {0, 0}, {101, 0}};
    for (const auto &s : steps) {
        SetProgress(s.Position);
        EXPECT_EQ(f_progress()->Progress()->value(), s.Expected) << s.Position;
    }
}

TEST_F(ProgressTest, SetProgressLetsPendingEventsRun)
{
    ShowProgress(QStringLiteral("x"), 10);
    bool ran = false;
    // A zero-delay timer can only fire if events are processed inside SetProgress.
    QTimer::singleShot(0, f_progress(), [&] { ran = true; });
    SetProgress(1);
    EXPECT_TRUE(ran);
}

TEST_F(ProgressTest, BusyModeCreepsForwardAndStartsAgainAtTheEnd)
{
    ShowProgress(QStringLiteral("Opening file"), 100);
    StartProgressTimer();
    EXPECT_TRUE(f_progress()->Timer()->isActive());
    const struct
    {
        int Ticks, Expected;
    } cases[] = {{1, 1}, {50, 50}, {100, 100}, {101, 0}, {102, 1}};
    for (const auto &c : cases) {
        // The bar is reset before each case, and ticks are driven by direct calls, so the test
        // never waits for the timer's one-second interval.
        f_progress()->Progress()->setValue(0);
        for (int i = 0; i < c.Ticks; ++i)
            f_progress()->TimerTimer();
        EXPECT_EQ(f_progress()->Progress()->value(), c.Expected) << c.Ticks << " ticks";
    }
}

TEST_F(ProgressTest, OneWindowAtATime)
{
    ShowProgress(QStringLiteral("first"), 10);
    StartProgressTimer();
    ShowProgress(QStringLiteral("second"), 20);
    EXPECT_EQ(ProgressWindowCount(), 1);
    EXPECT_EQ(f_progress()->windowTitle(), QStringLiteral("second"));
    EXPECT_EQ(f_progress()->Progress()->maximum(), 20);
    // Replacing the window also drops the busy mode that the first window had started.
    EXPECT_FALSE(f_progress()->Timer()->isActive()) << "the new operation starts without busy mode";
    HideProgress();
    EXPECT_EQ(ProgressWindowCount(), 0);
}

TEST_F(ProgressTest, RoutinesWithoutAWindowDoNothing)
{
    SetProgress(5);
    StartProgressTimer();
    HideProgress();
    EXPECT_FALSE(IsProgressShowing());
}

TEST_F(ProgressTest, WorkWaitingForTheProgressWindowRunsAfterItIsHidden)
{
    QObject context;
    int runs = 0;
    // With no window shown, the work runs at once inside the call.
    RunWhenProgressHidden(&context, [&] { ++runs; });
    EXPECT_EQ(runs, 1) << "nothing to wait for";

    ShowProgress(QStringLiteral("Saving file"), 100);
    RunWhenProgressHidden(&context, [&] { ++runs; });
    // SetProgress processes events, so deferred work that was wrongly queued would already have
    // run here.
    SetProgress(50);
    EXPECT_EQ(runs, 1) << "must wait while the window shows";
    HideProgress();
    // The deferred work is queued, so it needs an event pass after HideProgress before it runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);

    ShowProgress(QStringLiteral("Saving file"), 100);
    {
        QObject gone;
        // The context object is destroyed at the end of this block, before HideProgress, so its
        // deferred work is dropped.
        RunWhenProgressHidden(&gone, [&] { ++runs; });
    }
    HideProgress();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2) << "work whose owner is gone is dropped";
}

TEST_F(ProgressWindowTest, MainWindowCannotCloseWhileTheProgressWindowShows)
{
    MakeWindow();
    ShowProgress(QStringLiteral("Saving file"), 100);
    // The main window becomes the progress window's parent, and the window is centred over it to
    // within 2 pixels.
    EXPECT_EQ(f_progress()->parentWidget(), window.get());
    EXPECT_LE((f_progress()->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(),
              2)
        << "centred on the main window";
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    HideProgress();
    // Closing succeeds once the progress window is gone, which ends the fixture's window.
    EXPECT_TRUE(window->close());
}

TEST_F(ProgressWindowTest, CommandsOfTheMainWindowWaitWhileTheProgressWindowShows)
{
    MakeWindow(false);
    int runs = 0;
    auto *command = new QAction(window.get());
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    window->addAction(command);
    QObject::connect(command, &QAction::triggered, [&] { ++runs; });
    // The window is shown only after the action and its shortcut are in place, and the test waits
    // until it is active so that the key reaches it.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window->windowHandle(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(runs, 1) << "the shortcut works while no operation runs";

    ShowProgress(QStringLiteral("Saving file"), 100);
    // This shortcut is sent while the progress window is modal. The SetProgress call that follows
    // processes events, so a trigger that had been queued would run before the count is checked.
    QTest::keyClick(window->windowHandle(), Qt::Key_T, Qt::ControlModifier);
    SetProgress(10);
    EXPECT_EQ(runs, 1) << "a command ran in the middle of an operation";
    HideProgress();
}
