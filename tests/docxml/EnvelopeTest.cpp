#include "DocXmlTestSupport.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace docxmltest;

namespace {

QByteArray Names(const TXMLTag &node)
{
    QByteArray out;
    for (const auto &c : node.Items.List())
        out += c->Name + ' ';
    return out.trimmed();
}

TEST(Envelope, SaveWithoutDocumentLeavesNodeUnchanged)
{
    TRichViewXML x;
    auto tree = Parse("<card><keep /></card>");
    x.SaveToXML(Root(*tree));
    EXPECT_EQ(Names(*Root(*tree)), QByteArray("keep"));
}

TEST(Envelope, SaveAppendsAfterExistingChildrenInOrder)
{
    TRVDocument doc;
    TRVPrint print;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    x.SetRVPrint(&print);
    x.SetSavePrint(true);
    auto tree = Parse("<card><keep /></card>");
    x.SaveToXML(Root(*tree));
    EXPECT_EQ(Names(*Root(*tree)), QByteArray("keep style print document"));
    const TXMLTag *document = Root(*tree)->Items.FindTagOfName("document");
    EXPECT_EQ(document->Attr.Items(0)->Name, QByteArray("stringtags"));
}

TEST(Envelope, ChildrenAreFoundWhateverTheirOrder)
{
    const QByteArray style =
        "<style><font unicode=\"1\" /><font size=\"20\" unicode=\"1\" /><para /></style>";
    const QByteArray document = "<document><utext textstyleno=\"1\">x</utext></document>";
    TRVDocument a, b;
    TRichViewXML x;
    SetUpAsMainWindow(x, a);
    LoadBytes(x, CardFile(style + document));
    x.SetRichView(&b);
    LoadBytes(x, CardFile(document + "<Unknown />" + style));
    EXPECT_EQ(a, b);
}

TEST(Envelope, RootNameIgnoresLetterCaseAndAForeignRootIsRefused)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QorCardFile><document><utext>a</utext></document>"
              "</QorCardFile>");
    EXPECT_EQ(doc.RVData.ItemCount(), 1);
    const TRVDocument before = doc;
    for (const QByteArray &foreign : {QByteArray("<?xml version=\"1.0\"?><other><document /></other>"),
                                      QByteArray(), QByteArray("not xml at all")}) {
        try {
            LoadBytes(x, foreign);
            ADD_FAILURE() << "loaded " << foreign.constData();
        } catch (const ERichViewXMLError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No root element"));
        }
        EXPECT_EQ(doc, before);
    }
}

struct TagModeCase
{
    const char *value;
    bool before;
    bool after;
};

TEST(Envelope, StringTagsOnLoadExactValuesOnly)
{
    for (const TagModeCase &c :
         {TagModeCase{"1", false, true}, TagModeCase{"0", true, false}, TagModeCase{"yes", true, true},
          TagModeCase{"", false, false}, TagModeCase{"True", false, false}}) {
        TRVDocument doc;
        doc.Properties.Options.setFlag(rvoTagsArePChars, c.before);
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        LoadBytes(x, CardFile(QByteArray("<document stringtags=\"") + c.value + "\" />"));
        EXPECT_EQ(doc.TagsArePChars(), c.after) << c.value;
    }
}

// One card's meta must never reach another card, even through a shared component.
TEST(Meta, BelongsToTheDocumentItWasReadWith)
{
    TRVDocument a, b;
    TRichViewXML x;
    SetUpAsMainWindow(x, a);
    {
        auto tree = Parse(CardFile("<meta kind=\"k\"><who>Ann</who></meta><document />"));
        x.LoadFromXML(Root(*tree));
    } // the tree the meta came from is gone
    x.SetRichView(&b);
    LoadBytes(x, CardFile("<document />"));
    EXPECT_EQ(x.Meta().Items.Count(), 0);
    auto target = Parse("<card />");
    x.SaveToXML(Root(*target));
    EXPECT_EQ(Root(*target)->Items.FindTagOfName("meta"), nullptr);

    x.SetRichView(&a);
    auto saved = Parse("<card />");
    x.SaveToXML(Root(*saved));
    const TXMLTag *meta = Root(*saved)->Items.Items(0);
    EXPECT_EQ(meta->Name, QByteArray("meta"));
    EXPECT_EQ(meta->Attr.FindAttrOfName("kind")->Value, QStringLiteral("k"));
    EXPECT_EQ(meta->Items.Items(0)->GetValueString(), QStringLiteral("Ann"));
    EXPECT_EQ(meta->Level(), Root(*saved)->Level() + 1);

    // A copy of the document carries its meta along.
    TRVDocument copy = a;
    x.SetRichView(&copy);
    EXPECT_EQ(x.Meta().Items.Count(), 1);
}

