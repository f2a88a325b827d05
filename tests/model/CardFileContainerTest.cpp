#include "model/CardFileContainer.h"

#include "model/oCrd.h"
#include "model/v3.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::RunProgram;
using qortest::WriteFileBytes;

namespace {

class CardFileContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample = ReadTestData(QStringLiteral("model/sample-saved.qorx"));
        source.LoadFromBytes(sample);
        ASSERT_GT(source.Cards->CardsCount(), 0);
    }
    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QByteArray sample;
    tCardFile source;
};

QByteArray ZipEntry(const QString &archive, const QString &entry, const QString &password = {})
{
    TZipMaster zip;
    zip.SetZipFileName(archive);
    zip.SetPassword(password);
    QByteArray bytes;
    zip.ExtractFileToStream(entry, bytes);
    return bytes;
}

// Lets writes of this process fail once a file would grow past the limit (EFBIG instead of the signal), so
// that a save breaks off half-way for real.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &fSaved);
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fSaved);
        std::signal(SIGXFSZ, fOldHandler);
    }

private:
    rlimit fSaved{};
    void (*fOldHandler)(int) = nullptr;
};

} // namespace

TEST_F(CardFileContainerTest, TypeIsTakenFromTheContent)
{
    const QByteArray xml4 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\">\r\n</qorcardfile>";
    struct Case
    {
        const char *Name;
        QByteArray Bytes; // written as the file; empty with Entries means a zip made of the entries
        QStringList Entries;
        int Expected;
    };
    const Case cases[] = {
        {"plain v4 with CR LF", xml4, {}, qorVersion40},
        {"plain v4 with LF",
         "<?xml version=\"1.0\"?>\n<qorcardfile version=\"4\" subversion=\"01\">",
         {},
         qorVersion40},
        {"XML whose second line is another document", "<?xml version=\"1.0\"?>\n<html>", {}, qorUnknown},
        {"XML version 3 root", "<?xml version=\"1.0\"?>\n<qorcardfile version=\"3\">", {}, qorUnknown},
        {"format 1 marker", "x QB7TN Another cardfile y\r\nrest", {}, qorVersion1},
        {"text", "hello\nworld", {}, qorUnknown},
        {"empty file", "", {}, qorUnknown},
        {"PK and garbage", "PK\x03\x04 not really a zip", {}, qorUnknown},
        {"archive with qorfile4.xml", {}, {"qorfile4.xml"}, qorVersion4},
        {"entry name compared with its case", {}, {"QORFILE4.XML"}, qorUnknown},
        {"format 2 .TMP any case", {}, {"cards.tmp"}, qorVersion2},
        {"format 2 .~QO", {}, {"cards.~QO"}, qorVersion2},
        {"format 2 .~qo is not it", {}, {"cards.~qo"}, qorUnknown},
        {"format 3 .~i", {}, {"x.~i", "x.~h"}, qorVersion3},
        {"last matching entry decides: v4 last", {}, {"x.~i", "qorfile4.xml"}, qorVersion4},
        {"last matching entry decides: v3 last", {}, {"qorfile4.xml", "x.~i", "readme.txt"}, qorVersion3},
        {"archive of other files", {}, {"readme.txt"}, qorUnknown},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = Path(QStringLiteral("case%1.qor").arg(n++));
        if (c.Entries.isEmpty()) {
            ASSERT_TRUE(WriteFileBytes(path, c.Bytes));
        } else {
            QStringList files;
            QTemporaryDir entries;
            for (const QString &e : c.Entries) {
                ASSERT_TRUE(WriteFileBytes(entries.filePath(e), "data of " + e.toUtf8()));
                files << entries.filePath(e);
            }
            TZipMaster zip;
            zip.SetZipFileName(path);
            ASSERT_TRUE(zip.AddFiles(files)) << qPrintable(zip.ErrorMessage());
        }
        EXPECT_EQ(GetQORfileVersion(path), c.Expected) << c.Name;
    }
    EXPECT_EQ(GetQORfileVersion(Path(QStringLiteral("missing.qor"))), qorNotFound);
    EXPECT_EQ(GetQORfileVersion(dir.path()), qorNotFound);
}

