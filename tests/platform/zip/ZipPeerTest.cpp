// Archives we write must open in Info-ZIP's unzip, and archives Info-ZIP's zip makes must open
// in our component, plain and with traditional PKWARE encryption.

#include "ZipTestSupport.h"
#include "platform/zip/TZipDeflater.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ziptest;

namespace {

// One parameter of the suite. The label becomes the test-name suffix, and the password decides
// whether entries are written encrypted and what unzip is given.
struct Protection
{
    const char *label;
    QString password; // empty: plain
};

// Each test gets a fresh temporary folder, removed with the fixture, so archives of one test never
// meet those of another; Path names a file inside it.
class ZipPeerTest : public ::testing::TestWithParam<Protection>
{
protected:
    QTemporaryDir fDir;
    QString Path(const QString &name) const { return fDir.filePath(name); }
};

// Writes two entries, then rewrites the first with the default mode. It checks through unzip -Z1
// and through EntryNames that the rewrite kept qorfile4.xml ahead of notes.txt.
TEST_P(ZipPeerTest, OurArchivesOpenInUnzipWithEntriesInOrder)
{
    const Protection p = GetParam();
    const QByteArray xml = SampleXml(300);
    const QByteArray notes = "second entry\n";
    const QString archive = Path(QStringLiteral("cards.qor"));

    TZipMaster zip;
    zip.SetZipFileName(archive);
    zip.SetPassword(p.password);
    zip.SetAddEncrypt(!p.password.isEmpty());
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), xml, TZipWriteMode::Replace))
        << zip.ErrorMessage().toStdString();
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("notes.txt"), notes)) << zip.ErrorMessage().toStdString();
    // Replacing an entry keeps its place.
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), xml)) << zip.ErrorMessage().toStdString();

    const QStringList expected{QStringLiteral("qorfile4.xml"), QStringLiteral("notes.txt")};
    EXPECT_EQ(UnzipNames(archive), expected);
    EXPECT_EQ(zip.EntryNames(), expected);
    // Must follow the parameter: true only in the encrypted run.
    EXPECT_EQ(zip.HasEncryptedEntries(), !p.password.isEmpty());

    int code = -1;
    // unzip -p prints the entry to standard output. A zero exit code together with equal bytes
    // shows that unzip accepted the archive as written, including the encryption in the protected
    // run.
    EXPECT_EQ(UnzipEntry(archive, QStringLiteral("qorfile4.xml"), p.password, &code), xml);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(UnzipEntry(archive, QStringLiteral("notes.txt"), p.password, &code), notes);
    EXPECT_EQ(code, 0);
    // A wrong password must make unzip fail and must not yield the plain text; the check looks for
    // the root element that SampleXml writes.
    if (!p.password.isEmpty()) {
        const QByteArray wrong =
            UnzipEntry(archive, QStringLiteral("qorfile4.xml"), QStringLiteral("nope"), &code);
        EXPECT_NE(code, 0);
        EXPECT_FALSE(wrong.contains("<qorcardfile"));
    }

    // Replace leaves only the new entry.
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), xml, TZipWriteMode::Replace));
    EXPECT_EQ(UnzipNames(archive), QStringList{QStringLiteral("qorfile4.xml")});
}

