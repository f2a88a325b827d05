/*
 * Tests how the program finds, lists, installs and chooses Hunspell dictionaries, and how the
 * user's locale picks one when the settings name none. Each test points XDG_DATA_HOME, and where
 * needed DICPATH, at temporary folders through ScopedEnv objects that hold the override while they
 * live. The usual path is: GetDictionariesDir resolves or creates the folder, fixture pairs are
 * written with WriteDictionary or copied from the system's en_US, ListDictionaryFiles gathers the
 * paths, and a TRVHunSpell set up by InitSpellChecker loads from them. Which dictionaries ended up
 * loaded is checked by spelling words that only one of them holds.
 */
#include "platform/richedit/SpellDictionaries.h"

#include "SpellTestSupport.h"
#include "platform/richedit/RVHunSpell.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace spelltest;

namespace {

// Points the common application-data folder at a folder of the test's own while it lives.
class DataHome : public qortest::ScopedEnv
{
public:
    explicit DataHome(const QString &path)
        : ScopedEnv("XDG_DATA_HOME", path)
    {}
};

// Takes the list by value, so the caller's copy stays as it was; the install test uses it so its
// comparison does not hang on the order QDir lists entries in.
QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

TEST(SpellDictionaries, FolderFollowsPortableMode)
{
    // Portable mode puts the folder under the program's own folder; otherwise it goes under the
    // data home, inside a qorCardfile subfolder.
    EXPECT_EQ(
        DictionariesDirFor(true, QStringLiteral("/media/stick/qor"), QStringLiteral("/home/u/.local/share")),
        QStringLiteral("/media/stick/qor/dictionaries"));
    EXPECT_EQ(
        DictionariesDirFor(false, QStringLiteral("/media/stick/qor"), QStringLiteral("/home/u/.local/share")),
        QStringLiteral("/home/u/.local/share/qorCardfile/dictionaries"));
    // An empty base for the chosen mode gives an empty path, whatever the other argument holds.
    EXPECT_EQ(DictionariesDirFor(false, QStringLiteral("/opt/qor"), QString()), QString());
    EXPECT_EQ(DictionariesDirFor(true, QString(), QStringLiteral("/x")), QString());
}

TEST(SpellDictionaries, FolderIsCreatedWhenAskedAndEmptyWhenImpossible)
{
    // The inner braces end the first DataHome before the second one is made, so only one data home
    // override is in force at a time.
    QTemporaryDir home;
    {
        DataHome data(home.path() + QStringLiteral("/deep/share"));
        const QString expected = home.path() + QStringLiteral("/deep/share/qorCardfile/dictionaries");
        // The deep/share chain does not exist yet. Without the create flag the lookup reports
        // nothing, with it the whole chain is made, and after that the lookup without the flag
        // finds it.
        EXPECT_EQ(GetDictionariesDir(false), QString());
        EXPECT_EQ(GetDictionariesDir(true), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(GetDictionariesDir(false), expected);
    }
    // A plain file named "file" means "file/share" can never become a folder, so creating the
    // dictionaries folder has to fail.
    QFile blocker(home.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataHome data(home.path() + QStringLiteral("/file/share"));
    // The system's own dictionaries, wherever the machine has them, are not the program's folder.
    const qortest::ScopedEnv noSystemDictionaries("DICPATH", QString());
    // With no folder, listing finds no files, loading a named dictionary loads none, and the
    // speller gets no custom dictionary file.
    EXPECT_EQ(GetDictionariesDir(true), QString());
    QStringList files;
    ListDictionaryFiles(files);
    EXPECT_TRUE(files.isEmpty());
    TRVHunSpell speller;
    InitSpellChecker(speller);
    LoadDictionariesInUse(speller, {QStringLiteral("en_US")});
    EXPECT_EQ(speller.DictionaryCount(), 0);
    EXPECT_TRUE(speller.CustomDictionaryFileName().isEmpty());
}

TEST(SpellDictionaries, SettingsChooseAmongTheListedFiles)
{
    QTemporaryDir home;
    DataHome data(home.path());
    const QString folder = GetDictionariesDir(true);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(CopyEnglishDictionary(folder));
    WriteDictionary(folder, QStringLiteral("tiny"), "SET UTF-8\n", "1\nqorkarte\n");
    // The rename then leaves a .dic file whose name ends in upper-case ".DIC". It is still listed,
    // and its name keeps the ".DIC".
    WriteDictionary(folder, QStringLiteral("EN.DIC"), "SET UTF-8\n", "1\nx\n"); // files EN.DIC.aff/.dic
    QFile::rename(folder + QStringLiteral("/EN.DIC.dic"), folder + QStringLiteral("/EN.DIC"));
    // A dictionary without its affix file is listed and, further on, loads too.
    WriteDictionary(folder, QStringLiteral("noaff"), "", "1\nx\n");
    QFile::remove(folder + QStringLiteral("/noaff.aff"));

    QStringList files;
    ListDictionaryFiles(files);
    QStringList names;
    for (const QString &file : files)
        names << DictionaryNameOfFile(file);
    // The names come out in case-sensitive order, so "EN.DIC" sorts before "en_US".
    EXPECT_EQ(names, (QStringList{QStringLiteral("EN.DIC"), QStringLiteral("en_US"), QStringLiteral("noaff"),
                                  QStringLiteral("tiny")}));
    // A doubled lower-case ".dic" is stripped both times, unlike the upper-case one above.
    EXPECT_EQ(DictionaryNameOfFile(QStringLiteral("/x/a.dic.dic")), QStringLiteral("a"));

    TRVHunSpell speller;
    InitSpellChecker(speller);
    // Keys of the settings file match whatever their letter case.
    LoadDictionariesInUse(speller, {QStringLiteral("EN_us"), QStringLiteral("tiny"), QStringLiteral("gone")},
                          files);
    // "gone" has no file and is skipped. "EN_us" loads en_US under the file's own spelling, and
    // the order follows the settings list.
    EXPECT_EQ(speller.DictionaryLanguages(), (QStringList{QStringLiteral("en_US"), QStringLiteral("tiny")}));
    EXPECT_TRUE(speller.Spell(QStringLiteral("hello")));
    EXPECT_TRUE(speller.Spell(QStringLiteral("qorkarte")));

    // There is one choice per listed file (four here). Checked marks exactly the two dictionaries
    // loaded above.
    QList<TDictionaryChoice> choices = ListDictionaryChoices(speller, files);
    ASSERT_EQ(choices.size(), 4);
    for (TDictionaryChoice &choice : choices) {
        EXPECT_EQ(choice.Checked,
                  choice.Name == QStringLiteral("en_US") || choice.Name == QStringLiteral("tiny"))
            << choice.Name.toStdString();
        // The user unchecks the English one and checks the one without its affix file.
        if (choice.Name == QStringLiteral("en_US"))
            choice.Checked = false;
        if (choice.Name == QStringLiteral("noaff"))
            choice.Checked = true;
    }
    // Applying the choices unloads en_US and loads noaff. noaff is reported before tiny even
    // though tiny was loaded first.
    ApplyDictionaryChoices(speller, choices);
    EXPECT_EQ(DictionaryNamesInUse(speller), (QStringList{QStringLiteral("noaff"), QStringLiteral("tiny")}));
    // "hello" came only from en_US, and noaff holds just "x".
    EXPECT_FALSE(speller.Spell(QStringLiteral("hello")));
    EXPECT_TRUE(speller.Spell(QStringLiteral("qorkarte")));
}

TEST(SpellDictionaries, InstallCopiesThePairAndNeverOntoItself)
{
    QTemporaryDir source;
    QTemporaryDir target;
    // The "dictionaries" subfolder does not exist yet, so the first install must create it.
    const QString folder = target.path() + QStringLiteral("/dictionaries");
    WriteDictionary(source.path(), QStringLiteral("tiny"), "SET UTF-8\n", "1\nqorkarte\n");
    WriteDictionary(source.path(), QStringLiteral("solo"), "", "1\nx\n");
    QFile::remove(source.path() + QStringLiteral("/solo.aff"));

    QString error;
    ASSERT_TRUE(InstallDictionaryInto(source.path() + QStringLiteral("/tiny.dic"), folder, &error))
        << error.toStdString();
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/tiny.dic")), QByteArray("1\nqorkarte\n"));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/tiny.aff")), QByteArray("SET UTF-8\n"));

