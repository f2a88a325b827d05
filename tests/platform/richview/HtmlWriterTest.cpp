#include "RVTestDocuments.h"
#include "RtfTestSupport.h"
#include "platform/richview/RVHTMLWriter.h"
#include "platform/richview/RVTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rvtest;

namespace {

TRVDocument Page()
{
    TRVDocument doc;
    TFontInfo jump;
    jump.Jump = true;
    jump.Style = fsBold | fsUnderline;
    jump.Color = clBlue;
    doc.Style().TextStyles.Add(jump);
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    centred.Border.Style = rvbDouble;
    doc.Style().ParaStyles.Add(centred);
    TRVItemList items;
    items.push_back(U(0, "Tom & Jerry <friends> \"quoted\"", 1, true));
    items.push_back(U(1, "a link", 0, true));
    items.back()->Tag.Text = "https://example.org/?a=1&b=2";
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Image = PngGraphic(6, 5);
    picture->Alt = "red box";
    picture->SetSameAsPrev(true);
    items.push_back(std::move(picture));
    auto bitmap = std::make_unique<TRVGraphicItemInfo>();
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    bitmap->Image = TRVGraphic::FromImage(image, "TBitmap");
    bitmap->SetSameAsPrev(true);
    items.push_back(std::move(bitmap));
    auto metafile = std::make_unique<TRVGraphicItemInfo>();
    metafile->Image = TRVGraphic{"TMetafile", QByteArray(64, '\1')};
    metafile->Alt = "a drawing";
    metafile->SetSameAsPrev(true);
    items.push_back(std::move(metafile));
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    auto table = std::make_unique<TRVTableItemInfo>(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->Cells(r, c)->AddItem(U(0, QString("c%1%2").arg(r).arg(c), 0, true));
    table->MergeCells(0, 0, 1, 2);
    items.push_back(std::move(table));
    items.push_back(U(0, "next page", 0, true));
    items.back()->SetPageBreakBefore(true);
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace

// A complete page that an independent HTML parser accepts, with escaped text, styles as classes,
// links to the items' tag texts and pictures in separate files named with the prefix.
TEST(HtmlWriter, WritesACompletePageWithPictureFiles)
{
    const TRVDocument doc = Page();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A picture of an earlier export is never overwritten.
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath("img_1.png"), "older picture"));
    const QString path = dir.filePath("export.html");
    RVSaveHTML(doc, path, TRVHTMLOptions{"qorCardfile <cards>", "img_", {}});

    const QString html = QString::fromUtf8(qortest::ReadFileBytes(path));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<title>qorCardfile &lt;cards&gt;</title>"));
    EXPECT_TRUE(html.contains("Tom &amp; Jerry &lt;friends&gt; &quot;quoted&quot;"));
    EXPECT_TRUE(html.contains("<p class=\"rvps1\">"));
    EXPECT_TRUE(html.contains(".rvts1 { font-family: 'Arial'; font-size: 10pt; font-weight: bold;"));
    EXPECT_TRUE(html.contains(
        "<a href=\"https://example.org/?a=1&amp;b=2\"><span class=\"rvts1\">a link</span></a>"));
    EXPECT_TRUE(html.contains("<img src=\"img_2.png\" alt=\"red box\" width=\"6\" height=\"5\">"));
    EXPECT_TRUE(html.contains("<img src=\"img_3.png\""));
    EXPECT_TRUE(html.contains("<span>a drawing</span>"));
    EXPECT_TRUE(html.contains("<hr"));
    EXPECT_TRUE(html.contains("rowspan=\"2\""));
    EXPECT_TRUE(html.contains("page-break-before: always"));
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath("img_1.png")), "older picture");
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath("img_2.png")), PngGraphic(6, 5).Data);
    EXPECT_FALSE(QImage(dir.filePath("img_3.png")).isNull());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    QByteArray output;
    EXPECT_EQ(qortest::RunProgram("xmllint", {"--html", "--noout", path}, &output), 0)
        << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
}

TEST(HtmlWriter, PrefixNeverLeavesThePageFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("page"));
    RVSaveHTML(Page(), dir.filePath("page/p.html"), TRVHTMLOptions{"t", "../img_", {}});
    EXPECT_TRUE(QFile::exists(dir.filePath("page/..img_1.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("img_1.png")));
}

TEST(HtmlWriter, UnwritableFolderIsAnError)
{
    EXPECT_THROW(RVSaveHTML(Page(), "/nonexistent-folder/x.html", TRVHTMLOptions{}), ERichViewError);
}
