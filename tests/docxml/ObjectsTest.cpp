#include "DocXmlTestSupport.h"
#include "platform/richview/RVTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace docxmltest;

namespace {

QByteArray Fixture(const char *name)
{
    return qortest::ReadTestData(QStringLiteral("docxml/") + QLatin1String(name));
}

struct AllKinds
{
    TRVDocument doc;
    TRichViewXML x;
    AllKinds()
    {
        SetUpAsMainWindow(x, doc);
        LoadBytes(x, Fixture("all-kinds.xml"));
    }
    template <typename T> const T &Item(int i) const { return dynamic_cast<const T &>(doc.RVData.Item(i)); }
};

// The pictures come back with exactly the bytes of the files they were made from.
TEST(Pictures, KeepTheirBytes)
{
    AllKinds a;
    EXPECT_EQ(a.Item<TRVGraphicItemInfo>(3).Image.Data, Fixture("pic.png"));
    EXPECT_EQ(a.Item<TRVGraphicItemInfo>(4).Image.Data, Fixture("pic.jpg"));
    EXPECT_EQ(a.Item<TRVHotGraphicItemInfo>(5).Image.Data, Fixture("pic.gif"));
    const TRVGraphic &bmp = a.Item<TRVGraphicItemInfo>(6).Image;
    EXPECT_EQ(bmp.Data, Fixture("pic.bmp"));
    EXPECT_TRUE(bmp.Transparent);
    EXPECT_EQ(bmp.TransparentMode, tmFixed);
    EXPECT_EQ(bmp.TransparentColor, clWhite);
    // A class this program does not know keeps its name and bytes.
    EXPECT_EQ(a.Item<TRVGraphicItemInfo>(7).Image.ClassName, QStringLiteral("TMyOwnGraphic"));
    EXPECT_EQ(a.Item<TRVGraphicItemInfo>(7).Image.Data, QByteArray::fromHex("0102030405"));
    EXPECT_EQ(a.doc.Properties.BackgroundBitmap.Data, Fixture("pic.bmp"));
    for (int i : {3, 4, 5, 6})
        EXPECT_FALSE(a.Item<TRVGraphicItemInfo>(i).Image.ToImage().isNull()) << i;
}

TEST(Pictures, WrittenToFilesBesideTheDocumentAndReadBack)
{
    QTemporaryDir dir;
    AllKinds a;
    a.x.SetSaveImgToFiles(true);
    const QString path = dir.filePath(QStringLiteral("card.xml"));
    a.x.SaveToFile(path);
    const QByteArray xml = qortest::ReadFileBytes(path);
    EXPECT_EQ(XmllintErrors(xml), QString());
    EXPECT_FALSE(xml.contains("img=\"89504E47")); // no picture left inline
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    for (const char *name :
         {"png picture1.png", "Image1.jpg", "gif link1.gif", "bmp1.bmp", "bullet1.bmp", "bullet2.bmp",
          "backimg.bmp", "spot1.bmp", "marker1.png", "markeril1.bmp", "bkgnd1.png"})
        EXPECT_TRUE(files.contains(QLatin1String(name))) << name << " in " << files.join(", ").toStdString();
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath(QStringLiteral("png picture1.png"))), Fixture("pic.png"));
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath(QStringLiteral("Image1.jpg"))), Fixture("pic.jpg"));
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath(QStringLiteral("gif link1.gif"))), Fixture("pic.gif"));
    // An independent reader takes the written pictures.
    QByteArray out;
    EXPECT_EQ(qortest::RunProgram(QStringLiteral("identify"),
                                  {dir.filePath(QStringLiteral("png picture1.png")),
                                   dir.filePath(QStringLiteral("Image1.jpg")),
                                   dir.filePath(QStringLiteral("gif link1.gif")),
                                   dir.filePath(QStringLiteral("bullet1.bmp"))},
                                  &out),
              0)
        << out.constData();

    TRVDocument again;
    a.x.SetRichView(&again);
    a.x.LoadFromFile(path);
    // A file tells the class of a picture only by its extension, so a class this program does not
    // know comes back as an opaque graphic with the same bytes.
    auto &opaque = dynamic_cast<TRVGraphicItemInfo &>(again.RVData.Item(7));
    EXPECT_EQ(opaque.Image.ClassName, QStringLiteral("TGraphic"));
    EXPECT_EQ(opaque.Image.Data, QByteArray::fromHex("0102030405"));
    opaque.Image.ClassName = QStringLiteral("TMyOwnGraphic");
    EXPECT_TRUE(again.RVData == a.doc.RVData);
    EXPECT_EQ(again.Style(), a.doc.Style());
    EXPECT_EQ(again.Properties.BackgroundBitmap, a.doc.Properties.BackgroundBitmap);
}

