/*
 * Tests reading the old card-file formats and writing format 3 through the OldFormatFixture
 * helpers. There are three formats: version 1 is plain text, version 2 is a zip with one text
 * member, and version 3 is a zip with index, heap and optional marker members. OldFormatArchive
 * builds archives from user-folder files and records the state of a good open file, so a failed
 * open can be shown to leave it unchanged. OldFormatExport fills the card list, saves it as format
 * 3 and reads it back. All tests share fPrompts (scripted password answers, recorded errors), fZip
 * and the user and private folders. Each successful open leaves a backup named
 * name.versionN.qor.bak.
 */
#include "OldFormatTestSupport.h"
#include "model/v3.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace oldformattest;

namespace {

// CRLF lines with an empty line and a non-ASCII byte; Body() must return these exact bytes, so
// heap bodies are not recoded on the way in or out.
const QByteArray kPlainBody = "Call Bob\r\n\r\nM\xFCller\r\n";
// Starts with "{\rtf", which makes it the rich body; kPlainBody does not.
const QByteArray kRtfBody = "{\\rtf1\\ansi hello}\r\n";

// A format-3 index over kPlainBody and kRtfBody.
QByteArray GoodIndex()
{
    // Both bodies are 20 bytes long. Card one gets ADR 0 and SIZ 20, and card two gets ADR 20 and
    // SIZ 20, so the two records exactly cover the 40-byte heap kPlainBody + kRtfBody. A blank
    // line ends each record. CREATED and LAST OPEN are day numbers, checked as 40000.5 and
    // 40001.25 in Version3ArchivesPlainAndProtected.
    return CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n"
                "<~TITLE~>Plain \xE9t\xE9\n<~UID~>40000-5\n<~ADR~>0\n<~SIZ~>") +
           QByteArray::number(kPlainBody.size()) +
           CrLf("\n<~COLOR~>255\n<~CREATED~>40000.5000000000\n<~LAST "
                "OPEN~>40001.2500000000\n<~PHONE~>555-1234\n\n"
                "<~TITLE~>Rich\n<~ADR~>") +
           QByteArray::number(kPlainBody.size()) + CrLf("\n<~SIZ~>") + QByteArray::number(kRtfBody.size()) +
           CrLf("\n\n");
}

// The exact message a version 3 archive gives when its index cannot be read. This covers a wrong
// or cancelled password, not only a missing member. A "\r" breaks the line.
const QString kIndexNotFound =
    QStringLiteral("Index not found.\rIf file was protected, probably, you entered wrong password");

// Shared fixture: helpers build archives and read back titles and bodies, and fGoodName/fGoodHeap
// hold the state a refused open must preserve.
class OldFormatArchive : public OldFormatFixture
{
protected:
    // A format-3 archive made by Info-ZIP from the given members (a null array leaves one out).
    QString MakeVersion3(const QString &name, const QByteArray &index, const QByteArray &heap,
                         const QString &password = QString(), bool marker = false)
    {
        // completeBaseName drops only the last suffix, so "home3.qor" yields members home3.~i,
        // home3.~h and home3.~p, the names GetOldFileSpec is expected to report.
        const QString base = QFileInfo(name).completeBaseName();
        QStringList members;
        // isNull, not isEmpty: only a default-constructed QByteArray leaves the member out, which
        // is how the "member missing" cases are built.
        if (!index.isNull())
            members << QFileInfo(WriteUserFile(base + QStringLiteral(".~i"), index)).fileName();
        if (!heap.isNull())
            members << QFileInfo(WriteUserFile(base + QStringLiteral(".~h"), heap)).fileName();
        // Only the presence of the marker member matters here; its content is a single placeholder
        // byte.
        if (marker)
            members << QFileInfo(WriteUserFile(base + QStringLiteral(".~p"), "x")).fileName();
        return ZipUserFiles(name, members, password);
    }