// Info-ZIP builds the archive from a small tree with a subfolder. Our reader must list the same
// names in the same order, find, extract and test the entries, and keep the same password rules.
TEST_P(ZipPeerTest, ZipMadeArchivesOpen)
{
    const Protection p = GetParam();
    const QByteArray xml = SampleXml(200);
    ASSERT_TRUE(QDir(fDir.path()).mkpath(QStringLiteral("src/sub")));
    ASSERT_TRUE(qortest::WriteFileBytes(Path(QStringLiteral("src/qorfile4.xml")), xml));
    ASSERT_TRUE(qortest::WriteFileBytes(Path(QStringLiteral("src/sub/b.~i")), "index\n"));
    // -r recurses into sub and -q keeps zip quiet. The archive path ../made.zip is relative to
    // src, the folder RunZip runs in, so the archive lands in the fixture folder.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-r")};
    if (!p.password.isEmpty())
        arguments << QStringLiteral("-P") << p.password;
    arguments << QStringLiteral("../made.zip") << QStringLiteral("qorfile4.xml") << QStringLiteral("sub");
    ASSERT_TRUE(RunZip(Path(QStringLiteral("src")), arguments));

    TZipMaster zip;
    zip.SetZipFileName(Path(QStringLiteral("made.zip")));
    EXPECT_EQ(zip.EntryNames(), UnzipNames(Path(QStringLiteral("made.zip"))));
    // qorfile4.xml is the first name on zip's command line, so it is entry 0.
    EXPECT_EQ(zip.IndexOf(QStringLiteral("qorfile4.xml")), 0);
    // The listing above and this check run before SetPassword, so both must work without a
    // password.
    EXPECT_EQ(zip.HasEncryptedEntries(), !p.password.isEmpty());
    zip.SetPassword(p.password);

    QByteArray data;
    ASSERT_TRUE(zip.ExtractFileToStream(QStringLiteral("qorfile4.xml"), data))
        << zip.ErrorMessage().toStdString();
    EXPECT_EQ(data, xml);
    // Name lookup is case-sensitive: a name that differs only in case fails with EntryNotFound.
    EXPECT_FALSE(zip.ExtractFileToStream(QStringLiteral("QORFILE4.XML"), data));
    EXPECT_EQ(zip.ErrorCode(), TZipError::EntryNotFound);

    // Both counts are 2, matching the two files written under src.
    EXPECT_EQ(zip.TestAll(), 2);
    // ExtractAll must recreate sub under out, since the last check reads out/sub/b.~i.
    EXPECT_EQ(zip.ExtractAll(Path(QStringLiteral("out"))), 2) << zip.ErrorMessage().toStdString();
    EXPECT_EQ(zip.ErrorCode(), TZipError::None);
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("out/qorfile4.xml"))), xml);
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("out/sub/b.~i"))), QByteArray("index\n"));
}

// Card-like text from a small vocabulary in random order: it deflates about as well as a real card file,
// where a repeated sample would shrink to almost nothing and show no difference between compressors.
QByteArray WordyXml(qint64 bytes)
{
    static const char *const words[] = {"Adresse",
                                        "Telefon",
                                        "Stra\xc3\x9f"
                                        "e",
                                        "meeting",
                                        "notes",
                                        "order",
                                        "invoice",
                                        "caf\xc3\xa9",
                                        "Monday",
                                        "project",
                                        "call",
                                        "\xe2\x82\xac",
                                        "delivery"};
    // The fixed seed makes every call with the same size return the same bytes. Runs therefore
    // repeat, and both archivers get identical input.
    QRandomGenerator random(11);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\"><cards>\n";
    // Cards are appended until the text reaches the size, each with 20 to 79 words because
    // bounded(60) yields 0 to 59. With bytes 0 the loop never runs and left(0) returns an empty
    // array.
    for (int card = 0; xml.size() < bytes; ++card) {
        xml += "<card title=\"Card " + QByteArray::number(card) + "\"><p>";
        for (int w = 0, n = 20 + static_cast<int>(random.bounded(60)); w < n; ++w)
            xml += QByteArray(words[random.bounded(static_cast<int>(std::size(words)))]) + ' ';
        xml += QByteArray::number(random.bounded(100000)) + "</p></card>\n";
    }
    // The last card usually overshoots, so the text is cut to exactly bytes; the test asserts that
    // size.
    return xml.left(bytes);
}

// Bytes that do not deflate at all: the stream must still hold them whole, a piece at a time.
QByteArray RandomBytes(qint64 bytes)
{
    // Seed 23 fixes the bytes. The loop overwrites every byte of the uninitialized array.
    QRandomGenerator random(23);
    QByteArray data(bytes, Qt::Uninitialized);
    for (char &c : data)
        c = static_cast<char>(random.bounded(256));
    return data;
}

// One line over and over: each piece reaches back into the one before it for the whole of its window.
QByteArray RepeatedLine(qint64 bytes)
{
    const QByteArray line = "<utext textstyleno=\"3\" br=\"0\">follow up &amp; more</utext>\r\n";
    QByteArray data;
    // Appending whole lines can overshoot by up to one line less a byte, hence the reserve of
    // bytes plus one line.
    data.reserve(bytes + line.size());
    while (data.size() < bytes)
        data += line;
    return data.left(bytes);
}

