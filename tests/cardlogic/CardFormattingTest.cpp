// Clear Formatting on a card body: what is left of its formatting, and whether it changed.

#include "cardlogic/CardFormatting.h"

#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"
#include "support/RVTestItems.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using rvtestitems::TextItem;

namespace {

void CheckStyleIndices(const TCustomRVData &data, const TRVStyle &sheet, int &checked)
{
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        EXPECT_TRUE(sheet.ParaStyles.IsValidIndex(item.ParaNo)) << "item " << i;
        if (item.AssociatedTextStyleNo() >= 0 || item.IsText()) {
            EXPECT_TRUE(sheet.TextStyles.IsValidIndex(item.AssociatedTextStyleNo())) << "item " << i;
        }
        EXPECT_NE(item.StyleNo(), rvsListMarker);
        ++checked;
        item.ForEachSubDocument([&](const TCustomRVData &sub) { CheckStyleIndices(sub, sheet, checked); });
    }
}

} // namespace

// A body with Unicode and byte-string text, a table, a list, a link and a picture loses its formatting,
// keeps its text and link targets, and is stored as a card every XML reader takes.
TEST(ClearFormatting, CardBodyFixture)
{
    const TRVStyle custom = LayoutCustomStyles();
    auto sheet = std::make_shared<TRVStyle>();
    TFontInfo big;
    big.Size = 20;
    big.StyleName = "Big";
    sheet->TextStyles.Add(big); // 1: Unicode
    TFontInfo ansi;
    ansi.Unicode = false;
    ansi.Charset = 204;
    ansi.StyleName = "Cyrillic";
    sheet->TextStyles.Add(ansi); // 2: byte string
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    sheet->ParaStyles.Add(centred); // 1
    TRVListInfo list;
    list.Levels.push_back(TRVListLevel());
    sheet->ListStyles.Add(list);

    TRVDocument doc(true, sheet);
    doc.Properties.Options |= rvoTagsArePChars;
    TRVItemList items;
    items.push_back(TextItem(1, QStringLiteral("Größe ✓"), true, 1));
    items.push_back(TextItem(2, QStringLiteral("Привет"), false, 1));
    auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
    marker->ParaNo = 1;
    items.push_back(std::move(marker));
    items.push_back(TextItem(1, QStringLiteral("listed"), false, 1));
    auto link = TextItem(1, QStringLiteral("example.com"), true);
    link->Tag.Text = QStringLiteral("http://example.com");
    items.push_back(std::move(link));
    auto table = std::make_unique<TRVTableItemInfo>(1, 2);
    {
        TRVItemList cell;
        cell.push_back(TextItem(1, QStringLiteral("cell"), true, 1));
        auto cellLink = TextItem(2, QStringLiteral("in cell"), false, 1);
        cellLink->Tag.Text = QStringLiteral("card:Other");
        cell.push_back(std::move(cellLink));
        table->Cells(0, 0)->ReplaceItems(std::move(cell), *sheet);
        TRVItemList cell2;
        cell2.push_back(TextItem(0, QString(), true));
        table->Cells(0, 1)->ReplaceItems(std::move(cell2), *sheet);
    }
    items.push_back(std::move(table));
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Image = TRVGraphic::FromImage(QImage(2, 2, QImage::Format_RGB32));
    picture->ParaNo = 1;
    items.push_back(std::move(picture));
    doc.ReplaceItems(std::move(items));

    ClearCardFormatting(doc, custom);
    doc.DeleteUnusedStyles();

    int checked = 0;
    CheckStyleIndices(doc.RVData, doc.Style(), checked);
    EXPECT_GE(checked, 8);
    EXPECT_EQ(doc.Style().ListStyles.Count(), 0);
    EXPECT_EQ(doc.Style().TextStyles[0].StyleName, "Default text");
    // The byte-string text went to a byte-string copy of the default, not past the sheet's end.
    bool sawCyrillic = false, sawLink = false;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = doc.RVData.Item(i);
        if (item.ItemText == QStringLiteral("Привет")) {
            sawCyrillic = true;
            const TFontInfo &f = doc.Style().TextStyles[item.StyleNo()];
            EXPECT_FALSE(f.Unicode);
            EXPECT_EQ(f.Charset, 204);
            EXPECT_EQ(f.FontName, "Verdana");
        }
        if (item.ItemText == QStringLiteral("example.com")) {
            sawLink = true;
            const TFontInfo &f = doc.Style().TextStyles[item.StyleNo()];
            EXPECT_TRUE(f.Jump);
            EXPECT_EQ(f.Color, clBlue);
            EXPECT_EQ(f.FontName, "Arial");
            EXPECT_EQ(item.Tag.Text, "http://example.com");
        }
        if (item.ItemText == QStringLiteral("listed")) {
            EXPECT_TRUE(doc.RVData.IsParaStart(i)); // its marker is gone, it starts the paragraph
        }
    }
    EXPECT_TRUE(sawCyrillic);
    EXPECT_TRUE(sawLink);

    // Stored into a card of a file: the file is well-formed XML and reads back to the same body.
    tCardFile file;
    TCard *card = file.Cards->AddNewCard(QStringLiteral("Cleared"));
    QString error;
    ASSERT_TRUE(StoreCardBody(*card, doc, &error)) << error.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cleared.xml"));
    ASSERT_TRUE(file.SaveToFile(path, &error)) << error.toStdString();
    QByteArray output;
    EXPECT_EQ(qortest::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &output), 0)
        << output.toStdString();
    TRVDocument back;
    ASSERT_TRUE(LoadCardBody(*card, custom, back, &error)) << error.toStdString();
    checked = 0;
    CheckStyleIndices(back.RVData, back.Style(), checked);
    ASSERT_EQ(back.RVData.ItemCount(), doc.RVData.ItemCount());
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        EXPECT_EQ(back.RVData.Item(i).ItemText, doc.RVData.Item(i).ItemText) << i;
        EXPECT_EQ(back.RVData.Item(i).StyleNo(), doc.RVData.Item(i).StyleNo()) << i;
        EXPECT_EQ(back.RVData.Item(i).Tag, doc.RVData.Item(i).Tag) << i;
    }
}

