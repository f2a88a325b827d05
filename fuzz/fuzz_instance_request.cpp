// The instance channel's listening side: what another instance (or anything else that can reach the
// socket) sends is answered through a real local socket, as a running window would answer it.
#include "fuzz/FuzzSupport.h"
#include "platform/system/InstanceChannel.h"

#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The file this instance pretends to show; requests naming it get "yes".
const QString &Showing()
{
    static const QString path = QStringLiteral("/tmp/qor fuzz/card file \u00e9.qorx");
    return path;
}

InstanceChannel &Channel()
{
    static QTemporaryDir folder;
    static InstanceChannel channel(folder.filePath(QStringLiteral("instances")), [] { return Showing(); });
    if (!channel.IsListening() && !channel.Listen())
        std::abort();
    return channel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InstanceChannel &channel = Channel();
    QLocalSocket asker;
    asker.connectToServer(channel.ServerPath());
    if (!asker.waitForConnected(1000))
        std::abort();
    asker.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    // A line was sent: it must be answered, and with one of the two answers only. Without one the
    // listener waits for the rest (or drops an overlong one), so a few turns of the loop show enough.
    const qsizetype newline = qorfuzz::Bytes(data, size).indexOf('\n');
    const bool mustAnswer = newline >= 0 && newline < 64 * 1024;
    const int rounds = mustAnswer ? 1000 : 8;
    // One thread plays both ends: turn the event loop until the listener answered or gave up.
    QByteArray answer;
    for (int round = 0; round < rounds && asker.state() == QLocalSocket::ConnectedState; ++round) {
        asker.flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        answer += asker.readAll();
        if (answer.endsWith('\n'))
            break;
    }
    answer += asker.readAll();
    if (!answer.isEmpty() && answer != "yes\n" && answer != "no\n")
        std::abort();
    if (mustAnswer && answer.isEmpty())
        std::abort();
    // "yes" for the file shown, named exactly, and for nothing else.
    if (mustAnswer) {
        const QByteArray line = qorfuzz::Bytes(data, size).left(newline).trimmed();
        const bool asksForShown = line == "raise-if-showing " + Showing().toUtf8();
        if ((answer == "yes\n") != asksForShown)
            std::abort();
    }
    asker.abort();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
