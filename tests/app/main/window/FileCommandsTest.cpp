// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/areas/RecentFiles.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/InstanceChannel.h"
#include "platform/system/PromptHook.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::RunProgram;
using qortest::WriteFileBytes;

namespace {

// Each test gets a fresh temporary folder, the main window from the base fixture and the sample
// card bytes. Every message and file dialog goes through PromptHook: answers are queued beforehand
// and what was shown is read back afterwards.
class FileCommandsTest : public qortest::MainWindowFixture
{
protected:
    // The folder is checked before the base fixture starts, and the window is made last, once
    // prompts may go unanswered and the sample has been read.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainWindowFixture::SetUp();
        // Messages are checked by what they say (PromptTexts) and closed as a user who read them would.
        AllowUnansweredPrompts();
        // A card file whose bodies are all readable, so that showing its cards reports nothing.
        sample = ReadTestData(QStringLiteral("cards/sample.qorx"));
        MakeUnprotectedWindowWithBackups();
    }
    void TearDown() override
    {
        // The window is reset before the lock is released and before the hook counters are read,
        // so anything it shows or holds while closing is counted too.
        window.reset();
        ReleaseCardFileLock();
        // Any answer still queued or any dialog left unanswered fails the test here, so each test
        // must queue exactly the answers its commands use.
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        EXPECT_EQ(PromptHook::PendingAnswers(), 0) << "an expected prompt did not come";
        // Pending events, such as deferred deletions from the window, are handled before the base
        // fixture tears down.
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    QString Path(const QString &name) const { return dir.filePath(name); }
    // An ASSERT inside a void helper returns only from the helper, so the test goes on after a
    // missing action, with the failure recorded.
    void Trigger(const char *name)
    {
        QAction *action = window->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The open file as it would be saved now.
    QByteArray Content() { return window->CardFile().SaveToBytes(); }
    // Blanks every UID attribute and drops whitespace between tags, so two saves that differ only
    // in UIDs and layout compare equal. For example, `<card UID="7a">` followed by a newline and
    // `<x/>` becomes `<card UID=""><x/>`.
    static QString WithoutUIDs(const QByteArray &xml)
    {
        static const QRegularExpression uid(QStringLiteral("UID=\"[^\"]*\""));
        static const QRegularExpression between(QStringLiteral(">\\s+<"));
        return QString::fromUtf8(xml)
            .replace(uid, QStringLiteral("UID=\"\""))
            .replace(between, QStringLiteral("><"));
    }
    // Puts the sample's cards into the open (untitled) file as unsaved changes.
    void MakeChanges()
    {
        window->CardFile().LoadFromBytes(sample);
        window->SetModified(true);
    }
    // Filters the hook's record by kind, in the order shown; it is empty when nothing of that kind
    // came.
    QStringList PromptTexts(PromptHook::Kind kind) const
    {
        QStringList texts;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == kind)
                texts << p.text;
        return texts;
    }

    // Removed with the fixture, together with every file a test writes into it.
    QTemporaryDir dir;
    QByteArray sample;
};

// Queues one answer for the next dialog: the password goes into e_Password and OK is clicked.
void AnswerPassword(const QString &password)
{
    PromptHook::PushDialogAnswer([password](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(password);
        d.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
}

// The same as AnswerPassword, but the password is also typed into Confirm, and the dialog's labels
// are checked for the warning about what the encryption protects against.
void AnswerProtect(const QString &password)
{
    PromptHook::PushDialogAnswer([password](QDialog &d) {
        // The dialog says what the traditional zip encryption is worth before a password is trusted to it.
        QStringList texts;
        for (const QLabel *label : d.findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("not someone who has the file")))
            << texts.join(QLatin1Char('|')).toStdString();
        d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(password);
        d.findChild<QLineEdit *>(QStringLiteral("Confirm"))->setText(password);
        d.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
}

// One tick of a timer, as its interval running out gives it.
void Tick(QTimer *timer)
{
    const int interval = timer->interval();
    const bool active = timer->isActive();
    bool fired = false;
    // The lambda captures the local fired by reference, so the connection must be removed before
    // returning; otherwise a later timeout would write to a dead stack variable.
    const QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, [&] { fired = true; });
    // An interval of zero makes the timeout come on the next pass of the event loop instead of
    // after the real interval.
    timer->start(0);
    QElapsedTimer wait;
    wait.start();
    while (!fired && wait.elapsed() < 5000)
        QCoreApplication::processEvents();
    QObject::disconnect(c);
    // start(0) changed the interval, so it is restored. The timer is restarted only if it was
    // running before, and its full interval then counts anew from now.
    timer->stop();
    timer->setInterval(interval);
    if (active)
        timer->start();
}

} // namespace

// The loop runs twice, once for each container: .qor is expected to be written as qorVersion4 and
// .qorx as qorVersion40. Each pass begins with New, so the file of the previous pass is let go.
TEST_F(FileCommandsTest, SaveAsNewAndOpenRoundTripBothContainers)
{
    for (const QString &name : {QStringLiteral("cards.qor"), QStringLiteral("cards.qorx")}) {
        Trigger("ac_File_New");
        MakeChanges();
        const QByteArray expected = Content();
        const QString path = Path(name);
        EXPECT_TRUE(window->Action(QStringLiteral("ac_File_Save"))->isEnabled());
        // Untitled: Save asks for a name first.
        PromptHook::PushText(path);
        Trigger("ac_File_Save");
        EXPECT_EQ(window->CurrentFileName(), path);
        EXPECT_FALSE(window->Modified());
        EXPECT_FALSE(window->Action(QStringLiteral("ac_File_Save"))->isEnabled());
        EXPECT_EQ(window->windowTitle(),
                  QDir::toNativeSeparators(path) + QStringLiteral(" - qorCardfile 4.1.08"));
        EXPECT_EQ(window->RecentFiles().MRUList().value(0), path);
        EXPECT_EQ(GetQORfileVersion(path), name.endsWith(QLatin1String("x")) ? qorVersion40 : qorVersion4);
        // ERROR_SHARING_VIOLATION from CheckFileAccess is how these tests see that the window
        // holds the file.
        EXPECT_EQ(CheckFileAccess(path), ERROR_SHARING_VIOLATION) << "the saved file is held";

        Trigger("ac_File_New");
        EXPECT_TRUE(window->IsUntitled());
        EXPECT_EQ(window->CardFile().Cards->CardsCount(), 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - qorCardfile 4.1.08"));
        EXPECT_EQ(CheckFileAccess(path), ERROR_SUCCESS) << "New lets go of the file";

        window->OpenFile(path);
        EXPECT_EQ(window->CurrentFileName(), path);
        EXPECT_EQ(Content(), expected);
        EXPECT_FALSE(window->Modified());
        EXPECT_EQ(CheckFileAccess(path), ERROR_SHARING_VIOLATION);

        // Saving again keeps the name, replaces the file and leaves the previous one as the backup.
        const QByteArray before = ReadFileBytes(path);
        window->SetModified(true);
        Trigger("ac_File_Save");
        EXPECT_FALSE(window->Modified());
        EXPECT_EQ(ReadFileBytes(path + QStringLiteral(".bak")), before);
        EXPECT_EQ(CheckFileAccess(path), ERROR_SHARING_VIOLATION)
            << "the hold is taken again on the new file";
    }
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Error).isEmpty())
        << PromptTexts(PromptHook::Kind::Error).join('|').toStdString();
    // The recent files, the newest first, in the File menu's list.
    EXPECT_EQ(window->RecentFiles().MRUList(),
              QStringList({Path(QStringLiteral("cards.qorx")), Path(QStringLiteral("cards.qor"))}));
    QMenu *reopen = window->findChild<QMenu *>(QStringLiteral("mMRUList"));
    ASSERT_NE(reopen, nullptr);
    ASSERT_EQ(reopen->actions().size(), 2);
    // Entry 1 of the reopen menu is the older file, and its path is kept in the action's data.
    EXPECT_EQ(reopen->actions().at(1)->data().toString(), Path(QStringLiteral("cards.qor")));
}

TEST_F(FileCommandsTest, ProtectedFilesAskForThePasswordAndAWrongOneChangesNothing)
{
    MakeChanges();
    const QByteArray cards = Content();
    const QString path = Path(QStringLiteral("secret.qor"));
    // The Protect dialog answer and the file name sit in separate queues, each used when Protect
    // asks for it.
    AnswerProtect(QStringLiteral("s3cret"));
    PromptHook::PushText(path); // Protect saves at once: Save As for the untitled file
    Trigger("ac_File_Protect");
    ASSERT_EQ(window->CurrentFileName(), path);
    // Only the user may read a protected file, whatever the umask lets others do.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QByteArray xml;
    // unzip -p writes the member qorfile4.xml to standard output, decrypted with -P, so the
    // archive must hold exactly the bytes Content gave before the save.
    ASSERT_EQ(RunProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("s3cret"), path,
                          QStringLiteral("qorfile4.xml")},
                         &xml),
              0);
    EXPECT_EQ(xml, cards);

    // Another file is open, with its own (no) protection, when the wrong password is given.
    const QString plain = Path(QStringLiteral("plain.qor"));
    // Encryption and password are cleared on ZipMaster before Save As, so plain.qor is written
    // without protection, and the checks below can show that a failed open brings none back.
    window->ZipMaster().SetAddEncrypt(false);
    window->ZipMaster().SetPassword(QString());
    window->CardFile().LoadFromBytes(ReadTestData(QStringLiteral("model/sample.qorx")));
    window->SetModified(true);
    PromptHook::PushText(plain);
    Trigger("ac_File_SaveAs");
    ASSERT_EQ(window->CurrentFileName(), plain);
    const QByteArray plainCards = Content();

    // Name labels a failure, Answer queues what the password dialog gets, and Message is the
    // single error text expected.
    struct Case
    {
        const char *Name;
        std::function<void()> Answer;
        QString Message;
    };
    const Case cases[] = {
        {"wrong password", [] { AnswerPassword(QStringLiteral("wrong")); }, QStringLiteral("wrong password")},
        {"password dialog cancelled", [] { PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); }); },
         QStringLiteral("password not entered")},
    };
    // Reset empties the record and queues for each case. The queued Cancel answers the box after
    // the failed attempt, the same box whose Retry is used further down.
    for (const Case &c : cases) {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        c.Answer();
        PromptHook::PushButton(QMessageBox::Cancel);
        window->OpenFile(path);
        // After either failure, the plain file stays open, unchanged and held, and no password
        // from the protected file reaches ZipMaster.
        EXPECT_EQ(PromptTexts(PromptHook::Kind::Error), QStringList{c.Message}) << c.Name;
        EXPECT_EQ(window->CurrentFileName(), plain) << c.Name;
        EXPECT_EQ(Content(), plainCards) << c.Name;
        EXPECT_FALSE(window->ZipMaster().AddEncrypt()) << c.Name;
        EXPECT_TRUE(window->ZipMaster().Password().isEmpty()) << c.Name;
        EXPECT_EQ(CheckFileAccess(plain), ERROR_SHARING_VIOLATION)
            << c.Name << ": the open file is still held";
    }

    // Retry asks again; the right password opens the file and its protection comes with it.
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    QString asked;
    // The first attempt types a wrong password, Retry asks again, and the second queued answer
    // gives the right one; asked keeps the first dialog's title.
    PromptHook::PushDialogAnswer([&asked](QDialog &d) {
        asked = d.windowTitle(); // the prompt names the file it asks for
        d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(QStringLiteral("nope"));
        d.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
    PromptHook::PushButton(QMessageBox::Retry);
    AnswerPassword(QStringLiteral("s3cret"));
    window->OpenFile(path);
    // The title carries only the file name, not its folder.
    EXPECT_EQ(asked, QStringLiteral("Password Dialog - ") + QFileInfo(path).fileName());
    EXPECT_EQ(window->CurrentFileName(), path);
    EXPECT_EQ(Content(), cards);
    EXPECT_TRUE(window->ZipMaster().AddEncrypt());
    EXPECT_EQ(window->ZipMaster().Password(), QStringLiteral("s3cret"));

    // Save As a plain XML file says first that the password goes; refused, nothing is written.
    const QString xmlCopy = Path(QStringLiteral("copy.qorx"));
    PromptHook::PushText(xmlCopy);
    PromptHook::PushButton(QMessageBox::Cancel);
    Trigger("ac_File_SaveAs");
    ASSERT_EQ(PromptTexts(PromptHook::Kind::Warning).size(), 1);
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Warning).constFirst().contains(QStringLiteral("copy.qorx")));
    EXPECT_FALSE(QFileInfo::exists(xmlCopy));
    EXPECT_EQ(window->CurrentFileName(), path);

    // New keeps the protection: Save As under another name writes an encrypted archive again.
    Trigger("ac_File_New");
    MakeChanges();
    const QString copy = Path(QStringLiteral("copy.qor"));
    PromptHook::PushText(copy);
    Trigger("ac_File_Save");
    EXPECT_TRUE(IsCardFileProtected(copy));

    // Unprotect rewrites the file without encryption at once.
    PromptHook::PushDialogAnswer(
        [](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("b_Unprotect"))->click(); });
    Trigger("ac_File_Protect");
    EXPECT_FALSE(IsCardFileProtected(copy));
    EXPECT_FALSE(window->ZipMaster().AddEncrypt());
}