// The entry's deflated bytes, without the 12-byte header the traditional encryption adds to its data.
qint64 EntryDeflatedSize(const QString &archive, const QString &password)
{
    TZipMaster zip;
    zip.SetZipFileName(archive);
    zip.SetPassword(password);
    const int index = zip.IndexOf(QStringLiteral("qorfile4.xml"));
    // Returns -1 when the archive has no qorfile4.xml. Otherwise it takes the compressed size
    // recorded for that entry in the Entries list.
    return index < 0 ? -1
                     : zip.Entries().at(static_cast<std::size_t>(index)).CompressedSize -
                           (password.isEmpty() ? 0 : 12);
}

// Entries are deflated in pieces on several threads; whatever the size and the content, and however the
// writer cuts its writes, the pieces must join into the one stream unzip reads back, our reader too. A card
// file's entry must not be larger than the one `zip -6` makes of the same bytes; bytes that do not deflate
// grow by no more than the stored blocks' headers, and a repeated line shrinks to almost nothing.
TEST_P(ZipPeerTest, EntriesDeflatedInPiecesReadBackWholeAndAsSmallAsZipMakesThem)
{
    const Protection p = GetParam();
    // The sizes below sit one byte under, at and one byte over a piece, and at several pieces plus
    // a remainder. The last piece is therefore short, full or a single byte.
    constexpr qint64 kPiece = TZipDeflater::kPieceSize;
    enum class Content { CardText, Random, Repeated };
    struct Case
    {
        Content content;
        qint64 size;
    };
    // The largest runs through more pieces than there are threads, so that input buffers are filled again.
    const Case cases[] = {
        {Content::CardText, 0},
        {Content::CardText, 1},
        {Content::CardText, 1000},
        {Content::CardText, kPiece - 1},
        {Content::CardText, kPiece},
        {Content::CardText, kPiece + 1},
        {Content::CardText, 5 * kPiece + 77777},
        {Content::CardText, 13 * kPiece + 3},
        {Content::Random, 1},
        {Content::Random, kPiece - 1},
        {Content::Random, kPiece},
        {Content::Random, kPiece + 1},
        {Content::Random, 3 * kPiece + 4321},
        {Content::Repeated, 1},
        {Content::Repeated, kPiece - 1},
        {Content::Repeated, kPiece},
        {Content::Repeated, kPiece + 1},
        {Content::Repeated, 6 * kPiece + 999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "content " << static_cast<int>(c.content) << ", size " << c.size);
        const QByteArray xml = c.content == Content::CardText ? WordyXml(c.size)
                               : c.content == Content::Random ? RandomBytes(c.size)
                                                              : RepeatedLine(c.size);
        // A generator that returned any other size would make the boundary cases miss the
        // boundaries they name.
        ASSERT_EQ(xml.size(), c.size);
        // Every case reuses one archive path. Replace makes each write start a new archive instead
        // of adding to the previous case's one.
        const QString archive = Path(QStringLiteral("pieces.qor"));
        TZipMaster zip;
        zip.SetZipFileName(archive);
        zip.SetPassword(p.password);
        zip.SetAddEncrypt(!p.password.isEmpty());
        // The writer is handed the device the entry goes through. It reports failure by returning
        // false as soon as a write returns a negative count.
        const auto write = [&xml](QIODevice &device, QString *) {
            // Writes of odd lengths, so that no piece boundary falls where a write ends.
            for (qint64 at = 0, step = 1; at < xml.size(); at += step, step = step * 7 % 300007 + 1)
                if (device.write(xml.constData() + at, std::min(step, xml.size() - at)) < 0)
                    return false;
            return true;
        };
        ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), write, TZipWriteMode::Replace))
            << zip.ErrorMessage().toStdString();

        int code = -1;
        // EXPECT_TRUE on == is used instead of EXPECT_EQ, which would print both arrays, up to
        // many pieces long, on a mismatch.
        EXPECT_TRUE(UnzipEntry(archive, QStringLiteral("qorfile4.xml"), p.password, &code) == xml);
        EXPECT_EQ(code, 0);
        TZipMaster reader;
        reader.SetZipFileName(archive);
        reader.SetPassword(p.password);
        // A separate TZipMaster opens the written file and reads through OpenEntryReader, the
        // streaming path, instead of ExtractFileToStream.
        const std::unique_ptr<TZipEntryReader> entry = reader.OpenEntryReader(QStringLiteral("qorfile4.xml"));
        ASSERT_TRUE(entry) << reader.ErrorMessage().toStdString();
        EXPECT_TRUE(entry->readAll() == xml);
        // The reader's own error state must still be None after reading to the end.
        EXPECT_EQ(entry->ErrorCode(), TZipError::None) << entry->ErrorMessage().toStdString();

        const qint64 ours = EntryDeflatedSize(archive, p.password);
        if (c.content == Content::Random) {
            // Random bytes may grow by at most a thousandth plus 64 bytes. At size 1 the bound is
            // 1 + 0 + 64 = 65.
            EXPECT_LE(ours, c.size + c.size / 1000 + 64);
        } else if (c.content == Content::Repeated) {
            // A repeated line must shrink to at most a two-hundredth of its size plus 64 bytes. At
            // size 1 the bound is 0 + 64 = 64.
            EXPECT_LE(ours, c.size / 200 + 64);
        }
        // Only card text of at least one full piece is measured against zip -6; the other cases
        // end here.
        if (c.content != Content::CardText || c.size < kPiece)
            continue;
        const QString plainFile = Path(QStringLiteral("qorfile4.xml"));
        // zip reads the same bytes from a file of the same name, so both archives hold an entry
        // called qorfile4.xml for EntryDeflatedSize to find.
        ASSERT_TRUE(qortest::WriteFileBytes(plainFile, xml));
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("-6")};
        if (!p.password.isEmpty())
            arguments << QStringLiteral("-P") << p.password;
        // zip adds to an archive that already exists, so the previous case's peer.zip is removed
        // first.
        QFile::remove(Path(QStringLiteral("peer.zip")));
        ASSERT_TRUE(
            RunZip(fDir.path(), arguments << QStringLiteral("peer.zip") << QStringLiteral("qorfile4.xml")));
        const qint64 theirs = EntryDeflatedSize(Path(QStringLiteral("peer.zip")), p.password);
        EXPECT_LE(ours, theirs) << "ours " << ours << ", zip -6 " << theirs;
    }
}

