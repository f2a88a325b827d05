/*
 * Tests that format-1 and format-3 card files open as converted cards in the current format, and
 * that a failed open leaves the file already open untouched. The fixture writes old files from
 * kCards: format 3 through the program's own old-format writer, format 1 as plain text.
 * ExpectConvertedCards then checks the cards that come back. PromptHook scripts the password
 * dialog and message boxes, and each test queues the answers before the OpenFile call that shows
 * them.
 */
#include "app/main/window/Tf_Main.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/CardFileContainer.h"
#include "model/OldFormatHost.h"
#include "model/oCrd.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"
#include "platform/system/PromptHook.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qortest::ReadFileBytes;
using qortest::RunProgram;
using qortest::WriteFileBytes;

namespace {

// The writer's prompts while a test builds its old files: nothing is asked, errors are kept.
class WriterPrompts : public TOldFormatPrompts
{
public:
    std::optional<QString> AskPassword(const QString &) override { return std::nullopt; }
    void ShowError(const QString &text) override { Errors << text; }
    // Messages go into Errors as well, so a failed SaveVersion3File can report every text shown
    // while writing.
    void ShowMessage(const QString &text) override { Errors << text; }
    QStringList Errors;
};

// One card as both writers take it. Created and LastOpen are day numbers whose fraction is the
// time of day: 40000.5 is expected back as 2009.07.06 12:00:00:000. In 40123.25034722222,
// 0.25034722222 days is 6 h plus 0.00034722222 × 86400 = 30 s, giving 06:00:30.
struct OldCard
{
    const char *Title;
    double Created;
    double LastOpen;
    const char *Phone;
    TColor Color;
    QStringList Body;
};

const OldCard kCards[] = {
    {"Rtf card",
     40000.5,
     40001.25,
     "555-1234",
     0x00FF00,
     {QStringLiteral("{\\rtf1\\ansi Hello {\\b bold} world}")}},
    {"Plain card",
     40123.25034722222,
     40124.5,
     "+49 89 1234",
     clNone,
     {QStringLiteral("first line"), QStringLiteral("see www.example.com today")}},
};

// A card's body as "text" pieces: "*text*" for bold text, "[text>target]" for a link; paragraphs by "/".
QString BodySummary(const TCard &card, TColor *background = nullptr)
{
    // Tags are kept as text and the background is loaded, so a link's target can be read from
    // Tag.Text and the card's colour from Properties.Color.
    TRVDocument doc(true, std::make_shared<TRVStyle>());
    doc.Properties.Options |= rvoTagsArePChars;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.SetLoadBackground(true);
    xml.SetLoadTagMode(true);
    xml.LoadFromXML(card.XMLtag());
    if (background)
        *background = doc.Properties.Color;
    QString out;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        const int style = doc.RVData.GetItemStyle(i);
        // An item that is not SameAsPrev starts a new paragraph, so "/" goes between paragraphs
        // and never before the first item.
        if (i > 0 && !doc.RVData.Items()[i]->SameAsPrev())
            out += QLatin1Char('/');
        QString text = doc.RVData.GetItemText(i);
        // A link is tested before bold, so bold link text shows only as a link. Items with a
        // negative style keep their plain text.
        if (style >= 0 && doc.Style().TextStyles[style].Jump)
            text = QStringLiteral("[%1>%2]").arg(text, doc.RVData.Items()[i]->Tag.Text);
        else if (style >= 0 && doc.Style().TextStyles[style].Style.testFlag(fsBold))
            text = QStringLiteral("*%1*").arg(text);
        out += text;
    }
    return out;
}

class OpenOldFileTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow(false);
        // No password and no encryption to start with, so ExpectOtherFileKept can check that a
        // failed protected open leaves none behind.
        window->ZipMaster().SetPassword(QString());
        window->ZipMaster().SetAddEncrypt(false);
    }
    // A format-3 archive of kCards written by the program's own format-3 writer.
    QString WriteVersion3(const QString &name, const QString &password)
    {
        const QString target = Path(name);
        QTemporaryDir work;
        TZipMaster zip;
        zip.SetPassword(password);
        // The archive is encrypted only when a password is given.
        zip.SetAddEncrypt(!password.isEmpty());
        WriterPrompts prompts;
        QString error;
        // InitOldFormat must come before NewHeapFile and the cards, and DoneOldFormat after the
        // save. EXPECT rather than ASSERT lets a failed step still reach DoneOldFormat.
        EXPECT_TRUE(InitOldFormat(&zip, work.path(), &prompts, nullptr, &error)) << error.toStdString();
        EXPECT_TRUE(NewHeapFile(&error)) << error.toStdString();
        for (const OldCard &card : kCards) {
            auto crd = std::make_unique<TCrd>();
            crd->SetID(QString::fromUtf8(card.Title));
            crd->SetCreatedAt(card.Created);
            crd->SetLastOpenAt(card.LastOpen);
            crd->SetPhoneNr(QString::fromUtf8(card.Phone));
            crd->SetColor(card.Color);
            // Each card's body lines go into the heap file before the card joins the old-format
            // card list.
            EXPECT_TRUE(crd->StringListToHeap(card.Body, &error)) << error.toStdString();
            OldFormatCards()->AddCrd(std::move(crd));
        }
        EXPECT_TRUE(SaveVersion3File(target)) << prompts.Errors.join('|').toStdString();
        DoneOldFormat();
        return target;
    }

    // A format-1 text file holding kCards.
    QString WriteVersion1(const QString &name)
    {
        // The header line comes first, then each card as tagged lines followed by its body lines,
        // all ending in CRLF.
        QByteArray text = "QB7TN Another cardfile\r\n";
        for (const OldCard &card : kCards) {
            text += "<TITLE>" + QByteArray(card.Title) + "\r\n";
            // Seventeen significant digits keep 40123.25034722222 whole, so the 30 seconds survive
            // the text round trip.
            text += "<CREATED>" + QByteArray::number(card.Created, 'g', 17) + "\r\n";
            text += "<LAST OPEN>" + QByteArray::number(card.LastOpen, 'g', 17) + "\r\n";
            text += "<PHONE>" + QByteArray(card.Phone) + "\r\n";
            // The plain card gets no COLOR line, and its background is expected to come back as
            // clNone.
            if (card.Color != clNone)
                text += "<COLOR>" + QByteArray::number(card.Color) + "\r\n";
            for (const QString &line : card.Body)
                text += line.toLatin1() + "\r\n";
        }
        const QString target = Path(name);
        WriteFileBytes(target, text);
        return target;
    }

    // A version-4 file opened first, so that a failed open has something to leave alone.
    void OpenOtherFile()
    {
        // Marking the window modified makes Save As write the file; the text pushed to PromptHook
        // answers the file-name prompt.
        auto *card = new TCard(window->CardFile().XMLCards);
        card->SetTitle(QStringLiteral("kept"));
        window->CardFile().Cards->AddCard(card);
        window->SetModified(true);
        const QString other = Path(QStringLiteral("other.qorx"));
        PromptHook::PushText(other);
        window->Action(QStringLiteral("ac_File_SaveAs"))->trigger();
        ASSERT_EQ(window->CurrentFileName(), other);
        // A snapshot of the saved cards, compared byte for byte after each failed open.
        otherContent = window->CardFile().SaveToBytes();
        // The queue is emptied and scripting turned on, so the test's own answers are the only
        // ones waiting.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }
    void ExpectOtherFileKept(const char *name)
    {
        EXPECT_EQ(window->CurrentFileName(), Path(QStringLiteral("other.qorx"))) << name;
        EXPECT_EQ(window->CardFile().SaveToBytes(), otherContent) << name;
        // A wrong or cancelled password must not leave encryption or a password on the open file.
        EXPECT_FALSE(window->ZipMaster().AddEncrypt()) << name;
        EXPECT_TRUE(window->ZipMaster().Password().isEmpty()) << name;
    }

    void ExpectConvertedCards(const QString &path, const char *name)
    {
        // The converted file keeps its old name, as an absolute path.
        EXPECT_EQ(window->CurrentFileName(), QFileInfo(path).absoluteFilePath()) << name;
        // Cards are expected in kCards order and with distinct UIDs.
        ASSERT_EQ(window->CardFile().Cards->Count(), 2) << name;
        const TCard *rtf = window->CardFile().Cards->GetCard(0);
        const TCard *plain = window->CardFile().Cards->GetCard(1);
        EXPECT_EQ(rtf->Title(), QStringLiteral("Rtf card")) << name;
        EXPECT_EQ(rtf->CreatedAt(), QStringLiteral("2009.07.06 12:00:00:000")) << name;
        EXPECT_EQ(rtf->ModifiedAt(), QStringLiteral("2009.07.07 06:00:00:000")) << name;
        EXPECT_EQ(rtf->PhoneNr(), QStringLiteral("555-1234")) << name;
        EXPECT_EQ(plain->Title(), QStringLiteral("Plain card")) << name;
        EXPECT_EQ(plain->CreatedAt(), QStringLiteral("2009.11.06 06:00:30:000")) << name;
        EXPECT_EQ(plain->PhoneNr(), QStringLiteral("+49 89 1234")) << name;
        EXPECT_NE(rtf->UID(), plain->UID()) << name;
        TColor background = 0;
        // The RTF bold span comes back as "*bold*", and the colour 0x00FF00 becomes the card's
        // background.
        EXPECT_EQ(BodySummary(*rtf, &background).toStdString(), "Hello *bold* world") << name;
        EXPECT_EQ(background, 0x00FF00) << name;
        EXPECT_EQ(BodySummary(*plain, &background).toStdString(),
                  "first line/see [www.example.com>www.example.com] today")
            << name;
        EXPECT_EQ(background, clNone) << name;
    }

    QByteArray otherContent;
};

