/*
 * Tests EnumFiles, EnumFolderFiles and MatchesFileMask on trees built in a temporary folder.
 * EnumFiles appends to a list the files directly in a folder whose names match a mask, plus every
 * file below a matching subfolder, skipping folders that start with a dot. The first test checks
 * this on a small tree; the second compares it with one find(1) expression on a tree holding
 * links, a link loop, a broken link and a named pipe. The last runs the mask rules case by case.
 */
#include "platform/system/EnumFiles.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Sorted and joined, so that a difference shows readably.
std::string Sorted(QStringList list)
{
    list.sort();
    return list.join(QLatin1Char('\n')).toStdString();
}

// The regular files find(1) lists, following links, with its own loop detection.
QStringList Find(const QStringList &arguments)
{
    // Runs synchronously with up to a minute to finish; the output is split into one path per line
    // with empty lines dropped.
    QProcess p;
    p.start(QStringLiteral("find"), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

class EnumFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Make(const QString &relative, const QByteArray &bytes = "x")
    {
        // The parent folders are made first, so a path like dict/extra.dic/sub/deep.aff needs no
        // separate Folder call.
        const QString path = tmp.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(qortest::WriteFileBytes(path, bytes));
        return path;
    }
    QString Folder(const QString &relative)
    {
        EXPECT_TRUE(QDir().mkpath(tmp.filePath(relative)));
        return tmp.filePath(relative);
    }
    QTemporaryDir tmp;
};

TEST_F(EnumFilesTest, OnlyMatchingFilesAndTheTreesOfMatchingFolders)
{
    const QString dict = Folder(QStringLiteral("dict"));
    Make(QStringLiteral("dict/en.dic"));
    Make(QStringLiteral("dict/en.aff"));
    Make(QStringLiteral("dict/old/de.dic"));
    // EnumFiles appends, so this entry stays first in the list.
    QStringList list{QStringLiteral("kept")};
    // Only en.dic matches at the top; en.aff fails the mask, and de.dic lies in old, a folder not
    // matching the mask and so not entered.
    EnumFiles(list, dict, QStringLiteral("/*.dic"));
    EXPECT_EQ(list.join(QLatin1Char('|')), QStringLiteral("kept|") + dict + QStringLiteral("/en.dic"));

    Make(QStringLiteral("dict/extra.dic/readme.txt"));
    Make(QStringLiteral("dict/extra.dic/sub/deep.aff"));
    Make(QStringLiteral("dict/extra.dic/.hidden/secret.dic"));
    Make(QStringLiteral("dict/.cache.dic/cached.dic"));
    Make(QStringLiteral("dict/.dot.dic"));
    Make(QStringLiteral("dict/FR.DIC"));
    list.clear();
    // A leading backslash works like the slash. .cache.dic and extra.dic/.hidden are skipped for
    // their leading dot while the file .dot.dic is kept, FR.DIC matches without regard to case,
    // and the matching folder extra.dic contributes all its files whatever their names.
    EnumFiles(list, dict, QStringLiteral("\\*.dic"));
    EXPECT_EQ(Sorted(list),
              Sorted({dict + QStringLiteral("/en.dic"), dict + QStringLiteral("/FR.DIC"),
                      dict + QStringLiteral("/.dot.dic"), dict + QStringLiteral("/extra.dic/readme.txt"),
                      dict + QStringLiteral("/extra.dic/sub/deep.aff")}));

    list.clear();
    // A missing folder and an empty path add nothing and do not fail.
    EnumFiles(list, dict + QStringLiteral("/missing"), QStringLiteral("/*.*"));
    EnumFiles(list, QString(), QStringLiteral("/*.*"));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(EnumFilesTest, AgreesWithFindOnATreeWithLinksLoopsAndSpecialFiles)
{
    const QString root = Folder(QStringLiteral("tree"));
    Make(QStringLiteral("tree/a.dic"));
    Make(QStringLiteral("tree/b.DIC"));
    Make(QStringLiteral("tree/c.aff"));
    Make(QStringLiteral("tree/blank name.dic"));
    Make(QStringLiteral("tree/x.dic/one.txt"));
    Make(QStringLiteral("tree/x.dic/two/three.bin"));
    Make(QStringLiteral("tree/x.dic/two/.four"));
    Make(QStringLiteral("tree/x.dic/.skip/five.dic"));
    Make(QStringLiteral("tree/y.aff/six.dic"));
    // loop.dic points back at the root, link.dic at a folder, filelink.dic at a file and
    // broken.dic nowhere; with pipe.dic, a FIFO, each is named to match *.dic so the mask alone
    // cannot decide.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/x.dic/two/loop.dic")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/x.dic/two"), root + QStringLiteral("/link.dic")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c.aff"), root + QStringLiteral("/filelink.dic")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/broken.dic")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.dic")).constData(), 0600), 0);

    QStringList list;
    EnumFiles(list, root, QStringLiteral("/*.dic"));

    // The same rule as one find expression: folders beginning with "." are pruned everywhere;
    // below the first level every file counts; on the first level only what matches the mask.
    const QString deeper = root + QStringLiteral("/*/*");
    // Read in order: prune dot folders, print deeper regular files, stop at other deeper entries,
    // prune first-level folders not matching *.dic, print first-level regular files that match. -L
    // follows links, so filelink.dic is a file while the broken link and the FIFO are not.
    const QStringList expected = Find({QStringLiteral("-L"),
                                       root,
                                       QStringLiteral("-mindepth"),
                                       QStringLiteral("1"),
                                       QStringLiteral("("),
                                       QStringLiteral("-type"),
                                       QStringLiteral("d"),
                                       QStringLiteral("-name"),
                                       QStringLiteral(".*"),
                                       QStringLiteral("-prune"),
                                       QStringLiteral(")"),
                                       QStringLiteral("-o"),
                                       QStringLiteral("("),
                                       QStringLiteral("-path"),
                                       deeper,
                                       QStringLiteral("-type"),
                                       QStringLiteral("f"),
                                       QStringLiteral("-print"),
                                       QStringLiteral(")"),
                                       QStringLiteral("-o"),
                                       QStringLiteral("-path"),
                                       deeper,
                                       QStringLiteral("-o"),
                                       QStringLiteral("("),
                                       QStringLiteral("-type"),
                                       QStringLiteral("d"),
                                       QStringLiteral("!"),
                                       QStringLiteral("-iname"),
                                       QStringLiteral("*.dic"),
                                       QStringLiteral("-prune"),
                                       QStringLiteral(")"),
                                       QStringLiteral("-o"),
                                       QStringLiteral("("),
                                       QStringLiteral("-type"),
                                       QStringLiteral("f"),
                                       QStringLiteral("-iname"),
                                       QStringLiteral("*.dic"),
                                       QStringLiteral("-print"),
                                       QStringLiteral(")")});
    EXPECT_EQ(Sorted(list), Sorted(expected));
    // The tree was built so that every kind of entry matters.
    EXPECT_TRUE(list.contains(root + QStringLiteral("/filelink.dic")));
    // link.dic is a followed folder link: its files are listed under the link's path, not under
    // x.dic/two.
    EXPECT_TRUE(list.contains(root + QStringLiteral("/link.dic/three.bin")));
    // A dot file, unlike a dot folder, is kept even deep inside.
    EXPECT_TRUE(list.contains(root + QStringLiteral("/x.dic/two/.four")));
    EXPECT_FALSE(list.contains(root + QStringLiteral("/pipe.dic")));
    // Nine by the find rule: a.dic, b.DIC, blank name.dic, filelink.dic, the three files under
    // x.dic and three.bin and .four again under link.dic.
    EXPECT_EQ(list.size(), 9);

    // The whole tree, with the link loop inside it, ends too.
    list.clear();
    // No mask here, so y.aff's file is included, and the loop link must still not be descended.
    EnumFolderFiles(list, root);
    EXPECT_TRUE(list.contains(root + QStringLiteral("/y.aff/six.dic")));
    for (const QString &path : std::as_const(list))
        EXPECT_FALSE(path.contains(QLatin1String("loop.dic/"))) << path.toStdString();
}

TEST(EnumFilesMask, WindowsMaskRules)
{
    // Windows rules: *.dic ignores case and must end the name, *.* and *. also accept names
    // without a dot, abc.* accepts bare abc, ? needs exactly one character, an empty mask matches
    // nothing while * matches even an empty name, and Ärger against ä* checks case folding beyond
    // ASCII.
    const struct
    {
        const char *name;
        const char *mask;
        bool expected;
    } cases[] = {
        {"en.dic", "*.dic", true},
        {"EN.Dic", "*.DIC", true},
        {"en.dic.bak", "*.dic", false},
        {"en.dicx", "*.dic", false},
        {"README", "*.*", true},
        {"a.b.c", "*.*", true},
        {".profile", "*.*", true},
        {"README", "*", true},
        {"README", "*.", true},
        {"a.txt", "*.", false},
        {"abc", "abc.*", true},
        {"abc.def", "abc.*", true},
        {"abcd", "abc.*", false},
        {"ab1.txt", "ab?.txt", true},
        {"ab.txt", "ab?.txt", false},
        {"Ärger.dic", "ä*.dic", true},
        {"x", "", false},
        {"", "*", true},
    };
    for (const auto &c : cases) {
        // fromUtf8 because the table holds UTF-8 source text such as Ärger.
        EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.expected)
            << c.name << " ~ " << c.mask;
    }
}

} // namespace