TEST_F(CardFileContainerTest, BothContainersRoundTripAndTheExtensionChoosesTheContainer)
{
    const QByteArray expected = source.SaveToBytes();
    struct Case
    {
        const char *Name;
        bool Plain;
    };
    const Case cases[] = {{"cards.qor", false}, {"cards.qorx", true}, {"CARDS.QORX", true},
                          {"cards.zip", false}, {"cards", false},     {"cards.qorx.qor", false}};
    for (const Case &c : cases) {
        const QString path = Path(QString::fromLatin1(c.Name));
        TZipMaster zip;
        QString error;
        ASSERT_TRUE(WriteCardFileContainer(source, path, zip, &error)) << qPrintable(error);
        EXPECT_EQ(IsPlainCardFileName(path), c.Plain) << c.Name;
        EXPECT_EQ(GetQORfileVersion(path), c.Plain ? qorVersion40 : qorVersion4) << c.Name;
        tCardFile loaded;
        if (c.Plain) {
            EXPECT_EQ(ReadFileBytes(path), expected) << c.Name;
            ASSERT_TRUE(ReadPlainCardFile(path, loaded, &error)) << qPrintable(error);
        } else {
            EXPECT_EQ(ZipEntry(path, QStringLiteral("qorfile4.xml")), expected) << c.Name;
            ASSERT_EQ(ReadCompressedCardFile(path, QString(), loaded, &error), tCardFileReadResult::Ok)
                << qPrintable(error);
        }
        EXPECT_EQ(loaded.SaveToBytes(), expected) << c.Name;
        EXPECT_EQ(loaded.Cards->CardsCount(), source.Cards->CardsCount());
    }
}

TEST_F(CardFileContainerTest, OurArchivesOpenWithUnzipAndZipArchivesOpenWithUs)
{
    const QString path = Path(QStringLiteral("secret.qor"));
    TZipMaster zip;
    zip.SetPassword(QStringLiteral("pa55 wörd"));
    zip.SetAddEncrypt(true);
    // An old archive at the same name with other entries: a save replaces it whole.
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("old.txt")), "old"));
    TZipMaster old;
    old.SetZipFileName(path);
    ASSERT_TRUE(old.AddFiles({Path(QStringLiteral("old.txt"))}));
    ASSERT_TRUE(WriteCardFileContainer(source, path, zip));
    EXPECT_TRUE(IsCardFileProtected(path));

    QByteArray listing;
    ASSERT_EQ(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path}, &listing), 0);
    EXPECT_EQ(listing.trimmed(), QByteArray("qorfile4.xml"));
    ASSERT_EQ(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-l"), path}, &listing), 0);
    EXPECT_TRUE(listing.contains("qorfile4.xml"));
    EXPECT_TRUE(listing.contains("1 file"));
    // unzip takes the password as UTF-8 bytes; we write Windows-1252 when the password fits it, so this
    // check uses an ASCII password below.
    const QString ascii = Path(QStringLiteral("ascii.qor"));
    zip.SetPassword(QStringLiteral("s3cret"));
    ASSERT_TRUE(WriteCardFileContainer(source, ascii, zip));
    QByteArray xml;
    ASSERT_EQ(RunProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("s3cret"), ascii,
                          QStringLiteral("qorfile4.xml")},
                         &xml),
              0);
    EXPECT_EQ(xml, source.SaveToBytes());
    QByteArray refused;
    EXPECT_NE(RunProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("wrong"), ascii},
                         &refused),
              0);

    // An archive made by Info-ZIP with a password opens with it and not without it.
    const QString xmlFile = Path(QStringLiteral("qorfile4.xml"));
    ASSERT_TRUE(WriteFileBytes(xmlFile, sample));
    const QString theirs = Path(QStringLiteral("theirs.qor"));
    ASSERT_EQ(
        RunProgram(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"),
                                           QStringLiteral("zip pw"), theirs, xmlFile}),
        0);
    EXPECT_EQ(GetQORfileVersion(theirs), qorVersion4);
    EXPECT_TRUE(IsCardFileProtected(theirs));
    tCardFile loaded;
    EXPECT_EQ(ReadCompressedCardFile(theirs, QString(), loaded), tCardFileReadResult::WrongPassword);
    ASSERT_EQ(ReadCompressedCardFile(theirs, QStringLiteral("zip pw"), loaded), tCardFileReadResult::Ok);
    tCardFile expected;
    expected.LoadFromBytes(sample);
    EXPECT_EQ(loaded.SaveToBytes(), expected.SaveToBytes());
}

