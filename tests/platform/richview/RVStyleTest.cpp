/*
 * Tests the style sheet: how text and paragraph styles compare while ignoring chosen properties,
 * how FindSuchStyle searches a collection, how MergeWith maps, appends or adds source styles and
 * renumbers references between them, how whole sheets are copied, how a document drops styles
 * nothing refers to, and how a text style's charset picks a code page. Most tests run a table of
 * cases through one loop and tag each failure with the case's label, so the failing row is named
 * in the output. The Font helper builds every text style used here from the defaults.
 */
#include "platform/richview/RVStyle.h"

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyleChanges.h"
#include "platform/richview/RVTable.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a default TFontInfo, gives it Name, then applies Change if one is given, so Font() is the
// plain default style under the name "Font Style".
TFontInfo Font(const std::function<void(TFontInfo &)> &change = {}, const QString &name = "Font Style")
{
    TFontInfo f;
    f.StyleName = name;
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (change)
        change(f);
    return f;
}

} // namespace

// Each property is compared exactly when it is outside the ignore set, and no other property
// stands in for it.
TEST(RVStyleCompare, EveryTextPropertyTakesPartAlone)
{
    // The size of FontChanges must equal RVFontInfoPropertyCount - 1, so a property added without
    // a matching change fails here.
    EXPECT_EQ(static_cast<int>(FontChanges().size()), RVFontInfoPropertyCount - 1);
    for (const FontChange &c : FontChanges()) {
        const TFontInfo a;
        TFontInfo b;
        c.change(b);
        // Three checks per change: the styles differ with nothing ignored, match when only this
        // property is ignored, and still differ when every other property is ignored, which shows
        // that no other property covers this one.
        EXPECT_FALSE(a.IsEqual(b)) << c.property;
        EXPECT_TRUE(a.IsEqual(b, {c.property})) << c.property;
        EXPECT_FALSE(a.IsEqual(b, RVAllFontInfoProperties - TRVFontInfoProperties{c.property})) << c.property;
    }
}

TEST(RVStyleCompare, EveryParagraphPropertyTakesPartAlone)
{
    // Same three checks as the text test, over ParaChanges and the paragraph property set.
    EXPECT_EQ(static_cast<int>(ParaChanges().size()), RVParaInfoPropertyCount - 1);
    for (const ParaChange &c : ParaChanges()) {
        const TParaInfo a;
        TParaInfo b;
        c.change(b);
        EXPECT_FALSE(a.IsEqual(b)) << c.property;
        EXPECT_TRUE(a.IsEqual(b, {c.property})) << c.property;
        EXPECT_FALSE(a.IsEqual(b, RVAllParaInfoProperties - TRVParaInfoProperties{c.property})) << c.property;
    }
}

TEST(RVStyleCompare, NamesAndStandardAreNotProperties)
{
    TFontInfo a;
    TFontInfo b;
    b.StyleName = "Heading";
    b.Standard = false;
    // IsEqual passes although StyleName and Standard differ, while operator== below still sees the
    // difference.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a == b);
    TParaInfo p;
    TParaInfo q;
    q.StyleName = "Heading";
    EXPECT_TRUE(p.IsEqual(q));
    q.Options |= rvpaoWidowOrphanControl;
    // Even with every paragraph property ignored, a change to the widow-control option makes the
    // styles unequal.
    EXPECT_FALSE(p.IsEqual(q, RVAllParaInfoProperties))
        << "widow control has no property and is always compared";
}

