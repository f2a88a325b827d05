/*
 * Checks the HTML export of rich-view documents. Page builds one document holding escaped text in
 * a centred paragraph, a link, three pictures in different formats, a break item, a table with
 * merged cells and a paragraph that starts a new page. The tests save it with RVSaveHTML into
 * temporary folders and inspect the markup, the picture files beside the page, how the file prefix
 * is handled and the error on an unwritable path. Two more tests compare output bytes with a
 * reference: one for text encoding, and one for a page built both in memory and through the file.
 */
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

// Each style is appended after the one a new style sheet already holds, so the jump style becomes
// text style 1 and the centred style becomes paragraph style 1, which is why the page test looks
// for the classes rvts1 and rvps1.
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
    // The three pictures are marked as continuing the previous item's paragraph, so they share the
    // link's paragraph: a PNG with alt text, a bitmap made from a green QImage, and a metafile
    // that the page is expected to show only as its alt text.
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
    // The page test expects this merge starting at the first cell to come out as rowspan="2".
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
    // Because img_1.png already exists, numbering moves on: the PNG is saved as img_2.png with
    // width and height taken from the image, 6 by 5, and the bitmap is saved as img_3.png.
    EXPECT_TRUE(html.contains("<img src=\"img_2.png\" alt=\"red box\" width=\"6\" height=\"5\">"));
    EXPECT_TRUE(html.contains("<img src=\"img_3.png\""));
    EXPECT_TRUE(html.contains("<span>a drawing</span>"));
    EXPECT_TRUE(html.contains("<hr"));
    EXPECT_TRUE(html.contains("rowspan=\"2\""));
    EXPECT_TRUE(html.contains("page-break-before: always"));
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath("img_1.png")), "older picture");
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath("img_2.png")), PngGraphic(6, 5).Data);
    // The bitmap only has to be an image Qt can read, while the PNG above must keep its bytes
    // unchanged.
    EXPECT_FALSE(QImage(dir.filePath("img_3.png")).isNull());
    // Four files: the older img_1.png, img_2.png, img_3.png and export.html. The metafile adds
    // none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    QByteArray output;
    // With --noout, xmllint prints only diagnostics, so a zero exit code and empty output mean the
    // page parsed without complaint.
    EXPECT_EQ(qortest::RunProgram("xmllint", {"--html", "--noout", path}, &output), 0)
        << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
}

TEST(HtmlWriter, PrefixNeverLeavesThePageFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("page"));
    // The prefix tries to climb out of the page's folder. The test expects the separator to be
    // dropped, so the picture lands beside the page as ..img_1.png.
    RVSaveHTML(Page(), dir.filePath("page/p.html"), TRVHTMLOptions{"t", "../img_", {}});
    EXPECT_TRUE(QFile::exists(dir.filePath("page/..img_1.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("img_1.png")));
}

TEST(HtmlWriter, UnwritableFolderIsAnError)
{
    // The folder does not exist, so the page cannot be created and the call must throw
    // ERichViewError rather than return.
    EXPECT_THROW(RVSaveHTML(Page(), "/nonexistent-folder/x.html", TRVHTMLOptions{}), ERichViewError);
}

// Text is escaped and turned into UTF-8 exactly as escaping the UTF-16 text and converting it with Qt
// would: multi-byte characters, surrogate pairs, lone surrogates anywhere, control characters dropped.
TEST(HtmlWriter, TextIsEncodedAsQtEncodesTheEscapedText)
{
    const QString cases[] = {
        QStringLiteral("plain & <tagged> \"quoted\" 'single'"),
        QString::fromUtf16(u"tab\there, bell\u0007 and line\u000B dropped"),
        QString::fromUtf16(u"caf\u00E9 \u00FC\u00DF \u20AC 5 \u4E2D\u6587 \uFFFD\uFFFF"),
        QString::fromUtf16(u"pair \U0001F600 and \U00010348 together\U0001F600\U0001F600"),
        QString::fromUtf16(u"lone high ") + QChar(0xD83D) + QStringLiteral(" then ascii"),
        QStringLiteral("lone low ") + QChar(0xDE00) + QString::fromUtf16(u"\u00E9"),
        QStringLiteral("two highs ") + QChar(0xD83D) + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("<"),
        QStringLiteral("ends high") + QChar(0xD83D),
        QString(QChar(0xDE00)),
    };
    for (const QString &text : cases) {
        TRVDocument doc;
        TRVItemList items;
        items.push_back(U(0, text, 0, true));
        doc.AppendItems(std::move(items));
        const QByteArray page = RVGetHTML(doc.RVData, doc.Style(), TRVHTMLOptions{}, nullptr);
        QString escaped;
        // Builds the expected text by hand. The four entity characters are replaced, the
        // apostrophe is kept, and characters below 0x20 other than tab are dropped; toUtf8 then
        // decides how paired or lone surrogates become bytes.
        for (const QChar c : text) {
            if (c == u'&')
                escaped += QStringLiteral("&amp;");
            else if (c == u'<')
                escaped += QStringLiteral("&lt;");
            else if (c == u'>')
                escaped += QStringLiteral("&gt;");
            else if (c == u'"')
                escaped += QStringLiteral("&quot;");
            else if (c.unicode() >= 0x20 || c == u'\t')
                escaped += c;
        }
        // Each case is one item of text style 0 in a fresh document, so its text must appear
        // inside a single rvts0 span.
        const QByteArray expected = "<span class=\"rvts0\">" + escaped.toUtf8() + "</span>";
        EXPECT_TRUE(page.contains(expected)) << text.toStdString();
    }
}

// A page much larger than what the writer holds at a time reaches the file whole, byte for byte the
// page built in memory.
TEST(HtmlWriter, LargePageIsWrittenAsBuiltInMemory)
{
    TRVDocument doc;
    TRVItemList items;
    // After escaping, one repetition is 35 UTF-8 bytes, so a line is 1400 bytes, and 3000 items
    // give about 4.2 million bytes before markup, enough to pass the 4 MiB assertion below.
    const QString line = QString::fromUtf16(u"Zeile & \u00FCber <\u20AC> \U0001F600 ").repeated(40);
    for (int i = 0; i < 3000; ++i)
        items.push_back(U(0, line + QString::number(i), 0, i % 3 == 0));
    doc.AppendItems(std::move(items));
    const TRVHTMLOptions options{"big", "img_", {}};
    // RVSaveHTML receives the whole document, so the in-memory build is also passed
    // doc.Properties; the final comparison needs both builds to see the same input.
    const QByteArray page = RVGetHTML(doc.RVData, doc.Style(), options, nullptr, &doc.Properties);
    ASSERT_GT(page.size(), 4 * 1024 * 1024);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RVSaveHTML(doc, dir.filePath("big.html"), options);
    EXPECT_TRUE(qortest::ReadFileBytes(dir.filePath("big.html")) == page);
}
