// Hostile and damaged card files: bombs refused within bounded memory, cut-off files and entries
// that are no plain files refused, and the open file left exactly as it was each time; backups as
// private as the files they copy; a full disk named as such.

#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/zip/TZipMaster.h"
#include "support/CappedChild.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::WriteFileBytes;

namespace {

class HostileFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample = ReadTestData(QStringLiteral("model/sample-saved.qorx"));
        open.LoadFromBytes(sample);
        ASSERT_GT(open.Cards->CardsCount(), 0);
        before = open.SaveToBytes();
    }
    QString Path(const QString &name) const { return dir.filePath(name); }
    QString Zipped(const QString &name, const QByteArray &xml) const
    {
        TZipMaster zip;
        zip.SetZipFileName(Path(name));
        EXPECT_TRUE(zip.AddStreamToFile(QLatin1String(kCardFileEntryName), xml, TZipWriteMode::Replace));
        return Path(name);
    }
    // Reads fName (by its extension) into the open file; the result, and whether the open file let
    // go of its cards.
    tCardFileReadResult Read(const QString &fName, QString *error, bool *released)
    {
        *released = false;
        const auto release = [released] { *released = true; };
        if (IsPlainCardFileName(fName))
            return ReadPlainCardFile(fName, open, error, release) ? tCardFileReadResult::Ok
                                                                  : tCardFileReadResult::Refused;
        return ReadCompressedCardFile(fName, QString(), open, error, release);
    }

    QTemporaryDir dir;
    QByteArray sample;
    tCardFile open;
    QByteArray before;
};

const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\">\r\n<cards>\r\n";

struct Bomb
{
    const char *Name;
    qortest::BombEntry Entry;
};

// The address space the process holds now (VmSize), in bytes; 0 when unknown.
rlim_t AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return static_cast<rlim_t>(line.mid(7).trimmed().split(' ').first().toULongLong()) << 10;
    return 0;
}

// Each one at least 1 GiB inflated, or claiming far more than that.
std::vector<Bomb> Bombs()
{
    std::vector<Bomb> bombs;
    qortest::BombEntry zeros;
    zeros.Units = 1024;
    bombs.push_back({"1 GiB of zeros", zeros});
    qortest::BombEntry cards;
    cards.Head = kHead;
    cards.Unit = QByteArray("<card title=\"x\" />\r\n").repeated(50000);
    cards.Units = 1100;
    bombs.push_back({"1 GiB of card elements", cards});
    qortest::BombEntry claims = zeros;
    claims.Units = 1;
    claims.ClaimedSize = qint64(100) << 30;
    bombs.push_back({"header claiming 100 GB", claims});
    qortest::BombEntry understated = zeros;
    understated.ClaimedSize = 1000;
    bombs.push_back({"header claiming 1000 bytes of a 1 GiB entry", understated});
    qortest::BombEntry past4g = zeros;
    past4g.Units = 5 * 1024;
    bombs.push_back({"5 GiB of zeros with zip64 sizes", past4g});
    return bombs;
}

} // namespace

TEST_F(HostileFileTest, BombsAreRefusedWithinBoundedMemoryAndTheOpenFileStays)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    std::vector<QString> files;
    for (const Bomb &b : Bombs()) {
        files.push_back(Path(QString::fromLatin1(b.Name).replace(u' ', u'_') + QStringLiteral(".qor")));
        ASSERT_TRUE(WriteFileBytes(files.back(), qortest::BuildBombZip(b.Entry)));
        ASSERT_LT(QFileInfo(files.back()).size(), 8 << 20) << b.Name;
    }
    // The reading runs in a child whose address space is capped: a reader that inflates a bomb,
    // or reserves what its header claims, dies there or fails to refuse. The reader gets 440 MB beyond
    // what the process holds already, which depends on the tests that ran before in it (thread
    // arenas of the heap, libraries, cached memory).
    const rlim_t cap = std::max<rlim_t>(AddressSpaceInUse(), 60u << 20) + (440u << 20);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        int failures = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            QString error;
            bool released = false;
            const tCardFileReadResult result = Read(files[i], &error, &released);
            const bool ok = result == tCardFileReadResult::Refused && !released &&
                            error.contains(QStringLiteral("more than any real archive holds")) &&
                            open.SaveToBytes() == before;
            if (!ok) {
                fprintf(stderr, "%s: result %d, released %d, %s\n", Bombs()[i].Name, int(result),
                        int(released), qPrintable(error));
                ++failures;
            }
        }
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died with 440 MB of address space to spare";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bombs not refused (see the output above)";
}

TEST_F(HostileFileTest, AFileInflatingWithinTheLimitsStillOpens)
{
    // 20 MB of blanks in one card: far beyond the ratio limit, yet below the floor under which no
    // ratio is checked, so a small but very regular card file is never mistaken for a bomb.
    const QByteArray xml = kHead + "<card title=\"padded\">\r\n<note>" + QByteArray(20 << 20, ' ') +
                           "</note>\r\n</card>\r\n</cards>\r\n<groups>\r\n</groups>\r\n</qorcardfile>";
    const QString path = Zipped(QStringLiteral("padded.qor"), xml);
    ASSERT_LT(QFileInfo(path).size() * TZipMaster::kMaxInflateRatio, xml.size());
    QString error;
    bool released = false;
    EXPECT_EQ(Read(path, &error, &released), tCardFileReadResult::Ok) << qPrintable(error);
    EXPECT_TRUE(released);
    EXPECT_EQ(open.Cards->CardsCount(), 1);
}

