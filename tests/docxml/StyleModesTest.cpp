#include "DocXmlTestSupport.h"
#include "docxml/RVXMLStyles.h"

#include <gtest/gtest.h>

using namespace docxmltest;

namespace {

// The sheet a card is loaded into: a plain, a bold and a big text style; a plain and a centred
// paragraph style; no lists.
TRVStyle TargetSheet()
{
    TRVStyle s;
    TFontInfo bold;
    bold.Style = fsBold;
    bold.StyleName = QStringLiteral("Bold");
    s.TextStyles.Add(bold);
    TFontInfo big;
    big.Size = 20;
    big.StyleName = QStringLiteral("Big");
    s.TextStyles.Add(big);
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    s.ParaStyles.Add(centred);
    return s;
}

// A saved sheet: the bold style, an italic one; the centred paragraph, a justified one; one list.
const char *const kSavedStyle = "<style inactiveselcolor=\"clRed\" inactiveseltextcolor=\"clWhite\">"
                                "<font bold=\"1\" name=\"Bold\" unicode=\"1\" />"
                                "<font italic=\"1\" name=\"Italic\" unicode=\"1\" />"
                                "<para align=\"center\" />"
                                "<para align=\"justify\" />"
                                "<list name=\"Numbers\"><marker type=\"decimal\" /></list>"
                                "</style>";

struct ModeCase
{
    const char *name;
    const char *styleXml; // nullptr: no "style" element
    TStyleLoadingMode mode;
    TRVIntegerList text, para, list;
    int textCount, paraCount, listCount;
    bool colorsTaken;
};

class StyleLoadingModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(StyleLoadingModes, SheetAndMaps)
{
    const ModeCase &c = GetParam();
    TRVStyle sheet = TargetSheet();
    std::unique_ptr<TXMLTree> tree;
    TXMLTag *node = nullptr;
    if (c.styleXml) {
        tree = Parse(c.styleXml);
        node = Root(*tree);
    }
    TRVIntegerList text{99}, para{99}, list{99};
    ReadStylesFromXML(node, sheet, c.mode, text, para, list);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(para, c.para);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(sheet.TextStyles.Count(), c.textCount);
    EXPECT_EQ(sheet.ParaStyles.Count(), c.paraCount);
    EXPECT_EQ(sheet.ListStyles.Count(), c.listCount);
    EXPECT_EQ(sheet.InactiveSelColor == clRed, c.colorsTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StyleLoadingModes,
    ::testing::Values(ModeCase{"Ignore", kSavedStyle, slmIgnore, {0, 1, 2}, {0, 1}, {}, 3, 2, 0, false},
                      ModeCase{"Replace", kSavedStyle, slmReplace, {0, 1}, {0, 1}, {0}, 2, 2, 1, true},
                      ModeCase{"Merge", kSavedStyle, slmMerge, {1, 3}, {1, 2}, {0}, 4, 3, 1, true},
                      ModeCase{"NoStyleReplace", nullptr, slmReplace, {0, 1, 2}, {0, 1}, {}, 3, 2, 0, false},
                      ModeCase{"NoStyleMerge", nullptr, slmMerge, {0, 1, 2}, {0, 1}, {}, 3, 2, 0, false},
                      // An empty element must not leave a sheet that no document can use.
                      ModeCase{"EmptyReplace", "<style />", slmReplace, {0}, {0}, {}, 1, 1, 0, false},
                      ModeCase{"EmptyMerge", "<style />", slmMerge, {}, {}, {}, 3, 2, 0, false}),
    [](const ::testing::TestParamInfo<ModeCase> &p) { return std::string(p.param.name); });

TEST(StyleLoadingModes, MapModeAddsNothingAndMapsEveryStyle)
{
    TRVStyle sheet = TargetSheet();
    auto tree = Parse(kSavedStyle);
    TRVIntegerList text, para, list;
    ReadStylesFromXML(Root(*tree), sheet, slmMap, text, para, list);
    EXPECT_EQ(sheet.TextStyles.Count(), 3);
    EXPECT_EQ(sheet.ParaStyles.Count(), 2);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], 1);
    ASSERT_EQ(para.size(), 2u);
    EXPECT_EQ(para[0], 1);
    for (int i : text)
        EXPECT_TRUE(sheet.TextStyles.IsValidIndex(i));
}

