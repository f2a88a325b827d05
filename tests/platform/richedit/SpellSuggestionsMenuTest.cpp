/*
 * Tests that AppendSpellingSuggestions adds to a menu a separator, one action per suggestion (or a
 * disabled placeholder when there are none), a second separator and "Add to Dictionary".
 * Triggering the actions must call the replace and add callbacks. A one-word dictionary whose word
 * holds an ampersand checks that the caption escapes it while the replacement keeps it.
 */
#include "platform/richedit/SpellSuggestionsMenu.h"

#include "SpellTestSupport.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/SpellDictionaries.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Captions(const QMenu &menu)
{
    QStringList captions;
    for (const QAction *action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST(SpellSuggestionsMenu, OffersSuggestionsAndAddToDictionary)
{
    QTemporaryDir dir;
    // A dictionary whose only suggestion holds an ampersand.
    spelltest::WriteDictionary(dir.path(), QStringLiteral("amp"), "SET UTF-8\nTRY &DR\n", "1\nR&D\n");
    TRVHunSpell speller;
    // Points the speller at the temporary folder, so AddDictionary finds "amp" by name.
    InitSpellChecker(speller, dir.path());
    ASSERT_TRUE(speller.AddDictionary(QStringLiteral("amp")));

    QMenu menu;
    QString replaced;
    int added = 0;
    AppendSpellingSuggestions(
        &menu, speller, QStringLiteral("RD"), [&](const QString &s) { replaced = s; }, [&] { ++added; });
    // The caption doubles the ampersand, so Qt shows a literal "&" and does not take it as a
    // mnemonic.
    EXPECT_EQ(Captions(menu), (QStringList{QStringLiteral("-"), QStringLiteral("R&&D"), QStringLiteral("-"),
                                           QStringLiteral("Add to Dictionary")}));
    // Index 1 is the suggestion and index 3 is the add action, with separators at 0 and 2.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(replaced, QStringLiteral("R&D"));
    menu.actions().at(3)->trigger();
    EXPECT_EQ(added, 1);

    QMenu none;
    // Both callbacks are null here, which the add action must survive.
    AppendSpellingSuggestions(&none, speller, QStringLiteral("zzzzqqq"), nullptr, nullptr);
    EXPECT_EQ(Captions(none), (QStringList{QStringLiteral("-"), QStringLiteral("(No Spelling Suggestions)"),
                                           QStringLiteral("-"), QStringLiteral("Add to Dictionary")}));
    EXPECT_FALSE(none.actions().at(1)->isEnabled());
    none.actions().at(3)->trigger(); // no handler: nothing happens
}

} // namespace
