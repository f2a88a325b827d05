/*
 * Lists the machine's serial ports as modem candidates, picks the port a modem setting stands for,
 * and dials through the desktop instead. DialWithPhoneHandler goes through TelUrl, which keeps
 * only what TAtModem::DialableNumber keeps, and then through OpenWithDesktop.
 */
#include "platform/system/Dialer.h"

#include "platform/system/AtModem.h"
#include "platform/system/DesktopOpener.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace {

// Sort key: 0 when the path contains "ttyACM", 1 for "ttyUSB", 2 otherwise, so "/dev/ttyUSB0"
// sorts before "/dev/ttyS0".
int DeviceGroup(const QString &name)
{
    if (name.contains(QLatin1String("ttyACM")))
        return 0;
    if (name.contains(QLatin1String("ttyUSB")))
        return 1;
    return 2;
}

} // namespace

QList<TModemDevice> ListModemDevices()
{
    QList<TModemDevice> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString name = info.systemLocation().isEmpty() ? info.portName() : info.systemLocation();
        QString description = info.description();
        // The manufacturer is added only when the description does not already name it: "USB
        // Serial" from maker "M" becomes "USB Serial (M)".
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
            description = description.isEmpty()
                              ? info.manufacturer()
                              : description + QStringLiteral(" (") + info.manufacturer() + QLatin1Char(')');
        devices.append({name, description});
    }
    std::stable_sort(devices.begin(), devices.end(), [](const TModemDevice &a, const TModemDevice &b) {
        const int ga = DeviceGroup(a.Name);
        const int gb = DeviceGroup(b.Name);
        return ga != gb ? ga < gb : a.Name < b.Name;
    });
    return devices;
}

QString ResolveModemDevice(const QString &setting, const QList<TModemDevice> &devices)
{
    // Any other non-empty setting is returned as it is, even when no listed port has that name.
    if (!setting.isEmpty() && setting != QString::fromUtf16(DefaultModemName))
        return setting;
    return devices.isEmpty() ? QString() : devices.first().Name;
}

bool NeedsDeviceChoice(const QString &setting, const QString &selected)
{
    // "Default" never needs a choice; any other setting needs one until selected equals it.
    return setting != QString::fromUtf16(DefaultModemName) && setting != selected;
}

QUrl TelUrl(const QString &dialString)
{
    const QString number = TAtModem::DialableNumber(dialString);
    if (number.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number);
    return url;
}

bool DialWithPhoneHandler(const QString &dialString)
{
    // An empty link from TelUrl is refused before any opener is started.
    const QUrl url = TelUrl(dialString);
    return url.isValid() && !url.isEmpty() &&
           OpenWithDesktop(url, QStringLiteral("No program for phone calls (tel: links) could dial %1."));
}
