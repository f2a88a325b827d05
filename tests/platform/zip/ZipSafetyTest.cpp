// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, truncated and hostile input gives a clear error and writes nothing outside the
// target folder; a failed write leaves the previous archive exactly as it was.

#include "ZipTestSupport.h"
#include "platform/zip/TZipMaster.h"
#include "platform/zip/ZipNames.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ziptest;

namespace {

// The same size and seed always give the same bytes, so a failing case repeats.
QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

// Writes a one-entry archive, encrypted when a password is given, and returns its bytes for
// cutting and corrupting. It uses EXPECT_TRUE because gtest's ASSERT macros work only in functions
// returning void.
QByteArray ValidArchive(const QString &path, const QString &password)
{
    TZipMaster zip;
    zip.SetZipFileName(path);
    zip.SetPassword(password);
    zip.SetAddEncrypt(!password.isEmpty());
    EXPECT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), SampleXml(400), TZipWriteMode::Replace));
    return qortest::ReadFileBytes(path);
}

TEST(ZipBadInput, DamagedTruncatedAndForeignFilesGiveClearErrors)
{
    QTemporaryDir dir;
    const QByteArray plain = ValidArchive(dir.filePath(QStringLiteral("plain.zip")), QString());
    const QByteArray locked = ValidArchive(dir.filePath(QStringLiteral("locked.zip")), QStringLiteral("pw"));
    // The cuts below, at 30 bytes, at half and near the end, need an archive well longer than
    // those lengths.
    ASSERT_GT(plain.size(), 200);
    QByteArray flipped = plain;
    // XOR with 0x55 changes the one byte a third of the way into the file.
    flipped[plain.size() / 3] = static_cast<char>(flipped[plain.size() / 3] ^ 0x55);

    struct Case
    {
        const char *label;
        QByteArray bytes;
        QString password;
    };
    // Each case must fail with NotAZip or Damaged. 30 bytes is the fixed part of a ZIP local file
    // header, and cutting the last 10 bytes breaks the 22-byte end-of-central-directory record.
    const Case cases[] = {
        {"empty", QByteArray(), QString()},
        {"random", RandomBytes(4096, 1), QString()},
        {"local header then random", "PK\x03\x04" + RandomBytes(4096, 2), QString()},
        {"text", "<?xml version=\"1.0\"?>\n<qorcardfile version=\"4\"/>\n", QString()},
        {"only the first local header", plain.left(30), QString()},
        {"half", plain.left(plain.size() / 2), QString()},
        {"end record cut", plain.left(plain.size() - 10), QString()},
        {"last byte cut", plain.left(plain.size() - 1), QString()},
        {"flipped data byte", flipped, QString()},
        {"encrypted half", locked.left(locked.size() / 2), QStringLiteral("pw")},
        {"encrypted without directory", locked.left(locked.size() - 60), QStringLiteral("pw")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("bad.qor"));
        ASSERT_TRUE(qortest::WriteFileBytes(path, c.bytes));
        TZipMaster zip;
        zip.SetZipFileName(path);
        zip.SetPassword(c.password);
        QByteArray data;
        EXPECT_FALSE(zip.ExtractFileToStream(QStringLiteral("qorfile4.xml"), data));
        EXPECT_TRUE(data.isEmpty());
        // Either code is accepted for any case; the failure only has to be classified as one of
        // them.
        EXPECT_TRUE(zip.ErrorCode() == TZipError::NotAZip || zip.ErrorCode() == TZipError::Damaged)
            << static_cast<int>(zip.ErrorCode()) << " " << zip.ErrorMessage().toStdString();
        // The message must name the archive's path.
        EXPECT_TRUE(zip.ErrorMessage().contains(path)) << zip.ErrorMessage().toStdString();

        const QString out = dir.filePath(QStringLiteral("out"));
        // A broken archive extracts nothing, not even a partial file.
        EXPECT_EQ(zip.ExtractAll(out), 0);
        EXPECT_EQ(TreeOf(out), QStringList());
        EXPECT_EQ(zip.TestAll(), 0);
        // Adding to an archive whose directory cannot be read refuses and leaves the file as it
        // was (an empty file holds nothing to lose and becomes a new archive).
        if (!c.bytes.isEmpty() && zip.Count() == 0) {
            EXPECT_FALSE(zip.AddStreamToFile(QStringLiteral("more.txt"), "x"));
            EXPECT_EQ(qortest::ReadFileBytes(path), c.bytes);
        }
    }

    // Replacing such a file as a whole is what saving a card file does.
    const QString text = dir.filePath(QStringLiteral("plain-xml.qor"));
    // A card file saved as plain XML. SetZipFileName reports NotAZip at once, yet Replace
    // overwrites the file with a new archive.
    ASSERT_TRUE(qortest::WriteFileBytes(text, "<?xml version=\"1.0\"?>\n<qorcardfile version=\"4\"/>\n"));
    TZipMaster saver;
    saver.SetZipFileName(text);
    EXPECT_EQ(saver.ErrorCode(), TZipError::NotAZip);
    EXPECT_TRUE(saver.AddStreamToFile(QStringLiteral("qorfile4.xml"), "<x/>", TZipWriteMode::Replace));
    EXPECT_EQ(UnzipNames(text), QStringList{QStringLiteral("qorfile4.xml")});

    TZipMaster missing;
    missing.SetZipFileName(dir.filePath(QStringLiteral("nowhere.qor")));
    // A missing file is reported as soon as the name is set, and it lists no entries.
    EXPECT_EQ(missing.ErrorCode(), TZipError::FileNotFound);
    EXPECT_EQ(missing.Count(), 0);
}

