#include "EditTestDocuments.h"
#include "platform/richedit/RVEditReplace.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVTextReplace.h"

#include <gtest/gtest.h>
#include <random>

using namespace edittest;

namespace {

TRVSearchOptions OptionsOf(const TRVReplaceRule &rule)
{
    TRVSearchOptions o;
    o.MatchCase = rule.MatchCase;
    o.WholeWord = rule.WholeWord;
    return o;
}

// The editor's Replace from the start, match after match, as the replace dialog used to run it over a card.
int ReplaceMatchByMatch(TRichViewEdit &edit, const TRVReplaceRule &rule)
{
    edit.MoveCaretToStart();
    int replaced = 0;
    while (edit.SearchText(rule.Text, OptionsOf(rule))) {
        if (edit.SelectedText() == rule.Text && edit.ReplaceSelection(rule.Replacement))
            ++replaced;
    }
    return replaced;
}

struct tOutcome
{
    int Count = 0;
    std::string Items;
};

// The three ways of replacing, each as the editor then shows the document.
void ExpectSameOutcome(const TRVDocument &doc, const TRVReplaceRule &rule)
{
    tOutcome byMatch;
    {
        TRichViewEdit edit;
        edit.LoadDocument(doc);
        byMatch.Count = ReplaceMatchByMatch(edit, rule);
        byMatch.Items = Dump(edit.Document().RVData);
    }
    tOutcome atOnce;
    {
        TRichViewEdit edit;
        edit.LoadDocument(doc);
        edit.MoveCaretToStart();
        atOnce.Count = ReplaceAllFromCaret(edit, rule.Text, rule.Replacement, OptionsOf(rule));
        atOnce.Items = Dump(edit.Document().RVData);
    }
    tOutcome inModel;
    {
        TRVDocument changed = doc;
        inModel.Count = RVReplaceText(changed.RVData, changed.Style(), rule);
        TRichViewEdit edit;
        edit.LoadDocument(changed);
        inModel.Items = Dump(edit.Document().RVData);
    }
    EXPECT_EQ(atOnce.Count, byMatch.Count);
    EXPECT_EQ(atOnce.Items, byMatch.Items);
    EXPECT_EQ(inModel.Count, byMatch.Count);
    EXPECT_EQ(inModel.Items, byMatch.Items);
}

TRVDocument DocOf(std::vector<std::unique_ptr<TCustomRVItemInfo>> items)
{
    TRVDocument doc(true, FeatureSheet());
    doc.RVData.ReplaceItems(std::move(items), doc.Style());
    return doc;
}

TRVReplaceRule Rule(const char *text, const char *replacement, bool matchCase = false, bool wholeWord = false)
{
    return {QString::fromUtf8(text), QString::fromUtf8(replacement), matchCase, wholeWord};
}

} // namespace

// Replacing in the document model gives what the editor's Replace gives match by match: runs of several
// styles, line breaks inside a paragraph, non-breaking spaces, letter case, whole words, table cells and
// items that are not text.
TEST(TextReplaceTest, TheModelReplacesAsTheEditorDoes)
{
    const TRVReplaceRule rules[] = {
        Rule("budget", "BUDGET"),
        Rule("budget", "BUDGET", true),
        Rule("budget", "", false, true),
        Rule("get b", "x"),
        Rule("a b", "ab"),
        Rule("e", "ee"),
        Rule("Budget", "budget budget", true, true),
        Rule("t-", "T", false, true),
    };
    auto paragraphs = [] {
        std::vector<std::unique_ptr<TCustomRVItemInfo>> items;
        items.push_back(Text("budget Budget budgets", 0, 0));
        items.push_back(Text(" bud", 1, -1));
        items.push_back(Text("get", 3, -1));
        items.push_back(Text("budget", 0, -2));
        items.push_back(Text(QStringLiteral("a\u00A0b a b-budget-"), 0, 1));
        items.push_back(Text("xbudget", 2, -1));
        items.push_back(Text("", 0, 0));
        auto table = std::make_unique<TRVTableItemInfo>(1, 2);
        table->Cells(0, 0)->AddItem(Text("cell budget", 0, 0));
        table->Cells(0, 1)->AddItem(Text("bud", 1, 0));
        table->Cells(0, 1)->AddItem(Text("get e", 0, -1));
        items.push_back(std::move(table));
        items.push_back(Text("after the table budget t-t- at-t-", 0, 0));
        return items;
    };
    for (const TRVReplaceRule &rule : rules) {
        SCOPED_TRACE(rule.Text.toStdString() + " -> " + rule.Replacement.toStdString());
        ExpectSameOutcome(DocOf(paragraphs()), rule);
        // Every kind of item, the text around them included.
        ExpectSameOutcome(EveryKind(), rule);
    }
}

// Short random paragraphs over a few letters hit what the fixed cases miss: matches side by side, matches
// cut by run ends, passed-over matches that touch a letter, replacements that make or break a word.
TEST(TextReplaceTest, RandomParagraphsReplaceAsTheEditorDoes)
{
    std::mt19937 random(7);
    const QString letters = QStringLiteral("aAb -\u00A0");
    const char *const finds[] = {"a", "ab", "Ab", "a b", "aa", "b-", "a-"};
    const char *const replacements[] = {"", "x", "a", "ba", "b "};
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::unique_ptr<TCustomRVItemInfo>> items;
        const int paragraphs = 1 + int(random() % 3);
        for (int p = 0; p < paragraphs; ++p) {
            const int runs = 1 + int(random() % 4);
            for (int r = 0; r < runs; ++r) {
                QString text;
                const int length = 1 + int(random() % 6);
                for (int i = 0; i < length; ++i)
                    text += letters[int(random() % letters.size())];
                const int para = r > 0 ? (random() % 5 == 0 ? -2 : -1) : 0;
                items.push_back(Text(text, int(random() % 2), para));
            }
        }
        const TRVReplaceRule rule =
            Rule(finds[random() % std::size(finds)], replacements[random() % std::size(replacements)],
                 random() % 2 == 0, random() % 2 == 0);
        TRVDocument doc = DocOf(std::move(items));
        SCOPED_TRACE(Dump(doc.RVData) + rule.Text.toStdString() + " -> " + rule.Replacement.toStdString() +
                     (rule.MatchCase ? " case" : "") + (rule.WholeWord ? " words" : ""));
        ExpectSameOutcome(doc, rule);
        if (HasFailure())
            break;
    }
}

// From the caret on only, the match the caret stands after included; the selection itself is not replaced.
TEST(TextReplaceTest, ReplaceAllFromCaretStartsAtTheSelectionsEnd)
{
    TRichViewEdit edit;
    std::vector<std::unique_ptr<TCustomRVItemInfo>> items;
    items.push_back(Text("one one one", 0, 0));
    edit.LoadDocument(DocOf(std::move(items)));
    edit.MoveCaretToStart();
    ASSERT_TRUE(edit.SearchText(QStringLiteral("one"), {}));
    EXPECT_EQ(ReplaceAllFromCaret(edit, QStringLiteral("one"), QStringLiteral("1"), {}), 2);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("one 1 1"));
    EXPECT_TRUE(edit.Modified());
    // One undo step takes both back.
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("one one one"));
    edit.setReadOnly(true);
    edit.MoveCaretToStart();
    EXPECT_EQ(ReplaceAllFromCaret(edit, QStringLiteral("one"), QStringLiteral("1"), {}), 0);
}