struct DefaultCase
{
    const char *name;
    TRichViewXMLStyle defaults;
    QByteArray defaultElement; // the "default" element written, empty for none
};

TEST(DefaultElement, WrittenOnlyWhenTheDefaultsDiffer)
{
    TRichViewXMLStyle para2;
    para2.ParaNo = 2;
    TRichViewXMLStyle all{1, 2, rvvaMiddle, clRed, 3};
    for (const DefaultCase &c :
         {DefaultCase{"plain", DefaultRichViewXMLStyle, {}},
          DefaultCase{"para2", para2, "<default parastyleno=\"2\" valign=\"baseline\" />"},
          DefaultCase{"all", all,
                      "<default textstyleno=\"1\" parastyleno=\"2\" valign=\"middle\" breakcolor=\"clRed\" "
                      "breakwidth=\"3\" />"}}) {
        const QByteArray body =
            "<style><font unicode=\"1\" /><font unicode=\"1\" /><para /><para /><para /></style>"
            "<document stringtags=\"0\">" +
            c.defaultElement + "<utext>p2</utext><utext parastyleno=\"0\">p0</utext></document>";
        TRVDocument doc;
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        x.SetDefaultStyle(c.defaults);
        x.SetSaveBackground(false);
        x.SetSaveStyleNames(false);
        auto tree = Parse(CardFile(body));
        x.LoadFromXML(Root(*tree));
        EXPECT_EQ(doc.RVData.Item(0).ParaNo, c.defaults.ParaNo) << c.name;
        EXPECT_EQ(doc.RVData.Item(0).StyleNo(), c.defaults.StyleNo) << c.name;
        auto out = Parse("<qorcardfile />");
        x.SaveToXML(Root(*out));
        const TXMLTag *document = Root(*out)->Items.FindTagOfName("document");
        const TXMLTag *first = document->Items.Items(0);
        if (c.defaultElement.isEmpty()) {
            EXPECT_NE(first->Name, QByteArray("default")) << c.name;
        } else {
            TRVXMLRawByteStringList lines;
            first->GetDocument(lines, false, true);
            EXPECT_EQ(lines[0], c.defaultElement) << c.name;
        }
    }
}

TEST(DefaultElement, MinusTwoMeansZeroAndLaterDefaultsApplyFromThere)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, CardFile("<style><font unicode=\"1\" /><para /><para /></style><document>"
                          "<utext>a</utext><default parastyleno=\"1\" /><utext>b</utext>"
                          "<default parastyleno=\"-2\" /><utext>c</utext></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 3);
    // The first "default" counts from the start, wherever it stands.
    EXPECT_EQ(doc.RVData.Item(0).ParaNo, 1);
    EXPECT_EQ(doc.RVData.Item(1).ParaNo, 1);
    EXPECT_EQ(doc.RVData.Item(2).ParaNo, 0);
}

TEST(Items, PageBreaksGoToTheNextPlacedItem)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, CardFile("<document><pagebreak /><linebreak position=\"3\" /><utext>a</utext>"
                          "<pagebreak /><check>c</check><unknown /><utext>b</utext><utext>c</utext>"
                          "<pagebreak /></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 3);
    EXPECT_TRUE(doc.RVData.Item(0).PageBreakBefore());
    EXPECT_TRUE(doc.RVData.Item(1).PageBreakBefore());
    EXPECT_FALSE(doc.RVData.Item(2).PageBreakBefore());
}

TEST(Items, TagsFollowTheTagMode)
{
    for (const bool textTags : {false, true}) {
        TRVDocument doc;
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        x.SetLoadTagMode(false);
        doc.Properties.Options.setFlag(rvoTagsArePChars, textTags);
        LoadBytes(
            x, CardFile("<document stringtags=\"0\"><utext tag=\"t\" tagnumber=\"5\">a</utext></document>"));
        EXPECT_EQ(doc.RVData.Item(0).Tag.Text, textTags ? QStringLiteral("t") : QString());
        EXPECT_EQ(doc.RVData.Item(0).Tag.Number, textTags ? 0 : 5);
    }
}

