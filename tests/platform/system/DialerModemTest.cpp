/*
 * Drives TAtModem against a FakeModem over a pseudo-terminal and checks the AT dialogue it sends,
 * the signals it emits and the result it reports. Each test connects a CallRecord to the modem
 * before dialing, scripts the fake's answers with Script and shortens timeouts with FastTimeouts.
 * It then pumps the event loop until the call is placed or finished. The cases cover a placed call
 * and hang-up, every dial result and retry count, echoing modems, cancelling at each stage, port
 * failures and the attempt limits.
 */
#include "DialerFakeModem.h"
#include "platform/system/AtModem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Records what a modem reports during one call.
struct CallRecord
{
    // Connected before Dial, since the expectations below have the modem emit its signals only
    // from the event loop, so none is missed between Dial and the first wait.
    explicit CallRecord(TAtModem &modem)
    {
        QObject::connect(&modem, &TAtModem::StatusChanged, [this](const QString &text) { Statuses << text; });
        QObject::connect(&modem, &TAtModem::CallPlaced, [this] { ++Placed; });
        // ClosedBeforeFinished captures whether PortClosed had already been seen when Finished
        // arrived, letting a test check the order of the two signals.
        QObject::connect(&modem, &TAtModem::Finished, [this](TDialResult result, const QString &) {
            Result = result;
            ClosedBeforeFinished = PortClosed > 0;
        });
        QObject::connect(&modem, &TAtModem::PortClosed, [this] { ++PortClosed; });
    }

    // Pumps events in slices of up to 20 ms until done() holds, and returns false once timeoutMs
    // elapse, so a hung modem fails the test instead of blocking it.
    bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    bool WaitFinished()
    {
        return WaitUntil([this] { return Result.has_value(); });
    }

    QStringList Statuses;
    int Placed = 0;
    int PortClosed = 0;
    bool ClosedBeforeFinished = false;
    std::optional<TDialResult> Result;
};

// Short enough that a silent modem times out well inside WaitUntil's 5 s: the silent-dial case
// needs at most 1.5 s for the AT answer plus 1.5 s for the dial.
TModemTimeouts FastTimeouts()
{
    TModemTimeouts timeouts;
    timeouts.CommandMs = 1500;
    timeouts.DialMs = 1500;
    timeouts.RedialDelayMs = 20;
    return timeouts;
}

// Answers "AT" with OK and every dial command with the next of the given answers.
std::function<QByteArray(const QByteArray &)> Script(QList<QByteArray> dialAnswers,
                                                     QByteArray atAnswer = "OK")
{
    // Shared so that every copy of the returned function consumes one list; each ATDT takes the
    // next answer, and an exhausted list means silence.
    auto answers = std::make_shared<QList<QByteArray>>(std::move(dialAnswers));
    return [answers, atAnswer](const QByteArray &command) -> QByteArray {
        if (command == "AT")
            return atAnswer;
        if (command.startsWith("ATDT"))
            return answers->isEmpty() ? QByteArray() : answers->takeFirst();
        if (command == "ATH")
            return "OK";
        return "ERROR";
    };
}

TEST(DialerModem, PlacesTheCallAndHangsUp)
{
    FakeModem fake;
    ASSERT_TRUE(fake.Valid());
    fake.Reply = Script({"OK"});
    TAtModem modem;
    modem.SetPortName(fake.SlavePath());
    modem.SetTimeouts(FastTimeouts());
    CallRecord call(modem);

    // Text from a card: separators go, and nothing after the number can become a command.
    ASSERT_TRUE(modem.Dial(QStringLiteral("+49 (221) 555-12;\rATZ&F")));
    EXPECT_TRUE(call.Statuses.isEmpty()) << "signals only come from the event loop";
    EXPECT_FALSE(modem.Dial(QStringLiteral("123"))) << "one call at a time";
    ASSERT_TRUE(call.WaitUntil([&] { return call.Placed > 0; }));
    EXPECT_EQ(modem.State(), TDialState::Connected);
    // Exactly two commands: the CR and ATZ&F in the number never reached the modem as a line of
    // their own, and the dial string ends in ';'.
    EXPECT_EQ(fake.Commands(), (QList<QByteArray>{"AT", "ATDT+4922155512;"}));

    modem.HangUp();
    ASSERT_TRUE(call.WaitFinished());
    EXPECT_EQ(*call.Result, TDialResult::Connected);
    EXPECT_EQ(fake.Commands().last(), QByteArray("ATH"));
    // One PortClosed, and ClosedBeforeFinished false: the port closing is reported only after
    // Finished.
    EXPECT_EQ(call.PortClosed, 1);
    EXPECT_FALSE(call.ClosedBeforeFinished);
    EXPECT_FALSE(modem.Busy());
    // The status counts attempts against the default maximum, which these expectations take to be
    // 3.
    EXPECT_TRUE(call.Statuses.contains(QStringLiteral("Dialing +4922155512 (attempt 1 of 3)...")));

    // The port is free again for the next call.
    CallRecord second(modem);
    // A fresh CallRecord starts new counters; CONNECT 9600 also counts as a placed call, like a
    // plain OK.
    fake.Reply = Script({"CONNECT 9600"});
    ASSERT_TRUE(modem.Dial(QStringLiteral("0")));
    ASSERT_TRUE(second.WaitUntil([&] { return second.Placed > 0; }));
    modem.HangUp();
    ASSERT_TRUE(second.WaitFinished());
    EXPECT_EQ(*second.Result, TDialResult::Connected);
}