TEST_F(HostileFileTest, TruncatedCopiesOfARealFileAreRefusedAtEveryCut)
{
    const QByteArray end = "</qorcardfile>";
    ASSERT_TRUE(sample.endsWith(end));
    const qsizetype n = sample.size();
    const qsizetype cuts[] = {
        0, 40, n / 10, n / 3, n / 2, n * 9 / 10, n - 40, n - end.size() - 2, n - end.size(), n - 1};
    int k = 0;
    for (const qsizetype cut : cuts) {
        const QByteArray part = sample.left(cut);
        for (const QString &file :
             {Path(QStringLiteral("cut%1.qorx").arg(k)), Zipped(QStringLiteral("cut%1.qor").arg(k), part)}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("cut at %1 of %2 in %3").arg(cut).arg(n).arg(file)));
            if (IsPlainCardFileName(file)) {
                ASSERT_TRUE(WriteFileBytes(file, part));
            }
            QString error;
            bool released = false;
            EXPECT_EQ(Read(file, &error, &released), tCardFileReadResult::Refused);
            EXPECT_TRUE(error.contains(QStringLiteral("incomplete")) ||
                        error.contains(QStringLiteral("no card file")))
                << qPrintable(error);
            EXPECT_FALSE(released);
            EXPECT_EQ(open.SaveToBytes(), before);
        }
        ++k;
    }
    // The whole file, and the whole file with a line break or stray bytes after its root, still open.
    for (const QByteArray &whole : {sample, sample + "\r\n", sample + "\r\n<!-- never closed"}) {
        QString error;
        bool released = false;
        EXPECT_EQ(Read(Zipped(QStringLiteral("whole.qor"), whole), &error, &released),
                  tCardFileReadResult::Ok)
            << qPrintable(error);
        EXPECT_TRUE(released);
        EXPECT_EQ(open.SaveToBytes(), before);
    }
}

TEST_F(HostileFileTest, AnEntryThatIsASymbolicLinkIsRefused)
{
    QTemporaryDir work;
    ASSERT_TRUE(WriteFileBytes(work.filePath(QStringLiteral("real.xml")), sample));
    ASSERT_EQ(
        symlink("real.xml", QFile::encodeName(work.filePath(QLatin1String(kCardFileEntryName))).constData()),
        0);
    const QString archive = Path(QStringLiteral("link.qor"));
    QByteArray output;
    ASSERT_EQ(qortest::RunProgram(QStringLiteral("zip"),
                                  {QStringLiteral("-q"), QStringLiteral("--symlinks"), archive,
                                   QLatin1String(kCardFileEntryName)},
                                  &output, work.path()),
              0)
        << output.constData();
    TZipMaster zip;
    zip.SetZipFileName(archive);
    ASSERT_EQ(zip.Count(), 1);
    EXPECT_FALSE(zip.Entry(0).IsRegularFile);
    EXPECT_EQ(GetQORfileVersion(archive), qorVersion4);

    QString error;
    bool released = false;
    EXPECT_EQ(Read(archive, &error, &released), tCardFileReadResult::Refused);
    EXPECT_TRUE(error.contains(QStringLiteral("not a plain file"))) << qPrintable(error);
    EXPECT_FALSE(released);
    EXPECT_EQ(open.SaveToBytes(), before);

    // The same file stored as a file is an ordinary card file.
    ASSERT_EQ(qortest::RunProgram(
                  QStringLiteral("zip"),
                  {QStringLiteral("-q"), Path(QStringLiteral("file.qor")), QLatin1String(kCardFileEntryName)},
                  &output, work.path()),
              0);
    EXPECT_EQ(Read(Path(QStringLiteral("file.qor")), &error, &released), tCardFileReadResult::Ok);
}