// zip -j stores the member without its folder, so its name is qorfile4.xml, and -P encrypts it
// with the password pw.
TEST_F(FileCommandsTest, ArchivesMadeByZipOpen)
{
    const QString xml = Path(QStringLiteral("qorfile4.xml"));
    ASSERT_TRUE(WriteFileBytes(xml, sample));
    const QString path = Path(QStringLiteral("theirs.qor"));
    ASSERT_EQ(RunProgram(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"),
                                                 QStringLiteral("-P"), QStringLiteral("pw"), path, xml}),
              0);
    AnswerPassword(QStringLiteral("pw"));
    window->OpenFile(path);
    EXPECT_EQ(window->CurrentFileName(), path);
    // The expectation is the sample loaded into and saved by a fresh tCardFile, so layout
    // differences in the raw sample bytes do not matter.
    tCardFile expected;
    expected.LoadFromBytes(sample);
    EXPECT_EQ(Content(), expected.SaveToBytes());
}

TEST_F(FileCommandsTest, SaveChangesYesGoesOnOnlyWhenTheSaveSucceeded)
{
    MakeChanges();
    const QByteArray cards = Content();
    // Yes, then the Save As dialog of the untitled file is cancelled: New must not drop the changes.
    AnswerMessageBox(QMessageBox::Yes);
    PromptHook::PushCancel();
    Trigger("ac_File_New");
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(Content(), cards);

    // Yes and a save that works: New goes on.
    AnswerMessageBox(QMessageBox::Yes);
    PromptHook::PushText(Path(QStringLiteral("kept.qor")));
    Trigger("ac_File_New");
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(window->CardFile().Cards->CardsCount(), 0);
    EXPECT_TRUE(window->IsUntitled());
    // The file saved on the way is a zip container, hence qorVersion4.
    EXPECT_EQ(GetQORfileVersion(Path(QStringLiteral("kept.qor"))), qorVersion4);
}