TEST(Pictures, SourcesOutsideTheFolderAreRefused)
{
    QTemporaryDir dir;
    qortest::WriteFileBytes(dir.filePath(QStringLiteral("ok.png")), Fixture("pic.png"));
    for (const char *source : {"/etc/hostname", "../ok.png", "sub/../../ok.png", "C:/x.png", "..\\ok.png"}) {
        TRVDocument doc;
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        x.SetBaseFilePath(dir.path() + QLatin1Char('/'));
        EXPECT_THROW(
            LoadBytes(x, CardFile(QByteArray("<document><image imgsource=\"") + source + "\" /></document>")),
            ERichViewXMLError)
            << source;
        EXPECT_EQ(doc.RVData.ItemCount(), 0);
    }
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    x.SetBaseFilePath(dir.path() + QLatin1Char('/'));
    LoadBytes(x, CardFile("<document><image imgsource=\"ok.png\" /></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    EXPECT_EQ(static_cast<const TRVGraphicItemInfo &>(doc.RVData.Item(0)).Image.Data, Fixture("pic.png"));
}

TEST(Pictures, ClassNamesAreRecognisedLeniently)
{
    for (const char *cls : {"TPNGObject", "TPngImage", "tpngobject", "TdxPNGGraphic"}) {
        TRVDocument doc;
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        x.SetSaveImgToFiles(true);
        QTemporaryDir dir;
        LoadBytes(x, CardFile(QByteArray("<document><image class=\"") + cls + "\" img=\"" +
                              Fixture("pic.png").toHex() + "\">p</image></document>"));
        x.SaveToFile(dir.filePath(QStringLiteral("c.xml")));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("p1.png")))) << cls;
    }
}

TEST(Bullets, ShareOneListPerPictureAndSurviveResaving)
{
    AllKinds a;
    const auto &b1 = a.Item<TRVBulletItemInfo>(8);
    const auto &b2 = a.Item<TRVBulletItemInfo>(9);
    ASSERT_TRUE(b1.ImageList);
    EXPECT_EQ(b1.ImageList, b2.ImageList);
    EXPECT_EQ(b1.ImageList->Images[0].Graphic.Data, Fixture("bullet.bmp"));
    // The lists live with the items: saving again, after the reading tree is gone, writes the same.
    const QByteArray first = SaveBytes(a.x);
    const QByteArray second = SaveBytes(a.x);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == Fixture("all-kinds.xml"));
}

TEST(Bullets, AnImgBeyondTheListsIsAnError)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    EXPECT_THROW(LoadBytes(x, CardFile("<document><bullet img=\"0\" /></document>")), ERichViewXMLError);
    EXPECT_THROW(LoadBytes(x, CardFile("<bullets><img>" + Fixture("bullet.bmp").toHex() +
                                       "</img></bullets><document><bullet img=\"one\" /></document>")),
                 ERichViewXMLError);
    // A child of another name takes no position.
    LoadBytes(x, CardFile("<bullets><img>" + Fixture("bullet.bmp").toHex() + "</img><other /><img>" +
                          Fixture("bullet2.bmp").toHex() +
                          "</img></bullets><document><bullet img=\"1\" /></document>"));
    EXPECT_EQ(static_cast<const TRVBulletItemInfo &>(doc.RVData.Item(0)).ImageList->Images[0].Graphic.Data,
              Fixture("bullet2.bmp"));
}

