// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/IconThemeIndex.h"

#include "app/main/base/ThemeFilesIconEngine.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What an index answers for each name, compared as text.
std::string Answers(const tIconThemeIndex &index, const QStringList &names)
{
    std::string text;
    for (const QString &name : names) {
        text += name.toStdString() + ":";
        for (const tIconThemeIndex::tFile &file : index.Files(name))
            text += " " + file.Path.toStdString() + "@" + std::to_string(file.Size.width());
        text += "\n";
    }
    return text;
}

// Every picture name of a theme's folders, without its suffix.
QStringList NamesIn(const QString &root)
{
    QSet<QString> names;
    QDirIterator it(root, QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(it.nextFileInfo().completeBaseName());
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

void SetModificationTime(const QString &path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A small theme with the desktop tools' icon cache: sizes in folders of their own, a scalable folder, a
// name in two formats, a broken link, and folders the index names that do not exist.
class IconThemeIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        fRoot = fHome.filePath(QStringLiteral("tiny"));
        const QDir root(fRoot);
        for (const char *folder : {"16x16/actions", "22x22/actions", "scalable/actions"})
            ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
        WriteFile("index.theme",
                  "[Icon Theme]\nName=Tiny\nDirectories=16x16/actions,22x22/actions,32x32/actions,"
                  "scalable/actions\n\n[16x16/actions]\nSize=16\n\n[22x22/actions]\nSize=22\n\n"
                  "[32x32/actions]\nSize=32\n\n[scalable/actions]\nSize=48\nType=Scalable\n");
        for (const char *file : {"16x16/actions/document-open.png", "22x22/actions/document-open.png",
                                 "22x22/actions/edit-copy.png", "22x22/actions/edit-copy.svg",
                                 "scalable/actions/edit-copy.svg", "scalable/actions/zoom-in.svg"})
            WriteFile(file, "picture");
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere.png")),
                                root.filePath(QStringLiteral("16x16/actions/edit-cut.png"))));
        fNames = QStringList{QStringLiteral("document-open"), QStringLiteral("edit-copy"),
                             QStringLiteral("edit-cut"),      QStringLiteral("zoom-in"),
                             QStringLiteral("list-add"),      QStringLiteral("")};
    }

    void WriteFile(const char *name, const QByteArray &content)
    {
        QFile file(QDir(fRoot).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The cache as the desktop's package tools make it, dated after every folder of the theme.
    void MakeCache()
    {
        QProcess tool;
        tool.start(QStringLiteral("gtk-update-icon-cache"),
                   {QStringLiteral("--force"), QStringLiteral("--ignore-theme-index"),
                    QStringLiteral("--quiet"), fRoot});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const time_t past = time(nullptr) - 3600;
        QDirIterator it(fRoot, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            SetModificationTime(it.next(), past);
        SetModificationTime(fRoot, past);
    }

    QTemporaryDir fHome;
    QString fRoot;
    QStringList fNames;
};

TEST_F(IconThemeIndexTest, TheCacheAnswersAsTheListedFolders)
{
    MakeCache();
    const tIconThemeIndex cached = tIconThemeIndex::Read(fRoot);
    ASSERT_TRUE(cached.UsesCache());
    const tIconThemeIndex listed = tIconThemeIndex::ReadByListing(fRoot);
    ASSERT_FALSE(listed.UsesCache());
    const QString root = QDir(fRoot).absolutePath();
    EXPECT_EQ(Answers(listed, fNames),
              "document-open: " + root.toStdString() + "/16x16/actions/document-open.png@16 " +
                  root.toStdString() + "/22x22/actions/document-open.png@22\n" + "edit-copy: " +
                  root.toStdString() + "/22x22/actions/edit-copy.png@22 " + root.toStdString() +
                  "/scalable/actions/edit-copy.svg@48\n" + "edit-cut:\n" + "zoom-in: " + root.toStdString() +
                  "/scalable/actions/zoom-in.svg@48\n" + "list-add:\n" + ":\n");
    EXPECT_EQ(Answers(cached, fNames), Answers(listed, fNames));
}

// A picture added after the cache was made dates its folder after the cache, and is found by listing; a
// damaged or foreign cache is passed over the same way.
TEST_F(IconThemeIndexTest, AStaleOrDamagedCacheIsPassedOver)
{
    MakeCache();
    WriteFile("22x22/actions/list-add.png", "picture");
    const tIconThemeIndex stale = tIconThemeIndex::Read(fRoot);
    EXPECT_FALSE(stale.UsesCache());
    EXPECT_EQ(stale.Files(QStringLiteral("list-add")).size(), 1);

    QFile cacheFile(QDir(fRoot).filePath(QStringLiteral("icon-theme.cache")));
    ASSERT_TRUE(cacheFile.open(QIODevice::ReadOnly));
    const QByteArray cache = cacheFile.readAll();
    cacheFile.close();
    for (const QByteArray &damaged :
         {cache.left(cache.size() / 2), cache.left(10), QByteArray("\x00\x02\x00\x00", 4) + cache.mid(4),
          QByteArray(cache.size(), '\xff')}) {
        MakeCache();
        ASSERT_TRUE(cacheFile.open(QIODevice::WriteOnly));
        cacheFile.write(damaged);
        cacheFile.close();
        const tIconThemeIndex index = tIconThemeIndex::Read(fRoot);
        EXPECT_EQ(Answers(index, fNames), Answers(tIconThemeIndex::ReadByListing(fRoot), fNames));
    }
}

// The installed fallback theme, all of its names: the cache it comes with chooses the files the listing does.
TEST(InstalledIconTheme, TheCacheChoosesTheFilesTheListingDoes)
{
    const QString root = QStringLiteral("/usr/share/icons/oxygen");
    const tIconThemeIndex cached = tIconThemeIndex::Read(root);
    ASSERT_FALSE(cached.IsEmpty());
    EXPECT_TRUE(cached.UsesCache()) << "the installed theme's icon cache is older than its folders";
    const QStringList names = NamesIn(root);
    ASSERT_GT(names.size(), 1000);
    EXPECT_EQ(Answers(cached, names), Answers(tIconThemeIndex::ReadByListing(root), names));
}

// An icon reading its files on first use draws and answers exactly as one that read them all when made, in
// every size and mode, painted or asked for a picture, with the files' sizes given or left to the files;
// with the sizes given it reads only the file of the size asked for.
TEST(ThemeFilesIconEngine, AnswersAsAnIconOfTheSameFiles)
{
    const tIconThemeIndex theme = tIconThemeIndex::Read(QStringLiteral("/usr/share/icons/oxygen"));
    for (const bool sized : {true, false}) {
        for (const char *name : {"document-open", "format-text-bold", "edit-find"}) {
            SCOPED_TRACE(std::string(name) + (sized ? " sized" : " unsized"));
            QList<tIconThemeIndex::tFile> files = theme.Files(QString::fromLatin1(name));
            ASSERT_GT(files.size(), 2);
            for (tIconThemeIndex::tFile &file : files)
                file.Size = sized ? file.Size : QSize();
            QIcon eager;
            for (const tIconThemeIndex::tFile &file : files)
                eager.addFile(file.Path, file.Size);
            auto *engine = new tThemeFilesIconEngine(files);
            const QIcon lazy(engine);
            EXPECT_FALSE(lazy.isNull());
            EXPECT_EQ(engine->FilesRead(), 0);
            EXPECT_EQ(lazy.pixmap(22, 22).toImage(), eager.pixmap(22, 22).toImage());
            EXPECT_EQ(engine->FilesRead(), sized ? 1 : files.size());
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                EXPECT_EQ(lazy.availableSizes(mode), eager.availableSizes(mode));
                for (const int side : {8, 16, 20, 22, 24, 30, 48, 64, 100, 200, 300}) {
                    SCOPED_TRACE(side);
                    const QSize size(side, side);
                    EXPECT_EQ(lazy.actualSize(size, mode), eager.actualSize(size, mode));
                    EXPECT_EQ(lazy.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
                    QImage painted[2];
                    for (int i = 0; i < 2; ++i) {
                        painted[i] = QImage(side + 7, side + 3, QImage::Format_ARGB32_Premultiplied);
                        painted[i].fill(Qt::transparent);
                        QPainter painter(&painted[i]);
                        (i ? eager : lazy)
                            .paint(&painter, QRect(2, 1, side + 4, side), Qt::AlignCenter, mode);
                    }
                    EXPECT_EQ(painted[0], painted[1]);
                }
            }
            // A copy changed afterwards leaves the icon it was copied from as it was.
            QIcon changed = lazy;
            QPixmap red(16, 16);
            red.fill(Qt::red);
            changed.addPixmap(red);
            EXPECT_EQ(lazy.pixmap(16, 16).toImage(), eager.pixmap(16, 16).toImage());
            QIcon eagerChanged = eager;
            eagerChanged.addPixmap(red);
            EXPECT_EQ(changed.pixmap(16, 16).toImage(), eagerChanged.pixmap(16, 16).toImage());
            EXPECT_EQ(changed.availableSizes(), eagerChanged.availableSizes());
        }
    }
}

} // namespace

// The theme's index is read line by line for its folders and their sizes; a settings reader, which read it
// before, is the reference: each index below, folders made as it names them with one picture in each, must
// give the same files and sizes in the same order.
TEST(IconThemeIndexFile, GivesTheFoldersAndSizesASettingsReaderFinds)
{
    QByteArray installed;
    if (QFile file(QStringLiteral("/usr/share/icons/oxygen/index.theme")); file.open(QIODevice::ReadOnly))
        installed = file.readAll();
    const struct
    {
        const char *Name;
        QByteArray Index;
    } cases[] = {
        {"plain", "[Icon Theme]\nName=T\nDirectories=a/16,a/22\n\n[a/16]\nSize=16\n[a/22]\nSize=22\n"},
        {"blanks, comments and CRLF",
         "; a comment\r\n  [Icon Theme]  \r\n# another\r\nName = T\r\n Directories = a/16 , a/22 \r\n"
         "\r\n[a/16]\r\n  Size = 16  \r\n[a/22]\r\nSize=22\r\n"},
        {"sizes missing, not numbers, given twice",
         "[Icon Theme]\nDirectories=a/16,a/22,a/32\n[a/16]\nSize=sixteen\n[a/22]\nSize=20\nSize=22\n"},
        {"sections before the theme's, a folder listed first without a section",
         "[a/22]\nSize=22\nType=Fixed\n[Icon Theme]\nDirectories=b/8,a/22\nInherits=hicolor\n"},
        {"translated names and other keys",
         "[Icon Theme]\nName=T\nName[de]=Ü=Ä\nComment[fr]=é, è\n"
         "DesktopSizes=16,22\nDirectories=a/16\n[a/16]\nSize=16\nContext=Actions\n"},
        {"the installed theme's index", installed},
    };
    for (const auto &c : cases) {
        if (c.Index.isEmpty())
            continue;
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QDir root(home.path());
        ASSERT_TRUE(qortest::WriteFileBytes(root.filePath(QStringLiteral("index.theme")), c.Index));
        const QSettings reference(root.filePath(QStringLiteral("index.theme")), QSettings::IniFormat);
        std::string expected = "x:";
        for (const QString &folder :
             reference.value(QStringLiteral("Icon Theme/Directories")).toStringList()) {
            ASSERT_TRUE(root.mkpath(folder)) << c.Name;
            QFile picture(root.filePath(folder + QStringLiteral("/x.png")));
            ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
            // A folder without a size declares none.
            const int size = reference.value(folder + QStringLiteral("/Size"), 0).toInt();
            expected += " " + root.absoluteFilePath(folder + QStringLiteral("/x.png")).toStdString() + "@" +
                        std::to_string(size > 0 ? size : -1);
        }
        EXPECT_EQ(Answers(tIconThemeIndex::ReadByListing(root.path()), {QStringLiteral("x")}),
                  expected + "\n")
            << c.Name;
    }
}
