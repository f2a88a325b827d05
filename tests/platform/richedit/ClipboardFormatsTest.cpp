/*
 * Checks the rich text editor's clipboard. Copying a document with a link must offer HTML
 * containing the link, RTF that reads back with the target in the item's tag, and plain text.
 * Pasting HTML must produce link items, list markers and a table. PasteFormats lists what a
 * clipboard offers, and PasteAs pastes only the chosen form and refuses in a read-only editor. The
 * tests go through the shared system clipboard from QApplication, so each copy replaces what an
 * earlier test left there.
 */
#include "EditTestDocuments.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVRTFReader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// An editor over the feature sheet with one paragraph "see " + a link "site" to https://example.org/.
TRVDocument LinkDocument()
{
    TRVDocument doc(true, FeatureSheet());
    // Every document in this file, source or paste target, gets this option, so link targets are
    // compared through Tag.Text.
    doc.Properties.Options |= rvoTagsArePChars;
    TRVItemList items;
    items.push_back(Text("see ", 0, 0));
    auto link = Text("site", 2);
    link->Tag.Text = QStringLiteral("https://example.org/");
    items.push_back(std::move(link));
    doc.ReplaceItems(std::move(items));
    return doc;
}

TRVDocument Pasted(const QString &html)
{
    TRichViewEdit edit;
    TRVDocument empty(true, FeatureSheet());
    empty.Properties.Options |= rvoTagsArePChars;
    edit.LoadDocument(empty);
    // setMimeData hands ownership of the object to the clipboard. The plain text "text" competes
    // with the HTML, so the link and table checks only pass if the HTML form is taken.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(QStringLiteral("text"));
    QApplication::clipboard()->setMimeData(mime);
    edit.paste();
    return edit.Document();
}

} // namespace

TEST(ClipboardFormats, CopyOffersTheProgramsOwnHtmlWithLinksAndRtf)
{
    TRichViewEdit edit;
    edit.LoadDocument(LinkDocument());
    // Selecting everything first makes the copy hold the whole document.
    edit.selectAll();
    edit.copy();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->html().contains(QStringLiteral("<a href=\"https://example.org/\"")))
        << mime->html().toStdString();
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));
    // The RTF reads back with the link's target.
    TRVDocument fromRtf(true, std::make_shared<TRVStyle>());
    RVLoadRTF(fromRtf, mime->data(QStringLiteral("text/rtf")));
    bool link = false;
    for (int i = 0; i < fromRtf.RVData.ItemCount(); ++i) {
        const TCustomRVItemInfo *item = (&fromRtf.RVData.Item(i));
        link = link || (item->IsText() && item->Tag.Text == QStringLiteral("https://example.org/"));
    }
    EXPECT_TRUE(link);
    // The plain form joins "see " and "site" without markup.
    EXPECT_EQ(mime->text(), QStringLiteral("see site"));
}

TEST(ClipboardFormats, HtmlPasteKeepsLinksListsAndTables)
{
    const TRVDocument doc = Pasted(QStringLiteral(
        "<p>go <a href=\"https://example.org/a\">there</a> or <a href=\"mailto:x@y.z\">mail</a></p>"
        "<ul><li>one</li><li>two</li></ul><ol><li>first</li></ol>"
        "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"));
    QStringList targets;
    int bullets = 0;
    int numbers = 0;
    const TRVTableItemInfo *table = nullptr;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        const TCustomRVItemInfo *item = (&doc.RVData.Item(i));
        // An item counts as a link when its text style has Jump set; it is recorded as
        // "text=target".
        if (item->IsText() && doc.Style().TextStyles[item->StyleNo()].Jump)
            targets += doc.RVData.GetItemText(i) + QLatin1Char('=') + item->Tag.Text;
        if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(item)) {
            // The list type of level 0 decides the count: decimal counts as numbered, anything
            // else as a bullet, giving 2 bullets and 1 number.
            const TRVListType type = doc.Style().ListStyles[marker->ListNo].Levels[0].ListType;
            (type == rvlstDecimal ? numbers : bullets)++;
        }
        if (item->StyleNo() == rvsTable)
            table = static_cast<const TRVTableItemInfo *>(item);
    }
    EXPECT_EQ(targets, (QStringList{QStringLiteral("there=https://example.org/a"),
                                    QStringLiteral("mail=mailto:x@y.z")}));
    EXPECT_EQ(bullets, 2);
    EXPECT_EQ(numbers, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->ColCount(), 2);
    // Cells takes zero-based row and column, so (1, 1) is the last cell, "d".
    EXPECT_EQ(table->Cells(1, 1)->GetItemText(0), QStringLiteral("d"));
    // The pasted structure must also be consistent with its style sheet.
    EXPECT_NO_THROW(doc.RVData.Validate(doc.Style()));
}

TEST(ClipboardFormats, PasteAsTakesOnlyTheChosenForm)
{
    TRichViewEdit source;
    source.LoadDocument(LinkDocument());
    source.selectAll();
    source.copy();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    TRichViewEdit target;
    TRVDocument empty(true, FeatureSheet());
    empty.Properties.Options |= rvoTagsArePChars;
    target.LoadDocument(empty);
    // The order of the offered formats is part of the check.
    EXPECT_EQ(target.PasteFormats(*mime),
              (std::vector<TRVPasteFormat>{rvpfNative, rvpfRTF, rvpfHTML, rvpfText}));
    // Pasting as text must drop the link style and join the two pieces into one item "see site".
    ASSERT_TRUE(target.PasteAs(*mime, rvpfText));
    const TRVDocument doc = target.Document();
    for (int i = 0; i < doc.RVData.ItemCount(); ++i)
        EXPECT_FALSE(doc.Style().TextStyles[(&doc.RVData.Item(i))->StyleNo()].Jump)
            << "plain text has no links";
    EXPECT_EQ(doc.RVData.GetItemText(0), QStringLiteral("see site"));
    // A read-only editor must refuse PasteAs.
    target.setReadOnly(true);
    EXPECT_FALSE(target.PasteAs(*mime, rvpfHTML));
}