TEST(Hotspots, OneOrTwoImages)
{
    AllKinds a;
    const auto &two = a.Item<TRVHotspotItemInfo>(10);
    ASSERT_TRUE(two.ImageList);
    EXPECT_EQ(two.ImageList->Count(), 2);
    EXPECT_EQ(two.HotImageIndex, 1);
    EXPECT_EQ(two.ImageList->Width, 3);
    const auto &one = a.Item<TRVHotspotItemInfo>(11);
    EXPECT_EQ(one.ImageList->Count(), 1);
    EXPECT_EQ(one.HotImageIndex, 0);
}

// Controls cannot run here: they keep their class and data, and are written back unchanged.
TEST(Controls, KeptVerbatim)
{
    AllKinds a;
    const auto &ole = a.Item<TRVControlItemInfo>(12);
    EXPECT_EQ(ole.ControlClassName, QStringLiteral("TOleContainer"));
    EXPECT_EQ(ole.ControlData, QStringLiteral("object Ole: TOleContainer\r\n  Left = 1\r\nend"));
    EXPECT_EQ(ole.Visible, 0);
    EXPECT_EQ(ole.Resizable, 1);
}

TEST(Controls, HooksReplaceTheStoredForm)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x, CardFile("<document><control class=\"tcheckbox\" data=\"d\">c</control></document>"));
    x.OnSaveControl = [](TRichViewXML &, const TRVControlItemInfo &, QString &s) {
        s = QStringLiteral("mine");
    };
    const QByteArray saved = SaveBytes(x);
    EXPECT_TRUE(saved.contains("<control spacing=\"1\" data=\"mine\">c</control>"));
    // Without a class nothing tells what to make, unless a handler makes it.
    TRVDocument other;
    x.SetRichView(&other);
    LoadBytes(x, saved);
    EXPECT_EQ(other.RVData.ItemCount(), 0);
    x.OnLoadControl = [](TRichViewXML &, const QString &, const QString &data, TRVControlItemInfo &item) {
        item.ControlClassName = QStringLiteral("TMade");
        item.ControlData = data;
        return true;
    };
    LoadBytes(x, saved);
    ASSERT_EQ(other.RVData.ItemCount(), 1);
    EXPECT_EQ(static_cast<const TRVControlItemInfo &>(other.RVData.Item(0)).ControlClassName,
              QStringLiteral("TMade"));
}

TEST(Tables, MergedCellsNestedTablesAndOptions)
{
    AllKinds a;
    const int last = a.doc.RVData.ItemCount() - 1;
    const auto &t = a.Item<TRVTableItemInfo>(last - 1);
    EXPECT_TRUE(t.PageBreakBefore());
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ColCount(), 2);
    ASSERT_NE(t.Cells(0, 0), nullptr);
    EXPECT_EQ(t.Cells(0, 0)->ColSpan, 2);
    EXPECT_EQ(t.Cells(0, 1), nullptr);
    EXPECT_EQ(t.Cells(0, 0)->ItemCount(), 2);
    EXPECT_EQ(t.Cells(0, 0)->VAlign, rvcBottom);
    EXPECT_EQ(t.Rows[1].VAlign, rvcVDefault);
    EXPECT_TRUE(t.Rows[0].PageBreakBefore);
    EXPECT_TRUE(t.Options.testFlag(rvtoNoCellSelect));
    EXPECT_FALSE(t.Options.testFlag(rvtoEditing));
    EXPECT_EQ(t.TextColSeparator, QStringLiteral(";"));
    EXPECT_FALSE(t.VisibleBorders.Left);
    EXPECT_EQ(t.BackgroundImage.Data, Fixture("pic.png"));
    const auto &nested = dynamic_cast<const TRVTableItemInfo &>(t.Cells(1, 0)->Item(0));
    EXPECT_EQ(nested.Color, clCream);
    EXPECT_EQ(nested.Cells(0, 0)->Item(0).ItemText, QStringLiteral("deep"));
    EXPECT_EQ(t.Cells(1, 1)->ItemCount(), 0);
}