    // The titles of OldFormatCards, joined by ",".
    static QString Titles()
    {
        // Titles in list order, so a wrong order or a dropped card shows up in one comparison.
        QStringList titles;
        for (int i = 0; i < OldFormatCards()->Count(); ++i)
            titles << OldFormatCards()->Title(i);
        return titles.join(QLatin1Char(','));
    }

    // Reads a card's body from the current heap; a failure is a non-fatal EXPECT, so the test goes
    // on with an empty body.
    static QByteArray Body(int index)
    {
        QByteArray body;
        QString error;
        EXPECT_TRUE(OldFormatCards()->Crd(index)->HeapToStringStream(body, &error)) << error.toStdString();
        return body;
    }

    // Opens a good file and remembers what the open old file looks like, so a failing open can be
    // shown to leave it so.
    void OpenGoodFile()
    {
        // Clear first, so the later single-error checks see only messages from the failing opens.
        fPrompts.Errors.clear();
        ASSERT_TRUE(
            OpenOldFile(MakeVersion3(QStringLiteral("good.qor"), GoodIndex(), kPlainBody + kRtfBody)));
        // Name and heap bytes are captured after the open, so they describe the file as loaded.
        fGoodName = CurrentOldFileName();
        fGoodHeap = qortest::ReadFileBytes(CurrentHeapFileName());
        // An empty heap would make the untouched comparison pass trivially.
        ASSERT_FALSE(fGoodHeap.isEmpty());
    }

    // Checks the cards, the open file's name and the heap bytes on disk; what labels the failing
    // case in messages.
    void ExpectGoodFileUntouched(const char *what)
    {
        EXPECT_EQ(Titles(), QStringLiteral("Plain \u00E9t\u00E9,Rich")) << what;
        EXPECT_EQ(CurrentOldFileName(), fGoodName) << what;
        EXPECT_EQ(qortest::ReadFileBytes(CurrentHeapFileName()), fGoodHeap) << what;
    }

    QString fGoodName;
    QByteArray fGoodHeap;
};

