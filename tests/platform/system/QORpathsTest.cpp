/*
 * Exercises the path helpers and the shell-style file operations against real files in temporary
 * folders. Environment variables such as TMPDIR, XDG_RUNTIME_DIR, HOME and the XDG folders are
 * swapped per scope with ScopedEnv, so each helper reads a controlled layout and the old values
 * come back when the scope ends. ShellCopyTest builds a fresh source tree for each test. Copies
 * are judged with diff -r, and moves and deletes by checking which files exist. Failures go into
 * an error string when one is passed, and otherwise into an error box that PromptHook records.
 */
#include "platform/system/QORpaths.h"

#include "platform/system/PromptHook.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using qortest::ScopedEnv;

namespace {

// lstat rather than stat, so a symbolic link reports its own mode and not its target's. The 07777
// mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
// folder created 0700 compares equal to 0700u. A failed lstat leaves st zeroed and gives 0.
mode_t ModeOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

TEST(QORpaths, TempFoldersEndInASeparatorAndThePrivateOneIsOurs)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const ScopedEnv env("TMPDIR", tmp.path());
    // The runtime variable is emptied so the private folder falls back to TMPDIR.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QString());
    // The trailing separator is part of the result.
    EXPECT_EQ(GetTempDir(), tmp.path() + QLatin1Char('/'));