    // A newer file of the same name replaces the installed one.
    WriteDictionary(source.path(), QStringLiteral("tiny"), "SET UTF-8\n", "2\nqorkarte\nmore\n");
    ASSERT_TRUE(InstallDictionaryInto(source.path() + QStringLiteral("/tiny.dic"), folder, &error));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/tiny.dic")), QByteArray("2\nqorkarte\nmore\n"));

    // A .dic with no .aff beside it still installs, and no affix file appears in the target.
    EXPECT_TRUE(InstallDictionaryInto(source.path() + QStringLiteral("/solo.dic"), folder, &error));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/solo.aff")));

    error.clear();
    // A source that already sits in the target folder is refused with a message, and the installed
    // file keeps its content.
    EXPECT_FALSE(InstallDictionaryInto(folder + QStringLiteral("/tiny.dic"), folder, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/tiny.dic")), QByteArray("2\nqorkarte\nmore\n"));

    error.clear();
    // A missing source fails with a message and leaves nothing behind.
    EXPECT_FALSE(InstallDictionaryInto(source.path() + QStringLiteral("/absent.dic"), folder, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/absent.dic")));
    // After all of the above the folder holds exactly the tiny pair and solo.dic.
    EXPECT_EQ(
        Sorted(QDir(folder).entryList(QDir::Files)),
        (QStringList{QStringLiteral("solo.dic"), QStringLiteral("tiny.aff"), QStringLiteral("tiny.dic")}));
}

} // namespace

// The dictionaries the system's packages install are offered and load without copying; one of the
// program's own folder of the same name comes first.
TEST(SpellDictionaries, TheSystemsDictionariesAreOfferedBesideTheProgramsOwn)
{
    QTemporaryDir home, system;
    ASSERT_TRUE(home.isValid() && system.isValid());
    DataHome data(home.path());
    // DICPATH holds two folders separated by a colon. The second does not exist and must not stop
    // the first from being searched.
    const qortest::ScopedEnv systemPath("DICPATH", system.path() + QStringLiteral(":/no/such/folder"));
    const QString folder = GetDictionariesDir(true);
    ASSERT_TRUE(CopyEnglishDictionary(system.path()));
    WriteDictionary(system.path(), QStringLiteral("tiny"), "SET UTF-8\n", "1\nsystemword\n");
    WriteDictionary(folder, QStringLiteral("tiny"), "SET UTF-8\n", "1\nownword\n");

    QStringList files;
    ListDictionaryFiles(files);
    QStringList names;
    for (const QString &file : files)
        names << DictionaryNameOfFile(file);
    // The program's tiny is listed and the system's tiny is dropped. The program folder's entries
    // come before the system ones.
    EXPECT_EQ(names, (QStringList{QStringLiteral("tiny"), QStringLiteral("en_US")}));

    TRVHunSpell speller;
    InitSpellChecker(speller);
    LoadDictionariesInUse(speller, {QStringLiteral("en_US"), QStringLiteral("tiny")}, files);
    EXPECT_TRUE(speller.Spell(QStringLiteral("hello"))) << "the system's en_US is in use";
    EXPECT_TRUE(speller.Spell(QStringLiteral("ownword")));
    EXPECT_FALSE(speller.Spell(QStringLiteral("systemword"))) << "the program's own tiny comes first";
}

namespace {

// A first start names no dictionary: the user's language decides among the installed ones.
TEST(SpellDictionaries, TheUsersLanguageChoosesTheDictionaryWhenTheSettingsNameNone)
{
    // Builds .dic paths under a made-up folder, since DictionaryForLocale only looks at the names.
    const auto files = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *name : names)
            list << QStringLiteral("/d/%1.dic").arg(QString::fromLatin1(name));
        return list;
    };
    // Traced rows: for de_AT the exact de_AT wins over de and de_DE. Without it, a bare "DE" wins
    // over another region. With only other regions, de_CH, the first listed, is taken. "DE-at"
    // matches despite its case and hyphen. With no file for the language, en_US is preferred to
    // en_GB. "C" falls to en_US too. No English at all, or no files, gives an empty name.
    const struct
    {
        const char *Locale;
        QStringList Files;
        const char *Expected;
    } cases[] = {
        {"de_AT", files({"de", "de_AT", "de_DE", "en_US"}), "de_AT"},
        {"de_AT", files({"de_DE", "DE", "en_US"}), "DE"},
        {"de_AT", files({"de_CH", "de_DE", "en_US"}), "de_CH"},
        {"de_AT", files({"DE-at", "en_US"}), "DE-at"},
        {"pt_BR", files({"de_DE", "en_GB", "en_US"}), "en_US"},
        {"pt_BR", files({"de_DE", "en_GB"}), "en_GB"},
        {"C", files({"de_DE", "en_US"}), "en_US"},
        {"pt_BR", files({"de_DE", "fr"}), ""},
        {"de_AT", files({}), ""},
    };
    for (const auto &c : cases) {
        // Names the failing row by its locale and file list.
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Files.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(DictionaryForLocale(c.Files, QLocale(QString::fromLatin1(c.Locale))),
                  QString::fromLatin1(c.Expected));
    }
}

// Rows show the order LC_ALL, then LC_MESSAGES, then LANG. An encoding suffix or "@euro" modifier
// is cut off, and an empty value is passed over like a missing one.
TEST(SpellDictionaries, TheSpellingLocaleFollowsTheLocaleVariablesInTheirOrder)
{
    const struct
    {
        const char *All;
        const char *Messages;
        const char *Lang;
        const char *Expected;
    } cases[] = {
        {"de_AT.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "de_AT"},
        {nullptr, "fr_FR.UTF-8@euro", "it_IT.UTF-8", "fr_FR"},
        {nullptr, nullptr, "it_IT", "it_IT"},
        {"", "", "pt_BR.ISO-8859-1", "pt_BR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        // A null row value uses the name-only ScopedEnv. Both kinds are handed out as unique_ptr
        // so one lambda can return either.
        const auto set = [](const char *name, const char *value) {
            return value ? std::make_unique<qortest::ScopedEnv>(name, QString::fromLatin1(value))
                         : std::make_unique<qortest::ScopedEnv>(name);
        };
        // The three overrides are destroyed at the end of each pass, so each row starts from the
        // environment as it was before.
        const auto all = set("LC_ALL", c.All);
        const auto messages = set("LC_MESSAGES", c.Messages);
        const auto lang = set("LANG", c.Lang);
        EXPECT_EQ(SpellingLocale().name(), QString::fromLatin1(c.Expected));
    }
}

} // namespace
