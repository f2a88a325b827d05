// Damaged and hostile files opened in the window: each is refused with a message, and the open
// file, its card on screen, its hold and its next backup stay as they were.

#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"
#include "support/ZipBomb.h"

#include <QAction>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::WriteFileBytes;

namespace {

// Writes xml as the card-file entry of a compressed container at path, replacing any entry of that
// name. It returns the path so it can sit inside an initializer. A failed add is a non-fatal
// expectation, so the case still runs and fails later on its own checks.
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
    // Backups are on with no backup folder, so the save at the end of the test writes its backup
    // beside the file, as good.qor.bak, which is the name the last check reads.
    Options().chb_Backup__checked = true;
    Options().e_BackupLocation__Text.clear();
    MakeWindow(false);
    // The window's zip handler gets no password and no encryption, matching the unencrypted
    // containers that Zipped writes.
    window->ZipMaster().SetPassword(QString());
    window->ZipMaster().SetAddEncrypt(false);

    const QByteArray sample = ReadTestData(QStringLiteral("cards/sample.qorx"));
    const QString good = Zipped(Path(QStringLiteral("good.qor")), sample);
    window->OpenFile(good);
    ASSERT_EQ(window->CurrentFileName(), good);
    ASSERT_GE(window->CardFile().Cards->CardsCount(), 2);
    // The second card is shown rather than the first, so a refused open that fell back to the
    // first card would show up as a change in the check on CurrentCard.
    ASSERT_TRUE(window->GotoCardInd(1));
    const TCard *shown = window->CurrentCard();
    ASSERT_NE(shown, nullptr);
    // These two snapshots, the cards as the window would save them and the bytes on disk, are what
    // every refused file must leave unchanged.
    const QByteArray content = window->CardFile().SaveToBytes();
    const QByteArray goodBytes = ReadFileBytes(good);

    qortest::BombEntry zeros;
    zeros.Units = 1024;
    // Copies zeros but stores a single unit while its header claims qint64(100) << 30 =
    // 107374182400 bytes, far more than is there.
    qortest::BombEntry claims = zeros;
    claims.Units = 1;
    claims.ClaimedSize = qint64(100) << 30;
    const QString link = Path(QStringLiteral("link.qor"));
    {
        // The link entry is built in a throwaway folder with the system zip tool. --symlinks
        // stores the link itself, not the file it points to, so the entry carrying the card-file
        // name is a symbolic link. The folder is removed at the end of the block.
        QTemporaryDir work;
        ASSERT_EQ(
            symlink("/etc/hostname", QFile::encodeName(work.filePath(QLatin1String(kCardFileEntryName)))), 0);
        ASSERT_EQ(qortest::RunProgram(QStringLiteral("zip"),
                                      {QStringLiteral("-q"), QStringLiteral("--symlinks"), link,
                                       QLatin1String(kCardFileEntryName)},
                                      nullptr, work.path()),
                  0);
    }
    struct Case
    {
        const char *Name;
        QString File;
        bool AsksRetry; // the compressed container offers Retry and Cancel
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        // One scripted answer per case: Cancel for the Retry/Cancel question of compressed
        // containers, Ok for the plain message. The later PendingAnswers check proves it was
        // taken.
        PromptHook::PushButton(c.AsksRetry ? QMessageBox::Cancel : QMessageBox::Ok);
        window->OpenFile(c.File);
        QStringList errors;
        // Only Error prompts count, and exactly one must come. Its text must begin with the
        // refused file's own path.
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            if (p.kind == PromptHook::Kind::Error)
                errors << p.text;
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(u'|'));
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("file %1 cannot be read: ").arg(c.File)))
            << qPrintable(errors[0]);
        EXPECT_EQ(window->CurrentFileName(), good);
        EXPECT_EQ(window->CurrentCard(), shown);
        EXPECT_EQ(window->CardFile().SaveToBytes(), content);
        // The good file must still be held open by the window; a sharing violation on access shows
        // the hold survived the refused opens.
        EXPECT_EQ(CheckFileAccess(good), ERROR_SHARING_VIOLATION) << "the open file is no longer held";
        EXPECT_EQ(PromptHook::PendingAnswers(), 0);
        EXPECT_EQ(PromptHook::UnansweredPrompts(), 0);
    }
    // The next save backs up the good file, never a refused one.
    window->SetModified(true);
    // Marked modified so the save really writes; its backup must hold the good file's original
    // bytes.
    window->Action(QStringLiteral("ac_File_Save"))->trigger();
    EXPECT_EQ(ReadFileBytes(good + QStringLiteral(".bak")), goodBytes);
}
