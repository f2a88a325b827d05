// Damaged and hostile files opened in the window: each is refused with a message, and the open
// file, its card on screen, its hold and its next backup stay as they were.

#include "app/main/areas/ImportCommands.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/StartupArguments.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"
#include "support/ZipBomb.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::WriteFileBytes;

namespace {

QString Zipped(const QString &path, const QByteArray &xml)
{
    TZipMaster zip;
    zip.SetZipFileName(path);
    EXPECT_TRUE(zip.AddStreamToFile(QLatin1String(kCardFileEntryName), xml, TZipWriteMode::Replace));
    return path;
}

} // namespace

using HostileFilesInTheWindow = qortest::MainWindowFixture;

TEST_F(HostileFilesInTheWindow, RefusedFilesLeaveTheOpenFileItsCardAndItsBackupAlone)
{
    MakeUnprotectedWindowWithBackups();

    const QByteArray sample = ReadTestData(QStringLiteral("cards/sample.qorx"));
    const QString good = Zipped(Path(QStringLiteral("good.qor")), sample);
    window->OpenFile(good);
    ASSERT_EQ(window->CurrentFileName(), good);
    ASSERT_GE(window->CardFile().Cards->CardsCount(), 2);
    ASSERT_TRUE(window->GotoCardInd(1));
    const TCard *shown = window->CurrentCard();
    ASSERT_NE(shown, nullptr);
    const QByteArray content = window->CardFile().SaveToBytes();
    const QByteArray goodBytes = ReadFileBytes(good);

    qortest::BombEntry zeros;
    zeros.Units = 1024;
    qortest::BombEntry claims = zeros;
    claims.Units = 1;
    claims.ClaimedSize = qint64(100) << 30;
    const QString link = Path(QStringLiteral("link.qor"));
    {
        QTemporaryDir work;
        ASSERT_EQ(
            symlink("/etc/hostname", QFile::encodeName(work.filePath(QLatin1String(kCardFileEntryName)))), 0);
        ASSERT_EQ(qortest::RunProgram(QStringLiteral("zip"),
                                      {QStringLiteral("-q"), QStringLiteral("--symlinks"), link,
                                       QLatin1String(kCardFileEntryName)},
                                      nullptr, work.path()),
                  0);
    }
    // Two entries of the card file's name (each a good card file), as Python's zipfile writes them.
    const QString twice = Path(QStringLiteral("twice.qor"));
    const QString plain = Path(QStringLiteral("sample.qorx"));
    ASSERT_TRUE(WriteFileBytes(plain, sample));
    ASSERT_EQ(qortest::RunProgram(
                  QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    for _ in range(2):\n"
                                  "        z.writestr(sys.argv[2], open(sys.argv[3], 'rb').read())\n"),
                   twice, QLatin1String(kCardFileEntryName), plain}),
              0);
    struct Case
    {
        const char *Name;
        QString File;
        bool AsksRetry; // the compressed container offers Retry and Cancel
        QString Why = {};
    };
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        EXPECT_TRUE(WriteFileBytes(Path(name), bytes));
        return Path(name);
    };
    const Case cases[] = {
        {"1 GiB of zeros", write(QStringLiteral("zeros.qor"), qortest::BuildBombZip(zeros)), true},
        {"header claiming 100 GB", write(QStringLiteral("claims.qor"), qortest::BuildBombZip(claims)), true},
        {"half a plain file", write(QStringLiteral("half.qorx"), sample.left(sample.size() / 2)), false},
        {"plain file cut in its end tag", write(QStringLiteral("end.qorx"), sample.left(sample.size() - 3)),
         false},
        {"half a compressed file", Zipped(Path(QStringLiteral("half.qor")), sample.left(sample.size() / 2)),
         true},
        {"entry that is a symbolic link", link, true},
        {"two entries of the card file's name", twice, true,
         QStringLiteral("it holds 2 entries named \"%1\"").arg(QLatin1String(kCardFileEntryName))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(c.AsksRetry ? QMessageBox::Cancel : QMessageBox::Ok);
        window->OpenFile(c.File);
        QStringList errors;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == PromptHook::Kind::Error)
                errors << p.text;
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(u'|'));
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("file %1 cannot be read: ").arg(c.File)))
            << qPrintable(errors[0]);
        EXPECT_TRUE(errors[0].contains(c.Why)) << qPrintable(errors[0]);
        EXPECT_EQ(window->CurrentFileName(), good);
        EXPECT_EQ(window->CurrentCard(), shown);
        EXPECT_EQ(window->CardFile().SaveToBytes(), content);
        EXPECT_EQ(CheckFileAccess(good), ERROR_SHARING_VIOLATION) << "the open file is no longer held";
        EXPECT_EQ(PromptHook::PendingAnswers(), 0);
        EXPECT_EQ(PromptHook::UnansweredPrompts(), 0);
    }
    // The next save backs up the good file, never a refused one.
    window->SetModified(true);
    window->Action(QStringLiteral("ac_File_Save"))->trigger();
    EXPECT_EQ(ReadFileBytes(good + QStringLiteral(".bak")), goodBytes);
}

