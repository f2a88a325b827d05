#include "DocXmlTestSupport.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace docxmltest;

namespace {

// Golden card bodies: every style attribute and item flag the format carries, written in the
// writer's own order. Reading one and writing it back must give the same bytes, and the written
// file must be well-formed for an independent parser.
class GoldenRoundTrip : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GoldenRoundTrip, ReadThenWriteGivesTheSameBytes)
{
    const QByteArray golden = qortest::ReadTestData(QStringLiteral("docxml/") + QLatin1String(GetParam()));
    ASSERT_FALSE(golden.isEmpty());
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, golden);
    const QByteArray written = SaveBytes(x);
    EXPECT_TRUE(golden == written) << FirstDifference(golden, written);
    EXPECT_EQ(XmllintErrors(written), QString());

    // A second pass through a fresh document changes nothing either.
    TRVDocument again;
    x.SetRichView(&again);
    LoadBytes(x, written);
    EXPECT_EQ(again.RVData, doc.RVData);
    EXPECT_EQ(again.Style(), doc.Style());
}

INSTANTIATE_TEST_SUITE_P(CardBodies, GoldenRoundTrip,
                         ::testing::Values("styles-items.xml", "texttags.xml", "empty.xml", "all-kinds.xml"));

TEST(GoldenContent, ItemsAndStylesAreReadAsWritten)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, qortest::ReadTestData(QStringLiteral("docxml/styles-items.xml")));
    const TRVStyle &s = doc.Style();
    ASSERT_EQ(s.TextStyles.Count(), 3);
    ASSERT_EQ(s.ParaStyles.Count(), 3);
    ASSERT_EQ(s.ListStyles.Count(), 2);
    const TFontInfo &f = s.TextStyles[1];
    EXPECT_EQ(f.CharSpacing, 5);
    EXPECT_EQ(f.Charset, 204);
    EXPECT_EQ(f.HoverColor, 0x00123456);
    EXPECT_EQ(f.StyleName, QStringLiteral("Link & \"more\""));
    EXPECT_FALSE(f.Unicode);
    EXPECT_TRUE(f.Jump);
    EXPECT_EQ(f.UnderlineType, rvutDashed);
    EXPECT_EQ(s.ParaStyles[1].Tabs.size(), 3u);
    EXPECT_EQ(s.ParaStyles[1].Tabs[1].Align, rvtaRight);
    EXPECT_EQ(s.ListStyles[0].Levels[1].FormatStringW, QStringLiteral("%0:s."));

    const TCustomRVData &d = doc.RVData;
    ASSERT_EQ(d.ItemCount(), 7);
    EXPECT_TRUE(d.Item(1).SameAsPrev());
    EXPECT_EQ(d.Item(1).ParaNo, 0);
    EXPECT_TRUE(d.Item(2).BR());
    EXPECT_EQ(d.Item(3).ItemText, QStringLiteral("Привет & <b> \"quoted\""));
    EXPECT_FALSE(d.Item(3).ItemOptions.testFlag(rvioUnicode));
    EXPECT_EQ(d.Item(3).Tag.Number, 7);
    ASSERT_TRUE(d.Item(3).Checkpoint.has_value());
    EXPECT_EQ(d.Item(3).Checkpoint->Name, QStringLiteral("anchor"));
    EXPECT_EQ(d.Item(3).Checkpoint->Tag.Number, 3);
    EXPECT_TRUE(d.Item(4).PageBreakBefore());
    EXPECT_TRUE(d.Item(4).ClearLeft());
    ASSERT_TRUE(d.Item(4).Checkpoint.has_value());
    EXPECT_FALSE(d.Item(4).Checkpoint->RaiseEvent);
    EXPECT_EQ(d.Item(6).ItemText, QStringLiteral("Tab\tand line\nbreak"));
    EXPECT_EQ(doc.Properties.Color, clCream);
    EXPECT_EQ(doc.Properties.LeftMargin, 12);
    EXPECT_EQ(x.Meta().Items.Count(), 2);
}

} // namespace

namespace {

// The delimited-export component keeps its default 8-bit encoding: Unicode text travels as
// character references there.
TEST(EightBitDocument, UnicodeTextSurvives)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, qortest::ReadTestData(QStringLiteral("docxml/all-kinds.xml")));
    TRVItemList extra;
    auto t = std::make_unique<TRVTextItemInfo>(0, QStringLiteral("Żółć – ∑ €"));
    t->ItemOptions |= rvioUnicode;
    extra.push_back(std::move(t));
    doc.AppendItems(std::move(extra));
    TRichViewXML sample;
    sample.SetRichView(&doc);
    const QByteArray bytes = SaveBytes(sample);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<rvxml>"));
    EXPECT_EQ(XmllintErrors(bytes), QString());
    TRVDocument back;
    sample.SetRichView(&back);
    LoadBytes(sample, bytes);
    EXPECT_TRUE(back.RVData == doc.RVData);
    EXPECT_EQ(back.RVData.Item(back.RVData.ItemCount() - 1).ItemText, QStringLiteral("Żółć – ∑ €"));
}

} // namespace
