#include "platform/system/InstanceChannel.h"

#include "platform/system/QORpaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

// The sockets of instances that let a question go unanswered (hung, or stopped with Ctrl+Z): later
// questions pass them by instead of waiting for them again.
QSet<QString> &Unanswering()
{
    static QSet<QString> paths;
    return paths;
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
    // Every instance is asked at once and all answers are awaited together, so hung or stopped
    // instances cost one short wait in all, not one each.
    struct Asked
    {
        QString Path;
        int Fd;
        QByteArray Answer;
    };
    std::vector<Asked> asked;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (name == except || Unanswering().contains(path))
            continue;
        const QByteArray encoded = QFile::encodeName(path);
        sockaddr_un address = {};
        if (static_cast<std::size_t>(encoded.size()) >= sizeof address.sun_path)
            continue;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            // Refused: nobody listens there any more, even when its process id now belongs to another
            // program. A full backlog (EAGAIN) is an instance that stopped taking calls.
            if (errno == ECONNREFUSED || ProcessIsGone(name))
                QLocalServer::removeServer(path);
            else if (errno == EAGAIN)
                Unanswering().insert(path);
            ::close(fd);
            continue;
        }
        if (::send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) !=
            request.size()) {
            ::close(fd);
            continue;
        }
        asked.push_back({path, fd, {}});
    }
    const QDeadlineTimer deadline(timeoutMs);
    bool yes = false;
    while (!asked.empty() && !yes) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            break;
        std::vector<pollfd> polled;
        for (const Asked &a : asked)
            polled.push_back({a.Fd, POLLIN, 0});
        const int ready =
            ::poll(polled.data(), polled.size(), static_cast<int>(std::min<qint64>(remaining, 60000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0)
                continue;
            Asked &a = asked[i];
            char buffer[256];
            const ssize_t n = ::recv(a.Fd, buffer, sizeof buffer, 0);
            if (n > 0)
                a.Answer.append(buffer, n);
            const bool done = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) ||
                              a.Answer.contains('\n') || a.Answer.size() > kMaxLine;
            if (!done)
                continue;
            yes = yes || a.Answer.trimmed() == "yes";
            ::close(a.Fd);
            asked.erase(asked.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Those that have not answered by now are not waited for again by this instance.
    for (const Asked &a : asked) {
        if (!yes)
            Unanswering().insert(a.Path);
        ::close(a.Fd);
    }
    return yes;
}
