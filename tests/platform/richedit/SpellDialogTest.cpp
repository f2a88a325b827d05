/*
 * Drives TRVSpellDialog over a QTextEdit through TTextEditSpellTarget, using a checker with the
 * English dictionary and a user dictionary in a temporary folder. Buttons are clicked in code.
 * PromptHook collects the messages the dialog would show, so the completion message can be
 * checked, and it is reset around each test so nothing carries over.
 */
#include "SpellTestSupport.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/RVSpellDialog.h"
#include "platform/richedit/SpellCheckTarget.h"
#include "platform/richedit/SpellDictionaries.h"
#include "platform/system/PromptHook.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class SpellDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PromptHook::Reset();
        ASSERT_TRUE(spelltest::CopyEnglishDictionary(fDir.path()));
        InitSpellChecker(fSpeller, fDir.path());
        fSpeller.AddDictionary(QStringLiteral("en_US"));
    }
    void TearDown() override { PromptHook::Reset(); }

    QTemporaryDir fDir;
    TRVHunSpell fSpeller;
};

TEST_F(SpellDialog, WalksTheDocumentAndAppliesEveryAnswer)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("Teh quick brwon fox.\nTeh qorkarte brwon end."));
    // The first misspelt "brwon" is bold; its replacement must stay bold.
    QTextCursor bold(editor.document());
    // Positions 10 to 15 cover "brwon", because "Teh quick " is ten characters long.
    bold.setPosition(10);
    bold.setPosition(15, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(format);

    TTextEditSpellTarget target(&editor);
    TRVSpellDialog dialog(fSpeller, target);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("Teh"));
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("Teh"));
    const QList<QListWidgetItem *> the =
        dialog.SuggestionList()->findItems(QStringLiteral("The"), Qt::MatchExactly);
    ASSERT_FALSE(the.isEmpty()) << dialog.Suggestions().join(u',').toStdString();
    dialog.SuggestionList()->setCurrentItem(the.first());
    // Change All also replaces the second "Teh", so the walk moves on to "brwon" and does not stop
    // at that "Teh" again.
    dialog.ChangeAllButton()->click();

    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("brwon"));
    dialog.WordEdit()->setText(QStringLiteral("brown"));
    dialog.ChangeButton()->click();

    // The second "Teh" was changed without asking.
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("qorkarte"));
    // Add puts "qorkarte" into the user words. No message has been shown yet, because the walk is
    // not finished.
    dialog.AddButton()->click();
    EXPECT_EQ(dialog.CurrentWord(), QStringLiteral("brwon"));
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
    // Ignore All on the last word ends the walk. That brings up the one completion message and
    // accepts the dialog, and the second "brwon" keeps its spelling.
    dialog.IgnoreAllButton()->click();

    EXPECT_EQ(editor.toPlainText(), QStringLiteral("The quick brown fox.\nThe qorkarte brwon end."));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().first().text, TRVSpellDialog::CompletionMessage());
    EXPECT_TRUE(fSpeller.CustomWords().contains(QStringLiteral("qorkarte")));
    EXPECT_TRUE(fSpeller.Spell(QStringLiteral("brwon"))) << "ignored for the session";

    QTextCursor check(editor.document());
    // Position 12 lies inside the replaced word, so it carries the format the replacement kept.
    check.setPosition(12);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(SpellDialog, CorrectTextOnlyReportsCompletion)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("All words here are fine, 42 times."));
    TTextEditSpellTarget target(&editor);
    TRVSpellDialog dialog(fSpeller, target);
    // With no misspelt word, Start returns false, but the completion message is still shown once.
    EXPECT_FALSE(dialog.Start());
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().first().text, TRVSpellDialog::CompletionMessage());
}

} // namespace