TEST(RVStyleCompare, FindSuchStyle)
{
    TFontInfos styles;
    styles.Add(Font());
    styles.Add(Font([](TFontInfo &f) { f.Style = fsBold; }));
    styles.Add(Font([](TFontInfo &f) { f.Style = fsBold; }));
    styles.Add(Font([](TFontInfo &f) {
        f.Style = fsBold;
        f.Color = clRed;
    }));
    const TFontInfo bold = Font([](TFontInfo &f) { f.Style = fsBold; });
    const TFontInfo redBoldVerdana = Font([](TFontInfo &f) {
        f.Style = fsBold;
        f.Color = clRed;
        f.FontName = "Verdana";
    });
    // One search: the base index tried first, the style sought, the properties compared, and the
    // index expected, with -1 for no match.
    struct Case
    {
        const char *what;
        int base;
        TFontInfo style;
        TRVFontInfoProperties mask;
        int expected;
    };
    // Sheet above: 0 plain, 1 bold, 2 bold, 3 bold red. Bold from base 0 finds 1; from base 2 the
    // base wins; base 99 is out of range, so the search starts at 0 and finds 1 again. Red bold
    // Verdana matches nothing until the font name leaves the mask, when 3 matches; comparing only
    // boldness, 1 is the first bold style. An empty mask compares nothing, so the base itself is
    // returned.
    const std::vector<Case> cases{
        {"first equal style", 0, bold, RVAllFontInfoProperties, 1},
        {"base style tried first", 2, bold, RVAllFontInfoProperties, 2},
        {"base out of range", 99, bold, RVAllFontInfoProperties, 1},
        {"none equal", 0, redBoldVerdana, RVAllFontInfoProperties, -1},
        {"font name outside the mask", 0, redBoldVerdana,
         RVAllFontInfoProperties - TRVFontInfoProperties{rvfiFontName}, 3},
        {"only bold compared", 0, redBoldVerdana, {rvfiBold}, 1},
        {"empty mask matches the base", 3, Font(), {}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styles.FindSuchStyle(c.base, c.style, c.mask), c.expected) << c.what;

    TParaInfos paras;
    paras.Add();
    // Paragraph 0 keeps the defaults and paragraph 1 is centred.
    paras.Add().Alignment = rvaCenter;
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    centred.SpaceAfter = 4;
    // Centred with SpaceAfter 4 matches neither entry; with SpaceAfter ignored it matches
    // paragraph 1.
    EXPECT_EQ(paras.FindSuchStyle(0, centred, RVAllParaInfoProperties), -1);
    EXPECT_EQ(
        paras.FindSuchStyle(0, centred, RVAllParaInfoProperties - TRVParaInfoProperties{rvpiSpaceAfter}), 1);
}

TEST(RVStyleMerge, TextStylesAsTableOfCases)
{
    // The sheet merged into: 0 plain, 1 bold, 2 italic, 3 red "Keywords".
    TFontInfos target;
    target.Add(Font());
    target.Add(Font([](TFontInfo &f) { f.Style = fsBold; }));
    target.Add(Font([](TFontInfo &f) { f.Style = fsItalic; }));
    target.Add(Font([](TFontInfo &f) { f.Color = clRed; }, "Keywords"));
    const TFontInfo keywords = target[3];
    // Bold at size 11 is equal to no target style, but nearest to the bold style 1.
    const TFontInfo boldish = Font([](TFontInfo &f) {
        f.Style = fsBold;
        f.Size = 11;
    });
    const TFontInfo renamedBold = Font([](TFontInfo &f) { f.Style = fsBold; }, "Heading");

    struct Case
    {
        const char *what;
        TRVStyleMergeMode mode;
        std::vector<TFontInfo> source;
        TRVIntegerList expectedMap;
        int expectedCount;
    };
    // Each case gives the source styles, the target index expected for each of them, and the
    // target count afterwards. SmartMerge maps equal styles and adds the rest, and a different
    // name alone is enough to add. Append adds every source style, even equal ones. Map never
    // adds: it picks the equal style, otherwise the closest one, so both boldish and renamed bold
    // go to 1.
    const std::vector<Case> cases{
        {"equal style maps, adds nothing", rvs_merge_SmartMerge, {keywords}, {3}, 4},
        {"new style is added", rvs_merge_SmartMerge, {boldish}, {4}, 5},
        {"same look, other name is added", rvs_merge_SmartMerge, {renamedBold}, {4}, 5},
        {"mixed", rvs_merge_SmartMerge, {boldish, Font(), keywords}, {4, 0, 3}, 5},
        {"append adds even equal styles", rvs_merge_Append, {keywords, Font()}, {4, 5}, 6},
        {"map takes the equal style", rvs_merge_Map, {keywords}, {3}, 4},
        {"map takes the closest style", rvs_merge_Map, {boldish}, {1}, 4},
        {"map never adds", rvs_merge_Map, {boldish, renamedBold}, {1, 1}, 4},
        {"empty source", rvs_merge_SmartMerge, {}, {}, 4},
    };
    for (const Case &c : cases) {
        // Each case merges into a fresh copy of target, so no case sees styles added by another.
        TFontInfos sheet = target;
        TFontInfos source;
        for (const TFontInfo &f : c.source)
            source.Add(f);
        EXPECT_EQ(sheet.MergeWith(source, c.mode), c.expectedMap) << c.what;
        EXPECT_EQ(sheet.Count(), c.expectedCount) << c.what;
        // Merging only appends: the four styles already there keep their places and values.
        for (int i = 0; i < target.Count(); ++i)
            EXPECT_EQ(sheet[i], target[i]) << c.what << ": existing styles stay";
    }

    TFontInfos empty;
    TFontInfos source;
    source.Add(boldish);
    // Map with no style to map onto adds the source style, at index 0.
    EXPECT_EQ(empty.MergeWith(source, rvs_merge_Map), TRVIntegerList{0}) << "nothing to map onto: added";
}

TEST(RVStyleMerge, ReferencesOfAddedStylesAreRenumbered)
{
    TRVStyle target;
    target.TextStyles.Add(Font([](TFontInfo &f) { f.Style = fsBold; }));
    TRVStyle source;
    source.TextStyles.Clear();
    // Source text style 0 is new to the target and names text style 1 as its next style.
    source.TextStyles.Add(Font([](TFontInfo &f) {
        f.Color = clGreen;
        f.NextStyleNo = 1;
    }));
    source.TextStyles.Add(Font([](TFontInfo &f) { f.Style = fsBold; }));
    // The source's paragraph style 1 is right-aligned and refers to text style 0 and paragraph
    // style 0.
    source.ParaStyles.Add().Alignment = rvaRight;
    source.ParaStyles[1].DefStyleNo = 0;
    source.ParaStyles[1].NextParaNo = 0;
    TRVListInfo list;
    list.Levels.resize(2);
    source.ListStyles.Add(list);

    // The green style is added as target style 2 and the bold one maps to the existing 1, giving
    // {2, 1}. References inside added styles pass through the maps: NextStyleNo 1 becomes
    // TextStyleMap[1] = 1, DefStyleNo 0 becomes TextStyleMap[0] = 2, NextParaNo 0 becomes
    // ParaStyleMap[0] = 0.
    const TRVStyleMaps maps = target.MergeWith(source, rvs_merge_SmartMerge);
    EXPECT_EQ(maps.TextStyleMap, (TRVIntegerList{2, 1}));
    EXPECT_EQ(maps.ParaStyleMap, (TRVIntegerList{0, 1}));
    EXPECT_EQ(maps.ListStyleMap, (TRVIntegerList{0}));
    EXPECT_EQ(target.TextStyles[2].NextStyleNo, 1);
    EXPECT_EQ(target.ParaStyles[1].DefStyleNo, 2);
    EXPECT_EQ(target.ParaStyles[1].NextParaNo, 0);
    EXPECT_EQ(target.ListStyles.Count(), 1);
}

TEST(RVStyleSheet, AssignCopiesEverythingIncludingNames)
{
    TFontInfo a;
    // Assign takes StyleName along with the formatting, unlike IsEqual, which ignores names.
    a.Assign(Font([](TFontInfo &f) { f.Jump = true; }, "Jump"));
    EXPECT_EQ(a.StyleName, "Jump");
    EXPECT_TRUE(a.Jump);

    TRVStyle sheet;
    TFontInfos texts;
    texts.Add(Font({}, "A"));
    texts.Add(Font({}, "B"));
    // SetTextStyles copies the collection, so the later edit to texts leaves the sheet's style "A"
    // as it was.
    sheet.SetTextStyles(texts);
    texts[0].StyleName = "changed";
    EXPECT_EQ(sheet.TextStyles.Count(), 2);
    EXPECT_EQ(sheet.TextStyles[0].StyleName, "A") << "whole-collection assignment copies";

    TRVStyle copy;
    copy.Assign(sheet);
    EXPECT_EQ(copy, sheet);
    // Sheet-level fields such as InactiveSelColor take part in TRVStyle equality, not only the
    // collections.
    copy.InactiveSelColor = clRed;
    EXPECT_FALSE(copy == sheet);
}

TEST(RVStyleSheet, DeleteUnusedStylesKeepsUsedReferredAndStandardStyles)
{
    TRVDocument doc;
    TRVStyle &s = doc.Style();
    // text: 0 standard, 1 used in a cell, 2 unused, 3 used by a label inside a footnote,
    // 4 unused but the next style of 1
    s.TextStyles.Add(Font({}, "cell")).Standard = false;
    s.TextStyles.Add(Font({}, "unused")).Standard = false;
    s.TextStyles.Add(Font({}, "label")).Standard = false;
    s.TextStyles.Add(Font({}, "next")).Standard = false;
    // Style 4 is referred to only through the next-style link of style 1, so it counts as used.
    s.TextStyles[1].NextStyleNo = 4;
    // paragraphs: 0 standard, 1 unused, 2 used by the table
    s.ParaStyles.Add().Standard = false;
    s.ParaStyles.Add().Standard = false;
    // lists: 0 unused, 1 used by a marker
    s.ListStyles.Add().Standard = false;
    s.ListStyles.Add().Standard = false;

    TRVItemList items;
    // The marker is the only item that refers to list 1.
    auto marker = std::make_unique<TRVMarkerItemInfo>(1, 0);
    items.push_back(std::move(marker));
    auto table = std::make_unique<TRVTableItemInfo>(1, 2);
    table->ParaNo = 2;
    // The text item sits in a table cell, so the usage scan has to descend into cells.
    table->Cells(0, 1)->AddItem(std::make_unique<TRVTextItemInfo>(1, "in a cell"));
    items.push_back(std::move(table));
    auto note = std::make_unique<TRVFootnoteItemInfo>();
    auto label = std::make_unique<TRVLabelItemInfo>();
    label->TextStyleNo = 3;
    // Text style 3 is reached only through a label inside the footnote's document.
    note->Document.AddItem(std::move(label));
    items.push_back(std::move(note));
    doc.AppendItems(std::move(items));

    // Removal renumbers every reference: text 2 goes, so 3 becomes 2 and 4 becomes 3; paragraph 1
    // goes, so 2 becomes 1; list 0 goes, so 1 becomes 0.
    doc.DeleteUnusedStyles();

    ASSERT_EQ(s.TextStyles.Count(), 4);
    EXPECT_EQ(s.TextStyles[1].StyleName, "cell");
    EXPECT_EQ(s.TextStyles[2].StyleName, "label");
    EXPECT_EQ(s.TextStyles[3].StyleName, "next");
    // The next-style link follows the renumbering from 4 to 3.
    EXPECT_EQ(s.TextStyles[1].NextStyleNo, 3);
    EXPECT_EQ(s.ParaStyles.Count(), 2);
    EXPECT_EQ(s.ListStyles.Count(), 1);
    const auto &items2 = doc.RVData;
    EXPECT_EQ(static_cast<const TRVMarkerItemInfo &>(items2.Item(0)).ListNo, 0);
    const auto &t = static_cast<const TRVTableItemInfo &>(items2.Item(1));
    EXPECT_EQ(t.ParaNo, 1);
    EXPECT_EQ(t.Cells(0, 1)->Item(0).StyleNo(), 1);
    const auto &n = static_cast<const TRVFootnoteItemInfo &>(items2.Item(2));
    EXPECT_EQ(static_cast<const TRVLabelItemInfo &>(n.Document.Item(0)).TextStyleNo, 2);
    // Validate throws ERichViewError on a bad document; passing shows that every renumbered
    // reference is in range.
    EXPECT_NO_THROW(doc.RVData.Validate(s));

    // Only the kinds asked for are touched.
    s.TextStyles.Add(Font({}, "unused again")).Standard = false;
    s.ParaStyles.Add().Standard = false;
    // Only the paragraph kind is processed here: the new unused paragraph style is removed, while
    // the new unused text style stays, giving 5.
    doc.DeleteUnusedStyles(false, true, false);
    EXPECT_EQ(s.TextStyles.Count(), 5);
    EXPECT_EQ(s.ParaStyles.Count(), 2);
}

TEST(RVStyleSheet, CodePageOfATextStyle)
{
    TRVStyle sheet;
    sheet.DefCodePage = 1250;
    struct Case
    {
        TFontCharset charset;
        int codePage;
    };
    // DEFAULT_CHARSET and SYMBOL_CHARSET fall back to the sheet's DefCodePage; the other charsets
    // map to fixed code pages.
    for (const Case &c : std::vector<Case>{{DEFAULT_CHARSET, 1250},
                                           {ANSI_CHARSET, 1252},
                                           {204, 1251},
                                           {161, 1253},
                                           {128, 932},
                                           {SYMBOL_CHARSET, 1250}}) {
        sheet.TextStyles[0].Charset = c.charset;
        EXPECT_EQ(sheet.GetStyleCodePage(0), c.codePage) << int(c.charset);
    }
    // Style number 5 also yields DefCodePage.
    EXPECT_EQ(sheet.GetStyleCodePage(5), 1250);
}
