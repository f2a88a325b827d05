#include "DocXmlTestSupport.h"
#include "platform/richview/RVTable.h"

#include <gtest/gtest.h>

using namespace docxmltest;

namespace {

QStringList Texts(const TCustomRVData &d)
{
    QStringList out;
    for (int i = 0; i < d.ItemCount(); ++i)
        out << d.Item(i).ItemText;
    return out;
}

QByteArray Body(const QByteArray &items)
{
    return CardFile(
        "<style><font unicode=\"1\" /><font bold=\"1\" unicode=\"1\" /><para /></style><document>" + items +
        "</document>");
}

TRVDocument HelloWorld()
{
    TRVDocument doc;
    TRVItemList items;
    auto t = std::make_unique<TRVTextItemInfo>(0, QStringLiteral("Hello world"));
    t->ItemOptions |= rvioUnicode;
    items.push_back(std::move(t));
    doc.ReplaceItems(std::move(items));
    return doc;
}

struct InsertCase
{
    const char *name;
    QByteArray items;
    int itemNo, offset;
    QStringList texts;
    int firstItemNo, itemsAdded, caretItemNo, caretOffset;
};

class InsertAtCaret : public ::testing::TestWithParam<InsertCase>
{
};

// Inserted text joins the text at the caret when the formatting allows; the caret ends after the
// inserted content.
TEST_P(InsertAtCaret, JoinsAndPlacesCaret)
{
    const InsertCase &c = GetParam();
    TRVDocument doc = HelloWorld();
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    auto tree = Parse(Body(c.items));
    const TRVXMLInsertResult r = x.InsertFromXML(Root(*tree), TRVXMLCaret{nullptr, c.itemNo, c.offset});
    EXPECT_EQ(Texts(doc.RVData), c.texts);
    EXPECT_TRUE(r.Inserted);
    EXPECT_EQ(r.FirstItemNo, c.firstItemNo);
    EXPECT_EQ(r.ItemsAdded, c.itemsAdded);
    EXPECT_EQ(r.CaretItemNo, c.caretItemNo);
    EXPECT_EQ(r.CaretOffset, c.caretOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InsertAtCaret,
    ::testing::Values(
        InsertCase{"SameStyleJoins", "<utext>big </utext>", 0, 7, {"Hello big world"}, 0, 0, 0, 11},
        InsertCase{"OtherStyleSplits",
                   "<utext textstyleno=\"1\">big </utext>",
                   0,
                   7,
                   {"Hello ", "big ", "world"},
                   1,
                   2,
                   1,
                   5},
        InsertCase{"ThreeParagraphs",
                   "<utext>A</utext><utext>B</utext><utext>C</utext>",
                   0,
                   7,
                   {"Hello A", "B", "Cworld"},
                   0,
                   2,
                   2,
                   2},
        InsertCase{"AtEnd", "<utext br=\"0\">!</utext>", 0, 12, {"Hello world!"}, 0, 0, 0, 13},
        InsertCase{"AtStart", "<utext>&gt; </utext>", 0, 1, {"> Hello world"}, 0, 0, 0, 3}),
    [](const ::testing::TestParamInfo<InsertCase> &p) { return std::string(p.param.name); });

TEST(Insert, IntoAViewerIsRefusedAndChangesNothing)
{
    TRVDocument viewer(false);
    TRichViewXML x;
    SetUpAsMainWindow(x, viewer);
    const TRVDocument before = viewer;
    auto tree = Parse(Body("<utext>x</utext>"));
    try {
        x.InsertFromXML(Root(*tree), TRVXMLCaret{});
        FAIL() << "no error";
    } catch (const ERichViewXMLError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Insertion is allowed only in RichViewEdit"));
    }
    EXPECT_EQ(viewer, before);
}

// Joining cards: the target's tag mode, meta and behaviour settings are its own.
TEST(Insert, KeepsTheTargetsMetaAndTagMode)
{
    TRVDocument doc = HelloWorld();
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    auto own = Parse(CardFile("<meta><mine /></meta><document />"));
    x.AppendFromXML(Root(*own));
    auto other = Parse(CardFile("<meta><theirs /></meta><style><font unicode=\"1\" /><para /></style>"
                                "<document stringtags=\"1\"><utext>x</utext></document>"));
    x.InsertFromXML(Root(*other), TRVXMLCaret{nullptr, 0, 1});
    ASSERT_EQ(x.Meta().Items.Count(), 1);
    EXPECT_EQ(x.Meta().Items.Items(0)->Name, QByteArray("mine"));
    EXPECT_FALSE(doc.TagsArePChars());
}

TEST(Insert, IntoACellBeingEdited)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(std::make_unique<TRVTableItemInfo>(1, 2));
    doc.ReplaceItems(std::move(items));
    auto &table = static_cast<TRVTableItemInfo &>(doc.RVData.Item(0));
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    auto tree = Parse(Body("<utext>in a cell</utext>"));
    x.InsertFromXML(Root(*tree), TRVXMLCaret{table.Cells(0, 1), 0, 0});
    ASSERT_EQ(table.Cells(0, 1)->ItemCount(), 1);
    EXPECT_EQ(table.Cells(0, 1)->Item(0).ItemText, QStringLiteral("in a cell"));
    EXPECT_EQ(doc.RVData.ItemCount(), 1);
}

} // namespace
