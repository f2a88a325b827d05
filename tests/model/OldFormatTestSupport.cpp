/*
 * Shared fakes and fixture for the old-format tests. SetUp fixes the old-format clock at kTestNow
 * and starts the old-format layer with the fixture's zip component, prompts and progress over a
 * private temporary folder, and TearDown stops that layer and resets the clock and the current
 * file name. The helpers write, zip and list files in a second temporary folder that stands for
 * the user's, and list the private tree so tests can compare what was written there.
 */
#include "OldFormatTestSupport.h"

#include "model/OldFormatValues.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>

namespace oldformattest {

std::optional<QString> FakePrompts::AskPassword(const QString &)
{
    // Counted before the queue is looked at, so an ask that cancels because the queue is empty
    // still shows in PasswordAsks.
    ++PasswordAsks;
    if (Passwords.isEmpty())
        return std::nullopt;
    const QString answer = Passwords.takeFirst();
    // A null entry cancels only this ask; answers queued after it stay for later asks.
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

void OldFormatFixture::SetUp()
{
    ASSERT_TRUE(fPrivate.isValid());
    ASSERT_TRUE(fUser.isValid());
    SetOldFormatClock([] { return kTestNow; });
    QString error;
    ASSERT_TRUE(InitOldFormat(&fZip, fPrivate.path(), &fPrompts, &fProgress, &error)) << error.toStdString();
}

void OldFormatFixture::TearDown()
{
    DoneOldFormat();
    // Clears the clock hook so that tests run after this one do not keep the fixed time.
    SetOldFormatClock({});
    SetCurrentOldFileName(QStringLiteral("NEW.QOR"));
}

QString OldFormatFixture::WriteUserFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = UserFile(name);
    EXPECT_TRUE(qortest::WriteFileBytes(path, bytes)) << path.toStdString();
    return path;
}

QString OldFormatFixture::ZipUserFiles(const QString &archive, const QStringList &members,
                                       const QString &password) const
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-j")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    arguments << UserFile(archive);
    for (const QString &member : members)
        arguments << UserFile(member);
    QByteArray output;
    const int code = qortest::RunProgram(QStringLiteral("zip"), arguments, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    // The members are removed once zipped, so the user's folder keeps the archive without them.
    for (const QString &member : members)
        QFile::remove(UserFile(member));
    return UserFile(archive);
}

QStringList OldFormatFixture::PrivateTree() const
{
    QStringList names;
    QDirIterator it(fPrivate.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(fPrivate.path()).relativeFilePath(it.next());
    names.sort();
    return names;
}

QStringList OldFormatFixture::UserFolderNames() const
{
    QStringList names = QDir(fUser.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

QByteArray CrLf(const char *text)
{
    QByteArray bytes(text);
    bytes.replace("\n", "\r\n");
    return bytes;
}

} // namespace oldformattest
