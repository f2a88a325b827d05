#include "platform/system/InstanceChannel.h"

#include "platform/system/QORpaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kRequest[] = "raise-if-showing ";
constexpr qint64 kMaxLine = 64 * 1024;

bool MakePrivateFolder(const QString &folder, QString *error)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not a folder of this user").arg(folder);
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot protect %1").arg(folder);
        return false;
    }
    return true;
}

// Socket names begin with the process id; a socket whose process is gone is left over from a crash.
bool ProcessIsGone(const QString &socketName)
{
    bool ok = false;
    const qint64 pid = socketName.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int Remaining(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 60000));
}

// Reads one line (without its line break) within the deadline; empty when none came.
QByteArray ReadLine(QLocalSocket &socket, QDeadlineTimer deadline)
{
    QByteArray line;
    while (!line.endsWith('\n') && line.size() < kMaxLine) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Remaining(deadline)))
            return QByteArray();
        line += socket.readLine(kMaxLine);
    }
    return line.trimmed();
}

} // namespace

InstanceChannel::InstanceChannel(const QString &folder, std::function<QString()> currentFile, QObject *parent)
    : QObject(parent)
    , fFolder(folder)
    , fCurrentFile(std::move(currentFile))
{}

InstanceChannel::~InstanceChannel()
{
    if (fServer)
        fServer->close();
}

QString InstanceChannel::DefaultFolder()
{
    const QString base = GetPrivateTempDir();
    return base.isEmpty() ? QString() : base + QStringLiteral("instances");
}

QString InstanceChannel::CanonicalName(const QString &fileName)
{
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).canonicalFilePath();
}

bool InstanceChannel::Listen()
{
    if (fServer && fServer->isListening())
        return true;
    if (fFolder.isEmpty()) {
        fError = QStringLiteral("no instance folder");
        return false;
    }
    if (!MakePrivateFolder(fFolder, &fError))
        return false;
    // Sockets of instances that crashed are cleared when an instance starts, not only when one is asked.
    const QDir dir(fFolder);
    for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        if (ProcessIsGone(name))
            QLocalServer::removeServer(dir.filePath(name));
    }
    // The process id, and a number for a second window of one process.
    static int counter = 0;
    const QString path = QDir(fFolder).filePath(
        QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter));
    // A socket of our own id can only be left over from a process that is gone.
    QLocalServer::removeServer(path);
    delete fServer;
    fServer = new QLocalServer(this);
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!fServer->listen(path)) {
        fError = fServer->errorString();
        delete fServer;
        fServer = nullptr;
        return false;
    }
    connect(fServer, &QLocalServer::newConnection, this, &InstanceChannel::NewConnection);
    return true;
}

bool InstanceChannel::IsListening() const
{
    return fServer && fServer->isListening();
}

QString InstanceChannel::ServerPath() const
{
    return fServer ? fServer->fullServerName() : QString();
}

void InstanceChannel::NewConnection()
{
    while (QLocalSocket *socket = fServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
        if (socket->bytesAvailable() > 0)
            Answer(socket);
    }
}

void InstanceChannel::Answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxLine).trimmed();
    bool showing = false;
    if (line.startsWith(kRequest)) {
        const QString asked = QString::fromUtf8(line.mid(qstrlen(kRequest)));
        const QString mine = fCurrentFile ? fCurrentFile() : QString();
        showing = !asked.isEmpty() && asked == mine;
    }
    socket->write(showing ? "yes\n" : "no\n");
    socket->flush();
    socket->disconnectFromServer();
    if (showing)
        emit RaiseRequested();
}

bool InstanceChannel::AskToRaise(const QString &folder, const QString &canonicalPath,
                                 const QString &exceptServer, int timeoutMs)
{
    if (folder.isEmpty() || canonicalPath.isEmpty())
        return false;
    const QDir dir(folder);
    const QString except = exceptServer.isEmpty() ? QString() : QFileInfo(exceptServer).fileName();
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    const QByteArray request = QByteArray(kRequest) + canonicalPath.toUtf8() + '\n';
    for (const QString &name : names) {
        if (name == except)
            continue;
        const QString path = dir.filePath(name);
        QLocalSocket socket;
        const QDeadlineTimer deadline(timeoutMs);
        socket.connectToServer(path);
        if (!socket.waitForConnected(Remaining(deadline))) {
            // Refused: nobody listens there any more, even when its process id now belongs to another
            // program.
            if (socket.error() == QLocalSocket::ConnectionRefusedError || ProcessIsGone(name))
                QLocalServer::removeServer(path);
            continue;
        }
        socket.write(request);
        if (!socket.waitForBytesWritten(Remaining(deadline)))
            continue;
        const QByteArray answer = ReadLine(socket, deadline);
        socket.abort();
        if (answer == "yes")
            return true;
    }
    return false;
}