TEST_F(FileCommandsTest, UntitledIsAStateNotAFileName)
{
    // A file really named "Untitled" in the current folder is never what Save writes to.
    const QString untitled = QDir::current().filePath(QStringLiteral("Untitled"));
    const bool existed = QFile::exists(untitled);
    if (!existed) {
        ASSERT_TRUE(WriteFileBytes(untitled, "somebody's file"));
    }
    const QByteArray before = ReadFileBytes(untitled);
    MakeChanges();
    PromptHook::PushCancel();
    Trigger("ac_File_Save");
    EXPECT_EQ(ReadFileBytes(untitled), before);
    // Exactly one SaveFile prompt came, so Save asked for a name instead of writing to a file
    // called "Untitled".
    EXPECT_EQ(PromptTexts(PromptHook::Kind::SaveFile).size(), 1);
    EXPECT_TRUE(window->Modified());
    if (!existed)
        QFile::remove(untitled);

    // The sample file's name asks first; Cancel writes nothing and keeps the name.
    const QString sampleFile = Path(QStringLiteral("SAMPLE.qor"));
    PromptHook::PushText(sampleFile);
    PromptHook::PushButton(QMessageBox::Cancel);
    Trigger("ac_File_SaveAs");
    EXPECT_FALSE(QFile::exists(sampleFile));
    EXPECT_TRUE(window->IsUntitled());
    ASSERT_EQ(PromptTexts(PromptHook::Kind::Warning).size(), 1);
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Warning).at(0).contains(QStringLiteral("Sample.qor")));
}