// Items pass their style numbers through the maps: joining a card with the italic style into a
// document whose sheet lacks it gives the item the merged style's number.
TEST(StyleLoadingModes, InsertedItemsUseMergedNumbers)
{
    TRVDocument doc;
    doc.Style() = TargetSheet();
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    auto tree = Parse(CardFile(QByteArray(kSavedStyle) +
                               "<document><utext textstyleno=\"1\" parastyleno=\"1\">it</utext></document>"));
    const TRVXMLInsertResult r = x.InsertFromXML(Root(*tree), TRVXMLCaret{});
    ASSERT_TRUE(r.Inserted);
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    EXPECT_EQ(doc.RVData.Item(0).StyleNo(), 3);
    EXPECT_EQ(doc.RVData.Item(0).ParaNo, 2);
    EXPECT_EQ(doc.Style().TextStyles[3].StyleName, QStringLiteral("Italic"));
}

TEST(StyleElement, OnlyTheFirstStyleChildIsRead)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(
        x, CardFile("<style><font size=\"11\" /><para /></style><style><font size=\"33\" /><para /></style>"
                    "<document />"));
    ASSERT_EQ(doc.Style().TextStyles.Count(), 1);
    EXPECT_EQ(doc.Style().TextStyles[0].Size, 11);
}

// Values as other writers spell them: "$" numbers, capitals in keywords of "para", loose flags.
TEST(StyleElement, LenientForms)
{
    auto tree = Parse("<style><font charspacing=\"$00000005\" jump=\"yes\" bold=\"maybe\" size=\"big\" "
                      "underlinetype=\"dashdotdotted\" /><para align=\"RIGHT\" name=\"MixedCase\" "
                      "linespacingtype=\"SpaceBetween\" /></style>");
    TRVStyle sheet;
    TRVIntegerList t, p, l;
    ReadStylesFromXML(Root(*tree), sheet, slmReplace, t, p, l);
    const TFontInfo &f = sheet.TextStyles[0];
    EXPECT_EQ(f.CharSpacing, 5);
    EXPECT_TRUE(f.Jump);
    EXPECT_FALSE(f.Style.testFlag(fsBold));
    EXPECT_EQ(f.Size, 10);
    EXPECT_EQ(f.UnderlineType, rvutNormal);
    EXPECT_EQ(sheet.ParaStyles[0].Alignment, rvaRight);
    EXPECT_EQ(sheet.ParaStyles[0].StyleName, QStringLiteral("MixedCase"));
    EXPECT_EQ(sheet.ParaStyles[0].LineSpacingType, rvlsSpaceBetween);
}

TEST(StyleElement, WrittenFormsOfOddValues)
{
    TRVStyle sheet;
    sheet.TextStyles[0].UnderlineType = rvutDashDotDotted;
    sheet.TextStyles[0].Charset = 3; // no identifier: not written
    sheet.ParaStyles[0].LineSpacingType = rvlsLineHeightExact;
    TXMLTree tree(QStringLiteral("UTF-8"));
    TXMLTag *node = tree.Items.AddTag("style", &tree, &tree);
    WriteStylesToXML(node, sheet, true, false);
    const TXMLTag *font = node->Items.Items(0);
    EXPECT_EQ(font->Attr.FindAttrOfName("underlinetype")->Value, QStringLiteral("normal"));
    EXPECT_EQ(font->Attr.FindAttrOfName("charset"), nullptr);
    EXPECT_EQ(node->Items.Items(1)->Attr.FindAttrOfName("linespacingtype")->Value,
              QStringLiteral("spacebetween"));
}

} // namespace
