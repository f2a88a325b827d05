#include "OldFormatTestSupport.h"
#include "model/CRC32.h"
#include "model/v3_oCrd.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace oldformattest;

namespace {

TEST(HeapCrc, StringCrcIsTheOldProgramsOwn)
{
    EXPECT_EQ(StringCRC32Hex(QStringLiteral("abc")), QStringLiteral("000000000000000000000000CA6598D0"));
    EXPECT_EQ(StringCRC32(QString()), 0u);
    EXPECT_EQ(StringCRC32Hex(QString()), QString(32, QLatin1Char('0')));
    // Only the low byte of a code unit counts.
    EXPECT_EQ(StringCRC32(QStringLiteral("\u0141")), StringCRC32(QStringLiteral("A")));
    EXPECT_NE(StringCRC32(QStringLiteral("ab")), StringCRC32(QStringLiteral("ba")));
}

using HeapFile = OldFormatFixture;

// Permission bits of owner, group and others (Qt's "user" bits repeat the owner's).
constexpr int kOwnerGroupOther = 0x7077;

TEST_F(HeapFile, WorkingHeapIsPrivateToThisRun)
{
    const QString heap = GetHeapFileName(QStringLiteral("abc"));
    EXPECT_TRUE(heap.endsWith(QStringLiteral("/000000000000000000000000CA6598D0.~h"))) << heap.toStdString();
    EXPECT_TRUE(heap.startsWith(fPrivate.path() + QStringLiteral("/oldformat-"))) << heap.toStdString();
    EXPECT_TRUE(GetHeapFileName(QString()).endsWith(QString(32, QLatin1Char('0')) + QStringLiteral(".~h")));
    const QString workDir = OldFormatWorkDir();
    EXPECT_EQ(QFileInfo(workDir).permissions() & kOwnerGroupOther, 0x7000);

    QString error;
    ASSERT_TRUE(NewHeapFile(&error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(CurrentHeapFileName()).size(), 0);
    EXPECT_EQ(QFileInfo(CurrentHeapFileName()).permissions() & kOwnerGroupOther, 0x6000);

    // A second run of old-format work (another instance, or the next operation) gets a folder of
    // its own; ending one removes only its own folder and heap.
    DoneOldFormat();
    EXPECT_TRUE(OldFormatWorkDir().isEmpty());
    EXPECT_TRUE(GetHeapFileName(QStringLiteral("abc")).isEmpty());
    EXPECT_TRUE(PrivateTree().isEmpty()) << PrivateTree().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(NewHeapFile(&error));
    ASSERT_TRUE(InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &error));
    EXPECT_NE(OldFormatWorkDir(), workDir);
}

// A run killed in the middle of old-format work leaves its work folder with the decrypted card text; the
// next run removes it, while a folder another living run holds stays.
TEST_F(HeapFile, WorkFoldersOfKilledRunsAreRemoved)
{
    DoneOldFormat();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QString why;
        const bool made =
            InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &why) && NewHeapFile(&why);
        QFile heap(CurrentHeapFileName());
        const bool written = made && heap.open(QIODevice::Append) && heap.write("secret card text") == 16;
        heap.close();
        // Ends as a killed run does: nothing of its own is cleaned up.
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child's folder and heap: the folder may come again under the same name, the heap must not.
    ASSERT_EQ(PrivateTree().size(), 2) << PrivateTree().join(QLatin1Char(',')).toStdString();
    const QString killedHeap = fPrivate.filePath(PrivateTree().constLast());
    ASSERT_EQ(qortest::ReadFileBytes(killedHeap), QByteArray("secret card text"));

    // A living run holds its folder.
    const QString living = fPrivate.filePath(QStringLiteral("oldformat-living"));
    ASSERT_TRUE(QDir().mkdir(living));
    const int hold = ::open(QFile::encodeName(living).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(hold, 0);
    ASSERT_EQ(::flock(hold, LOCK_EX | LOCK_NB), 0);

    QString error;
    ASSERT_TRUE(InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killedHeap)) << PrivateTree().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(QFileInfo(living).isDir());
    ::close(hold);
    DoneOldFormat();
    EXPECT_EQ(PrivateTree(), QStringList{QStringLiteral("oldformat-living")});
}

TEST_F(HeapFile, BodiesAppendAndReadBack)
{
    QString error;
    ASSERT_TRUE(NewHeapFile(&error));
    TCrd first;
    TCrd second;
    ASSERT_TRUE(
        first.StringListToHeap({QStringLiteral("one"), QStringLiteral("M\u00FCller \u20AC")}, &error));
    ASSERT_TRUE(second.StringListToHeap({QString()}, &error));
    EXPECT_EQ(first.ADR(), 0);
    EXPECT_EQ(first.SIZ(), 15);
    EXPECT_EQ(second.ADR(), 15);
    EXPECT_EQ(second.SIZ(), 2);
    EXPECT_EQ(qortest::ReadFileBytes(CurrentHeapFileName()), QByteArray("one\r\nM\xFCller \x80\r\n\r\n"));

    QStringList lines;
    ASSERT_TRUE(first.HeapToStringList(lines, &error));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("one"), QStringLiteral("M\u00FCller \u20AC")}));
    QByteArray body;
    ASSERT_TRUE(second.HeapToStringStream(body, &error));
    EXPECT_EQ(body, QByteArray("\r\n"));

    const struct
    {
        qint32 adr, siz;
    } outside[] = {{16, 2}, {-1, 2}, {0, -1}, {0, 18}, {INT32_MAX, INT32_MAX}};
    for (const auto &c : outside) {
        TCrd bad;
        bad.SetID(QStringLiteral("bad"));
        bad.SetADR(c.adr);
        bad.SetSIZ(c.siz);
        error.clear();
        body = "stale";
        EXPECT_FALSE(bad.HeapToStringStream(body, &error)) << c.adr << " " << c.siz;
        EXPECT_TRUE(body.isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("outside the heap"))) << error.toStdString();
    }
}

TEST_F(HeapFile, CopyHeapCompactsInListOrder)
{
    const QString source = UserFile(QStringLiteral("work.~h"));
    const QString destination = UserFile(QStringLiteral("out.~h"));
    qortest::WriteFileBytes(source, "STALE\r\nbody one\r\nXX\r\nbody two\r\n");
    TCrdList list;
    auto two = std::make_unique<TCrd>();
    two->SetID(QStringLiteral("two"));
    two->SetADR(21);
    two->SetSIZ(10);
    auto one = std::make_unique<TCrd>();
    one->SetID(QStringLiteral("one"));
    one->SetADR(7);
    one->SetSIZ(10);
    list.AddCrd(std::move(two));
    list.AddCrd(std::move(one));

    QString error;
    ASSERT_TRUE(list.CopyHeap(source, destination, &error)) << error.toStdString();
    EXPECT_EQ(qortest::ReadFileBytes(destination), QByteArray("body two\r\nbody one\r\n"));
    EXPECT_EQ(qortest::ReadFileBytes(source), QByteArray("body two\r\nbody one\r\n"));
    EXPECT_EQ(list.Crd(0)->ADR(), 0);
    EXPECT_EQ(list.Crd(1)->ADR(), 10);

    // A body outside the source changes nothing at all.
    list.Crd(1)->SetADR(15);
    EXPECT_FALSE(list.CopyHeap(source, destination, &error));
    EXPECT_EQ(qortest::ReadFileBytes(source), QByteArray("body two\r\nbody one\r\n"));
    EXPECT_EQ(list.Crd(0)->ADR(), 0);
    EXPECT_EQ(list.Crd(1)->ADR(), 15);
}

} // namespace