// A .qorx file is plain XML: Protect only informs, and the file stays qorVersion40.
TEST_F(FileCommandsTest, ProtectOnAPlainFileSaysItCannotBeProtected)
{
    MakeChanges();
    const QString path = Path(QStringLiteral("plain.qorx"));
    PromptHook::PushText(path);
    Trigger("ac_File_SaveAs");
    ASSERT_EQ(window->CurrentFileName(), path);
    Trigger("ac_File_Protect");
    const QStringList info = PromptTexts(PromptHook::Kind::Information);
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info.at(0).contains(QStringLiteral("cannot be protected"))) << info.at(0).toStdString();
    EXPECT_FALSE(window->ZipMaster().AddEncrypt());
    EXPECT_EQ(GetQORfileVersion(path), qorVersion40);
}

TEST_F(FileCommandsTest, AFileInUseIsCopiedIntoANewUntitledFile)
{
    MakeChanges();
    const QByteArray cards = Content();
    const QString path = Path(QStringLiteral("shared.qor"));
    // The file is written directly, never held by the window; clearing Modified keeps New from
    // asking about changes.
    TZipMaster zip;
    ASSERT_TRUE(WriteCardFileContainer(window->CardFile(), path, zip));
    window->SetModified(false);
    Trigger("ac_File_New");

    // Another program holds the file the way an instance does.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    window->OpenFile(path);
    ::close(fd);
    const QStringList warnings = PromptTexts(PromptHook::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    // The exact text, including the newline after the colon and the one before "The cards".
    EXPECT_EQ(warnings.at(0).toStdString(),
              QStringLiteral("\"shared.qor\": \nFile is being used by another User in Network.\nThe "
                             "cards will be copied to the new file.")
                  .toStdString());
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_TRUE(window->Modified());
    // The copy is an import: the same cards in the same order, each with a UID of its own.
    EXPECT_EQ(WithoutUIDs(Content()).toStdString(), WithoutUIDs(cards).toStdString());
    EXPECT_NE(Content(), cards);

    // A file that is not there is reported, and the open file stays.
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    // The window still has unsaved changes here; No is queued as the answer to the question box
    // the open may bring.
    AnswerMessageBox(QMessageBox::No);
    window->OpenFile(Path(QStringLiteral("gone.qor")));
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Warning),
              QStringList{QStringLiteral("file ") + Path(QStringLiteral("gone.qor")) +
                          QStringLiteral(" not found")});
    EXPECT_EQ(WithoutUIDs(Content()).toStdString(), WithoutUIDs(cards).toStdString());
    EXPECT_TRUE(window->IsUntitled());
}

