/*
 * Places a call either through the desktop's "tel:" handler or through the owned TAtModem, picking
 * the modem's serial port from the lister's devices and the modem setting, asking the optional
 * chooser when a new device must be picked. Dial runs its checks in a fixed order and only a modem
 * call that starts opens a TCallProgressWindow, which fWindow tracks through a QPointer.
 */
#include "platform/system/PhoneDialer.h"

#include "platform/system/AtModem.h"
#include "platform/system/CallProgressWindow.h"

TPhoneDialer::TPhoneDialer(QObject *parent)
    : QObject(parent)
    , fModem(new TAtModem(this))
    , fLister(&ListModemDevices)
{
    connect(fModem, &TAtModem::PortClosed, this, &TPhoneDialer::PortClosed);
}

TPhoneDialer::~TPhoneDialer()
{
    // The QPointer is null once a closed window has deleted itself (WA_DeleteOnClose), so this
    // deletes only a window still open.
    delete fWindow.data();
}

void TPhoneDialer::SetMaxAttempts(int attempts)
{
    fModem->SetMaxAttempts(attempts);
}

TPhoneDialer::TOutcome TPhoneDialer::Dial(const QString &dialString, bool useHandler, QString &modemSetting,
                                          QWidget *progressParent)
{
    if (TAtModem::DialableNumber(dialString).isEmpty())
        return TOutcome::NothingToDial;
    if (useHandler)
        return DialWithPhoneHandler(dialString) ? TOutcome::HandedToHandler : TOutcome::NoHandler;
    if (fModem->Busy())
        return TOutcome::Busy;
    const QList<TModemDevice> devices = fLister();
    // A missing chooser, a cancelled choice and an empty chosen name all leave fSelectedDevice as
    // it was and turn the setting into DefaultModemName.
    if (NeedsDeviceChoice(modemSetting, fSelectedDevice)) {
        QString chosen;
        if (fChooser && fChooser(devices, modemSetting, &chosen) && !chosen.isEmpty()) {
            fSelectedDevice = chosen;
            modemSetting = chosen;
        } else {
            modemSetting = QString::fromUtf16(DefaultModemName);
        }
    }
    const QString port = ResolveModemDevice(modemSetting, devices);
    if (port.isEmpty())
        return TOutcome::NoDevice;
    fModem->SetPortName(port);
    // The port is already set when this fails; nothing is shown and the outcome is NothingToDial.
    if (!fModem->Dial(dialString))
        return TOutcome::NothingToDial;
    // A window left open from an earlier call is replaced, so at most one progress window exists.
    delete fWindow.data();
    fWindow = new TCallProgressWindow(fModem, progressParent);
    fWindow->setAttribute(Qt::WA_DeleteOnClose);
    fWindow->show();
    return TOutcome::ModemDialing;
}