// Each case zips one member under its own password with scripted answers, while fZip carries a
// different password and encrypt flag that reading must not change.
TEST_F(OldFormatArchive, Version2ArchivesPlainAndEncrypted)
{
    const QByteArray text =
        CrLf("QB7TN Another cardfile\n<CARDS>2\n<TITLE>One\nfirst\n<PHONE>12\n<TITLE>Two\n");
    // Lower-case ".tmp" is accepted as a version 2 member but lower-case ".~qo" is not. A ".TMP"
    // member under a password still prompts, so encryption is found from the archive itself.
    const struct
    {
        const char *name;
        const char *member;
        const char *zipPassword;
        QStringList answers;
        bool ok;
        const char *error; // the message shown after the file name
        // How many times the password prompt must be shown.
        int asks;
    } cases[] = {
        {"plain", "cards.TMP", "", {}, true, "", 0},
        {"extension in other case", "notes.tmp", "", {}, true, "", 0},
        {"encrypted, right password",
         "cards.~QO",
         "s3cr\xC3\xA9t",
         {QStringLiteral("s3cr\u00E9t")},
         true,
         "",
         1},
        {"encrypted, wrong password",
         "cards.~QO",
         "s3cret",
         {QStringLiteral("nope")},
         false,
         " is not QOR Cardfile file.",
         1},
        {"encrypted, cancelled", "cards.~QO", "s3cret", {QString()}, false, " is not QOR Cardfile file.", 1},
        {"encrypted without the marker extension", "cards.TMP", "pw", {QStringLiteral("pw")}, true, "", 1},
        {"marker extension in other case", "cards.~qo", "", {}, false, " not found.", 0},
    };
    // Set before any open so the final checks prove reading neither replaced nor cleared them.
    fZip.SetPassword(QStringLiteral("current"));
    fZip.SetAddEncrypt(true);
    int n = 0;
    for (const auto &c : cases) {
        // One archive per case, so each backup name v2-N.version2.qor.bak belongs to exactly one
        // case.
        const QString archive = QStringLiteral("v2-%1.qor").arg(++n);
        WriteUserFile(QString::fromLatin1(c.member), text);
        const QString path =
            ZipUserFiles(archive, {QString::fromLatin1(c.member)}, QString::fromUtf8(c.zipPassword));
        // Prompts are reset per case so asks and errors count only this open.
        fPrompts.Passwords = c.answers;
        fPrompts.PasswordAsks = 0;
        fPrompts.Errors.clear();
        // Filled by OpenOldFile to tell whether the file was protected and with which password.
        TOldFileProtection protection;
        EXPECT_EQ(OpenOldFile(path, &protection), c.ok) << c.name;
        EXPECT_EQ(fPrompts.PasswordAsks, c.asks) << c.name;
        if (c.ok) {
            EXPECT_TRUE(fPrompts.Errors.isEmpty()) << c.name;
            EXPECT_EQ(Titles(), QStringLiteral("One,Two")) << c.name;
            EXPECT_EQ(Body(0), QByteArray("first\r\n")) << c.name;
            EXPECT_EQ(Body(1), QByteArray("\r\n")) << c.name;
            EXPECT_EQ(OldFormatCards()->Crd(0)->PhoneNr(), QStringLiteral("12")) << c.name;
            EXPECT_EQ(CurrentOldFileName(), path) << c.name;
            // Protection is reported only when a password was asked, and then it holds the answer
            // given.
            EXPECT_EQ(protection.IsProtected, c.asks > 0) << c.name;
            EXPECT_EQ(protection.Password, c.asks > 0 ? c.answers.first() : QString()) << c.name;
            // The backup name carries the detected version number.
            EXPECT_TRUE(QFile::exists(UserFile(QStringLiteral("v2-%1.version2.qor.bak").arg(n)))) << c.name;
        } else {
            // Refusals report exactly one message: the archive path followed by the case's suffix.
            EXPECT_EQ(fPrompts.Errors, QStringList{path + QString::fromLatin1(c.error)}) << c.name;
            EXPECT_FALSE(protection.IsProtected) << c.name;
            EXPECT_FALSE(QFile::exists(UserFile(QStringLiteral("v2-%1.version2.qor.bak").arg(n))))
                << c.name << ": nothing is left beside a refused file";
        }
    }
    // Reading never touched the protection of the open file.
    EXPECT_EQ(fZip.Password(), QStringLiteral("current"));
    // Only the password was checked above; the encrypt flag must also survive all seven opens.
    EXPECT_TRUE(fZip.AddEncrypt());
}

// A version 2 archive must hold exactly one member; two text members are refused as a whole.
TEST_F(OldFormatArchive, Version2ArchiveWithTwoMembersIsRefused)
{
    WriteUserFile(QStringLiteral("a.TMP"), CrLf("QB7TN Another cardfile\n<TITLE>A\n"));
    WriteUserFile(QStringLiteral("b.TMP"), CrLf("QB7TN Another cardfile\n<TITLE>B\n"));
    const QString path =
        ZipUserFiles(QStringLiteral("two.qor"), {QStringLiteral("a.TMP"), QStringLiteral("b.TMP")});
    EXPECT_FALSE(OpenOldFile(path));
    EXPECT_EQ(fPrompts.Errors, QStringList{path + QStringLiteral(" is not QOR Cardfile file.")});
    // Neither member was loaded.
    EXPECT_EQ(OldFormatCards()->Count(), 0);
}