TEST_F(FileCommandsTest, ContentDecidesHowAFileOpens)
{
    const QString text = Path(QStringLiteral("notes.qor"));
    ASSERT_TRUE(WriteFileBytes(text, "just text\n"));
    const QString plainNamedQor = Path(QStringLiteral("plain.qor"));
    ASSERT_TRUE(WriteFileBytes(plainNamedQor, sample));
    const QString old = Path(QStringLiteral("old.qor"));
    ASSERT_TRUE(WriteFileBytes(old, "QB7TN Another cardfile\r\n"));

    window->OpenFile(text);
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Warning),
              QStringList{QStringLiteral("file ") + text + QStringLiteral(" is not qorCardfile file")});
    EXPECT_TRUE(window->IsUntitled());

    // An old card file is converted: it keeps its name and holds its (here no) cards.
    window->OpenFile(old);
    // The one warning is the one from notes.qor, so converting the old file reports nothing.
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Warning).size(), 1);
    EXPECT_EQ(window->CurrentFileName(), old);
    EXPECT_EQ(window->CardFile().Cards->Count(), 0);

    // Plain XML named .qor opens as plain and is written back as an archive.
    window->OpenFile(plainNamedQor);
    ASSERT_EQ(window->CurrentFileName(), plainNamedQor);
    window->SetModified(true);
    Trigger("ac_File_Save");
    EXPECT_EQ(GetQORfileVersion(plainNamedQor), qorVersion4);
}