TEST(Tables, RowSpansAndOddTables)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(
        x, CardFile("<document><pagebreak /><table rows=\"0\" cols=\"2\" /><table cols=\"2\" />"
                    "<table rows=\"2\" cols=\"2\"><row Valign=\"Middle\"><cell rowspan=\"2\"><utext>a</utext>"
                    "</cell><cell backimg=\"00\" /></row><row><cell><utext>covered</utext></cell><cell />"
                    "</row></table></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    const auto &t = dynamic_cast<const TRVTableItemInfo &>(doc.RVData.Item(0));
    EXPECT_TRUE(t.PageBreakBefore());
    EXPECT_EQ(t.Rows[0].VAlign, rvcMiddle);
    EXPECT_EQ(t.Cells(0, 0)->RowSpan, 2);
    EXPECT_EQ(t.Cells(1, 0), nullptr);
    EXPECT_TRUE(t.Cells(0, 1)->BackgroundImage.IsEmpty());
    const QByteArray saved = SaveBytes(x);
    EXPECT_TRUE(saved.contains("<row valign=\"top\">\r\n<cell />\r\n<cell />\r\n</row>"));
}

struct HostileCase
{
    const char *name;
    QByteArray body;
};

class HostileBodies : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileBodies, FailCleanly)
{
    AllKinds a;
    const TRVDocument before = a.doc;
    auto tree = Parse(CardFile(GetParam().body));
    EXPECT_THROW(a.x.LoadFromXML(Root(*tree)), ERichViewXMLError);
    EXPECT_EQ(a.doc, before);
}

QByteArray Nested(const QByteArray &open, const QByteArray &close, int depth)
{
    QByteArray s = "<document>";
    for (int i = 0; i < depth; ++i)
        s += open;
    s += "<utext>bottom</utext>";
    for (int i = 0; i < depth; ++i)
        s += close;
    return s + "</document>";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileBodies,
    ::testing::Values(
        HostileCase{"HugeTable", "<document><table rows=\"100000000\" cols=\"100000000\" /></document>"},
        HostileCase{"WideTable", "<document><table rows=\"1\" cols=\"2000000\" /></document>"},
        HostileCase{"NegativeTable", "<document><table rows=\"-3\" cols=\"2\" /></document>"},
        HostileCase{"RowBeyondTable",
                    "<document><table rows=\"1\" cols=\"1\"><row /><row /></table></document>"},
        HostileCase{"CellBeyondTable",
                    "<document><table rows=\"1\" cols=\"1\"><row><cell /><cell /></row></table></document>"},
        HostileCase{
            "SpanBeyondTable",
            "<document><table rows=\"1\" cols=\"1\"><row><cell colspan=\"9\" /></row></table></document>"},
        HostileCase{"DeepTables",
                    Nested("<table rows=\"1\" cols=\"1\"><row><cell>", "</cell></row></table>", 40)},
        HostileCase{"DeepNotes", Nested("<footnote><document>", "</document></footnote>", 40)},
        HostileCase{"OddHexPicture", "<document><image class=\"TPNGObject\" img=\"89504\" /></document>"},
        HostileCase{"BadHexPicture", "<document><image class=\"TJPEGImage\" img=\"FFD8ZZ\" /></document>"},
        HostileCase{"BadBulletPicture", "<bullets><img>0102</img></bullets><document />"},
        HostileCase{"BadStrictInteger",
                    "<document><image class=\"X\" img=\"00\" interval=\"soon\" /></document>"},
        HostileCase{"BadBreakColour", "<document><break color=\"greenish\" /></document>"},
        HostileCase{"ListStyleBeyondMap", "<document><marker styleno=\"5\" /></document>"},
        HostileCase{"LabelStyleBeyondMap", "<document><label textstyleno=\"5\" /></document>"}),
    [](const ::testing::TestParamInfo<HostileCase> &p) { return std::string(p.param.name); });

