#pragma once

#include "platform/system/Dialer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TAtModem;
class TCallProgressWindow;

// What the main window needs to place a call: the choice between the desktop's phone handler and
// the modem, the modem's device choice once per run, and the "Call Progress" window.
class TPhoneDialer : public QObject
{
    Q_OBJECT

public:
    enum class TOutcome {
        ModemDialing,    // the modem call runs; PortClosed follows when it is over
        HandedToHandler, // the desktop's "tel:" handler took the number
        NoHandler,       // no "tel:" handler took it (nothing else happens)
        NoDevice,        // no serial port to dial through
        Busy,            // a modem call is already under way
        NothingToDial,   // the text holds no dialable character
    };

    // Asked to choose a modem among devices (current: the setting); true with *chosen when the
    // user confirmed.
    using TDeviceChooser =
        std::function<bool(const QList<TModemDevice> &devices, const QString &current, QString *chosen)>;

    explicit TPhoneDialer(QObject *parent = nullptr);
    ~TPhoneDialer() override;

    TAtModem *Modem() const { return fModem; }
    // The device chosen in this run; empty before the first choice.
    QString SelectedDevice() const { return fSelectedDevice; }
    void SetSelectedDevice(const QString &device) { fSelectedDevice = device; }
    void SetMaxAttempts(int attempts);
    void SetDeviceChooser(TDeviceChooser chooser) { fChooser = std::move(chooser); }
    // Where the devices come from; ListModemDevices unless replaced (tests).
    void SetDeviceLister(std::function<QList<TModemDevice>()> lister) { fLister = std::move(lister); }

    // Dials a text made by MakeDialString. With useHandler the desktop's "tel:" handler gets it and
    // nothing more happens. Otherwise, when modemSetting names a device other than the one chosen
    // in this run, the chooser is asked first: confirmed, the setting and the selected device
    // become the chosen one; cancelled, the setting becomes "Default" (the caller stores it). Then
    // the modem dials and the progress window is shown over progressParent.
    TOutcome Dial(const QString &dialString, bool useHandler, QString &modemSetting, QWidget *progressParent);

    // The progress window of the current or last modem call, if any.
    TCallProgressWindow *ProgressWindow() const { return fWindow; }

signals:
    // A modem call ended and its port was closed.
    void PortClosed();

private:
    TAtModem *fModem;
    QPointer<TCallProgressWindow> fWindow;
    QString fSelectedDevice;
    TDeviceChooser fChooser;
    std::function<QList<TModemDevice>()> fLister;
};