void AnswerPassword(const QString &password)
{
    PromptHook::PushDialogAnswer([password](QDialog &d) {
        // Fills the password field and presses OK in the next dialog that comes up.
        d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(password);
        d.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
}

TEST_F(OpenOldFileTest, Version1AndVersion3FilesOpenAsConvertedCards)
{
    const QString v1 = WriteVersion1(QStringLiteral("old1.qor"));
    window->OpenFile(v1);
    ExpectConvertedCards(v1, "format 1");
    // Opening an old file leaves a copy named after its format beside it, for example
    // old1.version1.qor.bak.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("old1.version1.qor.bak"))));

    const QString v3 = WriteVersion3(QStringLiteral("old3.qor"), QString());
    window->OpenFile(v3);
    ExpectConvertedCards(v3, "format 3");
    EXPECT_FALSE(window->ZipMaster().AddEncrypt());
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("old3.version3.qor.bak"))));

    // The first save writes the converted cards in the current format under the old name, and
    // nothing of the old archive stays in it.
    const QByteArray converted = window->CardFile().SaveToBytes();
    // Without marking the window modified, Save would have nothing to write.
    window->SetModified(true);
    window->Action(QStringLiteral("ac_File_Save"))->trigger();
    EXPECT_EQ(GetQORfileVersion(v3), qorVersion4);
    QByteArray listing;
    // unzip -Z1 prints member names only, so a single qorfile4.xml line means no member of the old
    // archive is left.
    ASSERT_EQ(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), v3}, &listing), 0);
    EXPECT_EQ(listing.trimmed(), QByteArray("qorfile4.xml"));
    // Reopening the saved file must give the same bytes as the cards first converted.
    window->OpenFile(v3);
    EXPECT_EQ(window->CardFile().SaveToBytes(), converted);
}

