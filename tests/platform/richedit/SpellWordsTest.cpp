/*
 * Tests that SplitSpellWords cuts text into the words worth checking, each with its position and
 * length, and that FindMisspelledWords returns only the words an en_US dictionary rejects. Words
 * checks every returned position and length against the text itself, so the case table checks the
 * offsets as well as the words.
 */
#include "platform/richedit/SpellWords.h"

#include "SpellTestSupport.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/SpellDictionaries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fails the test when a word's Position and Length do not cut exactly its Word out of the text.
QStringList Words(const QString &text)
{
    QStringList words;
    for (const TSpellWord &word : SplitSpellWords(text)) {
        EXPECT_EQ(text.mid(word.Position, word.Length), word.Word);
        words << word.Word;
    }
    return words;
}

// The rows show these rules. Straight and typographic apostrophes stay inside a word. Surrounding
// quotes and dashes go, a single inner hyphen stays, and a double one splits. Runs of digits and
// hyphens are skipped, but "42nd" is kept. URLs, www addresses and e-mail addresses are dropped.
// Tabs and newlines separate words, and ß or a combining diaeresis stays part of its word.
TEST(SpellWords, SplitsTextIntoCheckableWords)
{
    const struct
    {
        const char16_t *text;
        QStringList words;
    } cases[] = {
        {u"", {}},
        {u"Hello, world!", {u"Hello"_qs, u"world"_qs}},
        {u"don't  rock\u2019n\u2019roll", {u"don't"_qs, u"rock\u2019n\u2019roll"_qs}},
        {u"'quoted' -dash- well-known x--y", {u"quoted"_qs, u"dash"_qs, u"well-known"_qs, u"x"_qs, u"y"_qs}},
        {u"Call 555-1234 or 42nd", {u"Call"_qs, u"or"_qs, u"42nd"_qs}},
        {u"see http://x.org/path www.qor.de a@b.c now", {u"see"_qs, u"now"_qs}},
        {u"Stra\u00DFe na\u0308ive\tline\nnext",
         {u"Stra\u00DFe"_qs, u"na\u0308ive"_qs, u"line"_qs, u"next"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Words(QString::fromUtf16(c.text)), c.words) << QString::fromUtf16(c.text).toStdString();
}

TEST(SpellWords, FindsMisspeltWordsWithTheirPlaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(spelltest::CopyEnglishDictionary(dir.path()));
    TRVHunSpell speller;
    InitSpellChecker(speller, dir.path());
    speller.AddDictionary(QStringLiteral("en_US"));
    const QString text = QStringLiteral("The quick brwon fox jumpd over 12 lazy dogs.");
    const QList<TSpellWord> wrong = FindMisspelledWords(speller, text);
    ASSERT_EQ(wrong.size(), 2);
    // "The quick " takes ten characters, so brwon starts at 10. It and "fox " bring jumpd to 20.
    // "12" is not reported.
    EXPECT_EQ(wrong[0], (TSpellWord{10, 5, QStringLiteral("brwon")}));
    EXPECT_EQ(wrong[1], (TSpellWord{20, 5, QStringLiteral("jumpd")}));
}

} // namespace