namespace {

// Opens a named pipe for writing and closes it again, over and over until destroyed: whoever opens
// the pipe to read is let go with nothing to read, so that a reader that waits shows as a failure, not
// as a test that never ends.
class tPipeReleaser
{
public:
    explicit tPipeReleaser(const QString &pipe)
        : fThread([this, name = QFile::encodeName(pipe)] {
            while (!fDone) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {}
    ~tPipeReleaser()
    {
        fDone = true;
        fThread.join();
    }

private:
    std::atomic<bool> fDone{false};
    std::thread fThread;
};

} // namespace

// What is not a regular file (a named pipe, a folder) is refused by name before anything reads it,
// whether it is opened, imported or is the card clipboard being pasted, and the open file stays as it
// was; a link to a card file is read as the file it leads to.
TEST_F(HostileFilesInTheWindow, OnlyRegularFilesAreOpenedImportedOrPasted)
{
    MakeWindow(true);
    const QString good = Path(QStringLiteral("good.qorx"));
    ASSERT_TRUE(WriteFileBytes(good, ReadTestData(QStringLiteral("cards/sample.qorx"))));
    const QString other = Path(QStringLiteral("other.qorx"));
    ASSERT_TRUE(WriteFileBytes(other,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\">\r\n"
                               "<cards>\r\n<card UID=\"cLINKED\" title=\"Linked\"><document><utext>via a "
                               "link</utext></document></card>\r\n</cards>\r\n<groups>\r\n</groups>\r\n"
                               "</qorcardfile>"));
    const auto openGood = [&] {
        window->SetModified(false);
        window->OpenFile(good);
        ASSERT_EQ(window->CurrentFileName(), good);
    };
    openGood();
    Trigger("ac_Card_Copy"); // the card clipboard exists, and Paste is offered
    const QString clipboard = Tf_Main::GetClipboardFileName();
    ASSERT_FALSE(clipboard.isEmpty());

    enum class Route { Open, Import, Paste };
    enum class Kind { Pipe, Folder, Link };
    struct Case
    {
        const char *Name;
        Route How;
        Kind What;
    };
    const Case cases[] = {
        {"open a named pipe", Route::Open, Kind::Pipe},
        {"open a folder", Route::Open, Kind::Folder},
        {"open a link to a card file", Route::Open, Kind::Link},
        {"import a named pipe", Route::Import, Kind::Pipe},
        {"import a folder", Route::Import, Kind::Folder},
        {"import a link to a card file", Route::Import, Kind::Link},
        {"paste a named pipe", Route::Paste, Kind::Pipe},
        {"paste a folder", Route::Paste, Kind::Folder},
        {"paste a link to a card file", Route::Paste, Kind::Link},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        openGood();
        const QByteArray content = window->CardFile().SaveToBytes();
        const int cards = window->CardFile().Cards->CardsCount();
        const QString path = c.How == Route::Paste ? clipboard : Path(QStringLiteral("x.qorx"));
        QFile::remove(path);
        QDir(path).removeRecursively();
        const QByteArray name = QFile::encodeName(path);
        switch (c.What) {
        case Kind::Pipe:
            ASSERT_EQ(mkfifo(name.constData(), 0600), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case Kind::Link:
            ASSERT_EQ(symlink(QFile::encodeName(other).constData(), name.constData()), 0);
            break;
        }
        std::optional<tPipeReleaser> releaser;
        if (c.What == Kind::Pipe)
            releaser.emplace(path);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        if (c.How == Route::Open)
            PromptHook::PushText(path);
        else if (c.How == Route::Import)
            PromptHook::PushAnswer({true, tImportCommands::itCardFile, path, {}, false});
        if (c.What != Kind::Link)
            PromptHook::PushButton(QMessageBox::Ok);
        Trigger(c.How == Route::Open     ? "ac_File_Open"
                : c.How == Route::Import ? "ac_File_Import"
                                         : "ac_Card_Paste");
        releaser.reset();
        QStringList errors;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == PromptHook::Kind::Error || p.kind == PromptHook::Kind::Warning)
                errors << p.text;
        EXPECT_EQ(PromptHook::PendingAnswers(), 0);
        if (c.What == Kind::Link) {
            EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'|'));
            if (c.How == Route::Open) {
                EXPECT_EQ(window->CurrentFileName(), path);
                EXPECT_NE(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Linked")), nullptr);
            } else {
                EXPECT_EQ(window->CardFile().Cards->CardsCount(), cards + 1);
            }
            continue;
        }
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(u'|'));
        const QString named = c.How == Route::Paste ? QStringLiteral("The card clipboard") : path;
        const QString why = c.What == Kind::Pipe ? QStringLiteral("it is a named pipe, not a file")
                                                 : QStringLiteral("it is a folder, not a file");
        EXPECT_TRUE(errors[0].contains(named) && errors[0].endsWith(why)) << qPrintable(errors[0]);
        EXPECT_EQ(window->CurrentFileName(), good);
        EXPECT_EQ(window->CardFile().SaveToBytes(), content);
    }
    QFile::remove(clipboard);
    QDir(clipboard).removeRecursively();
}

