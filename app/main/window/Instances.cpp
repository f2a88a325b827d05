#include "app/main/window/Tf_Main.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/InstanceChannel.h"

#include <QCoreApplication>
#include <QTimer>

// Handing a file over to the running instance that already shows it. Instances recognise a file by its
// canonical path, so a link or another spelling of the same path finds it too.

bool Tf_Main::CheckAlreadyOpened(const QString &fName)
{
    const QString canonical = InstanceChannel::CanonicalName(fName);
    if (canonical.isEmpty())
        return false;
    // This instance's own file is opened again (reloaded) here.
    if (canonical == InstanceChannel::CanonicalName(fCurrentFileName))
        return false;
    const QString except = fInstances ? fInstances->ServerPath() : QString();
    if (!InstanceChannel::AskToRaise(InstanceChannel::DefaultFolder(), canonical, except))
        return false;
    EndInstance();
    return true;
}

void Tf_Main::EndInstance()
{
    // The other instance came to the front; this one ends without the closing questions and without writing
    // its settings, which would overwrite the other instance's.
    fEnding = true;
    if (timer_AutoSave)
        timer_AutoSave->stop();
    ReleaseCardFileLock();
    delete fInstances;
    fInstances = nullptr;
    hide();
    // Also when the event loop has not started yet (a file named on the command line).
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