TEST(Items, UnknownElementsGoToTheHandler)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    int calls = 0;
    x.OnUnknownTag = [&](TRichViewXML &, TXMLTag *node, const TRVItemList &, int) {
        ++calls;
        return std::make_unique<TRVTextItemInfo>(0, node->GetValueString());
    };
    LoadBytes(x, CardFile("<document><pagebreak /><custom>made</custom></document>"));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    EXPECT_EQ(doc.RVData.Item(0).ItemText, QStringLiteral("made"));
    EXPECT_TRUE(doc.RVData.Item(0).PageBreakBefore());
}

struct SelectionCase
{
    const char *name;
    TRVXMLSelection selection;
    QStringList texts;
};

TEST(SaveSelection, WritesTheSelectedPartOnly)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, CardFile("<document><utext>Hello</utext><utext>world wide</utext></document>"));
    for (const SelectionCase &c :
         {SelectionCase{"inside", {1, 3, 1, 6}, {"rld"}}, SelectionCase{"backwards", {1, 6, 1, 3}, {"rld"}},
          SelectionCase{"across", {0, 3, 1, 3}, {"llo", "wo"}}, SelectionCase{"endToStart", {0, 6, 1, 1}, {}},
          SelectionCase{"nothing", {}, {}}}) {
        auto out = Parse("<x />");
        x.SaveSelectionToXML(Root(*out), c.selection);
        const TXMLTag *document = Root(*out)->Items.FindTagOfName("document");
        QStringList texts;
        for (const auto &t : document->Items.List())
            texts << t->GetValueString();
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST(DocumentValues, BackgroundAndMarginsAreReadButBehaviourIsNot)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    const TRVDocumentProperties defaults = doc.Properties;
    LoadBytes(x, CardFile("<document backcolor=\"clCream\" leftmargin=\"30\" topmargin=\"x\" ctrljump=\"0\" "
                          "ignoretab=\"1\" singleclick=\"1\" vsmallstep=\"50\" />"));
    EXPECT_EQ(doc.Properties.Color, clCream);
    EXPECT_EQ(doc.Properties.LeftMargin, 30);
    EXPECT_EQ(doc.Properties.TopMargin, defaults.TopMargin);
    EXPECT_EQ(doc.Properties.EditorOptions, defaults.EditorOptions);
    EXPECT_EQ(doc.Properties.Options, defaults.Options);
    EXPECT_EQ(doc.Properties.VSmallStep, defaults.VSmallStep);

    // The next card without a background gets the default one, not the last card's.
    LoadBytes(x, CardFile("<document />"));
    EXPECT_EQ(doc.Properties.Color, defaults.Color);
    EXPECT_EQ(doc.Properties.LeftMargin, defaults.LeftMargin);
}

TEST(DocumentValues, ViewerAndEditorWriteTheirOwnSettings)
{
    for (const bool editor : {true, false}) {
        TRVDocument doc(editor);
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        auto out = Parse("<x />");
        x.SaveToXML(Root(*out));
        const TXMLTag *document = Root(*out)->Items.FindTagOfName("document");
        EXPECT_EQ(document->Attr.FindAttrOfName("ctrljump") != nullptr, editor);
        EXPECT_EQ(document->Attr.FindAttrOfName("tabnavigation") != nullptr, !editor);
        EXPECT_EQ(document->Attr.FindAttrOfName("allowselection") != nullptr, !editor);
    }
}

TEST(Print, WrittenAndReadWhenAsked)
{
    TRVDocument doc;
    TRVPrint print;
    print.TransparentBackground = true;
    print.LeftMarginMM = 33;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    x.SetRVPrint(&print);
    x.SetSavePrint(true);
    const QByteArray saved = SaveBytes(x);
    EXPECT_TRUE(
        saved.contains("<print bottommargin=\"20\" leftmargin=\"33\" rightmargin=\"20\" topmargin=\"20\" "
                       "headermarginy=\"10\" footermarginy=\"10\" mirrormargins=\"0\" previewcorrect=\"1\" "
                       "printback=\"0\" />"));
    TRVPrint other;
    x.SetRVPrint(&other);
    LoadBytes(x, saved);
    EXPECT_EQ(other, TRVPrint());
    x.SetLoadPrint(true);
    LoadBytes(x, saved);
    EXPECT_EQ(other, print);
}