// A card whose body nests tables far deeper than the body reader accepts: the file opens, the card is
// shown read-only with the text that can still be read, and nothing that walks the card's elements
// (the salvage, the filter's search, saving, copying it in by import or paste) runs out of stack.
TEST_F(HostileFilesInTheWindow, ACardNestedAHundredThousandLevelsDeepIsShownSearchedSavedImportedAndPasted)
{
    constexpr int kLevels = 100000;
    const QByteArray open = "<table rows=\"1\" cols=\"1\"><row><cell>";
    const QByteArray close = "</cell></row></table>";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\">\r\n"
                           "<cards>\r\n<card UID=\"cDEEP\" title=\"Deep\"><document>" +
                           open.repeated(kLevels) + "<utext>innermost words</utext>" +
                           close.repeated(kLevels) +
                           "</document></card>\r\n</cards>\r\n<groups>\r\n</groups>\r\n</qorcardfile>";
    const QString deep = Path(QStringLiteral("deep.qorx"));
    ASSERT_TRUE(WriteFileBytes(deep, xml));
    const QString refusal = QStringLiteral("The text of card \"Deep\" cannot be read");
    const auto errors = [] {
        QStringList texts;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == PromptHook::Kind::Error)
                texts << p.text;
        return texts;
    };
    const auto showsSalvage = [&](const char *how) {
        SCOPED_TRACE(how);
        ASSERT_NE(window->CurrentCard(), nullptr);
        EXPECT_EQ(window->CurrentCard()->Title(), QStringLiteral("Deep"));
        EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("innermost words"));
        EXPECT_TRUE(window->RV()->isReadOnly());
        const QStringList shown = errors();
        ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join(u'|'));
        EXPECT_TRUE(shown[0].startsWith(refusal)) << qPrintable(shown[0]);
    };

    // From the command line.
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushButton(QMessageBox::Ok);
    tStartupArguments arguments;
    arguments.FileName = deep;
    MakeWindow(true, arguments);
    EXPECT_EQ(window->CurrentFileName(), deep);
    showsSalvage("command line");
    const QString saved = Path(QStringLiteral("saved.qorx"));
    ASSERT_TRUE(window->SaveFile(saved));
    EXPECT_EQ(ReadFileBytes(saved).count("<cell>"), kLevels) << "the card was stored unchanged";

    // Opened from the menu.
    CloseWindow();
    MakeWindow(true);
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushButton(QMessageBox::Ok);
    window->OpenFile(saved);
    showsSalvage("open");

    // Imported into another file, and pasted there from the card clipboard.
    const QString good = Path(QStringLiteral("good.qorx"));
    ASSERT_TRUE(WriteFileBytes(good, ReadTestData(QStringLiteral("cards/sample.qorx"))));
    window->OpenFile(good);
    const int cards = window->CardFile().Cards->CardsCount();
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushAnswer({true, tImportCommands::itCardFile, deep, {}, false});
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_File_Import");
    ASSERT_EQ(window->CardFile().Cards->CardsCount(), cards + 1);
    // The filter looks through every card's stored text; a body that cannot be read matches nothing.
    window->e_Filter()->setFocus();
    QTest::keyClicks(window->e_Filter(), QStringLiteral("innermost"));
    EXPECT_EQ(window->LVModel()->rowCount(), 0);
    Trigger("ac_ClearFilter");
    ASSERT_EQ(window->LVModel()->rowCount(), cards + 1);
    int imported = 0;
    while (imported < window->LVModel()->rowCount() &&
           window->LVModel()->Card(imported)->Title() != QStringLiteral("Deep"))
        ++imported;
    PromptHook::PushButton(QMessageBox::Ok);
    window->GotoCardInd(imported);
    showsSalvage("import");

    // Copied and pasted back as a new card.
    Trigger("ac_Card_Copy");
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("rg_3"))->click();
        d.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    Trigger("ac_Card_Paste");
    EXPECT_EQ(window->CardFile().Cards->CardsCount(), cards + 2);
    AllowUnansweredPrompts();
    const QString again = Path(QStringLiteral("again.qorx"));
    ASSERT_TRUE(window->SaveFile(again));
    EXPECT_EQ(ReadFileBytes(again).count("<cell>") - ReadFileBytes(good).count("<cell>"), 2 * kLevels);
}
