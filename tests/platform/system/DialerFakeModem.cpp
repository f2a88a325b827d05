/*
 * Emulates a modem on the master side of a pseudo-terminal. The constructor opens and unlocks the
 * master, records the slave's path and keeps one slave descriptor open, then has a socket notifier
 * call ReadMaster whenever the master is readable. ReadMaster cuts incoming bytes into CR-ended
 * commands, records them and writes back the echo and the Reply answer. WaitForCommand spins the
 * event loop until a command appears in that record, and Unplug closes both descriptors so Valid
 * turns false.
 */
#include "DialerFakeModem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

FakeModem::FakeModem()
{
    fMaster = posix_openpt(O_RDWR | O_NOCTTY);
    // On any failure fMaster ends as -1, which Valid() reports, and no notifier is created.
    if (fMaster < 0)
        return;
    if (grantpt(fMaster) != 0 || unlockpt(fMaster) != 0) {
        ::close(fMaster);
        fMaster = -1;
        return;
    }
    fSlavePath = QString::fromLocal8Bit(ptsname(fMaster));
    // Holding the slave open keeps the master from seeing a hang-up between calls.
    fSlaveKeeper = ::open(ptsname(fMaster), O_RDWR | O_NOCTTY);
    // Non-blocking, so a read after a spurious notification returns at once instead of stalling
    // the event loop.
    fcntl(fMaster, F_SETFL, fcntl(fMaster, F_GETFL) | O_NONBLOCK);
    fNotifier = new QSocketNotifier(fMaster, QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, &FakeModem::ReadMaster);
}

FakeModem::~FakeModem()
{
    Unplug();
}

void FakeModem::Unplug()
{
    // Every handle is reset after closing, so Unplug can run twice, first from a test and again
    // from the destructor.
    delete fNotifier;
    fNotifier = nullptr;
    if (fSlaveKeeper >= 0)
        ::close(fSlaveKeeper);
    if (fMaster >= 0)
        ::close(fMaster);
    fSlaveKeeper = -1;
    fMaster = -1;
}

bool FakeModem::WaitForCommand(const QByteArray &command, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!fCommands.contains(command)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void FakeModem::ReadMaster()
{
    char bytes[256];
    const ssize_t got = ::read(fMaster, bytes, sizeof bytes);
    if (got <= 0)
        return;
    fBuffer.append(bytes, got);
    // Only complete lines are taken; a partial command waits in fBuffer for its CR, e.g. "AT" and
    // "\r" arriving in two reads give one command "AT".
    for (qsizetype end = fBuffer.indexOf('\r'); end >= 0; end = fBuffer.indexOf('\r')) {
        const QByteArray command = fBuffer.left(end).trimmed();
        fBuffer.remove(0, end + 1);
        if (command.isEmpty())
            continue;
        fCommands << command;
        QByteArray out;
        if (Echo)
            out += command + "\r\n";
        const QByteArray answer = Reply ? Reply(command) : QByteArray();
        if (!answer.isEmpty())
            out += "\r\n" + answer + "\r\n";
        // A short write stops the loop; any lines still in fBuffer are left for the next read.
        if (!out.isEmpty() && ::write(fMaster, out.constData(), size_t(out.size())) != out.size())
            return;
    }
}