TEST(DialerModem, OutcomesAndAttempts)
{
    // Each row gives the answer to AT, the answers to successive dials and the attempt limit, then
    // the expected result, dial count, whether ATH must follow and the CallPlaced count. E.g.
    // "busy, then through": BUSY, NO ANSWER, OK over three attempts gives Connected after three
    // dials, one CallPlaced and an ATH.
    const struct
    {
        const char *name;
        QByteArray atAnswer;
        QList<QByteArray> dialAnswers;
        int maxAttempts;
        TDialResult result;
        int dials;
        bool hungUp;
        int placed;
    } cases[] = {
        {"busy twice", "OK", {"BUSY", "BUSY"}, 2, TDialResult::Busy, 2, false, 0},
        {"no carrier", "OK", {"NO CARRIER"}, 1, TDialResult::NoCarrier, 1, false, 0},
        {"no dial tone", "OK", {"NO DIALTONE", "NO DIAL TONE"}, 2, TDialResult::NoDialTone, 2, false, 0},
        {"no answer", "OK", {"NO ANSWER", "NO ANSWER", "NO ANSWER"}, 3, TDialResult::NoAnswer, 3, false, 0},
        {"busy, then through", "OK", {"BUSY", "NO ANSWER", "OK"}, 3, TDialResult::Connected, 3, true, 1},
        {"error on dial", "OK", {"ERROR"}, 3, TDialResult::ModemError, 1, true, 0},
        {"error on init", "ERROR", {}, 3, TDialResult::ModemError, 0, false, 0},
        {"silent modem", "", {}, 3, TDialResult::Timeout, 0, false, 0},
        {"silent dial", "OK", {""}, 3, TDialResult::Timeout, 1, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem fake;
        ASSERT_TRUE(fake.Valid());
        fake.Reply = Script(c.dialAnswers, c.atAnswer);
        TAtModem modem;
        modem.SetPortName(fake.SlavePath());
        modem.SetTimeouts(FastTimeouts());
        modem.SetMaxAttempts(c.maxAttempts);
        CallRecord call(modem);
        // Hanging up as soon as the call is placed lets the connected cases finish too.
        QObject::connect(&modem, &TAtModem::CallPlaced, &modem, &TAtModem::HangUp);
        ASSERT_TRUE(modem.Dial(QStringLiteral("5551234")));
        ASSERT_TRUE(call.WaitFinished());
        EXPECT_EQ(*call.Result, c.result);
        EXPECT_EQ(call.Placed, c.placed);
        EXPECT_EQ(call.PortClosed, 1);
        if (c.hungUp) {
            // Waited for, since the fake records ATH only when its notifier runs in the event
            // loop.
            EXPECT_TRUE(fake.WaitForCommand("ATH"));
        }
        // The dial count shows which results are retried: BUSY, NO ANSWER and NO DIALTONE use up
        // attempts, ERROR stops after one dial, and a failed AT never dials.
        EXPECT_EQ(fake.Commands().count("ATDT5551234;"), c.dials);
        EXPECT_EQ(modem.StatusText(), TAtModem::ResultText(c.result));
    }
}

// With Echo each command comes back before its answer; an echoed line must not be taken as the
// answer, so BUSY then OK still means attempt 2 connects.
TEST(DialerModem, EchoedCommandsAreNoAnswers)
{
    FakeModem fake;
    ASSERT_TRUE(fake.Valid());
    fake.Echo = true;
    fake.Reply = Script({"BUSY", "OK"});
    TAtModem modem;
    modem.SetPortName(fake.SlavePath());
    modem.SetTimeouts(FastTimeouts());
    CallRecord call(modem);
    ASSERT_TRUE(modem.Dial(QStringLiteral("12")));
    ASSERT_TRUE(call.WaitUntil([&] { return call.Placed > 0; }));
    EXPECT_EQ(modem.Attempt(), 2);
}

TEST(DialerModem, HangingUpStopsDialingAtAnyPoint)
{
    // While the modem is still dialing.
    {
        FakeModem fake;
        ASSERT_TRUE(fake.Valid());
        fake.Reply = Script({""});
        TAtModem modem;
        modem.SetPortName(fake.SlavePath());
        TModemTimeouts slow = FastTimeouts();
        // Long enough that only HangUp can end the call within the test's waits.
        slow.DialMs = 60000;
        modem.SetTimeouts(slow);
        CallRecord call(modem);
        ASSERT_TRUE(modem.Dial(QStringLiteral("12")));
        ASSERT_TRUE(fake.WaitForCommand("ATDT12;"));
        modem.HangUp();
        ASSERT_TRUE(call.WaitFinished());
        EXPECT_EQ(*call.Result, TDialResult::Cancelled);
        EXPECT_EQ(fake.Commands().last(), QByteArray("ATH"));
    }
    // While waiting to dial again.
    {
        FakeModem fake;
        ASSERT_TRUE(fake.Valid());
        fake.Reply = Script({"BUSY", "OK"});
        TAtModem modem;
        modem.SetPortName(fake.SlavePath());
        TModemTimeouts slow = FastTimeouts();
        // A 60 s pause keeps the modem in WaitingToRedial while the test hangs up; the status text
        // shows that same delay.
        slow.RedialDelayMs = 60000;
        modem.SetTimeouts(slow);
        CallRecord call(modem);
        ASSERT_TRUE(modem.Dial(QStringLiteral("12")));
        ASSERT_TRUE(call.WaitUntil([&] { return modem.State() == TDialState::WaitingToRedial; }));
        EXPECT_TRUE(
            modem.StatusText().startsWith(QStringLiteral("The line is busy. Redialing in 60 seconds")));
        modem.HangUp();
        ASSERT_TRUE(call.WaitFinished());
        EXPECT_EQ(*call.Result, TDialResult::Cancelled);
        // Only one dial was sent: the pending redial is dropped on hang-up.
        EXPECT_EQ(fake.Commands().count("ATDT12;"), 1);
    }
    // Before the port was even opened.
    {
        TAtModem modem;
        modem.SetPortName(QStringLiteral("/nonexistent/tty"));
        CallRecord call(modem);
        ASSERT_TRUE(modem.Dial(QStringLiteral("12")));
        modem.HangUp();
        ASSERT_TRUE(call.WaitFinished());
        EXPECT_EQ(*call.Result, TDialResult::Cancelled);
        // The port was never opened, so no PortClosed follows the cancel.
        EXPECT_EQ(call.PortClosed, 0);
        // One more round of events before Busy is checked, as the modem may settle its state from
        // the event loop.
        QCoreApplication::processEvents();
        EXPECT_FALSE(modem.Busy());
    }
}

TEST(DialerModem, PortFailuresAreReported)
{
    TAtModem modem;
    modem.SetPortName(QStringLiteral("/nonexistent/ttyACM9"));
    CallRecord call(modem);
    // A dial string with no digits is refused at once, without touching the port.
    EXPECT_FALSE(modem.Dial(QStringLiteral("call me")));
    ASSERT_TRUE(modem.Dial(QStringLiteral("12")));
    ASSERT_TRUE(call.WaitFinished());
    EXPECT_EQ(*call.Result, TDialResult::PortError);
    EXPECT_EQ(call.PortClosed, 0);
    EXPECT_TRUE(modem.StatusText().startsWith(QStringLiteral("Cannot open /nonexistent/ttyACM9")));

    // The modem goes away in the middle of dialing.
    FakeModem fake;
    ASSERT_TRUE(fake.Valid());
    fake.Reply = Script({""});
    TAtModem unplugged;
    unplugged.SetPortName(fake.SlavePath());
    TModemTimeouts slow = FastTimeouts();
    slow.DialMs = 3000;
    unplugged.SetTimeouts(slow);
    CallRecord lost(unplugged);
    ASSERT_TRUE(unplugged.Dial(QStringLiteral("12")));
    ASSERT_TRUE(fake.WaitForCommand("ATDT12;"));
    // Closing the master mid-dial must be noticed as a lost port, giving PortError rather than
    // Timeout.
    fake.Unplug();
    ASSERT_TRUE(lost.WaitFinished());
    EXPECT_EQ(*lost.Result, TDialResult::PortError);
    EXPECT_FALSE(unplugged.Busy());
}

TEST(DialerModem, AttemptsStayInRange)
{
    TAtModem modem;
    // Out-of-range limits are clamped into 1..1000.
    modem.SetMaxAttempts(0);
    EXPECT_EQ(modem.MaxAttempts(), 1);
    modem.SetMaxAttempts(5000);
    EXPECT_EQ(modem.MaxAttempts(), 1000);
}

} // namespace