TEST_F(CardFileContainerTest, AFailedReadLeavesTheOpenFileAsItWas)
{
    const QString secret = Path(QStringLiteral("secret.qor"));
    TZipMaster zip;
    zip.SetPassword(QStringLiteral("right"));
    zip.SetAddEncrypt(true);
    ASSERT_TRUE(WriteCardFileContainer(source, secret, zip));

    const QString noEntry = Path(QStringLiteral("noentry.qor"));
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("a.txt")), "a"));
    TZipMaster other;
    other.SetZipFileName(noEntry);
    ASSERT_TRUE(other.AddFiles({Path(QStringLiteral("a.txt"))}));

    const QString truncated = Path(QStringLiteral("truncated.qor"));
    TZipMaster plain;
    ASSERT_TRUE(WriteCardFileContainer(source, Path(QStringLiteral("whole.qor")), plain));
    const QByteArray whole = ReadFileBytes(Path(QStringLiteral("whole.qor")));
    ASSERT_TRUE(WriteFileBytes(truncated, whole.left(whole.size() / 2)));

    struct Case
    {
        const char *Name;
        QString File;
        QString Password;
        tCardFileReadResult Expected;
    };
    const Case cases[] = {
        {"wrong password", secret, QStringLiteral("wrong"), tCardFileReadResult::WrongPassword},
        {"no password", secret, QString(), tCardFileReadResult::WrongPassword},
        {"no qorfile4.xml", noEntry, QString(), tCardFileReadResult::StreamError},
        {"truncated archive", truncated, QString(), tCardFileReadResult::StreamError},
        {"missing file", Path(QStringLiteral("missing.qor")), QString(), tCardFileReadResult::StreamError},
    };
    tCardFile open;
    open.LoadFromBytes(ReadTestData(QStringLiteral("model/sample-saved.qorx")));
    const QByteArray before = open.SaveToBytes();
    for (const Case &c : cases) {
        bool released = false;
        QString error;
        EXPECT_EQ(ReadCompressedCardFile(c.File, c.Password, open, &error, [&] { released = true; }),
                  c.Expected)
            << c.Name;
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        EXPECT_FALSE(released) << c.Name << ": the cards were let go although nothing was read";
        EXPECT_EQ(open.SaveToBytes(), before) << c.Name;
    }
    QString error;
    EXPECT_FALSE(ReadPlainCardFile(Path(QStringLiteral("missing.qorx")), open, &error));
    EXPECT_EQ(open.SaveToBytes(), before);
}

TEST_F(CardFileContainerTest, AWriteThatBreaksOffLeavesThePreviousFileIntact)
{
    // A card file big enough that the limit below cuts its write in the middle.
    tCardFile big;
    big.LoadFromBytes(sample);
    QRandomGenerator random(7);
    for (int i = 0; i < 100; ++i) {
        QByteArray noise(1000, Qt::Uninitialized);
        for (char &ch : noise)
            ch = static_cast<char>(random.bounded(256));
        big.XMLCards->Items.AddTag("card", big.XMLCards, big.XMLTree.get())
            ->Attr.AddAttr("title", QString::fromLatin1(noise.toHex()));
    }
    for (const QString &name : {QStringLiteral("cards.qor"), QStringLiteral("cards.qorx")}) {
        const QString path = Path(name);
        TZipMaster zip;
        ASSERT_TRUE(WriteCardFileContainer(source, path, zip));
        const QByteArray previous = ReadFileBytes(path);
        ASSERT_LT(previous.size(), 8000);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        bool written;
        QString error;
        {
            const FileSizeLimit limit(8192);
            written = WriteCardFileContainer(big, path, zip, &error);
        }
        EXPECT_FALSE(written) << qPrintable(name);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadFileBytes(path), previous) << qPrintable(name);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "a temporary file was left behind";
    }
}

TEST_F(CardFileContainerTest, BackupsGoToTheBackupFolderOrBesideTheFile)
{
    const QString file = Path(QStringLiteral("cards.qor"));
    ASSERT_TRUE(WriteFileBytes(file, "version 1"));
    const QString folder = Path(QStringLiteral("backups/deeper"));
    const QString blocker = Path(QStringLiteral("afile"));
    ASSERT_TRUE(WriteFileBytes(blocker, "x"));
    struct Case
    {
        const char *Name;
        QString Folder;
        QString Expected;
    };
    const Case cases[] = {
        {"no backup folder", QString(), Path(QStringLiteral("cards.qor.bak"))},
        {"folder made with its parents", folder, QDir(folder).filePath(QStringLiteral("cards.qor.bak"))},
        {"folder that cannot be made", blocker + QStringLiteral("/sub"),
         Path(QStringLiteral("cards.qor.bak"))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BackupFileName(file, c.Folder), c.Expected) << c.Name;
        ASSERT_TRUE(WriteFileBytes(file, QByteArray("content for ") + c.Name));
        QString error;
        ASSERT_TRUE(CreateBackupCopy(file, c.Folder, &error)) << c.Name << qPrintable(error);
        EXPECT_EQ(ReadFileBytes(c.Expected), QByteArray("content for ") + c.Name)
            << "an older backup is replaced";
    }
    EXPECT_TRUE(CreateBackupCopy(Path(QStringLiteral("missing.qor")), QString()));

    // A backup that cannot be written is reported, not passed over.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("blocked.qor.bak"))));
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("blocked.qor")), "x"));
    QString error;
    EXPECT_FALSE(CreateBackupCopy(Path(QStringLiteral("blocked.qor")), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("blocked.qor.bak"))) << qPrintable(error);
}