TEST(Files, SaveAndLoadAFileBesideItsPictures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.xml"));
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, qortest::ReadTestData(QStringLiteral("docxml/styles-items.xml")));
    x.SaveToFile(path);
    EXPECT_EQ(x.BaseFilePath(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(qortest::ReadFileBytes(path), qortest::ReadTestData(QStringLiteral("docxml/styles-items.xml")));
    TRVDocument again;
    x.SetRichView(&again);
    x.LoadFromFile(path);
    EXPECT_EQ(again.RVData, doc.RVData);
    EXPECT_THROW(x.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), ERichViewXMLError);
    EXPECT_THROW(x.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/card.xml"))), ERichViewXMLError);
}

} // namespace

namespace {

// Where items start lines and paragraphs, whatever the elements claim.
TEST(Items, ParagraphAndLineStarts)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, CardFile("<style><font unicode=\"1\" /><para /><para /></style><document>"
                          "<utext br=\"0\">first</utext><utext br=\"0\" parastyleno=\"1\">same line</utext>"
                          "<break newpara=\"0\" /><utext br=\"0\">after the line</utext>"
                          "<utext newpara=\"0\">new line</utext></document>"));
    const TCustomRVData &d = doc.RVData;
    ASSERT_EQ(d.ItemCount(), 5);
    EXPECT_FALSE(d.Item(0).SameAsPrev());
    EXPECT_TRUE(d.Item(1).SameAsPrev());
    EXPECT_EQ(d.Item(1).ParaNo, 0); // continues the paragraph, takes its style
    EXPECT_FALSE(d.Item(2).BR());
    EXPECT_FALSE(d.Item(3).SameAsPrev());
    EXPECT_TRUE(d.Item(4).BR());
    EXPECT_FALSE(d.Item(4).SameAsPrev());
}

TEST(Files, PicturesNeedAFolder)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    x.SetSaveImgToFiles(true);
    LoadBytes(x, qortest::ReadTestData(QStringLiteral("docxml/all-kinds.xml")));
    auto out = Parse("<card />");
    EXPECT_THROW(x.SaveToXML(Root(*out)), ERichViewXMLError);
    EXPECT_EQ(Root(*out)->Items.Count(), 0);
}

} // namespace

namespace {

// An item kind the writer does not know.
class TOddItem : public TRVItemImpl<TOddItem, TCustomRVItemInfo>
{
public:
    TOddItem()
        : TRVItemImpl(-99)
    {}
};

TEST(Items, UnknownKindsGoToTheWriteHandlerOrAreLeftOut)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(std::make_unique<TOddItem>());
    items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("t")));
    doc.ReplaceItems(std::move(items));
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    auto plain = Parse("<x />");
    x.SaveToXML(Root(*plain));
    EXPECT_EQ(Root(*plain)->Items.FindTagOfName("document")->Items.Count(), 1);
    x.OnUnknownItem = [](TRichViewXML &, const TCustomRVData &, int itemNo, const TCustomRVItemInfo &item,
                         TXMLTag *node) {
        node->Name = "odd";
        node->Attr.AddAttr("kind", QString::number(item.StyleNo()));
        node->Attr.AddAttr("at", QString::number(itemNo));
    };
    auto handled = Parse("<x />");
    x.SaveToXML(Root(*handled));
    const TXMLTag *odd = Root(*handled)->Items.FindTagOfName("document")->Items.Items(0);
    EXPECT_EQ(odd->Name, QByteArray("odd"));
    EXPECT_EQ(odd->Attr.FindAttrOfName("kind")->Value, QStringLiteral("-99"));

    // A handler that names nothing writes nothing.
    x.OnUnknownItem = [](TRichViewXML &, const TCustomRVData &, int, const TCustomRVItemInfo &, TXMLTag *) {};
    auto unnamed = Parse("<x />");
    x.SaveToXML(Root(*unnamed));
    EXPECT_EQ(Root(*unnamed)->Items.FindTagOfName("document")->Items.Count(), 1);
}

} // namespace
