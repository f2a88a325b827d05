#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The real program on the offscreen platform, with folders of its own: settings, data and the temporary
// folder and the runtime folder (and with it the instance folder) all inside dir.
void StartProgram(QProcess &process, const QTemporaryDir &dir, const QString &file)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QOR_CARDFILE_BINARY), {file});
}

QStringList Instances(const QTemporaryDir &dir)
{
    // The session's runtime folder holds the private folder, and in it the instances' sockets.
    QDir folder(dir.filePath(QStringLiteral("runtime/qorCardfile/instances")));
    return folder.entryList(QDir::System | QDir::Files | QDir::Hidden);
}

bool WaitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

// Two real processes: the second, asked to open the file the first one shows, brings the first to the front
// and ends; the first goes on.
TEST(FileCommandsInstances, TheSecondInstanceHandsTheFileOverAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("cards.qorx"));
    ASSERT_TRUE(
        qortest::WriteFileBytes(file, qortest::ReadTestData(QStringLiteral("model/sample-saved.qorx"))));

    QProcess first;
    StartProgram(first, dir, file);
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return !Instances(dir).isEmpty(); })) << "the first instance never listened";
    // The first instance has opened (and holds) the file once the start-up is through; give it that time.
    QThread::msleep(500);
    first.waitForReadyRead(200);
    const QByteArray before = first.readAll();
    const QString settings = dir.filePath(QStringLiteral("config/qorCardfile/qorCardfile Settings.ini"));
    const QByteArray settingsBefore = qortest::ReadFileBytes(settings);

    QProcess second;
    // Another spelling of the same file: instances compare canonical paths.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    StartProgram(second, dir, dir.filePath(QStringLiteral("sub/../cards.qorx")));
    ASSERT_TRUE(second.waitForStarted());
    const bool secondEnded = second.waitForFinished(20000);
    EXPECT_TRUE(secondEnded) << "the second instance did not end";
    if (secondEnded) {
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();
    }
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance must go on";
    // The first one was asked to come to the front: the offscreen platform says each time that it cannot
    // raise windows.
    first.waitForReadyRead(1000);
    const QByteArray after = first.readAll();
    EXPECT_GT(after.count("raise()"), 0)
        << "before: " << before.constData() << "\nafter: " << after.constData();
    EXPECT_EQ(qortest::ReadFileBytes(settings), settingsBefore) << "the ending instance wrote its settings";

    first.kill();
    first.waitForFinished(5000);
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
    }
}