// Every backup the program names itself replaces a link planted at that name: the file the link points to
// keeps its bytes and its mode. A backup of a protected file is the owner's alone and opens with its
// password only; the protected re-write of a plain file's backup leaves nothing readable without it.
TEST_F(CardFileContainerTest, BackupsReplaceALinkAtTheirNameAndKeepProtectedCardsPrivate)
{
    const QString victim = Path(QStringLiteral("victim.txt"));
    TZipMaster protection;
    protection.SetPassword(QStringLiteral("pw"));
    protection.SetAddEncrypt(true);
    TZipMaster none;
    const QString plainZip = Path(QStringLiteral("plain.qor"));
    ASSERT_TRUE(WriteCardFileContainer(source, plainZip, none));
    const QString xml = Path(QStringLiteral("cards.qorx"));
    ASSERT_TRUE(WriteCardFileContainer(source, xml, none));
    const QString old = Path(QStringLiteral("old.qor"));
    ASSERT_TRUE(WriteFileBytes(old, "QB7TN Another cardfile\r\n"));
    struct Case
    {
        const char *Name;
        QString Backup;
        std::function<bool(QString *)> Make;
        QString Password; // the backup opens with this one alone ("" : a plain backup)
    };
    const Case cases[] = {
        {"copy of a plain file",
         BackupFileName(xml, {}),
         [&](QString *e) { return CreateBackupCopy(xml, {}, e); },
         {}},
        {"backup from memory, plain XML",
         BackupFileName(xml, {}),
         [&](QString *e) { return WriteCardFileBackup(source, xml, {}, none, e); },
         {}},
        {"backup from memory, protected", BackupFileName(plainZip, {}),
         [&](QString *e) { return WriteCardFileBackup(source, plainZip, {}, protection, e); },
         QStringLiteral("pw")},
        {"plain backup protected anew", BackupFileName(plainZip, {}),
         [&](QString *e) { return CreateProtectedBackupCopy(plainZip, {}, {}, protection, e); },
         QStringLiteral("pw")},
        {"old-format file",
         OldFileBackupName(old, 1),
         [&](QString *) {
             BackupOldFile(old, 1);
             return true;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(WriteFileBytes(victim, "somebody's file\n"));
        ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile::remove(c.Backup);
        ASSERT_TRUE(QFile::link(victim, c.Backup));
        QString error;
        EXPECT_TRUE(c.Make(&error)) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(victim), QByteArray("somebody's file\n"));
        EXPECT_TRUE(QFileInfo(victim).permissions() & QFileDevice::ReadOther);
        EXPECT_FALSE(QFileInfo(c.Backup).isSymLink());
        EXPECT_TRUE(QFileInfo(c.Backup).isFile());
        if (c.Password.isEmpty())
            continue;
        EXPECT_EQ(QFileInfo(c.Backup).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        EXPECT_FALSE(ReadFileBytes(c.Backup).contains("<card "));
        EXPECT_TRUE(ZipEntry(c.Backup, QLatin1String(kCardFileEntryName)).isEmpty())
            << "opens without password";
        tCardFile back;
        back.LoadFromBytes(ZipEntry(c.Backup, QLatin1String(kCardFileEntryName), c.Password));
        EXPECT_EQ(back.SaveToBytes(), source.SaveToBytes());
    }

    // A backup that cannot be protected (the file is no archive) is not left behind readable.
    ASSERT_TRUE(WriteFileBytes(BackupFileName(old, {}), "older readable copy"));
    QString error;
    EXPECT_FALSE(CreateProtectedBackupCopy(old, {}, {}, protection, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("old.qor.bak"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(BackupFileName(old, {})));
}