TEST_F(FileCommandsTest, AutosaveSavesOnlyChangesAndAsksOnceForAnUntitledFile)
{
    QTimer *timer = window->AutoSaveTimer();
    ASSERT_NE(timer, nullptr);
    // Without changes, a tick shows nothing at all.
    Tick(timer);
    EXPECT_TRUE(PromptHook::Shown().isEmpty());

    MakeChanges();
    // With unsaved changes in the untitled file, the tick asks for a name once; the name dialog is
    // cancelled.
    PromptHook::PushCancel();
    Tick(timer);
    EXPECT_EQ(PromptTexts(PromptHook::Kind::SaveFile).size(), 1);

    const QString path = Path(QStringLiteral("auto.qor"));
    PromptHook::PushText(path);
    Trigger("ac_File_SaveAs");
    // The file now has a name, so the next tick saves the new content without asking and clears
    // Modified.
    window->SetModified(true);
    const QByteArray before = ReadFileBytes(path);
    window->CardFile().LoadFromBytes(ReadTestData(QStringLiteral("model/sample.qorx")));
    Tick(timer);
    EXPECT_FALSE(window->Modified());
    EXPECT_NE(ReadFileBytes(path), before);
}

TEST_F(FileCommandsTest, CaptionShortensTheDefaultFolder)
{
    const QString saved = Options().e_DefaultLocation__Text;
    // The default folder ends with a slash. The second case shows the match ignores case, and a
    // path outside the folder stays whole.
    Options().e_DefaultLocation__Text = QStringLiteral("/home/u/Cards/");
    EXPECT_EQ(window->MakeFormCaption(QStringLiteral("/home/u/Cards/a.qor")),
              QStringLiteral("../a.qor - qorCardfile 4.1.08"));
    EXPECT_EQ(window->MakeFormCaption(QStringLiteral("/HOME/U/cards/b.qor")),
              QStringLiteral("../b.qor - qorCardfile 4.1.08"));
    EXPECT_EQ(window->MakeFormCaption(QStringLiteral("/elsewhere/a.qor")),
              QStringLiteral("/elsewhere/a.qor - qorCardfile 4.1.08"));
    EXPECT_EQ(window->MakeFormCaption(QString()), QStringLiteral("Untitled - qorCardfile 4.1.08"));
    // EXPECT failures do not return, so the option is always restored.
    Options().e_DefaultLocation__Text = saved;
}

