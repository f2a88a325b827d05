/*
 * Checks the parts that place a phone call from a dial string: TelUrl and DialWithPhoneHandler for
 * the desktop's tel: handler, ResolveModemDevice, NeedsDeviceChoice and ListModemDevices for
 * picking a serial port, TCallProgressWindow following a TAtModem call, and TPhoneDialer tying
 * them together. Modem calls go to a FakeModem and tel: URLs to a UrlCatcher registered with
 * QDesktopServices, so no real phone or handler is involved. The last test runs one dialer through
 * successive calls with a lambda device lister and chooser to check when the user is asked and how
 * the setting changes.
 */
#include "platform/system/Dialer.h"

#include "DialerFakeModem.h"
#include "platform/system/AtModem.h"
#include "platform/system/CallProgressWindow.h"
#include "platform/system/PhoneDialer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(Dialer, PhoneHandlerGetsOnlyDialableCharacters)
{
    // Only digits, '+', ',', '*' and '#' survive, '#' being %23 in the fully encoded URL; nothing
    // dialable gives an empty URL. E.g. "12?x=y&a=b#frag" keeps 1, 2 and the first '#', giving
    // tel:12%23.
    const struct
    {
        QString dialString;
        QString url;
    } cases[] = {
        {QStringLiteral("+49 (221) 555-12"), QStringLiteral("tel:+4922155512")},
        {QStringLiteral("0,*31#123"), QStringLiteral("tel:0,*31%23123")},
        {QStringLiteral("12?x=y&a=b#frag"), QStringLiteral("tel:12%23")},
        {QStringLiteral("no digits"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TelUrl(c.dialString).toString(QUrl::FullyEncoded), c.url) << c.dialString.toStdString();

    UrlCatcher catcher;
    // Registered by slot name and removed again before the checks, so later tests do not reach the
    // catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &catcher, "Open");
    EXPECT_TRUE(DialWithPhoneHandler(QStringLiteral("0221 / 555 66")));
    // Nothing dialable: refused, and the catcher gets no URL, which is why exactly one arrives.
    EXPECT_FALSE(DialWithPhoneHandler(QStringLiteral("---")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls.first().toString(), QStringLiteral("tel:022155566"));
}

TEST(Dialer, ModemSettingChoosesTheDevice)
{
    const QList<TModemDevice> devices{{QStringLiteral("/dev/ttyACM0"), QString()},
                                      {QStringLiteral("/dev/ttyS0"), QString()}};
    // "Default" or an empty setting picks the first listed device, with no devices the result is
    // empty, and a named device is used as given.
    EXPECT_EQ(ResolveModemDevice(QStringLiteral("Default"), devices), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(ResolveModemDevice(QString(), devices), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(ResolveModemDevice(QStringLiteral("Default"), {}), QString());
    EXPECT_EQ(ResolveModemDevice(QStringLiteral("/dev/ttyS0"), devices), QStringLiteral("/dev/ttyS0"));

    // Default never asks; a specific device asks until that same device has been chosen in this
    // run, and asks again if another one was.
    EXPECT_FALSE(NeedsDeviceChoice(QStringLiteral("Default"), QString()));
    EXPECT_TRUE(NeedsDeviceChoice(QStringLiteral("/dev/ttyS0"), QString())) << "first call of a run";
    EXPECT_FALSE(NeedsDeviceChoice(QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0")));
    EXPECT_TRUE(NeedsDeviceChoice(QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyACM0")));

    // Whatever the machine has, the list is well-formed and likely modems come first.
    const QList<TModemDevice> listed = ListModemDevices();
    // seenOther flips at the first name that is not modem-like; a ttyACM or ttyUSB name after that
    // would break the ordering.
    bool seenOther = false;
    for (const TModemDevice &device : listed) {
        EXPECT_FALSE(device.Name.isEmpty());
        const bool modemLike =
            device.Name.contains(QLatin1String("ttyACM")) || device.Name.contains(QLatin1String("ttyUSB"));
        EXPECT_FALSE(modemLike && seenOther) << device.Name.toStdString();
        seenOther = seenOther || !modemLike;
    }
}

TEST(Dialer, CallProgressWindowFollowsTheCall)
{
    // answersDial false leaves the dial unanswered so the button still reads Cancel when clicked;
    // true lets the call be placed and the button become Hang Up.
    const struct
    {
        const char *name;
        bool answersDial;
        QString buttonDuringCall;
        QString finalStatus;
    } cases[] = {
        {"placed, then hung up", true, QStringLiteral("Hang Up"), QStringLiteral("Call ended.")},
        {"cancelled while dialing", false, QStringLiteral("Cancel"), QStringLiteral("Call cancelled.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem fake;
        ASSERT_TRUE(fake.Valid());
        const bool answersDial = c.answersDial;
        fake.Reply = [answersDial](const QByteArray &command) -> QByteArray {
            return command.startsWith("ATDT") && !answersDial ? QByteArray() : "OK";
        };
        TAtModem modem;
        modem.SetPortName(fake.SlavePath());
        TCallProgressWindow window(&modem);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Call Progress"));
        ASSERT_TRUE(modem.Dial(QStringLiteral("42")));
        window.show();
        EXPECT_EQ(window.Button()->text(), QStringLiteral("Cancel"));
        ASSERT_TRUE(fake.WaitForCommand("ATDT42;"));
        // Up to 100 rounds of 20 ms for the button text to change; the check below reports a miss.
        for (int i = 0; i < 100 && window.Button()->text() != c.buttonDuringCall; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(window.Button()->text(), c.buttonDuringCall);

        // Whether it hangs up or cancels, the click must send ATH; afterwards the button becomes
        // Close and a second click hides the window.
        window.Button()->click();
        ASSERT_TRUE(fake.WaitForCommand("ATH"));
        for (int i = 0; i < 100 && modem.Busy(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(modem.Busy());
        EXPECT_EQ(window.Button()->text(), QStringLiteral("Close"));
        EXPECT_EQ(window.StatusText(), c.finalStatus);
        window.Button()->click();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(Dialer, PhoneDialerAsksForTheDeviceOncePerRun)
{
    FakeModem fake;
    ASSERT_TRUE(fake.Valid());
    fake.Reply = [](const QByteArray &) -> QByteArray { return "OK"; };
    TPhoneDialer dialer;
    QList<TModemDevice> devices{{fake.SlavePath(), QStringLiteral("fake")}};
    dialer.SetDeviceLister([&] { return devices; });
    int asked = 0;
    bool confirm = false;
    // Always offers back the first device listed; confirm decides whether the user accepted it.
    dialer.SetDeviceChooser([&](const QList<TModemDevice> &offered, const QString &, QString *chosen) {
        ++asked;
        *chosen = offered.value(0).Name;
        return confirm;
    });
    int portClosed = 0;
    QObject::connect(&dialer, &TPhoneDialer::PortClosed, [&] { ++portClosed; });
    // Waits for Connected, hangs up, then waits for the modem to go idle, each wait up to 200
    // rounds of 20 ms.
    const auto finishCall = [&] {
        for (int i = 0; i < 200 && dialer.Modem()->State() != TDialState::Connected; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        dialer.Modem()->HangUp();
        for (int i = 0; i < 200 && dialer.Modem()->Busy(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // A specific modem set by an earlier run: asked; cancelled turns the setting back to "Default"
    // and the call still goes ahead.
    QString setting = QStringLiteral("/dev/ttyS7");
    EXPECT_EQ(dialer.Dial(QStringLiteral("0-555"), false, setting, nullptr),
              TPhoneDialer::TOutcome::ModemDialing);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(setting, QStringLiteral("Default"));
    ASSERT_NE(dialer.ProgressWindow(), nullptr);
    EXPECT_TRUE(dialer.ProgressWindow()->isVisible());
    // A second Dial while the first call runs is refused as Busy, without asking.
    EXPECT_EQ(dialer.Dial(QStringLiteral("1"), false, setting, nullptr), TPhoneDialer::TOutcome::Busy);
    finishCall();
    // One PortClosed per finished call: 1 now, 3 after the two calls below.
    EXPECT_EQ(portClosed, 1);
    EXPECT_TRUE(fake.Commands().contains("ATDT0555;"));

    // Confirmed: the choice is kept for the run and not asked again.
    setting = QStringLiteral("/dev/ttyS7");
    confirm = true;
    EXPECT_EQ(dialer.Dial(QStringLiteral("12"), false, setting, nullptr),
              TPhoneDialer::TOutcome::ModemDialing);
    // Confirming writes the chosen device back into the setting and keeps it as SelectedDevice.
    EXPECT_EQ(setting, fake.SlavePath());
    EXPECT_EQ(dialer.SelectedDevice(), fake.SlavePath());
    finishCall();
    EXPECT_EQ(dialer.Dial(QStringLiteral("13"), false, setting, nullptr),
              TPhoneDialer::TOutcome::ModemDialing);
    // Still 2: the setting now equals the selected device, so this call did not ask.
    EXPECT_EQ(asked, 2);
    finishCall();
    EXPECT_EQ(portClosed, 3);

    // Nothing dialable is reported without asking or dialing.
    EXPECT_EQ(dialer.Dial(QStringLiteral("---"), false, setting, nullptr),
              TPhoneDialer::TOutcome::NothingToDial);
    devices.clear();
    setting = QStringLiteral("Default");
    // With Default and an empty device list there is nothing to resolve to.
    EXPECT_EQ(dialer.Dial(QStringLiteral("12"), false, setting, nullptr), TPhoneDialer::TOutcome::NoDevice);

    // The phone handler: no device choice, no modem.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &catcher, "Open");
    setting = QStringLiteral("/dev/ttyS7");
    EXPECT_EQ(dialer.Dial(QStringLiteral("0221 55"), true, setting, nullptr),
              TPhoneDialer::TOutcome::HandedToHandler);
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    EXPECT_EQ(setting, QStringLiteral("/dev/ttyS7"));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls.first().toString(), QStringLiteral("tel:022155"));
}

} // namespace