// Runs each TEST_P twice, once plain and once with a password containing a space. The lambda names
// the two instances after label.
INSTANTIATE_TEST_SUITE_P(Protection, ZipPeerTest,
                         ::testing::Values(Protection{"plain", QString()},
                                           Protection{"encrypted", QStringLiteral("s3cret pass")}),
                         [](const auto &param) { return std::string(param.param.label); });

// Every test starts with locked.zip, which zip made from two small files with the password right.
// fZip has already opened it.
class ZipPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(fDir.path()).mkpath(QStringLiteral("src")));
        ASSERT_TRUE(qortest::WriteFileBytes(fDir.filePath(QStringLiteral("src/one.~i")), "first"));
        ASSERT_TRUE(qortest::WriteFileBytes(fDir.filePath(QStringLiteral("src/two.~h")), "second"));
        ASSERT_TRUE(
            RunZip(fDir.filePath(QStringLiteral("src")),
                   {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("right"),
                    QStringLiteral("../locked.zip"), QStringLiteral("one.~i"), QStringLiteral("two.~h")}));
        fZip.SetZipFileName(fDir.filePath(QStringLiteral("locked.zip")));
    }
    QTemporaryDir fDir;
    TZipMaster fZip;
};

// For a wrong password and for a missing one, each read path must fail with the matching error and
// leave nothing behind.
TEST_F(ZipPasswordTest, WrongOrMissingPasswordExtractsNothing)
{
    struct Case
    {
        QString password;
        TZipError error;
    };
    for (const Case &c : {Case{QStringLiteral("wrong"), TZipError::WrongPassword},
                          Case{QString(), TZipError::PasswordRequired}}) {
        SCOPED_TRACE(c.password.toStdString());
        fZip.SetPassword(c.password);
        // Pre-filled so the check below shows that a failed extraction empties the output rather
        // than leaving old content in it.
        QByteArray data = "stale";
        EXPECT_FALSE(fZip.ExtractFileToStream(QStringLiteral("one.~i"), data));
        EXPECT_EQ(fZip.ErrorCode(), c.error);
        // The message must name the entry that failed.
        EXPECT_TRUE(fZip.ErrorMessage().contains(QStringLiteral("one.~i")))
            << fZip.ErrorMessage().toStdString();
        EXPECT_TRUE(data.isEmpty());

        const QString out = fDir.filePath(QStringLiteral("out"));
        // ExtractAll returns how many entries it extracted. 0 and an empty out folder mean no
        // partial file is left either.
        EXPECT_EQ(fZip.ExtractAll(out), 0);
        EXPECT_EQ(fZip.ErrorCode(), c.error);
        EXPECT_EQ(TreeOf(out), QStringList());
        EXPECT_EQ(fZip.TestAll(), 0);
        // A failed attempt leaves the password as it was set.
        EXPECT_EQ(fZip.Password(), c.password);
    }
}