    // The name carries the effective user id, so users sharing one temp folder get separate
    // folders; for uid 1000 it ends in qorCardfile-1000/.
    const QString expected = tmp.path() + QStringLiteral("/qorCardfile-%1/").arg(::geteuid());
    EXPECT_EQ(GetPrivateTempDir(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
    // A second call finds the existing folder and returns the same path.
    EXPECT_EQ(GetPrivateTempDir(), expected);

    // Left with wider rights by an earlier version or by hand: tightened again.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    // The widened 0755 is narrowed back to 0700 on this call, so rights are checked on every call
    // and not only when the folder is made.
    EXPECT_EQ(GetPrivateTempDir(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
}

// The session's runtime folder is the place for private files when there is one; without it (or when it is
// no absolute path) the temporary folder is.
TEST(QORpaths, ThePrivateFolderIsInTheRuntimeFolderWhenThereIsOne)
{
    QTemporaryDir tmp, runtime;
    ASSERT_TRUE(tmp.isValid() && runtime.isValid());
    const ScopedEnv env("TMPDIR", tmp.path());
    {
        const ScopedEnv run("XDG_RUNTIME_DIR", runtime.path());
        // Inside the runtime folder the name has no uid suffix, and the mode is still 0700.
        const QString expected = runtime.path() + QStringLiteral("/qorCardfile/");
        EXPECT_EQ(GetPrivateTempDir(), expected);
        EXPECT_EQ(ModeOf(expected), 0700u);
    }
    // An empty or relative value is ignored just like an unset one, and the uid-suffixed folder
    // under TMPDIR is used.
    for (const char *value : {"", "relative/run"}) {
        const ScopedEnv run("XDG_RUNTIME_DIR", QString::fromLatin1(value));
        EXPECT_EQ(GetPrivateTempDir(), tmp.path() + QStringLiteral("/qorCardfile-%1/").arg(::geteuid()))
            << value;
    }
}

TEST(QORpaths, APrivateFolderNameTakenByALinkFileOrAnotherUserIsRefused)
{
    QTemporaryDir tmp, elsewhere;
    ASSERT_TRUE(tmp.isValid() && elsewhere.isValid());
    const ScopedEnv env("TMPDIR", tmp.path());
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QString());
    // The name GetPrivateTempDir would choose, given the emptied runtime variable.
    const QString name = tmp.path() + QStringLiteral("/qorCardfile-%1").arg(::geteuid());

    // A symbolic link in the folder's place is refused with an empty path, even though its target
    // is a real folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), name));
    EXPECT_EQ(GetPrivateTempDir(), QString());
    ASSERT_TRUE(QFile::remove(name));

    // A plain file of that name is refused too.
    ASSERT_TRUE(qortest::WriteFileBytes(name, "x"));
    EXPECT_EQ(GetPrivateTempDir(), QString());
    ASSERT_TRUE(QFile::remove(name));

    // Only root may chown to another owner, so the foreign-owner case runs only as root, giving
    // the folder an owner different from root's 0.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(name));
        ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
        EXPECT_EQ(GetPrivateTempDir(), QString());
    }
}

TEST(QORpaths, SpecialFoldersAreTheXdgFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnv h("HOME", home.path());
    // Given with a trailing slash while the expected result has none, so the helper must drop it.
    const ScopedEnv c("XDG_CONFIG_HOME", home.filePath(QStringLiteral("cfg")) + QLatin1Char('/'));
    const ScopedEnv d("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("cfg"))));
    // user-dirs.dirs in the config folder names the documents folder relative to $HOME, which is
    // expanded against the HOME set above.
    ASSERT_TRUE(qortest::WriteFileBytes(home.filePath(QStringLiteral("cfg/user-dirs.dirs")),
                                        "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));

    EXPECT_EQ(GetAppDataFolder(), home.filePath(QStringLiteral("cfg")));
    EXPECT_EQ(GetCommonAppDataFolder(), home.filePath(QStringLiteral("data")));
    EXPECT_EQ(GetMyDocumentsFolder(), home.filePath(QStringLiteral("Papers")));
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), GetAppDataFolder());
    // Ids with no folder mapped, such as 0 and 38, give an empty string.
    EXPECT_EQ(GetSpecialFolder(0), QString());
    EXPECT_EQ(GetSpecialFolder(38), QString());
}

class ShellCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        PromptHook::Reset();
        src = tmp.filePath(QStringLiteral("src"));
        Make(QStringLiteral("src/cards.qor"), "cards");
        Make(QStringLiteral("src/OLD.QOR"), "old cards");
        Make(QStringLiteral("src/notes.txt"), "notes");
        Make(QStringLiteral("src/.hidden"), "hidden");
        Make(QStringLiteral("src/sub.qor/inner.qor"), "inner");
        Make(QStringLiteral("src/dictionaries/en_US.dic"), "dic");
        Make(QStringLiteral("src/dictionaries/deep/er/file"), "deep");
    }
    void TearDown() override { PromptHook::Reset(); }

    // Creates the parent folders first. It uses EXPECT rather than ASSERT because gtest's ASSERT
    // macros only work in functions returning void, and this one returns the path.
    QString Make(const QString &relative, const QByteArray &bytes)
    {
        const QString path = tmp.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(qortest::WriteFileBytes(path, bytes));
        return path;
    }
    QString Path(const QString &relative) const { return tmp.filePath(relative); }
    // diff -r as the independent judge of a copied tree.
    static int Diff(const QString &a, const QString &b)
    {
        // diff exits with 0 only when both trees hold the same names and contents.
        return qortest::RunProgram(QStringLiteral("diff"), {QStringLiteral("-r"), a, b});
    }

    QTemporaryDir tmp;
    QString src;
};

TEST_F(ShellCopyTest, CopiesAFileKeepingItsModeAndTime)
{
    const QString program = Path(QStringLiteral("src/cards.qor"));
    // A set mode and a time 30 days back, so a copy that merely got fresh defaults fails the
    // checks below.
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0750), 0);
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    QString error;
    // To a new path, folders created on the way.
    EXPECT_TRUE(ShellCopy(program, Path(QStringLiteral("usb/a/b/copy.qor")), &error)) << error.toStdString();
    // Into an existing folder, and over an existing file.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("usb/folder"))));
    // Longer than the source, so an overwrite that did not truncate would leave a tail behind.
    Make(QStringLiteral("usb/folder/cards.qor"), "older and longer content");
    EXPECT_TRUE(ShellCopy(program, Path(QStringLiteral("usb/folder")), &error)) << error.toStdString();

    for (const QString &copy :
         {Path(QStringLiteral("usb/a/b/copy.qor")), Path(QStringLiteral("usb/folder/cards.qor"))}) {
        EXPECT_EQ(qortest::ReadFileBytes(copy), QByteArray("cards")) << copy.toStdString();
        EXPECT_EQ(ModeOf(copy), 0750u);
        // Compared in whole seconds.
        EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    }
    // A successful copy shows no box.
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
}

TEST_F(ShellCopyTest, CopiesWildcardSetsAndFolderTrees)
{
    QString error;
    // *.qor matches OLD.QOR too, so case is ignored, but the folder sub.qor and the file notes.txt
    // stay behind.
    EXPECT_TRUE(ShellCopy(src + QStringLiteral("/*.qor"), Path(QStringLiteral("usb/cards")), &error))
        << error.toStdString();
    QStringList copied = QDir(Path(QStringLiteral("usb/cards")))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // QStringList::sort is case-sensitive by default, so OLD.QOR sorts before cards.qor.
    copied.sort();
    EXPECT_EQ(copied.join(QLatin1Char('|')), QStringLiteral("OLD.QOR|cards.qor"));

    // Into an existing folder the tree keeps its name, as the dictionaries do beside the program.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("usb/prog"))));
    EXPECT_TRUE(ShellCopy(src + QStringLiteral("/dictionaries"), Path(QStringLiteral("usb/prog")), &error))
        << error.toStdString();
    EXPECT_EQ(Diff(src + QStringLiteral("/dictionaries"), Path(QStringLiteral("usb/prog/dictionaries"))), 0);

    // To a new path the tree becomes that folder; hidden files come along; a second copy overwrites.
    EXPECT_TRUE(ShellCopy(src, Path(QStringLiteral("backup")), &error)) << error.toStdString();
    EXPECT_EQ(Diff(src, Path(QStringLiteral("backup"))), 0);
    Make(QStringLiteral("src/notes.txt"), "changed");
    // A single file copied into the existing backup folder replaces the older notes.txt there, and
    // the trees match again.
    EXPECT_TRUE(ShellCopy(src + QStringLiteral("/notes.txt"), Path(QStringLiteral("backup")), &error));
    EXPECT_EQ(Diff(src, Path(QStringLiteral("backup"))), 0);
}