TEST(Labels, NotesMarkersAndSequences)
{
    AllKinds a;
    const TCustomRVData &d = a.doc.RVData;
    const auto &m1 = a.Item<TRVMarkerItemInfo>(13);
    EXPECT_EQ(m1.Level, 1);
    EXPECT_EQ(m1.StartFrom, 3);
    EXPECT_TRUE(m1.Reset);
    // A restarting marker written without "start" starts at 0, as written.
    const auto &m2 = a.Item<TRVMarkerItemInfo>(15);
    EXPECT_TRUE(m2.Reset);
    EXPECT_EQ(m2.StartFrom, 0);
    EXPECT_EQ(a.Item<TRVMarkerItemInfo>(16).ListNo, -1);
    const auto &label = a.Item<TRVLabelItemInfo>(18);
    EXPECT_EQ(label.Alignment, taCenter);
    EXPECT_EQ(label.Text, QStringLiteral("Label text"));
    EXPECT_EQ(label.VShift, 1);
    const auto &seq = a.Item<TRVSeqItemInfo>(20);
    EXPECT_EQ(seq.NumberType, rvseqUpperRoman);
    EXPECT_TRUE(seq.Reset);
    EXPECT_EQ(seq.StartFrom, 0);
    const auto &fn = a.Item<TRVFootnoteItemInfo>(21);
    EXPECT_EQ(fn.ItemText, QStringLiteral("fn1"));
    ASSERT_EQ(fn.Document.ItemCount(), 4);
    EXPECT_EQ(fn.Document.Item(2).StyleNo(), rvsTable);
    EXPECT_EQ(static_cast<const TRVBulletItemInfo &>(fn.Document.Item(1)).ImageList->Images[0].Graphic.Data,
              Fixture("bullet2.bmp"));
    EXPECT_EQ(a.Item<TRVEndnoteItemInfo>(22).Document.ItemCount(), 0);
    EXPECT_EQ(d.Item(23).StyleNo(), rvsNoteReference);
    // Case matters in label keywords.
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x,
              CardFile("<document><label alignment=\"Center\" /><footnote>old name</footnote></document>"));
    EXPECT_EQ(static_cast<const TRVLabelItemInfo &>(doc.RVData.Item(0)).Alignment, taLeftJustify);
    EXPECT_EQ(doc.RVData.Item(1).ItemText, QStringLiteral("old name"));
}

TEST(ListLevels, PictureAndImageListMarkers)
{
    AllKinds a;
    const TRVListInfo &list = a.doc.Style().ListStyles[0];
    ASSERT_EQ(list.Levels.size(), 3u);
    EXPECT_EQ(list.Levels[0].Picture.Data, Fixture("pic.png"));
    ASSERT_TRUE(list.Levels[1].ImageList);
    EXPECT_EQ(list.Levels[1].ImageList->Count(), 2);
    EXPECT_FALSE(list.Levels[1].ImageList->Images[0].Masked);
    EXPECT_FALSE(list.Levels[2].ImageList);
}

} // namespace