TEST_F(OpenOldFileTest, ProtectedVersion3AsksThePasswordAndTakesItsProtectionOnlyWhenRead)
{
    const QString path = WriteVersion3(QStringLiteral("secret3.qor"), QStringLiteral("s3cret"));
    OpenOtherFile();

    // After the wrong password, the single message shown is answered with OK.
    AnswerPassword(QStringLiteral("wrong"));
    PromptHook::PushButton(QMessageBox::Ok);
    window->OpenFile(path);
    ExpectOtherFileKept("wrong password");
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_TRUE(PromptHook::Shown().front().text.startsWith(QStringLiteral("Index not found.")))
        << PromptHook::Shown().front().text.toStdString();

    PromptHook::Reset();
    PromptHook::SetScripted(true);
    // The prompt names the file the password is for.
    QString asked;
    PromptHook::PushDialogAnswer([&asked](QDialog &d) {
        asked = d.windowTitle();
        // Rejecting the dialog stands for the user cancelling it.
        d.reject();
    });
    PromptHook::PushButton(QMessageBox::Ok);
    window->OpenFile(path);
    ExpectOtherFileKept("cancelled");
    EXPECT_EQ(asked, QStringLiteral("Password Dialog - secret3.qor"));

    PromptHook::Reset();
    PromptHook::SetScripted(true);
    AnswerPassword(QStringLiteral("s3cret"));
    window->OpenFile(path);
    ExpectConvertedCards(path, "right password");
    // Only a successful read takes over the archive's encryption and password.
    EXPECT_TRUE(window->ZipMaster().AddEncrypt());
    EXPECT_EQ(window->ZipMaster().Password(), QStringLiteral("s3cret"));
}

TEST_F(OpenOldFileTest, DamagedOldFilesGiveAClearMessageAndChangeNothing)
{
    const QString good = WriteVersion3(QStringLiteral("good3.qor"), QString());
    OpenOtherFile();
    struct Case
    {
        const char *Name;
        QString Path;
        QString Message;
    };
    // The same archive without its heap member, made by Info-ZIP's own zip.
    const QString cut = Path(QStringLiteral("noheap3.qor"));
    ASSERT_TRUE(QFile::copy(good, cut));
    // Info-ZIP's zip -d deletes every member matching *.~h, which leaves the archive without its
    // heap member.
    ASSERT_EQ(RunProgram(QStringLiteral("zip"),
                         {QStringLiteral("-q"), QStringLiteral("-d"), cut, QStringLiteral("*.~h")}),
              0);
    // Each case pairs a damaged file with the exact error text expected.
    const Case cases[] = {
        {"heap member missing", cut,
         cut + QStringLiteral(" cannot be opened.\nThe archive holds no heap member (\".~h\").")},
    };
    for (const Case &c : cases) {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        window->OpenFile(c.Path);
        ExpectOtherFileKept(c.Name);
        ASSERT_EQ(PromptHook::Shown().size(), 1) << c.Name;
        EXPECT_EQ(PromptHook::Shown().front().kind, PromptHook::Kind::Error) << c.Name;
        EXPECT_EQ(PromptHook::Shown().front().text.toStdString(), c.Message.toStdString()) << c.Name;
        // A failed open must not leave a format-3 backup beside the file.
        EXPECT_FALSE(QFileInfo::exists(OldFileBackupName(c.Path, 3))) << c.Name << ": a backup beside it";
        PromptHook::Reset();
    }
}

TEST_F(OpenOldFileTest, ACardWhoseDateDoesNotConvertOpensWithTheDateEmpty)
{
    const QString badDate = Path(QStringLiteral("date1.qor"));
    // Card A's date 1e300 cannot be converted. Card B has no CREATED line and is still expected to
    // get a date, so only A's date stays empty and the message counts 1 card.
    WriteFileBytes(badDate,
                   "QB7TN Another cardfile\r\n<TITLE>A\r\n<CREATED>1e300\r\nbody\r\n<TITLE>B\r\nb\r\n");
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushButton(QMessageBox::Ok);
    window->OpenFile(badDate);
    EXPECT_EQ(window->CurrentFileName(), badDate);
    ASSERT_EQ(window->CardFile().Cards->Count(), 2);
    EXPECT_EQ(window->CardFile().Cards->GetCard(0)->Title(), QStringLiteral("A"));
    EXPECT_TRUE(window->CardFile().Cards->GetCard(0)->CreatedAt().isEmpty());
    EXPECT_FALSE(window->CardFile().Cards->GetCard(1)->CreatedAt().isEmpty());
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().front().text,
              QStringLiteral("The date of 1 card could not be converted and was left empty."));
    PromptHook::Reset();
}
} // namespace