TEST_F(FileCommandsTest, TheWindowComesToTheFrontWhenAnotherInstanceAsksForItsFile)
{
    // The first showing runs the start-up (which starts a new file): show first.
    window->show();
    QCoreApplication::processEvents();
    MakeChanges();
    const QString path = Path(QStringLiteral("front.qor"));
    PromptHook::PushText(path);
    Trigger("ac_File_Save");
    ASSERT_EQ(window->CurrentFileName(), path)
        << PromptTexts(PromptHook::Kind::Error).join('|').toStdString();
    ASSERT_NE(window->Instances(), nullptr);
    window->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());

    bool answered = false;
    // AskToRaise runs on its own thread while the main thread pumps events for up to 10 seconds,
    // because the window must answer the request from the main event loop.
    QThread *thread = QThread::create([&] {
        answered = InstanceChannel::AskToRaise(InstanceChannel::DefaultFolder(),
                                               InstanceChannel::CanonicalName(path));
    });
    thread->start();
    QElapsedTimer timer;
    timer.start();
    while (!thread->isFinished() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The thread is waited for even after the time runs out, so it is never deleted while running.
    thread->wait();
    delete thread;
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FileCommandsTest, AFailedSaveIsReportedAndTheFileStaysAsItWas)
{
    MakeChanges();
    const QString path = Path(QStringLiteral("cards.qor"));
    PromptHook::PushText(path);
    Trigger("ac_File_Save");
    ASSERT_EQ(window->CurrentFileName(), path);
    const QByteArray previous = ReadFileBytes(path);

    // Changes too big for the file size the process may write, and a backup that cannot be made.
    QRandomGenerator random(3);
    for (int i = 0; i < 50; ++i) {
        QByteArray noise(1000, Qt::Uninitialized);
        for (char &ch : noise)
            ch = static_cast<char>(random.bounded(256));
        window->CardFile()
            .XMLCards->Items.AddTag("card", window->CardFile().XMLCards, window->CardFile().XMLTree.get())
            ->Attr.AddAttr("title", QString::fromLatin1(noise.toHex()));
    }
    window->SetModified(true);
    // A folder in the place of the backup makes the backup impossible.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".bak")));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // The process may write files only up to the old file's size plus 4096 bytes.
    limit.rlim_cur = static_cast<rlim_t>(previous.size() + 4096);
    setrlimit(RLIMIT_FSIZE, &limit);
    Trigger("ac_File_Save");
    // The limit and the handler are restored right after the save, before any check runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadFileBytes(path), previous);
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->CurrentFileName(), path);
    EXPECT_EQ(window->Status(), st_Idle);
    EXPECT_EQ(CheckFileAccess(path), ERROR_SHARING_VIOLATION) << "the file shown is held again";
    const QStringList warnings = PromptTexts(PromptHook::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    // One warning names the backup that could not be made, and one error reports the failed save.
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("cards.qor.bak"))) << warnings.at(0).toStdString();
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Error).size(), 1);
}

// "Save changes ?" names the file whose changes it asks about: the untitled file, then a named one.
TEST_F(FileCommandsTest, SaveChangesNamesTheFile)
{
    QString named;
    // Queues an answer that checks the question's text, keeps the name shown as its informative
    // text, and clicks Cancel.
    const auto cancelNamed = [&named] {
        PromptHook::PushDialogAnswer([&named](QDialog &d) {
            auto &box = dynamic_cast<QMessageBox &>(d);
            EXPECT_EQ(box.text(), QStringLiteral("Save changes ?"));
            named = box.informativeText();
            box.button(QMessageBox::Cancel)->click();
        });
    };
    MakeChanges();
    cancelNamed();
    Trigger("ac_File_New");
    EXPECT_EQ(named, QStringLiteral("Untitled"));

    const QString path = Path(QStringLiteral("named.qor"));
    PromptHook::PushText(path);
    Trigger("ac_File_SaveAs");
    ASSERT_EQ(window->CurrentFileName(), path);
    window->SetModified(true);
    cancelNamed();
    Trigger("ac_File_New");
    EXPECT_EQ(named, path);
    // Cancel stops New, so the named file stays open.
    EXPECT_EQ(window->CurrentFileName(), path);
}
