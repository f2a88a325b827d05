// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/CardFileContainer.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using qortest::ReadFileBytes;
using qortest::ReadTestData;
using qortest::RunProgram;

namespace {

// A word of the sample's first card, as it stands in its XML.
constexpr char kCardWord[] = "Welcome to the sample file";

class ProtectedFilePrivacyTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        MainWindowFixture::SetUp();
        AllowUnansweredPrompts();
        MakeUnprotectedWindowWithBackups();
    }
    void TearDown() override
    {
        window.reset();
        ReleaseCardFileLock();
        MainWindowFixture::TearDown();
    }

    // A saved plain card file with the sample's cards and a plain backup beside it, both readable by
    // everybody, as a user has them before protecting the file.
    QString SavePlainFileWithBackup()
    {
        const QString path = folder.filePath(QStringLiteral("cards.qor"));
        window->CardFile().LoadFromBytes(ReadTestData(QStringLiteral("cards/sample.qorx")));
        window->SetModified(true);
        PromptHook::PushText(path);
        Trigger("ac_File_SaveAs");
        window->SetModified(true);
        Trigger("ac_File_Save");
        for (const QString &name : {path, path + QStringLiteral(".bak")})
            EXPECT_TRUE(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        EXPECT_TRUE(ReadFileBytes(path + QStringLiteral(".bak")).size() > 0);
        return path;
    }

    // File > Protect... answered with password, which protects the open file at once.
    void Protect(const QString &password)
    {
        PromptHook::PushDialogAnswer([password](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(password);
            d.findChild<QLineEdit *>(QStringLiteral("Confirm"))->setText(password);
            d.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        });
        Trigger("ac_File_Protect");
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "the Protect dialog did not come";
    }

    // Every file under the card file's folder and the private runtime folder that shows the card word to
    // someone without password: in its bytes, or through unzip with no password or a wrong one.
    QStringList FilesShowingTheCards(const QString &password, QStringList *notPrivate)
    {
        QStringList showing;
        for (const QString &root : {folder.path(), GetPrivateTempDir()}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                struct stat st = {};
                if (::stat(QFile::encodeName(file).constData(), &st) == 0 && (st.st_mode & 077) != 0)
                    *notPrivate << file;
                if (ReadFileBytes(file).contains(kCardWord)) {
                    showing << file;
                    continue;
                }
                for (const QString &tried : {QStringLiteral(""), password + QStringLiteral("x")}) {
                    QByteArray out;
                    RunProgram(QStringLiteral("unzip"),
                               {QStringLiteral("-p"), QStringLiteral("-P"), tried, file}, &out);
                    if (out.contains(kCardWord))
                        showing << file;
                }
            }
        }
        return showing;
    }

    static bool OpensWith(const QString &zip, const QString &password)
    {
        QByteArray out;
        return RunProgram(QStringLiteral("unzip"),
                          {QStringLiteral("-p"), QStringLiteral("-P"), password, zip,
                           QStringLiteral("qorfile4.xml")},
                          &out) == 0 &&
               out.contains(kCardWord);
    }

    QTemporaryDir folder;
};

// Protecting a saved plain file leaves no readable copy of its cards beside it or in the runtime folder:
// the backup is protected with the same password, and with the new one when the password changes; every
// file is the owner's alone. A backup planted as a link is replaced, never written through.
TEST_F(ProtectedFilePrivacyTest, ProtectingLeavesNoReadableCopy)
{
    const QString path = SavePlainFileWithBackup();
    const QString backup = path + QStringLiteral(".bak");

    Protect(QStringLiteral("s3cret"));
    ASSERT_TRUE(IsCardFileProtected(path));
    QStringList notPrivate;
    EXPECT_EQ(FilesShowingTheCards(QStringLiteral("s3cret"), &notPrivate), QStringList());
    EXPECT_EQ(notPrivate, QStringList());
    EXPECT_TRUE(OpensWith(backup, QStringLiteral("s3cret"))) << "the backup keeps the cards, protected";

    Protect(QStringLiteral("n3w"));
    EXPECT_TRUE(OpensWith(path, QStringLiteral("n3w")));
    EXPECT_TRUE(OpensWith(backup, QStringLiteral("n3w"))) << "the backup takes the new password";
    EXPECT_FALSE(OpensWith(backup, QStringLiteral("s3cret"))) << "no copy opens with the old password";
    notPrivate.clear();
    EXPECT_EQ(FilesShowingTheCards(QStringLiteral("n3w"), &notPrivate), QStringList());
    EXPECT_EQ(notPrivate, QStringList());

    // With backups off, changing the password removes the older backup instead of keeping it.
    Options().chb_Backup__checked = false;
    Protect(QStringLiteral("th1rd"));
    EXPECT_TRUE(OpensWith(path, QStringLiteral("th1rd")));
    EXPECT_FALSE(QFile::exists(backup));
}

// A link planted at a backup's name is replaced by the backup; the file it points to is not written.
TEST_F(ProtectedFilePrivacyTest, BackupReplacesALinkAtItsName)
{
    const QString other = folder.filePath(QStringLiteral("other.txt"));
    ASSERT_TRUE(qortest::WriteFileBytes(other, "somebody's file\n"));
    for (const char *name : {"cards.qorx", "cards.qor"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QString::fromLatin1(name));
        window->CardFile().LoadFromBytes(ReadTestData(QStringLiteral("cards/sample.qorx")));
        window->SetModified(true);
        PromptHook::PushText(path);
        Trigger("ac_File_SaveAs");
        const QString backup = path + QStringLiteral(".bak");
        QFile::remove(backup);
        ASSERT_TRUE(QFile::link(other, backup));
        // Read before the save: the new save's zip entry carries a later time once the clock has moved on.
        const QByteArray asItWas = ReadFileBytes(path);
        window->SetModified(true);
        Trigger("ac_File_Save");
        EXPECT_EQ(ReadFileBytes(other), QByteArray("somebody's file\n"));
        EXPECT_FALSE(QFileInfo(backup).isSymLink());
        EXPECT_EQ(ReadFileBytes(backup), asItWas) << "the backup holds the file as it was";
    }
}

} // namespace