// A version 1 file is read as text in place. A neighbour named like a version 2 member must keep
// its bytes, and no extra file may appear.
TEST_F(OldFormatArchive, Version1FileOpensAndLeavesItsNeighboursAlone)
{
    const QByteArray text = CrLf("QB7TN Another cardfile\n<TITLE>A\n<COLOR>$FF\nbody\n");
    const QString path = WriteUserFile(QStringLiteral("cards.qor"), text);
    WriteUserFile(QStringLiteral("cards.tmp"), "keep me");
    ASSERT_TRUE(OpenOldFile(path));
    EXPECT_EQ(Titles(), QStringLiteral("A"));
    // "<COLOR>$FF" is read as hexadecimal and gives 255.
    EXPECT_EQ(OldFormatCards()->Crd(0)->Color(), 255);
    EXPECT_EQ(Body(0), QByteArray("body\r\n"));
    EXPECT_EQ(qortest::ReadFileBytes(UserFile(QStringLiteral("cards.tmp"))), QByteArray("keep me"));
    // The backup is a byte copy of the original text.
    EXPECT_EQ(qortest::ReadFileBytes(UserFile(QStringLiteral("cards.version1.qor.bak"))), text);
    // Exactly these three names remain, so no temporary extraction is left in the user folder.
    EXPECT_EQ(UserFolderNames(), (QStringList{QStringLiteral("cards.qor"), QStringLiteral("cards.tmp"),
                                              QStringLiteral("cards.version1.qor.bak")}));
}

// Covers plain, marked and protected version 3 archives. It also covers an encrypted archive
// without a marker, which still prompts.
TEST_F(OldFormatArchive, Version3ArchivesPlainAndProtected)
{
    const struct
    {
        const char *name;
        const char *zipPassword;
        bool marker;
        QStringList answers;
        bool ok;
        int asks;
    } cases[] = {
        {"plain", "", false, {}, true, 0},
        {"protected, right password", "pw", true, {QStringLiteral("pw")}, true, 1},
        {"protected, wrong password", "pw", true, {QStringLiteral("wrong")}, false, 1},
        {"protected, cancelled", "pw", true, {QString()}, false, 1},
        {"encrypted without marker", "pw", false, {QStringLiteral("pw")}, true, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Re-initialising per case starts each one with a fresh private folder, so the PrivateTree
        // sizes are per case.
        DoneOldFormat();
        QString error;
        ASSERT_TRUE(InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &error));
        const QString path =
            MakeVersion3(QStringLiteral("home%1.qor").arg(++n), GoodIndex(), kPlainBody + kRtfBody,
                         QString::fromLatin1(c.zipPassword), c.marker);
        tQORfileSpec spec;
        // GetOldFileSpec reads the member names from the archive without opening the cards.
        GetOldFileSpec(path, spec);
        EXPECT_EQ(spec.Version, 3) << c.name;
        EXPECT_EQ(spec.IndexFile, QStringLiteral("home%1.~i").arg(n)) << c.name;
        EXPECT_EQ(spec.HeapFile, QStringLiteral("home%1.~h").arg(n)) << c.name;
        // The marker member is reported only when one was zipped.
        EXPECT_EQ(spec.ProtectedFile, c.marker ? QStringLiteral("home%1.~p").arg(n) : QString()) << c.name;

        fPrompts.Passwords = c.answers;
        fPrompts.PasswordAsks = 0;
        fPrompts.Errors.clear();
        TOldFileProtection protection;
        EXPECT_EQ(OpenOldFile(path, &protection), c.ok) << c.name;
        EXPECT_EQ(fPrompts.PasswordAsks, c.asks) << c.name;
        if (c.ok) {
            EXPECT_TRUE(fPrompts.Errors.isEmpty()) << c.name;
            ASSERT_EQ(Titles(), QStringLiteral("Plain \u00E9t\u00E9,Rich")) << c.name;
            // The expected values are the fields of GoodIndex's first record.
            const TCrd &plain = *OldFormatCards()->Crd(0);
            EXPECT_EQ(plain.UID(), QStringLiteral("40000-5"));
            EXPECT_EQ(plain.Color(), 255);
            EXPECT_EQ(plain.CreatedAt(), 40000.5);
            EXPECT_EQ(plain.LastOpenAt(), 40001.25);
            EXPECT_EQ(plain.PhoneNr(), QStringLiteral("555-1234"));
            EXPECT_EQ(Body(0), kPlainBody) << c.name;
            EXPECT_EQ(Body(1), kRtfBody) << c.name;
            EXPECT_EQ(protection.IsProtected, c.asks > 0) << c.name;
            // Only the working heap is in the private folder; the index was never written out.
            EXPECT_EQ(PrivateTree().size(), 2) << PrivateTree().join(QLatin1Char(',')).toStdString();
        } else {
            // A wrong or cancelled password surfaces as the index not being found, not as the
            // version 2 message.
            EXPECT_EQ(fPrompts.Errors, QStringList{kIndexNotFound}) << c.name;
            EXPECT_EQ(OldFormatCards()->Count(), 0) << c.name;
            // A refused open leaves one entry fewer in the private folder than an accepted one.
            EXPECT_EQ(PrivateTree().size(), 1) << PrivateTree().join(QLatin1Char(',')).toStdString();
        }
        // Backed up only once read: nothing is left beside a refused file.
        EXPECT_EQ(QFile::exists(UserFile(QStringLiteral("home%1.version3.qor.bak").arg(n))), c.ok) << c.name;
    }
    // Closing the format empties the private folder entirely.
    DoneOldFormat();
    EXPECT_TRUE(PrivateTree().isEmpty());
}