namespace {

TEST(Breaks, WidthsStylesAndDefaults)
{
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(
        x,
        CardFile("<document><break width=\"258\" /><break breakstyle=\"Dotted\" /><break breakstyle=\"3d\" />"
                 "<default breakwidth=\"3\" breakcolor=\"clRed\" /></document>"));
    const auto line = [&](int i) { return static_cast<const TRVBreakItemInfo &>(doc.RVData.Item(i)); };
    EXPECT_EQ(line(0).LineWidth, 2);
    EXPECT_EQ(line(1).Style, rvbsLine);
    EXPECT_EQ(line(1).LineWidth, 3);
    EXPECT_EQ(line(1).Color, clRed);
    EXPECT_EQ(line(2).Style, rvbs3d);
    x.SetDefaultBreakWidth(3);
    x.SetDefaultBreakColor(clRed);
    x.SetSaveBackground(false);
    const QByteArray saved = SaveBytes(x);
    EXPECT_TRUE(saved.contains("<default valign=\"baseline\" breakcolor=\"clRed\" breakwidth=\"3\" />\r\n"
                               "<break width=\"2\" />\r\n<break />\r\n<break breakstyle=\"3d\" />"))
        << saved.constData();
}

TEST(Pictures, AttributeOrderAndTransparency)
{
    const QByteArray jpeg = Fixture("pic.jpg").toHex();
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    LoadBytes(x,
              CardFile("<document><image img=\"" + jpeg +
                       "\" transparent=\"1\" class=\"TJPEGImage\" />"
                       "<image resizable=\"0\" class=\"TBitmap\" transparent=\"1\" transparentmode=\"FIXED\" "
                       "img=\"" +
                       Fixture("pic.bmp").toHex() + "\" /></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 2);
    const auto &j = static_cast<const TRVGraphicItemInfo &>(doc.RVData.Item(0));
    EXPECT_EQ(j.Image.Data, Fixture("pic.jpg"));
    EXPECT_FALSE(j.Image.Transparent);
    const auto &b = static_cast<const TRVGraphicItemInfo &>(doc.RVData.Item(1));
    EXPECT_EQ(b.Resizable, 0);
    EXPECT_TRUE(b.Image.Transparent);
    EXPECT_EQ(b.Image.TransparentMode, tmFixed);
    const QByteArray saved = SaveBytes(x);
    EXPECT_FALSE(saved.contains("<image spacing=\"1\" transparent"));
    EXPECT_TRUE(
        saved.contains("resizable=\"0\" transparent=\"1\" transparentmode=\"fixed\" class=\"TBitmap\""));
}

// A long text may be left to the caller (the card editor decodes it straight into its document), but only at
// the top level, the one the editor writes from the items itself: a long text in a note or a table cell is
// read into its item as always, or it would be lost.
TEST(LongTexts, OnlyTopLevelTextsAreLeftToTheCaller)
{
    const QByteArray text(300000, 'x');
    TRVDocument doc;
    TRichViewXML x;
    SetUpAsMainWindow(x, doc);
    std::vector<const TCustomRVItemInfo *> offered;
    x.OnLongText = [&offered](TRichViewXML &, const TXMLTag &node, const TCustomRVItemInfo &item) {
        EXPECT_EQ(node.Value.size(), 300000);
        offered.push_back(&item);
        return true;
    };
    LoadBytes(x, CardFile("<document><utext>" + text + "</utext><footnote><document><utext>" + text +
                          "</utext></document></footnote><table rows=\"1\" cols=\"1\"><row><cell><utext>" +
                          text + "</utext></cell></row></table><utext>short</utext></document>"));
    ASSERT_EQ(doc.RVData.ItemCount(), 4);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], &doc.RVData.Item(0));
    EXPECT_TRUE(doc.RVData.Item(0).ItemText.isEmpty());
    const auto &note = dynamic_cast<const TRVNoteItemInfo &>(doc.RVData.Item(1));
    ASSERT_EQ(note.Document.ItemCount(), 1);
    EXPECT_EQ(note.Document.Item(0).ItemText.size(), 300000);
    const auto &table = dynamic_cast<const TRVTableItemInfo &>(doc.RVData.Item(2));
    ASSERT_EQ(table.Cells(0, 0)->ItemCount(), 1);
    EXPECT_EQ(table.Cells(0, 0)->Item(0).ItemText.size(), 300000);
    EXPECT_EQ(doc.RVData.Item(3).ItemText, QStringLiteral("short"));
}

} // namespace