// The fixture archive holds 7 entries, and 6 are extracted. The tree below shows every written
// file under root.
TEST(ZipHostileNames, EntriesStayInsideTheTargetFolder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("work/out"));
    ASSERT_TRUE(QDir().mkpath(root));
    // A link left in the target folder must be replaced, not written through.
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(qortest::WriteFileBytes(victim, "keep me"));
    // plain.txt in the target is a symlink to victim, so writing through it would change a file
    // outside root.
    ASSERT_TRUE(QFile::link(victim, root + QStringLiteral("/plain.txt")));

    TZipMaster zip;
    zip.SetZipFileName(QStringLiteral(QOR_TEST_DATA_DIR "/zip/hostile-names.zip"));
    ASSERT_EQ(zip.Count(), 7);
    EXPECT_EQ(zip.ExtractAll(root), 6) << zip.ErrorMessage().toStdString();
    EXPECT_EQ(TreeOf(root),
              QStringList({QStringLiteral("a"), QStringLiteral("a/mid.txt"), QStringLiteral("back.txt"),
                           QStringLiteral("drive.txt"), QStringLiteral("etc"), QStringLiteral("etc/abs.txt"),
                           QStringLiteral("plain.txt"), QStringLiteral("up.txt")}));
    EXPECT_EQ(qortest::ReadFileBytes(root + QStringLiteral("/up.txt")), QByteArray("content of ../up.txt"));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/plain.txt")).isSymLink());
    EXPECT_EQ(qortest::ReadFileBytes(victim), QByteArray("keep me"));
    // The filter keeps only paths without a slash, which are work's top-level names. Only out may
    // be among them, so nothing was written beside the target folder.
    EXPECT_EQ(
        TreeOf(dir.filePath(QStringLiteral("work"))).filter(QRegularExpression(QStringLiteral("^[^/]*$"))),
        QStringList{QStringLiteral("out")});
}

TEST(ZipHostileNames, SanitisedPathsAndStorableNames)
{
    struct Case
    {
        QString stored;
        QString extracted;
    };
    // Each stored name is paired with the path extraction must give. Dot and dot-dot segments are
    // dropped rather than resolved, so a/./b/../c becomes a/b/c. Leading slashes and a drive
    // prefix go, backslashes count as separators, and a control character becomes an underscore. A
    // name that leaves nothing maps to an empty string.
    const Case cases[] = {
        {QStringLiteral("qorfile4.xml"), QStringLiteral("qorfile4.xml")},
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("etc/passwd")},
        {QStringLiteral("a/./b/../c"), QStringLiteral("a/b/c")},
        {QStringLiteral("..\\..\\x"), QStringLiteral("x")},
        {QStringLiteral("D:/x"), QStringLiteral("x")},
        {QStringLiteral("bell\a.txt"), QStringLiteral("bell_.txt")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("/"), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZipSafeRelativePath(c.stored), c.extracted) << c.stored.toStdString();
        // A name can be stored only if sanitising leaves it as it is, so of these cases only the
        // first is storable.
        EXPECT_EQ(ZipIsStorableName(c.stored), c.stored == c.extracted) << c.stored.toStdString();
    }

    QTemporaryDir dir;
    TZipMaster zip;
    zip.SetZipFileName(dir.filePath(QStringLiteral("a.zip")));
    EXPECT_FALSE(zip.AddStreamToFile(QStringLiteral("../x"), "x"));
    EXPECT_EQ(zip.ErrorCode(), TZipError::UnsafeName);
    // A refused name creates no archive file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.zip"))));
}

// Makes writes beyond a file size fail with EFBIG, as a full disk would fail them half-way.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first, because by default it ends the process when a write passes the
    // limit. While it is ignored, the write fails with EFBIG instead. Only the soft limit changes,
    // and the previous limits are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes)
    {
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &fOld);
        rlimit limited = fOld;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the limit and then the handler, so later code in the process writes without the
    // limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fOld);
        std::signal(SIGXFSZ, fOldHandler);
    }