// A backup already present is replaced, not kept and not renamed.
TEST_F(OldFormatArchive, OpeningTwiceOverwritesTheBackup)
{
    const QString path = MakeVersion3(QStringLiteral("twice.qor"), GoodIndex(), kPlainBody + kRtfBody);
    const QString backup = UserFile(QStringLiteral("twice.version3.qor.bak"));
    qortest::WriteFileBytes(backup, "old backup");
    ASSERT_TRUE(OpenOldFile(path));
    ASSERT_TRUE(OpenOldFile(path));
    // After two opens the backup matches the archive byte for byte.
    EXPECT_EQ(qortest::ReadFileBytes(backup), qortest::ReadFileBytes(path));
    EXPECT_EQ(Titles(), QStringLiteral("Plain \u00E9t\u00E9,Rich"));
}

// Each bad input must give exactly one error and leave the earlier good file fully open.
TEST_F(OldFormatArchive, HostileInputsGiveCleanErrorsAndLeaveTheOpenFile)
{
    OpenGoodFile();
    const QByteArray heap = kPlainBody + kRtfBody;
    // The second card starts at 40 - 2 = 38 with size 5, so it ends at 43, past the 40-byte heap.
    // The first card is valid, so one bad card refuses the whole file.
    const QByteArray pastHeap =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Ok\n<~ADR~>0\n<~SIZ~>4\n\n<~TITLE~>Far\n<~ADR~>") +
        QByteArray::number(heap.size() - 2) + CrLf("\n<~SIZ~>5\n\n");
    const QByteArray negative =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Neg\n<~ADR~>-3\n<~SIZ~>5\n");
    // 99999999999 does not fit in 32 bits; the message must quote it as read, not a truncated
    // value.
    const QByteArray hugeOffset =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Far\n<~ADR~>99999999999\n<~SIZ~>4\n");
    // "12abc" must not be read as 12; the message quotes the text as written.
    const QByteArray wordOffset =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Far\n<~ADR~>12abc\n<~SIZ~>4\n");
    // These are not errors; they feed the dated cases at the end, which must open.
    const QByteArray hugeDate =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Old\n<~ADR~>0\n<~SIZ~>4\n<~CREATED~>1e300\n");
    const QByteArray hugeLastOpen =
        CrLf("<~QOR CARDFILE QOR FILE VERSION~>3\n<~TITLE~>Old\n<~ADR~>0\n<~SIZ~>4\n<~LAST OPEN~>-1e6\n");

    // Prepared archives whose member names contain "../"; they are copied so each case opens a
    // user-folder file.
    const QString dotdot3 = UserFile(QStringLiteral("dotdot3.qor"));
    QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/oldformats/dotdot-v3.zip"), dotdot3);
    const QString dotdot2 = UserFile(QStringLiteral("dotdot2.qor"));
    QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/oldformats/dotdot-v2.zip"), dotdot2);
    // Bytes of a valid archive; cut.qor is later overwritten with only its first 40 bytes.
    const QByteArray goodZip =
        qortest::ReadFileBytes(MakeVersion3(QStringLiteral("cut.qor"), GoodIndex(), heap));

    const struct
    {
        const char *name;
        QString path;
        const char *message; // part of the message shown
    } cases[] = {
        {"body past the heap", MakeVersion3(QStringLiteral("past.qor"), pastHeap, heap), "outside the heap"},
        {"negative offset", MakeVersion3(QStringLiteral("neg.qor"), negative, heap), "outside the heap"},
        {"offset beyond 32 bits, reported as read", MakeVersion3(QStringLiteral("far.qor"), hugeOffset, heap),
         "(offset 99999999999, size 4) lies outside the heap"},
        {"offset that is no number, reported as read",
         MakeVersion3(QStringLiteral("word.qor"), wordOffset, heap),
         "(offset 12abc, size 4) lies outside the heap"},
        {"heap member missing", MakeVersion3(QStringLiteral("noheap.qor"), GoodIndex(), QByteArray()),
         "no heap member"},
        {"index member missing", MakeVersion3(QStringLiteral("noindex.qor"), QByteArray(), heap),
         " not found."},
        {"members climbing out of the folder", dotdot3, "unsafe name: ../../evil.~i"},
        {"version 2 member climbing out", dotdot2, "unsafe name: ../cards.TMP"},
        {"random bytes",
         WriteUserFile(QStringLiteral("random.qor"), QByteArray("\x01\x02PK\xff garbage", 13)),
         " not found."},
        {"truncated archive", WriteUserFile(QStringLiteral("cut.qor"), goodZip.left(40)), " not found."},
        {"missing file", UserFile(QStringLiteral("gone.qor")), " not found."},
    };
    // Each case also checks that the private folder is back to the good file's two entries, so a
    // refused open leaves no extracted members behind.
    for (const auto &c : cases) {
        fPrompts.Errors.clear();
        EXPECT_FALSE(OpenOldFile(c.path)) << c.name;
        ASSERT_EQ(fPrompts.Errors.size(), 1) << c.name;
        EXPECT_TRUE(fPrompts.Errors.first().contains(QString::fromLatin1(c.message)))
            << c.name << ": " << fPrompts.Errors.first().toStdString();
        ExpectGoodFileUntouched(c.name);
        EXPECT_EQ(PrivateTree().size(), 2)
            << c.name << ": " << PrivateTree().join(QLatin1Char(',')).toStdString();
    }
    // The names with "../" were never written outside the user folder.
    EXPECT_FALSE(QFile::exists(QDir(fUser.path()).filePath(QStringLiteral("../../evil.~i"))));
    EXPECT_FALSE(QFile::exists(QDir(fUser.path()).filePath(QStringLiteral("../cards.TMP"))));

    // A date the card model cannot show does not refuse the file: the conversion leaves it empty.
    const struct
    {
        const char *name;
        QString path;
    } dated[] = {
        {"creation time 1e300", MakeVersion3(QStringLiteral("date.qor"), hugeDate, heap)},
        {"last change before the year 100", MakeVersion3(QStringLiteral("date2.qor"), hugeLastOpen, heap)},
        {"version 1 with a date 1e300",
         WriteUserFile(QStringLiteral("v1date.qor"),
                       CrLf("QB7TN Another cardfile\n<TITLE>A\n<CREATED>1e300\n"))},
    };
    // These opens succeed and replace the good file, so this loop runs after all refusal checks.
    for (const auto &c : dated) {
        fPrompts.Errors.clear();
        EXPECT_TRUE(OpenOldFile(c.path)) << c.name;
        EXPECT_TRUE(fPrompts.Errors.isEmpty()) << c.name;
        EXPECT_EQ(OldFormatCards()->Count(), 1) << c.name;
    }
}

