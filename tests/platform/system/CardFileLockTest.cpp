#include "platform/system/CardFileLock.h"

#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class CardFileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        card = dir.filePath(QStringLiteral("cards.qor"));
        other = dir.filePath(QStringLiteral("other.qor"));
        ASSERT_TRUE(qortest::WriteFileBytes(card, "PK card file"));
        ASSERT_TRUE(qortest::WriteFileBytes(other, "PK other file"));
    }
    void TearDown() override
    {
        ReleaseCardFileLock();
        for (QProcess *p : processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }

    // Exit code of util-linux flock taking the lock without waiting: 0 when it got it, 1 when not.
    static int FlockNow(const char *mode, const QString &path)
    {
        return qortest::RunProgram(QStringLiteral("flock"), {QString::fromLatin1(mode), QStringLiteral("-n"),
                                                             path, QStringLiteral("true")});
    }

    // Another process that keeps the file locked until the test ends.
    void HoldInOtherProcess(const char *mode, const QString &path)
    {
        auto *p = new QProcess;
        processes.push_back(p);
        // --no-fork: the process killed at the end is the one holding the lock, so none is left behind.
        p->start(QStringLiteral("flock"), {QString::fromLatin1(mode), QStringLiteral("--no-fork"), path,
                                           QStringLiteral("sleep"), QStringLiteral("60")});
        ASSERT_TRUE(p->waitForStarted());
        const QDeadlineTimer deadline(10000);
        while (FlockNow("-x", path) == 0 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_NE(FlockNow("-x", path), 0) << "the other process never took its lock";
    }

    QTemporaryDir dir;
    QString card;
    QString other;
    std::vector<QProcess *> processes;
};

TEST_F(CardFileLockTest, HoldingRefusesWritersInThisAndOtherProcessesButNotReaders)
{
    EXPECT_EQ(CardFileLockHandle(), -1);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SUCCESS);
    HoldCardFileLock(card);
    EXPECT_GE(CardFileLockHandle(), 0);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(CheckFileAccess(other), ERROR_SUCCESS);
    EXPECT_EQ(FlockNow("-x", card), 1);
    EXPECT_EQ(FlockNow("-s", card), 0);
    // The hold reads; the file stays readable to everybody.
    EXPECT_EQ(qortest::ReadFileBytes(card), QByteArray("PK card file"));

    ReleaseCardFileLock();
    EXPECT_EQ(CardFileLockHandle(), -1);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SUCCESS);
    EXPECT_EQ(FlockNow("-x", card), 0);
}

TEST_F(CardFileLockTest, ANewHoldReleasesThePreviousFile)
{
    HoldCardFileLock(card);
    HoldCardFileLock(other);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SUCCESS);
    EXPECT_EQ(CheckFileAccess(other), ERROR_SHARING_VIOLATION);

    // A file that cannot be opened holds nothing, but the previous hold is gone all the same.
    HoldCardFileLock(dir.filePath(QStringLiteral("missing.qor")));
    EXPECT_EQ(CardFileLockHandle(), -1);
    EXPECT_EQ(CheckFileAccess(other), ERROR_SUCCESS);
    ReleaseCardFileLock();
    EXPECT_EQ(CardFileLockHandle(), -1);
}

TEST_F(CardFileLockTest, AFileAnotherProcessHoldsIsReportedAsInUse)
{
    HoldInOtherProcess("-s", card);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SHARING_VIOLATION);
    // Two instances may show the same file: both hold it shared.
    HoldCardFileLock(card);
    EXPECT_GE(CardFileLockHandle(), 0);

    HoldInOtherProcess("-x", other);
    EXPECT_EQ(CheckFileAccess(other), ERROR_SHARING_VIOLATION);
    // A file some process is writing is not held.
    HoldCardFileLock(other);
    EXPECT_EQ(CardFileLockHandle(), -1);
}

TEST_F(CardFileLockTest, AChildStartedWhileHoldingDoesNotKeepTheFileAfterRelease)
{
    HoldCardFileLock(card);
    auto *child = new QProcess;
    processes.push_back(child);
    child->start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child->waitForStarted());

    // The child has no descriptor of the card file at all.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(child->processId());
    for (const QFileInfo &fd :
         QDir(fds).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        EXPECT_NE(fd.symLinkTarget(), QFileInfo(card).canonicalFilePath()) << fd.filePath().toStdString();

    ReleaseCardFileLock();
    ASSERT_EQ(child->state(), QProcess::Running);
    EXPECT_EQ(CheckFileAccess(card), ERROR_SUCCESS);
    EXPECT_EQ(FlockNow("-x", card), 0);
}

TEST_F(CardFileLockTest, DescriptorZeroIsAHoldLikeAnyOther)
{
    const int savedStdin = ::dup(0);
    ASSERT_GE(savedStdin, 0);
    ::close(0);
    HoldCardFileLock(card);
    const int handle = CardFileLockHandle();
    EXPECT_EQ(CheckFileAccess(card), ERROR_SHARING_VIOLATION);
    ReleaseCardFileLock();
    EXPECT_EQ(CheckFileAccess(card), ERROR_SUCCESS);
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
    EXPECT_EQ(handle, 0);
}

TEST_F(CardFileLockTest, CheckFileAccessGivesTheReason)
{
    const QString readOnly = dir.filePath(QStringLiteral("readonly.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(readOnly, "x"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString writableByGroup = dir.filePath(QStringLiteral("group.qor"));
    ASSERT_TRUE(qortest::WriteFileBytes(writableByGroup, "x"));
    ASSERT_TRUE(
        QFile::setPermissions(writableByGroup, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup));

    const struct
    {
        QString path;
        int expected;
    } cases[] = {
        {card, ERROR_SUCCESS},
        {writableByGroup, ERROR_SUCCESS},
        {dir.filePath(QStringLiteral("missing.qor")), ERROR_FILE_NOT_FOUND},
        {dir.filePath(QStringLiteral("no/such/folder.qor")), ERROR_FILE_NOT_FOUND},
        {card + QStringLiteral("/inside"), ERROR_FILE_NOT_FOUND},
        {QString(), ERROR_FILE_NOT_FOUND},
        // Read-only by its mode bits, whoever runs the test (root could write it anyway).
        {readOnly, ERROR_ACCESS_DENIED},
        {dir.path(), ERROR_ACCESS_DENIED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckFileAccess(c.path), c.expected) << c.path.toStdString();
    EXPECT_EQ(qortest::ReadFileBytes(readOnly), QByteArray("x"));
}

} // namespace
