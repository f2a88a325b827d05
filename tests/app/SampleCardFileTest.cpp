/*
 * Builds and checks the sample card file: BuildSample adds five cards, each body a list of
 * rich-text items over the shared styles from NewDocument, and StoreBody writes each list as XML
 * into its card. The test builds and saves only when QOR_WRITE_SAMPLE is set. Every run then loads
 * the committed test data file and checks that it has five cards, that each card's XML loads into
 * a document, and that across all top-level items at least one table, one picture and one tag
 * starting with "card:" occur.
 */
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richview/RVTable.h"
#include "support/TestFiles.h"

#include <QImage>
#include <QPainter>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// The sample card file the editor is tried on by hand and in the screenshots: several cards with
// formatted text, a table, a picture and links. Run with QOR_WRITE_SAMPLE=<path> to write it anew;
// without, the committed file is checked to still read as such a file.

namespace {

// Makes one text item. With newPara false it continues the previous paragraph through
// SetSameAsPrev; para picks the paragraph style, so 1 centres it.
std::unique_ptr<TRVTextItemInfo> Text(int style, const QString &text, bool newPara = true, int para = 0)
{
    auto item = std::make_unique<TRVTextItemInfo>(style, text);
    item->SetSameAsPrev(!newPara);
    item->ParaNo = para;
    return item;
}

// A link always continues the current paragraph and keeps its target in the tag text, which the
// check at the end reads for the "card:" prefix.
std::unique_ptr<TRVTextItemInfo> Link(int style, const QString &text, const QString &target)
{
    auto item = Text(style, text, false);
    item->Tag.Text = target;
    return item;
}

// Text styles: 0 normal, 1 bold, 2 italic red, 3 link, 4 large heading; paragraph 1 centred.
TRVDocument NewDocument()
{
    TRVDocument doc;
    // The check at the end sets the same option on the document it loads into.
    doc.Properties.Options |= rvoTagsArePChars;
    TRVStyle &s = doc.Style();
    s.TextStyles[0].StyleName = QStringLiteral("Default");
    s.TextStyles[0].FontName = QStringLiteral("Verdana");
    // Each added style is a copy of style 0, so it keeps its font and changes only what is set
    // next. Add appends, so the order of the Add calls fixes indices 1 to 4.
    TFontInfo bold = s.TextStyles[0];
    bold.Style = TFontStyles(fsBold);
    s.TextStyles.Add(bold);
    TFontInfo italic = s.TextStyles[0];
    italic.Style = TFontStyles(fsItalic);
    italic.Color = rvcolor::FromHex(0x000000C0);
    s.TextStyles.Add(italic);
    TFontInfo link = s.TextStyles[0];
    link.Jump = true;
    link.Style = TFontStyles(fsUnderline);
    link.Color = rvcolor::FromHex(0x00FF0000);
    s.TextStyles.Add(link);
    // Copied from bold rather than from style 0, so the heading is bold as well as size 16.
    TFontInfo heading = bold;
    heading.Size = 16;
    s.TextStyles.Add(heading);
    TParaInfo centred = s.ParaStyles[0];
    centred.Alignment = rvaCenter;
    s.ParaStyles.Add(centred);
    return doc;
}

// The items are moved into the document, which replaces its content with them. The card's existing
// XML children are cleared first so that the saved body does not add to an older one.
void StoreBody(TCard *card, TRVDocument &doc, TRVItemList items)
{
    doc.ReplaceItems(std::move(items));
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.SetEncoding(QStringLiteral("UTF-8"));
    card->XMLtag()->Items.Clear();
    xml.SaveToXML(card->XMLtag());
    card->CleanUp();
}

// Each block starts from a fresh document, so every card has the same style table and no items
// carry over. Cards are added in the order Welcome, Phone list, Picture, Links, Locked note.
void BuildSample(tCardFile &file)
{
    {
        TRVDocument doc = NewDocument();
        TRVItemList items;
        // The heading starts the first paragraph with paragraph style 1. Each later Text call left
        // at the default newPara starts its own paragraph.
        items.push_back(Text(4, QStringLiteral("Welcome to the sample file"), true, 1));
        items.push_back(Text(0, QStringLiteral("Cards hold ")));
        items.push_back(Text(1, QStringLiteral("bold"), false));
        items.push_back(Text(0, QStringLiteral(", "), false));
        items.push_back(Text(2, QStringLiteral("italic red"), false));
        items.push_back(Text(0, QStringLiteral(" and plain text — café, naïve, Grüße."), false));
        items.push_back(Text(0, QStringLiteral("The numbers are on the ")));
        // The target names the title of the card added in the next block.
        items.push_back(Link(3, QStringLiteral("phone list"), QStringLiteral("card:Phone list")));
        items.push_back(Text(0, QStringLiteral("."), false));
        StoreBody(file.Cards->AddNewCard(QStringLiteral("Welcome")), doc, std::move(items));
    }
    {
        TRVDocument doc = NewDocument();
        auto table = std::make_unique<TRVTableItemInfo>(3, 2);
        table->BorderWidth = 1;
        table->CellBorderWidth = 1;
        const char *cells[3][2] = {
            {"Name", "Number"}, {"Anna", "phone:+1 555 0100"}, {"Ben", "phone:+1 555 0199"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c) {
                const QString text = QString::fromUtf8(cells[r][c]);
                // The header row is bold (1), the number column of data rows uses the link style
                // (3) and names are plain (0). For example, r=0 gives 1 in either column, r=1 c=1
                // gives 3, and r=2 c=0 gives 0.
                auto item = std::make_unique<TRVTextItemInfo>(r == 0 ? 1 : (c == 1 ? 3 : 0), text);
                // Number cells link to their own text, which already begins with "phone:".
                if (r > 0 && c == 1)
                    item->Tag.Text = text;
                table->Cells(r, c)->AddItem(std::move(item));
            }
        }
        TRVItemList items;
        items.push_back(Text(1, QStringLiteral("Phone list")));
        items.push_back(std::move(table));
        items.push_back(Text(0, QStringLiteral("Ctrl+click a number to dial it.")));
        StoreBody(file.Cards->AddNewCard(QStringLiteral("Phone list")), doc, std::move(items));
    }
    {
        TRVDocument doc = NewDocument();
        QImage image(96, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        // The gradient runs corner to corner across the whole 96 by 64 image.
        QLinearGradient gradient(0, 0, 96, 64);
        gradient.setColorAt(0, QColor(0x33, 0x66, 0x99));
        gradient.setColorAt(1, QColor(0xff, 0xcc, 0x33));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("qor"));
        // Painting is finished before the image is handed to TRVGraphic.
        painter.end();
        auto picture = std::make_unique<TRVGraphicItemInfo>();
        picture->Image = TRVGraphic::FromImage(image);
        TRVItemList items;
        items.push_back(Text(0, QStringLiteral("A picture sits in this card:")));
        items.push_back(std::move(picture));
        items.push_back(Text(2, QStringLiteral("Pictures keep their own bytes.")));
        StoreBody(file.Cards->AddNewCard(QStringLiteral("Picture")), doc, std::move(items));
    }
    {
        TRVDocument doc = NewDocument();
        TRVItemList items;
        items.push_back(Text(0, QStringLiteral("Web: ")));
        items.push_back(Link(3, QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")));
        items.push_back(Text(0, QStringLiteral("Mail: ")));
        items.push_back(
            Link(3, QStringLiteral("someone@example.org"), QStringLiteral("mailto:someone@example.org")));
        items.push_back(Text(0, QStringLiteral("Back to ")));
        // Links back to the first card, so both card links point at titles that exist in this
        // file.
        items.push_back(Link(3, QStringLiteral("Welcome"), QStringLiteral("card:Welcome")));
        StoreBody(file.Cards->AddNewCard(QStringLiteral("Links")), doc, std::move(items));
    }
    {
        TRVDocument doc = NewDocument();
        TRVItemList items;
        items.push_back(Text(0, QStringLiteral("This card is locked: it opens read-only.")));
        TCard *card = file.Cards->AddNewCard(QStringLiteral("Locked note"));
        StoreBody(card, doc, std::move(items));
        // The lock is set only after the body has been stored.
        card->SetLocked(true);
    }
}

TEST(SampleCardFile, HoldsCardsWithFormattedTextATableAPictureAndLinks)
{
    // Empty when the variable is unset, which skips building and saving.
    const QString writeTo =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("QOR_WRITE_SAMPLE"));
    tCardFile file;
    if (!writeTo.isEmpty()) {
        BuildSample(file);
        ASSERT_TRUE(file.SaveToFile(writeTo));
    }
    // Whether or not a file was written, the check reads the committed test data.
    const QByteArray bytes = qortest::ReadTestData(QStringLiteral("cards/sample.qorx"));
    ASSERT_FALSE(bytes.isEmpty());
    file.LoadFromBytes(bytes);
    ASSERT_EQ(file.Cards->Count(), 5);
    // Each flag only needs one matching item in any card, so it keeps true once set.
    bool table = false, picture = false, cardLink = false;
    for (int i = 0; i < file.Cards->Count(); ++i) {
        TCard *card = file.Cards->GetCard(i);
        TRVDocument doc;
        doc.Properties.Options |= rvoTagsArePChars;
        TRichViewXML xml;
        xml.SetRichView(&doc);
        // On a throw, the card title is added to the failure message.
        ASSERT_NO_THROW(xml.LoadFromXML(card->XMLtag())) << card->Title().toStdString();
        // Only top-level items are scanned: the table's cells are not entered, so their "phone:"
        // tags play no part, and the card links come from Welcome and Links.
        for (int j = 0; j < doc.RVData.ItemCount(); ++j) {
            table = table || doc.RVData.GetItemStyle(j) == rvsTable;
            picture = picture || doc.RVData.GetItemStyle(j) == rvsPicture;
            cardLink = cardLink || doc.RVData.Item(j).Tag.Text.startsWith(QLatin1String("card:"));
        }
    }
    EXPECT_TRUE(table);
    EXPECT_TRUE(picture);
    EXPECT_TRUE(cardLink);
}

} // namespace