// One card's values for the export round trip; body holds its lines.
struct ExportCard
{
    const char *title;
    double created;
    double lastOpen;
    const char *phone;
    TColor color;
    QStringList body;
};

// Adds cards built in memory, to be written out as format 3 and compared on reading back.
class OldFormatExport : public OldFormatArchive
{
protected:
    // A heap must exist before StringListToHeap can store bodies; cards are appended in Cards()
    // order.
    void FillCards()
    {
        QString error;
        ASSERT_TRUE(NewHeapFile(&error)) << error.toStdString();
        for (const ExportCard &card : Cards()) {
            auto crd = std::make_unique<TCrd>();
            crd->SetID(QString::fromUtf8(card.title));
            crd->SetCreatedAt(card.created);
            crd->SetLastOpenAt(card.lastOpen);
            crd->SetPhoneNr(QString::fromUtf8(card.phone));
            crd->SetColor(card.color);
            ASSERT_TRUE(crd->StringListToHeap(card.body, &error)) << error.toStdString();
            OldFormatCards()->AddCrd(std::move(crd));
        }
    }

    // The cards test several edge cases. The first has a non-ASCII title and an RTF body, and the
    // second has an empty middle line and a character outside Latin-1. Both special colours
    // appear. Two cards share the title "plain", so duplicate titles must both survive.
    static std::vector<ExportCard> Cards()
    {
        return {
            {"M\xC3\xBCller & S\xC3\xB6hne",
             40123.2503472222,
             40124.7654321,
             "+49 89 1234",
             0x0080FF,
             {QStringLiteral("{\\rtf1\\ansi"), QStringLiteral("caf\u00E9}")}},
            {"plain",
             36526.0,
             0,
             "",
             clNone,
             {QStringLiteral("line one"), QString(), QStringLiteral("\u20AC 5")}},
            {"plain", 45000.999988426, 45001.5, "0800", clWindow, {QString()}},
        };
    }

