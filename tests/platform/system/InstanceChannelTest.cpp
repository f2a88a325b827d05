/*
 * Tests InstanceChannel, through which a starting instance asks the instances already running,
 * each listening on a Unix socket in a shared folder, to come to the front when they show the file
 * it names. The tests check the folder's and socket's permissions, matching by canonical name,
 * skipping the instance's own socket, and clearing sockets left by dead processes. One test starts
 * a real second process, and another checks that listeners that never answer cost one timeout in
 * all and are skipped afterwards. AskToRaise blocks the caller, so when the listening channel is
 * in this process, the ask runs on another thread while the main thread keeps the event loop
 * running.
 */
#include "platform/system/InstanceChannel.h"

#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the asking side in a thread of its own: it waits for the answer, and the answering side needs this
// thread's event loop meanwhile.
bool AskFromThread(const QString &folder, const QString &path, const QString &except = {},
                   int timeoutMs = 5000)
{
    // The thread writes result, and it is read only after wait() has joined that thread.
    bool result = false;
    QThread *thread =
        QThread::create([&] { result = InstanceChannel::AskToRaise(folder, path, except, timeoutMs); });
    thread->start();
    QElapsedTimer timer;
    timer.start();
    // Events are pumped in slices of at most 20 ms. The 10 s bound only ends the pumping; wait()
    // below still blocks until AskToRaise returns.
    while (!thread->isFinished() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread->wait();
    delete thread;
    return result;
}

// Polls condition while pumping events, and returns false once more than ms milliseconds have
// passed without it holding.
bool WaitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

} // namespace

TEST(InstanceChannel, AnInstanceRaisesOnlyForTheFileItShows)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instances"));
    const QString shown = dir.filePath(QStringLiteral("cards.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(shown, "x"));
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("other.qor")), "y"));
    QString current = InstanceChannel::CanonicalName(shown);
    // current is captured by reference, so the test later clears it and expects the channel to
    // stop matching.
    InstanceChannel channel(folder, [&] { return current; });
    ASSERT_TRUE(channel.Listen()) << qPrintable(channel.ErrorString());
    int raised = 0;
    QObject::connect(&channel, &InstanceChannel::RaiseRequested, [&] { ++raised; });

    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Only the permission bits are compared: the folder must have exactly 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the instance folder is the user's alone";
    ASSERT_EQ(::stat(QFile::encodeName(channel.ServerPath()).constData(), &st), 0);
    // No group or other bits may be set on the socket file.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the socket is the user's alone";

    // Another spelling of the same file finds it: instances compare canonical paths.
    const QString link = dir.filePath(QStringLiteral("link.qor"));
    ASSERT_TRUE(QFile::link(shown, link));
    // The ".." path only resolves because Listen has already created the instances folder.
    const QString dotted = dir.filePath(QStringLiteral("instances/../cards.qor"));
    struct Case
    {
        const char *Name;
        QString Asked;
        bool Raises;
    };
    const Case cases[] = {
        {"the file shown", InstanceChannel::CanonicalName(shown), true},
        {"through a link", InstanceChannel::CanonicalName(link), true},
        {"through ..", InstanceChannel::CanonicalName(dotted), true},
        {"another file", InstanceChannel::CanonicalName(dir.filePath(QStringLiteral("other.qor"))), false},
    };
    for (const Case &c : cases) {
        raised = 0;
        EXPECT_EQ(AskFromThread(folder, c.Asked), c.Raises) << c.Name;
        // One more pass delivers anything still queued before raised is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(raised, c.Raises ? 1 : 0) << c.Name;
    }
    // An instance never hands a file to itself, and one that shows nothing (untitled) matches nothing.
    EXPECT_FALSE(AskFromThread(folder, current, channel.ServerPath()));
    current.clear();
    EXPECT_FALSE(AskFromThread(folder, InstanceChannel::CanonicalName(shown)));
    // A file that does not exist has an empty canonical name.
    EXPECT_TRUE(InstanceChannel::CanonicalName(dir.filePath(QStringLiteral("missing.qor"))).isEmpty());
}