TEST_F(ZipPasswordTest, HandlerCanSupplyThePasswordOrGiveUp)
{
    QStringList asked;
    fZip.SetPassword(QStringLiteral("wrong"));
    // Attempt 1 is answered with another wrong password and attempt 2 with the right one. Retry
    // makes the entry be tried again with NewPassword.
    fZip.SetOnPasswordError([&](TZipPasswordRequest &request) {
        asked << request.EntryName + u'#' + QString::number(request.Attempt);
        EXPECT_TRUE(request.WrongPassword);
        request.NewPassword = request.Attempt == 1 ? QStringLiteral("still wrong") : QStringLiteral("right");
        request.Action = TZipPasswordAction::Retry;
    });
    // Two questions are allowed, exactly the two answers the handler needs for one.~i.
    fZip.SetPasswordReqCount(2);
    EXPECT_EQ(fZip.ExtractAll(fDir.filePath(QStringLiteral("out"))), 2) << fZip.ErrorMessage().toStdString();
    // The password that worked is kept, so the second entry needs no question.
    EXPECT_EQ(asked, QStringList{QStringLiteral("one.~i#1")} << QStringLiteral("one.~i#2"));
    EXPECT_EQ(fZip.Password(), QStringLiteral("right"));

    // Allowed no questions: the handler is never called.
    asked.clear();
    // The previous part left right stored, so a wrong password is set again.
    fZip.SetPassword(QStringLiteral("wrong"));
    fZip.SetPasswordReqCount(0);
    // With no questions allowed, the wrong password makes TestAll pass no entry.
    EXPECT_EQ(fZip.TestAll(), 0);
    EXPECT_TRUE(asked.isEmpty());

    // Giving up on everything: the second entry is not tried at all.
    fZip.SetPasswordReqCount(5);
    // CancelAll ends the whole run at the first question. Only one.~i is asked about, and the
    // error stays WrongPassword.
    fZip.SetOnPasswordError([&](TZipPasswordRequest &request) {
        asked << request.EntryName;
        request.Action = TZipPasswordAction::CancelAll;
    });
    const QString out = fDir.filePath(QStringLiteral("cancelled"));
    EXPECT_EQ(fZip.ExtractAll(out), 0);
    EXPECT_EQ(asked, QStringList{QStringLiteral("one.~i")});
    EXPECT_EQ(fZip.ErrorCode(), TZipError::WrongPassword);
    EXPECT_EQ(TreeOf(out), QStringList());
}

TEST(ZipPasswordEncoding, NonAsciiPasswordsMatchEitherEncoding)
{
    QTemporaryDir dir;
    const QString password = QStringLiteral("p\u00e4ss \u20ac");
    // Info-ZIP on Linux encrypts with the UTF-8 bytes of its argument.
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath(QStringLiteral("a.txt")), "utf-8 made"));
    ASSERT_TRUE(RunZip(dir.path(), {QStringLiteral("-q"), QStringLiteral("-P"), password,
                                    QStringLiteral("utf8.zip"), QStringLiteral("a.txt")}));
    TZipMaster zip;
    zip.SetZipFileName(dir.filePath(QStringLiteral("utf8.zip")));
    zip.SetPassword(password);
    QByteArray data;
    EXPECT_TRUE(zip.ExtractFileToStream(QStringLiteral("a.txt"), data)) << zip.ErrorMessage().toStdString();
    EXPECT_EQ(data, QByteArray("utf-8 made"));

    // Our own files round-trip with the same text.
    zip.SetZipFileName(dir.filePath(QStringLiteral("ours.qor")));
    // The same object, switched to a new file, keeps the password set earlier, so this entry is
    // encrypted with it.
    zip.SetAddEncrypt(true);
    ASSERT_TRUE(zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), "ours"));
    // A separate reader given the same QString must decrypt what was just written.
    TZipMaster reader;
    reader.SetZipFileName(dir.filePath(QStringLiteral("ours.qor")));
    reader.SetPassword(password);
    EXPECT_TRUE(reader.ExtractFileToStream(QStringLiteral("qorfile4.xml"), data));
    EXPECT_EQ(data, QByteArray("ours"));
}

} // namespace