TEST_F(HostileFileTest, BackupsKeepTheModeOfTheFileAndTheirFolderIsPrivate)
{
    const mode_t oldMask = umask(022);
    const QString backups = Path(QStringLiteral("made/for/backups"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
        SCOPED_TRACE(mode);
        const QString file = Path(QStringLiteral("cards.qor"));
        ASSERT_TRUE(WriteFileBytes(file, "content"));
        ASSERT_EQ(chmod(QFile::encodeName(file).constData(), mode), 0);
        for (const QString &folder : {QString(), backups}) {
            QString error;
            ASSERT_TRUE(CreateBackupCopy(file, folder, &error)) << qPrintable(error);
            struct stat st
            {
            };
            ASSERT_EQ(stat(QFile::encodeName(BackupFileName(file, folder)).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << qPrintable(folder);
        }
    }
    for (const QString &folder :
         {QStringLiteral("made"), QStringLiteral("made/for"), QStringLiteral("made/for/backups")}) {
        struct stat st
        {
        };
        ASSERT_EQ(stat(QFile::encodeName(Path(folder)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << qPrintable(folder);
    }
    umask(oldMask);
}

// Saving onto a full disk: a tiny tmpfs mounted in a mount namespace of a child process.
TEST_F(HostileFileTest, AFullDiskIsNamedAndTheOldFileStays)
{
    const QString mountPoint = Path(QStringLiteral("tiny"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // Big enough to hold the old files, too small for the new ones.
    tCardFile big;
    big.LoadFromBytes(sample);
    QRandomGenerator random(5);
    for (int i = 0; i < 200; ++i) {
        QByteArray noise(500, Qt::Uninitialized);
        for (char &ch : noise)
            ch = static_cast<char>(random.bounded(256));
        big.Cards->AddNewCard(QString::fromLatin1(noise.toHex()));
    }
    const std::optional<QByteArray> lines = qortest::RunOnSmallDisk(mountPoint, [&] {
        QByteArray out;
        const auto report = [&](const QByteArray &line) { out += line + '\n'; };
        const QString plain = mountPoint + QStringLiteral("/cards.qorx");
        const QString zipped = mountPoint + QStringLiteral("/cards.qor");
        TZipMaster zip;
        QString error;
        if (!WriteCardFileContainer(open, plain, zip, &error) ||
            !WriteCardFileContainer(open, zipped, zip, &error))
            return "the small files do not fit: " + error.toUtf8();
        for (const QString &file : {plain, zipped}) {
            const QByteArray old = ReadFileBytes(file);
            error.clear();
            const bool written = WriteCardFileContainer(big, file, zip, &error);
            report(file.toUtf8() + "|" + QByteArray::number(written) + "|" + error.toUtf8() + "|" +
                   QByteArray::number(ReadFileBytes(file) == old) + "|" +
                   QByteArray::number(QDir(mountPoint).entryList(QDir::Files).size()));
        }
        // The backup folder lies on the full disk too.
        QFile::remove(plain);
        const QString outside = Path(QStringLiteral("outside.qor"));
        WriteFileBytes(outside, big.SaveToBytes());
        error.clear();
        const bool backedUp = CreateBackupCopy(outside, mountPoint, &error);
        report("backup|" + QByteArray::number(backedUp) + "|" + error.toUtf8() + "|1|" +
               QByteArray::number(QDir(mountPoint).entryList(QDir::Files).size()));
        return out;
    });
    if (!lines)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QList<QByteArray> rows = lines->trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3) << lines->constData();
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.split('|');
        ASSERT_EQ(f.size(), 5) << row.constData();
        SCOPED_TRACE(f[0].constData());
        EXPECT_EQ(f[1], "0") << "the write was reported as done";
        EXPECT_TRUE(f[2].contains("No space left on device")) << f[2].constData();
        EXPECT_EQ(f[3], "1") << "the old file changed";
        EXPECT_EQ(f[4], f[0] == "backup" ? "1" : "2") << "a temporary file was left behind";
    }
}

// A card file inflating at an ordinary ratio to more than the memory left: refused before inflating,
// saying so, instead of being read until the machine swaps. The child's address-space limit stands
// for a machine with little memory available.
TEST_F(HostileFileTest, AFileNeedingMoreMemoryThanIsAvailableIsRefusedBeforeInflating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    // Runs of one letter broken by other letters deflate about fifty to one: an entry the ratio and
    // size limits let through.
    qortest::BombEntry entry;
    entry.Head = kHead;
    entry.Unit.clear();
    QRandomGenerator random(7);
    while (entry.Unit.size() < (1 << 20))
        entry.Unit += QByteArray(random.bounded(150, 250), 'a') + char('b' + random.bounded(20));
    entry.Units = 200;
    const QString path = Path(QStringLiteral("large.qor"));
    ASSERT_TRUE(WriteFileBytes(path, qortest::BuildBombZip(entry)));
    const qint64 inflated = entry.Head.size() + entry.Units * entry.Unit.size();
    ASSERT_GT(QFileInfo(path).size() * TZipMaster::kMaxInflateRatio, inflated) << "beyond the ratio limit";

    const qortest::tCappedChild child = qortest::RunCappedChild(300u << 20, 60, [&](const auto &report) {
        QString error;
        bool released = false;
        const tCardFileReadResult result = Read(path, &error, &released);
        report(error.toUtf8());
        return result == tCardFileReadResult::Refused && !released && open.SaveToBytes() == before ? 0 : 1;
    });
    ASSERT_TRUE(child.Exited) << "the reader died (signal " << child.Status << ")";
    EXPECT_EQ(child.Status, 0) << child.Output.constData();
    EXPECT_TRUE(child.Output.contains("MB of memory, and only")) << child.Output.constData();
    EXPECT_TRUE(
        child.Output.contains("about " + QByteArray::number((2 * inflated + (1 << 20) - 1) >> 20) + " MB"))
        << child.Output.constData();
}