TEST(InstanceChannel, LeftoversAndSilentPeersDoNotStopTheSearch)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instances"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A socket file whose process is gone (a crash), and a junk file.
    const auto leaveSocket = [&folder](const char *socketName) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(socketName));
        // Bound and never removed, as a crash leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // sun_path is zeroed beforehand, so the name must leave room for its terminating zero.
        EXPECT_LT(static_cast<std::size_t>(name.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        // bind creates the socket file on disk. Closing without unlinking leaves a file that
        // nothing listens on.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        return path;
    };
    const QString stale = leaveSocket("999999999-1");
    ASSERT_TRUE(QFileInfo::exists(stale));
    ASSERT_TRUE(qortest::WriteFileBytes(QDir(folder).filePath(QStringLiteral("junk")), "x"));
    const QString shown = dir.filePath(QStringLiteral("cards.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(shown, "x"));
    InstanceChannel channel(folder, [&] { return InstanceChannel::CanonicalName(shown); });
    ASSERT_TRUE(channel.Listen());
    // Listen removes leftover socket files from the folder before or while it starts listening.
    EXPECT_FALSE(QFileInfo::exists(stale)) << "a starting instance clears the sockets of crashed ones";
    // A search that asks every instance passes the leftovers and clears the socket of a process gone since.
    const QString later = leaveSocket("999999998-1");
    // The folder itself is shown by no instance, so every socket is tried: the junk file, the new
    // leftover and the live channel.
    EXPECT_FALSE(AskFromThread(folder, InstanceChannel::CanonicalName(dir.path())));
    EXPECT_FALSE(QFileInfo::exists(later));
    // After the leftovers are passed, the live instance is still found.
    EXPECT_TRUE(AskFromThread(folder, InstanceChannel::CanonicalName(shown)));
}

// Two real processes: this test program started again as the listening instance.
TEST(InstanceChannel, AnotherProcessComesToTheFront)
{
    // The same binary, run again with these variables set, acts as the listening instance; without
    // them, the test acts as the asking side.
    if (qEnvironmentVariableIsSet("QOR_INSTANCE_HELPER_FOLDER")) {
        // The helper side: listen, report readiness, and print when asked to raise.
        const QString shown = qEnvironmentVariable("QOR_INSTANCE_HELPER_FILE");
        InstanceChannel channel(qEnvironmentVariable("QOR_INSTANCE_HELPER_FOLDER"),
                                [&] { return InstanceChannel::CanonicalName(shown); });
        ASSERT_TRUE(channel.Listen());
        QObject::connect(&channel, &InstanceChannel::RaiseRequested, [] {
            std::fputs("raised\n", stdout);
            std::fflush(stdout);
            // The helper quits 100 ms after it is raised, or after 20 s if no request ever comes.
            QTimer::singleShot(100, qApp, &QCoreApplication::quit);
        });
        std::fputs("listening\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instances"));
    const QString shown = dir.filePath(QStringLiteral("cards.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(shown, "x"));
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_INSTANCE_HELPER_FOLDER"), folder);
    env.insert(QStringLiteral("QOR_INSTANCE_HELPER_FILE"), shown);
    helper.setProcessEnvironment(env);
    // The filter makes the child run only this test, which takes the helper branch because of the
    // environment.
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=InstanceChannel.AnotherProcessComesToTheFront")});
    ASSERT_TRUE(helper.waitForStarted());
    QByteArray output;
    // Output may arrive in pieces, so it is added up until "listening" shows that the helper's
    // channel is ready.
    ASSERT_TRUE(WaitFor([&] {
        helper.waitForReadyRead(50);
        output += helper.readAllStandardOutput();
        return output.contains("listening");
    })) << output.constData();

    // AskToRaise is called directly here, because the listening side runs in the helper's own
    // event loop.
    EXPECT_FALSE(InstanceChannel::AskToRaise(folder, InstanceChannel::CanonicalName(dir.path())));
    EXPECT_TRUE(InstanceChannel::AskToRaise(folder, InstanceChannel::CanonicalName(shown)));
    ASSERT_TRUE(helper.waitForFinished(10000));
    output += helper.readAllStandardOutput();
    EXPECT_TRUE(output.contains("raised")) << output.constData();
    // Exit code 0 also means that no assertion failed in the helper's branch.
    EXPECT_EQ(helper.exitCode(), 0) << output.constData();
}

// Five instances that never answer (listening, but never taking the call) and one stopped with Ctrl+Z
// cost one wait in all, and are not waited for again; an instance that answers is still found.
TEST(InstanceChannel, HungAndStoppedInstancesCostOneShortWaitAndAreForgotten)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instances"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The socket listens with a backlog of 8 but never accepts, so a connection succeeds and no
    // answer ever comes.
    const auto listenAt = [](const QString &path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(fd, 8), 0);
        return fd;
    };
    std::vector<int> hung;
    for (int i = 0; i < 5; ++i)
        hung.push_back(listenAt(QDir(folder).filePath(
            QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(100 + i))));
    // The forked child listens and then stops itself with SIGSTOP, so its socket stays open while
    // its process neither runs nor answers.
    const pid_t stopped = fork();
    ASSERT_GE(stopped, 0);
    if (stopped == 0) {
        listenAt(QDir(folder).filePath(QStringLiteral("%1-1").arg(getpid())));
        ::raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return once the child has stopped, so its socket exists before any
    // search starts.
    ASSERT_EQ(waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));

    const QString shown = dir.filePath(QStringLiteral("cards.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(shown, "x"));
    InstanceChannel channel(folder, [&] { return InstanceChannel::CanonicalName(shown); });
    ASSERT_TRUE(channel.Listen());

    // The one that answers is found at once.
    QElapsedTimer timer;
    timer.start();
    // With a 300 ms timeout, finishing well under 1000 ms shows that the answering instance was
    // not held up by the silent ones.
    EXPECT_TRUE(AskFromThread(folder, InstanceChannel::CanonicalName(shown), {}, 300));
    EXPECT_LT(timer.elapsed(), 1000);
    // A file nobody shows: one wait of the given length for all six, not one each.
    timer.restart();
    EXPECT_FALSE(AskFromThread(folder, InstanceChannel::CanonicalName(dir.path()), {}, 1500));
    // The whole timeout of 1500 ms is spent once; waiting for the six silent sockets in turn would
    // take 6 × 1500 = 9000 ms.
    EXPECT_GE(timer.elapsed(), 1400);
    EXPECT_LT(timer.elapsed(), 4000) << "waited for each silent instance in turn";
    // They are not waited for again, and the one that answers still does.
    timer.restart();
    EXPECT_FALSE(AskFromThread(folder, InstanceChannel::CanonicalName(dir.path()), {}, 1500));
    // A second search that is quick shows that the sockets which never answered are remembered and
    // skipped.
    EXPECT_LT(timer.elapsed(), 700) << "waited again for instances that never answered";
    EXPECT_TRUE(AskFromThread(folder, InstanceChannel::CanonicalName(shown), {}, 1500));

    for (const int fd : hung)
        ::close(fd);
    ::kill(stopped, SIGKILL);
    waitpid(stopped, &status, 0);
}