private:
    rlimit fOld{};
    void (*fOldHandler)(int) = nullptr;
};

TEST(ZipWriteFailure, FailedWritesKeepThePreviousArchive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.qor"));
    const QByteArray before = ValidArchive(path, QStringLiteral("pw"));
    // The file is made 0600 before the failing writes, and the end of the test checks that the
    // rewrite keeps that mode.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

    TZipMaster zip;
    zip.SetZipFileName(path);
    zip.SetPassword(QStringLiteral("pw"));
    zip.SetAddEncrypt(true);
    for (TZipWriteMode mode : {TZipWriteMode::Replace, TZipWriteMode::Update}) {
        // The limit holds for one pass only. 1 MiB of random bytes does not compress, so the write
        // passes the 64 KiB limit part way through.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), RandomBytes(1 << 20, 3), mode));
        EXPECT_EQ(zip.ErrorCode(), TZipError::WriteFailed);
        EXPECT_TRUE(zip.ErrorMessage().contains(path)) << zip.ErrorMessage().toStdString();
    }
    // After both failures the file is byte for byte the first archive, and no other file is left
    // in the folder.
    EXPECT_EQ(qortest::ReadFileBytes(path), before);
    EXPECT_EQ(TreeOf(dir.path()), QStringList{QStringLiteral("cards.qor")});

    // A folder that cannot exist.
    zip.SetZipFileName(path + QStringLiteral("/inside.qor"));
    // The path puts a folder under a regular file, which no write can create.
    EXPECT_FALSE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), "x"));
    EXPECT_EQ(zip.ErrorCode(), TZipError::WriteFailed);
    EXPECT_FALSE(zip.ErrorMessage().isEmpty());

    // A successful rewrite keeps the file private.
    zip.SetZipFileName(path);
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), "new", TZipWriteMode::Replace));
    // Owner read and write only, the 0600 set above.
    EXPECT_EQ(QFile::permissions(path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// A protected archive is readable by its owner alone, new or replacing a readable one; a plain one keeps
// the mode the user gave it.
TEST(ZipFileMode, ProtectedArchivesAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const auto mode = [](const QString &path) {
        struct stat st = {};
        // stat failing yields 07777, a value no case expects, so a missing file fails the check.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    const struct
    {
        const char *Password;
        bool Existing;
        unsigned Expected;
    } cases[] = {{"pw", false, 0600}, {"pw", true, 0600}, {"", true, 0644}};
    // n numbers the files so that each case writes its own, and it labels the trace.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QStringLiteral("cards%1.qor").arg(n++));
        if (c.Existing) {
            ASSERT_TRUE(qortest::WriteFileBytes(path, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        TZipMaster zip;
        zip.SetZipFileName(path);
        zip.SetPassword(QString::fromLatin1(c.Password));
        zip.SetAddEncrypt(true);
        ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), "<cards/>", TZipWriteMode::Replace))
            << zip.ErrorMessage().toStdString();
        EXPECT_EQ(mode(path), c.Expected);
    }
}

TEST(ZipWriteFailure, AddFilesIsAllOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("cards.~i")), "index"));
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("cards.~h")), "heap"));
    TZipMaster zip;
    zip.SetZipFileName(dir.filePath(QStringLiteral("old.qor")));
    EXPECT_FALSE(
        zip.AddFiles({dir.filePath(QStringLiteral("cards.~i")), dir.filePath(QStringLiteral("missing.~h"))}));
    // One missing input makes the whole call fail with ReadFailed, and no archive is created.
    EXPECT_EQ(zip.ErrorCode(), TZipError::ReadFailed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("old.qor"))));

    zip.SetPassword(QStringLiteral("pw"));
    zip.SetAddEncrypt(true);
    ASSERT_TRUE(
        zip.AddFiles({dir.filePath(QStringLiteral("cards.~i")), dir.filePath(QStringLiteral("cards.~h"))}))
        << zip.ErrorMessage().toStdString();
    // With both inputs present, the entries keep the order they were given in. unzip then decrypts
    // one of them with pw.
    EXPECT_EQ(UnzipNames(dir.filePath(QStringLiteral("old.qor"))),
              QStringList({QStringLiteral("cards.~i"), QStringLiteral("cards.~h")}));
    int code = -1;
    EXPECT_EQ(UnzipEntry(dir.filePath(QStringLiteral("old.qor")), QStringLiteral("cards.~h"),
                         QStringLiteral("pw"), &code),
              QByteArray("heap"));
}

} // namespace
