/*
 * Tests TRVHunSpell against a temporary folder holding a copied English dictionary and a tiny
 * dictionary in a single-byte character set. Words are checked against all chosen dictionaries in
 * order, and the library loads only when the first word is checked. The tests cover user words and
 * the ignore list, a dictionary with no affix file, saving a user dictionary that another process
 * also writes, and reading legacy-encoded user files. The last test replaces dictionaries while
 * another thread keeps checking a word.
 */
#include "SpellTestSupport.h"
#include "platform/richedit/HunspellOnDemand.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/SpellDictionaries.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace spelltest;

namespace {

class SpellChecker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fFolder = fDir.path();
        // Without the system English dictionary the test fails here with this message, before any
        // check runs.
        ASSERT_TRUE(CopyEnglishDictionary(fFolder)) << "hunspell-en-us is not installed";
        // A second, tiny dictionary in ISO-8859-1, as many older dictionaries are.
        WriteDictionary(fFolder, QStringLiteral("de_tiny"), "SET ISO8859-1\n",
                        QByteArray("3\nGr\xF6\xDF"
                                   "e\nqorkarte\nStra\xDF"
                                   "e\n"));
    }

    QTemporaryDir fDir;
    QString fFolder;
};

TEST_F(SpellChecker, WordsAreCheckedAgainstEveryDictionaryInOrder)
{
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    EXPECT_TRUE(speller.AddDictionary(QStringLiteral("en_US")));
    EXPECT_TRUE(speller.AddDictionary(QStringLiteral("de_tiny")));
    EXPECT_EQ(speller.DictionaryLanguages(),
              (QStringList{QStringLiteral("en_US"), QStringLiteral("de_tiny")}));

    // Each case pairs a word with the expected verdict. The English words are tried in three
    // casings, with a straight and a typographic apostrophe, and the empty word is expected to
    // pass.
    const struct
    {
        const char16_t *word;
        bool correct;
    } cases[] = {
        {u"hello", true},           {u"Hello", true},
        {u"HELLO", true},           {u"helo", false},
        {u"don't", true},           {u"don\u2019t", true},
        {u"Gr\u00F6\u00DFe", true}, // from the Latin-1 dictionary
        {u"qorkarte", true},        {u"Stra\u00DFe", true},
        {u"\u03A9mega", false}, // not in either character set
        {u"qorCardfilez", false},   {u"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(speller.Spell(QString::fromUtf16(c.word)), c.correct)
            << QString::fromUtf16(c.word).toStdString();

    // Besides containing the expected word, the suggestions must have no duplicates: turning them
    // into a set must not shrink the count.
    const QStringList suggestions = speller.Suggest(QStringLiteral("helo"));
    EXPECT_TRUE(suggestions.contains(QStringLiteral("hello"))) << suggestions.join(u',').toStdString();
    EXPECT_EQ(suggestions.size(), QSet<QString>(suggestions.cbegin(), suggestions.cend()).size());
}

// Run in a process of its own (the threadsafe death-test style starts the test program anew), so that no
// earlier test has loaded the library yet: choosing dictionaries loads nothing, the first word checked does.
TEST_F(SpellChecker, TheLibraryIsLoadedByTheFirstWordCheckedAndNotBefore)
{
    // With the threadsafe style the test program is started anew for the child, so nothing earlier
    // in this run has mapped the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto mapped = [] {
                // The test looks for the library among the process's memory mappings, which exist
                // only on systems that provide /proc.
                QFile maps(QStringLiteral("/proc/self/maps"));
                return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libhunspell");
            };
            const auto fail = [](const char *why) {
                std::fprintf(stderr, "%s\n", why);
                // _Exit ends the child at once with the given code, without destructors or exit
                // handlers, and that code is what EXPECT_EXIT compares.
                std::_Exit(1);
            };
            TRVHunSpell speller;
            InitSpellChecker(speller, fFolder);
            if (!speller.AddDictionary(QStringLiteral("en_US")) ||
                !speller.AddDictionary(QStringLiteral("de_tiny")))
                fail("the dictionaries were not found");
            if (mapped() || HunspellLoaded())
                fail("the spelling library was loaded before a word was checked");
            if (!speller.Spell(QStringLiteral("hello")) || speller.Spell(QStringLiteral("helo")) ||
                !speller.Spell(QString::fromUtf16(u"Gr\u00F6\u00DFe")))
                fail("words were checked wrongly");
            if (!speller.Suggest(QStringLiteral("helo")).contains(QStringLiteral("hello")))
                fail("no suggestion");
            if (!mapped() || !HunspellLoaded())
                fail("the spelling library is not the one loaded");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SpellChecker, WithoutDictionariesOnlyUserWordsAndIgnoredWordsPass)
{
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    EXPECT_FALSE(speller.Spell(QStringLiteral("hello")));
    EXPECT_TRUE(speller.Suggest(QStringLiteral("helo")).isEmpty());
    // The surrounding spaces are trimmed. The word is stored in lower case, so it is also accepted
    // capitalised and in all caps, but not in a mixed casing.
    ASSERT_TRUE(speller.AddToDictionary(QStringLiteral("  qorcard ")));
    speller.IgnoreAll(QStringLiteral("Zyx"));
    EXPECT_TRUE(speller.Spell(QStringLiteral("qorcard")));
    EXPECT_TRUE(speller.Spell(QStringLiteral("Qorcard")));
    EXPECT_TRUE(speller.Spell(QStringLiteral("QORCARD")));
    EXPECT_FALSE(speller.Spell(QStringLiteral("qorCard")));
    EXPECT_TRUE(speller.Spell(QStringLiteral("Zyx")));
    // Clearing the ignore list takes "Zyx" back out, while user words stay.
    speller.ClearIgnoreList();
    EXPECT_FALSE(speller.Spell(QStringLiteral("Zyx")));
}

TEST_F(SpellChecker, DictionaryWithoutAffixFileStaysChosenButAcceptsNothing)
{
    QFile::remove(fFolder + QStringLiteral("/de_tiny.aff"));
    // The copy gives "lonely" a word list with no affix file. It counts as loaded but not usable,
    // and so it accepts no word.
    QFile::copy(fFolder + QStringLiteral("/en_US.dic"), fFolder + QStringLiteral("/lonely.dic"));
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    EXPECT_FALSE(speller.AddDictionary(QStringLiteral("lonely")));
    EXPECT_FALSE(speller.AddDictionary(QStringLiteral("missing")));
    EXPECT_TRUE(speller.IsDictionaryLoaded(QStringLiteral("lonely")));
    EXPECT_FALSE(speller.IsDictionaryUsable(QStringLiteral("lonely")));
    EXPECT_FALSE(speller.Spell(QStringLiteral("hello")));
    // A name that was never found, "missing", is still listed as in use after "lonely", in the
    // order the names were added.
    EXPECT_EQ(DictionaryNamesInUse(speller),
              (QStringList{QStringLiteral("lonely"), QStringLiteral("missing")}));
}

TEST_F(SpellChecker, UserDictionaryIsSavedMergedAndAtomically)
{
    const QString file = fFolder + QStringLiteral("/customdic.txt");
    {
        TRVHunSpell speller;
        InitSpellChecker(speller, fFolder);
        EXPECT_EQ(speller.CustomDictionaryFileName(), file);
        EXPECT_TRUE(speller.AddToDictionary(QStringLiteral("Grüezi")));
        // A word with a line break, or with nothing left after trimming, is refused and does not
        // change the file.
        EXPECT_FALSE(speller.AddToDictionary(QStringLiteral("two\nlines")));
        EXPECT_FALSE(speller.AddToDictionary(QStringLiteral("  ")));
        EXPECT_TRUE(speller.CustomDicModified());
        // Words only mark the checker as modified. The file first appears when SaveCustomDic runs.
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_TRUE(speller.SaveCustomDic());
        EXPECT_FALSE(speller.CustomDicModified());
        EXPECT_EQ(ReadAll(file), QByteArray("Gr\xC3\xBC"
                                            "ezi\n"));

        // Another instance adds a word to the same file; ours must not drop it.
        QFile other(file);
        // Appending straight to the file stands in for a second checker. On save, the checker must
        // merge what is on disk with its own words rather than overwrite them.
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("fromother\n");
        other.close();
        EXPECT_TRUE(speller.AddToDictionary(QStringLiteral("qorcard")));
    } // saved when the checker goes away
    EXPECT_EQ(ReadAll(file), QByteArray("Gr\xC3\xBC"
                                        "ezi\nfromother\nqorcard\n"));

    TRVHunSpell again;
    InitSpellChecker(again, fFolder);
    EXPECT_TRUE(again.Spell(QStringLiteral("fromother")));
    EXPECT_TRUE(again.Spell(QStringLiteral("qorcard")));
}

TEST_F(SpellChecker, ReloadingTheUserDictionaryKeepsUnsavedWords)
{
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    speller.AddToDictionary(QStringLiteral("qorcard"));
    // Initialising again with the same folder keeps the unsaved word, and the file afterwards
    // contains it.
    InitSpellChecker(speller, fFolder);
    EXPECT_TRUE(speller.Spell(QStringLiteral("qorcard")));
    EXPECT_EQ(ReadAll(fFolder + QStringLiteral("/customdic.txt")), QByteArray("qorcard\n"));

    // Without a folder there is no file: the word stays for the session and nothing is written.
    InitSpellChecker(speller, QString());
    EXPECT_TRUE(speller.CustomDictionaryFileName().isEmpty());
    speller.AddToDictionary(QStringLiteral("nowhere"));
    QString error;
    EXPECT_FALSE(speller.SaveCustomDic(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(speller.Spell(QStringLiteral("nowhere")));
}

TEST_F(SpellChecker, UserDictionaryInTheAnsiCodePageIsRead)
{
    QFile file(fFolder + QStringLiteral("/customdic.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are not valid UTF-8 and the lines end in CRLF. The checker must read them in the
    // legacy code page and drop the line ends.
    file.write("caf\xE9\r\nna\xEFve\r\n");
    file.close();
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    EXPECT_EQ(speller.CustomWords(), (QStringList{QStringLiteral("café"), QStringLiteral("naïve")}));
}

TEST_F(SpellChecker, ReplacingDictionariesNeverLeavesACheckWithoutThem)
{
    TRVHunSpell speller;
    InitSpellChecker(speller, fFolder);
    speller.AddDictionary(QStringLiteral("en_US"));
    std::atomic<bool> stop{false};
    std::atomic<int> rejected{0};
    std::atomic<int> checks{0};
    // This thread checks a word that is in the English dictionary, over and over, and counts every
    // rejection, which would show a moment with no dictionary in place.
    std::thread live([&] {
        while (!stop) {
            if (!speller.Spell(QStringLiteral("hello")))
                ++rejected;
            ++checks;
        }
    });
    // Waiting for ten checks makes sure the thread is running before the swaps begin.
    while (checks < 10)
        std::this_thread::yield();
    // The loop runs at least 20 rounds and continues until the thread has made 2000 checks. Each
    // round ends with only English chosen, which the final expectation checks.
    for (int i = 0; i < 20 || checks < 2000; ++i) {
        speller.ReplaceDictionaries({QStringLiteral("de_tiny"), QStringLiteral("en_US")});
        speller.ReplaceDictionaries({QStringLiteral("en_US")});
    }
    stop = true;
    live.join();
    EXPECT_GT(checks.load(), 0);
    EXPECT_EQ(rejected.load(), 0);
    EXPECT_EQ(speller.DictionaryLanguages(), QStringList{QStringLiteral("en_US")});
}

} // namespace