    // Dates go through text, so they are compared within 1e-9 days; all other fields must match
    // exactly.
    void ExpectSameCards(const char *what)
    {
        const std::vector<ExportCard> expected = Cards();
        ASSERT_EQ(OldFormatCards()->Count(), static_cast<int>(expected.size())) << what;
        for (int i = 0; i < OldFormatCards()->Count(); ++i) {
            const TCrd &crd = *OldFormatCards()->Crd(i);
            const ExportCard &card = expected[static_cast<std::size_t>(i)];
            EXPECT_EQ(crd.ID(), QString::fromUtf8(card.title)) << what;
            EXPECT_NEAR(crd.CreatedAt(), card.created, 1e-9) << what;
            EXPECT_NEAR(crd.LastOpenAt(), card.lastOpen, 1e-9) << what;
            EXPECT_EQ(crd.PhoneNr(), QString::fromUtf8(card.phone)) << what;
            EXPECT_EQ(crd.Color(), card.color) << what;
            QStringList body;
            QString error;
            ASSERT_TRUE(crd.HeapToStringList(body, &error)) << error.toStdString();
            EXPECT_EQ(body, card.body) << what;
        }
    }
};

// Round-trips the cards through an export in a plain and in a protected form.
TEST_F(OldFormatExport, WriteThenReadGivesTheSameCards)
{
    const struct
    {
        const char *name;
        const char *password;
    } cases[] = {{"plain", ""}, {"protected", "s3cret"}};
    for (const auto &c : cases) {
        const QString password = QString::fromUtf8(c.password);
        // fZip's password and encrypt flag decide whether the export is protected and gets a
        // marker member.
        fZip.SetPassword(password);
        fZip.SetAddEncrypt(!password.isEmpty());
        FillCards();
        // An archive already there is replaced whole, not added to.
        WriteUserFile(QStringLiteral("other.txt"), "old member");
        const QString target = ZipUserFiles(QStringLiteral("export.qor"), {QStringLiteral("other.txt")});
        fPrompts.Errors.clear();
        // Saving twice to the same target must also succeed.
        ASSERT_TRUE(SaveVersion3File(target)) << fPrompts.Errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(SaveVersion3File(target)) << "exporting twice";
        EXPECT_EQ(CurrentOldFileName(), target);
        // After export the user folder holds only the archive.
        EXPECT_EQ(UserFolderNames(), QStringList{QStringLiteral("export.qor")}) << c.name;

        // Info-ZIP reads what we wrote.
        QByteArray listing;
        // "unzip -Z1" lists one member name per line in archive order: index, heap, then marker.
        ASSERT_EQ(qortest::RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), target}, &listing), 0);
        QStringList expectedNames{QStringLiteral("export.~i"), QStringLiteral("export.~h")};
        if (!password.isEmpty())
            expectedNames << QStringLiteral("export.~p");
        EXPECT_EQ(QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedNames)
            << c.name;
        QByteArray index;
        QStringList unzipArgs{QStringLiteral("-p")};
        if (!password.isEmpty())
            unzipArgs << QStringLiteral("-P") << password;
        unzipArgs << target << QStringLiteral("export.~i");
        // "-p" writes the member to stdout; "-P" supplies the password for the protected case.
        ASSERT_EQ(qortest::RunProgram(QStringLiteral("unzip"), unzipArgs, &index), 0) << c.name;
        // The index has the version header and CRLF line ends, with the UTF-8 title stored as
        // single bytes per character.
        EXPECT_TRUE(
            index.startsWith("<~QOR CARDFILE QOR FILE VERSION~>3\r\n<~TITLE~>M\xFCller & S\xF6hne\r\n"))
            << index.left(80).toStdString();

        // A new run reads the export back.
        DoneOldFormat();
        QString error;
        ASSERT_TRUE(InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &error));
        // One scripted answer; in the plain case no prompt is expected, so it stays unused.
        fPrompts.Passwords = {password};
        fPrompts.PasswordAsks = 0;
        TOldFileProtection protection;
        ASSERT_TRUE(OpenOldFile(target, &protection))
            << fPrompts.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(fPrompts.PasswordAsks, password.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(protection.Password, password.isEmpty() ? QString() : password) << c.name;
        ExpectSameCards(c.name);
        // Removing the export, its backup and the cards lets the next case start empty; otherwise
        // FillCards would append to the old list.
        QFile::remove(target);
        QFile::remove(UserFile(QStringLiteral("export.version3.qor.bak")));
        OldFormatCards()->ClearCards();
    }
}