TEST_F(ShellCopyTest, RefusesToCopyOntoItselfAndReportsFailures)
{
    // alias.qor is a symbolic link to the source, so copying onto it is copying onto itself.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("src/cards.qor")), Path(QStringLiteral("alias.qor"))));
    // Every row must fail with a message: the same file, the file's own folder, the file through a
    // link, a wildcard into its own folder, a tree onto itself or into its own subtree (existing
    // or not yet made), a missing source, and an empty target or source.
    const struct
    {
        QString source;
        QString target;
    } refused[] = {
        {Path(QStringLiteral("src/cards.qor")), Path(QStringLiteral("src/cards.qor"))},
        {Path(QStringLiteral("src/cards.qor")), Path(QStringLiteral("src"))},
        {Path(QStringLiteral("src/cards.qor")), Path(QStringLiteral("alias.qor"))},
        {src + QStringLiteral("/*.qor"), src},
        {src, src},
        {src, Path(QStringLiteral("src/dictionaries"))},
        {src, Path(QStringLiteral("src/new/inside"))},
        {Path(QStringLiteral("src/missing.qor")), Path(QStringLiteral("out"))},
        {Path(QStringLiteral("src/cards.qor")), QString()},
        {QString(), Path(QStringLiteral("out"))},
    };
    for (const auto &c : refused) {
        QString error;
        EXPECT_FALSE(ShellCopy(c.source, c.target, &error))
            << c.source.toStdString() << " -> " << c.target.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // None of the refused copies may have changed a file.
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("src/cards.qor"))), QByteArray("cards"));
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("src/OLD.QOR"))), QByteArray("old cards"));
    // src/new would have been made on the way to src/new/inside if the refusal came after folders
    // were created.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("src/new"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out"))));

    // Without a place for the message, the user is told.
    EXPECT_FALSE(ShellCopy(Path(QStringLiteral("src/missing.qor")), Path(QStringLiteral("out"))));
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown()[0].text.contains(QLatin1String("missing.qor")));
}

TEST_F(ShellCopyTest, MovesRenamesAndDeletes)
{
    QString error;
    // *.QOR also matches cards.qor, and it again leaves the folder sub.qor in place.
    EXPECT_TRUE(
        ShellFileOperation(FO_MOVE, src + QStringLiteral("/*.QOR"), Path(QStringLiteral("moved")), &error));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("src/cards.qor"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("src/sub.qor/inner.qor"))));
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("moved/OLD.QOR"))), QByteArray("old cards"));

    EXPECT_TRUE(ShellFileOperation(FO_RENAME, Path(QStringLiteral("moved/OLD.QOR")),
                                   Path(QStringLiteral("moved/renamed.qor")), &error));
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("moved/renamed.qor"))), QByteArray("old cards"));

    EXPECT_TRUE(ShellFileOperation(FO_MOVE, src + QStringLiteral("/dictionaries"),
                                   Path(QStringLiteral("moved")), &error));
    EXPECT_EQ(qortest::ReadFileBytes(Path(QStringLiteral("moved/dictionaries/deep/er/file"))),
              QByteArray("deep"));
    // Moving a folder into its own subfolder is refused.
    EXPECT_FALSE(
        ShellFileOperation(FO_MOVE, Path(QStringLiteral("moved")), Path(QStringLiteral("moved/in")), &error));

    // A wildcard delete removes the matching files only; the moved dictionaries folder stays.
    EXPECT_TRUE(ShellFileOperation(FO_DELETE, Path(QStringLiteral("moved/*.qor")), QString(), &error));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("moved/renamed.qor"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("moved/dictionaries"))));
    // A folder is deleted with everything in it.
    EXPECT_TRUE(ShellFileOperation(FO_DELETE, Path(QStringLiteral("moved")), QString(), &error));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("moved"))));
    // An operation code outside the known ones fails.
    EXPECT_FALSE(ShellFileOperation(9, src, Path(QStringLiteral("x")), &error));
}

} // namespace