// Whether clearing changed a body is told without a copy of the body: for each body it agrees with comparing
// against a whole copy, the body ends as clearing and dropping unused styles leaves it, and a second clearing
// of that body finds nothing to change (links already in their link style, byte-string text in its copy of
// the default, cells included).
TEST(ClearFormatting, ToldChangedExactlyWhenTheBodyChanged)
{
    const TRVStyle custom = LayoutCustomStyles();
    struct tCase
    {
        const char *Name;
        bool Changes;
        std::function<void(TRVStyle &, TRVItemList &)> Build;
    };
    const auto cell = [](TRVStyle &sheet, int style, int para) {
        auto table = std::make_unique<TRVTableItemInfo>(1, 1);
        TRVItemList items;
        items.push_back(TextItem(style, QStringLiteral("cell"), true, para));
        table->Cells(0, 0)->ReplaceItems(std::move(items), sheet);
        return table;
    };
    const tCase cases[] = {
        {"already clear", false,
         [](TRVStyle &, TRVItemList &items) { items.push_back(TextItem(0, "plain", true)); }},
        {"second paragraph style", true,
         [](TRVStyle &sheet, TRVItemList &items) {
             sheet.ParaStyles.Add(TParaInfo());
             sheet.ParaStyles[1].Alignment = rvaCenter;
             items.push_back(TextItem(0, "centred", true, 1));
         }},
        {"unused style only", true,
         [](TRVStyle &sheet, TRVItemList &items) {
             sheet.TextStyles.Add(TFontInfo());
             sheet.TextStyles[1].Size = 20;
             items.push_back(TextItem(0, "plain", true));
         }},
        {"list marker", true,
         [](TRVStyle &sheet, TRVItemList &items) {
             TRVListInfo list;
             list.Levels.push_back(TRVListLevel());
             sheet.ListStyles.Add(list);
             items.push_back(std::make_unique<TRVMarkerItemInfo>(0, 0));
             items.push_back(TextItem(0, "listed", false));
         }},
        {"link", true,
         [](TRVStyle &, TRVItemList &items) {
             auto link = TextItem(0, "example.com", true);
             link->Tag.Text = QStringLiteral("http://example.com");
             items.push_back(std::move(link));
         }},
        {"byte-string text", true,
         [](TRVStyle &sheet, TRVItemList &items) {
             TFontInfo ansi;
             ansi.Unicode = false;
             ansi.Charset = 204;
             sheet.TextStyles.Add(ansi);
             items.push_back(TextItem(0, "plain", true));
             items.push_back(TextItem(1, "Привет", false));
         }},
        {"cell in its own style", true,
         [&cell](TRVStyle &sheet, TRVItemList &items) {
             sheet.TextStyles.Add(TFontInfo());
             sheet.TextStyles[1].Size = 20;
             items.push_back(cell(sheet, 1, 0));
         }},
        {"cell already clear", false,
         [&cell](TRVStyle &sheet, TRVItemList &items) { items.push_back(cell(sheet, 0, 0)); }},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto sheet = NewCardStyle(custom);
        TRVItemList items;
        c.Build(*sheet, items);
        TRVDocument doc(true, sheet);
        doc.Properties.Options |= rvoTagsArePChars;
        doc.ReplaceItems(std::move(items));

        TRVDocument expected = doc;
        ClearCardFormatting(expected, custom);
        expected.DeleteUnusedStyles();
        ASSERT_EQ(!(expected == doc), c.Changes);

        EXPECT_EQ(ClearCardFormattingChanges(doc, custom), c.Changes);
        EXPECT_TRUE(doc == expected);
        EXPECT_FALSE(ClearCardFormattingChanges(doc, custom));
        EXPECT_TRUE(doc == expected);
    }
}