// Export rewrites the heap from the listed cards only. The working heap then moves to the name
// belonging to the target, and the old file is deleted.
TEST_F(OldFormatExport, CompactsStaleBodiesAndMovesTheWorkingHeap)
{
    FillCards();
    // A stale body nobody refers to is dropped on export.
    TCrd stale;
    QString error;
    // This body is written into the working heap but belongs to no card in the list.
    ASSERT_TRUE(stale.StringListToHeap({QStringLiteral("stale stale stale")}, &error));
    const QString oldHeap = CurrentHeapFileName();
    const QString target = UserFile(QStringLiteral("compact.qor"));
    ASSERT_TRUE(SaveVersion3File(target));
    EXPECT_FALSE(QFile::exists(oldHeap));
    EXPECT_EQ(CurrentHeapFileName(), GetHeapFileName(target));
    const QByteArray heap = qortest::ReadFileBytes(CurrentHeapFileName());
    EXPECT_FALSE(heap.contains("stale"));
    // After compaction the first card's body starts at offset 0.
    EXPECT_EQ(OldFormatCards()->Crd(0)->ADR(), 0);
    ExpectSameCards("after export");
}

// Writing into a folder that does not exist must fail with one message. The user folder must stay
// empty.
TEST_F(OldFormatExport, FailedWriteReportsAndKeepsNoSideFiles)
{
    FillCards();
    const QString target = UserFile(QStringLiteral("missing-folder/x.qor"));
    EXPECT_FALSE(SaveVersion3File(target));
    ASSERT_EQ(fPrompts.Errors.size(), 1);
    EXPECT_TRUE(fPrompts.Errors.first().startsWith(target + QStringLiteral(" cannot be written.")));
    EXPECT_TRUE(UserFolderNames().isEmpty());
    // The private folder keeps its entries, so the working heap is not moved on failure.
    EXPECT_EQ(PrivateTree().size(), 3) << PrivateTree().join(QLatin1Char(',')).toStdString();
}

} // namespace
