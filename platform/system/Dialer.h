#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The two ways a number is dialed: a modem on a serial port (TAtModem) or the desktop's handler
// of "tel:" links (a softphone or a phone linked to the desktop), the alternative dialer.

// The modem setting that leaves the choice of port to the dialer.
inline constexpr char16_t DefaultModemName[] = u"Default";

// A serial port offered as a modem.
struct TModemDevice
{
    QString Name;        // the device path, also what the settings store ("/dev/ttyACM0")
    QString Description; // what the system says about it; may be empty
};

// The serial ports of the machine, likely modems first (USB modems "ttyACM", USB serial adapters
// "ttyUSB"), then the others, each group in name order.
QList<TModemDevice> ListModemDevices();

// The port a modem setting stands for: the setting itself, or for "Default" (or an empty setting)
// the first of devices; empty when there is none.
QString ResolveModemDevice(const QString &setting, const QList<TModemDevice> &devices);

// Whether the user has to choose the device before dialing: a specific modem is set and it is not
// the one chosen during this run (selected is empty before the first choice).
bool NeedsDeviceChoice(const QString &setting, const QString &selected);

// The "tel:" link for a text to dial: only dialable characters are kept; empty when none is left.
QUrl TelUrl(const QString &dialString);

// Hands the number to the desktop's "tel:" handler. False when nothing was dialable or no handler
// took it; callers may ignore that, as nothing else can be done about it.
bool DialWithPhoneHandler(const QString &dialString);
