/*
 * Builds the fixtures for the rich-edit tests and the text dump used to compare them. Text makes
 * one text run whose last argument chooses between starting a paragraph, continuing the line, or
 * breaking the line. FeatureSheet appends text, paragraph and list styles in a fixed order, and
 * EveryKind refers to them by number, so the two must change together. Png makes solid-colour
 * pictures for EveryKind's pictures and image list. Dump walks any item tree, descending into
 * table cells and other sub-documents, and prints one indented line per item.
 */
#include "EditTestDocuments.h"

#include "support/RVTestItems.h"

#include <QImage>
#include <QStringList>

namespace edittest {

using namespace rvtestitems;

// The para argument is read three ways: -1 sets SameAsPrev, -2 sets BR, and any value from 0 up is
// used as the paragraph style. For any negative value ParaNo becomes 0, so Text("x", 3, -2) is a
// break in a paragraph of style 0. A value below -2 sets neither flag.
std::unique_ptr<TCustomRVItemInfo> Text(const QString &text, int styleNo, int para)
{
    auto item = std::make_unique<TRVTextItemInfo>(styleNo, text);
    item->SetSameAsPrev(para == -1);
    item->SetBR(para == -2);
    // Negative codes are not valid style numbers, so they fall back to style 0 here.
    item->ParaNo = para >= 0 ? para : 0;
    return item;
}

// Each line has the style number, "p" and the paragraph number, then "+ " for SameAsPrev, "BR "
// and "^ " for a page break, then the quoted text of text items. For example, Text("bold", 1)
// prints as "1 p0 + 'bold'". The pad is two spaces per indent level.
std::string Dump(const TCustomRVData &data, int indent)
{
    std::string out;
    const std::string pad(size_t(indent) * 2, ' ');
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        QString line = QString("%1 p%2 %3%4%5")
                           .arg(item.StyleNo())
                           .arg(item.ParaNo)
                           .arg(item.SameAsPrev() ? "+ " : "")
                           .arg(item.BR() ? "BR " : "")
                           .arg(item.PageBreakBefore() ? "^ " : "");
        if (item.IsText())
            line += QString("'%1'").arg(item.ItemText);
        if (!item.Tag.IsEmpty())
            line += QString(" tag=%1/%2").arg(item.Tag.Number).arg(item.Tag.Text);
        if (!item.Hint.isEmpty())
            line += " hint=" + item.Hint;
        if (item.Checkpoint)
            line += " cp=" + item.Checkpoint->Name;
        // Text items already print their own style first, so the associated text style is added
        // only for items that are not text.
        if (item.AssociatedTextStyleNo() >= 0 && !item.IsText())
            line += QString(" ts=%1").arg(item.AssociatedTextStyleNo());
        if (const auto *m = dynamic_cast<const TRVMarkerItemInfo *>(&item))
            line += QString(" list=%1/%2").arg(m->ListNo).arg(m->Level);
        out += pad + line.toStdString() + "\n";
        // Tables are walked cell by cell in row order. A null cell prints as "covered", and a real
        // cell prints its spans. A cell's items are indented two levels, four spaces past the
        // table line, so they sit under the "cell" line, which is indented two spaces.
        if (const auto *t = dynamic_cast<const TRVTableItemInfo *>(&item)) {
            for (int r = 0; r < t->RowCount(); ++r) {
                for (int c = 0; c < t->ColCount(); ++c) {
                    const TRVTableCellData *cell = t->Cells(r, c);
                    out += pad + QString("  cell %1,%2 %3\n")
                                     .arg(r)
                                     .arg(c)
                                     .arg(cell ? QString("span %1x%2").arg(cell->RowSpan).arg(cell->ColSpan)
                                               : QString("covered"))
                                     .toStdString();
                    if (cell)
                        out += Dump(*cell, indent + 2);
                }
            }
        } else {
            // Items that are not tables print any sub-documents one level deeper. Tables take the
            // branch above instead, so their cells appear only with their "cell r,c" headers.
            item.ForEachSubDocument([&](const TCustomRVData &doc) { out += Dump(doc, indent + 1); });
        }
    }
    return out;
}

// Each Add appends to its list, so a style's number is its position in the order below. EveryKind
// and the header's numbering depend on this order.
std::shared_ptr<TRVStyle> FeatureSheet()
{
    auto sheet = std::make_shared<TRVStyle>();
    TFontInfo &bold = sheet->TextStyles.Add();
    bold.Style = fsBold;
    bold.StyleName = "Bold";
    TFontInfo &link = sheet->TextStyles.Add();
    link.Jump = true;
    link.Style = fsUnderline;
    link.Color = clBlue;
    link.HoverColor = clRed;
    link.StyleName = "Link";
    TFontInfo &italic = sheet->TextStyles.Add();
    italic.Style = fsItalic;
    italic.Color = clMaroon;
    italic.BackColor = clYellow;
    italic.Size = 14;
    TFontInfo &sub = sheet->TextStyles.Add();
    sub.SubSuperScriptType = rvsssSubscript;
    sub.FontName = "Courier New";
    sub.CharSpacing = 2;
    TFontInfo &deco = sheet->TextStyles.Add();
    // The flags are combined as integers and then converted back to the flag-set types.
    deco.Style = TFontStyles(fsUnderline | fsStrikeOut);
    deco.StyleEx = TRVFontStylesEx(rvfsAllCaps | rvfsOverline);
    deco.UnderlineType = rvutDotted;
    deco.Unicode = false;

    TParaInfo &centred = sheet->ParaStyles.Add();
    centred.Alignment = rvaCenter;
    centred.SpaceBefore = 6;
    centred.SpaceAfter = 7;
    centred.Background.Color = clSilver;
    TParaInfo &indented = sheet->ParaStyles.Add();
    indented.LeftIndent = 24;
    // The first-line indent is negative against a left indent of 24.
    indented.FirstIndent = -12;
    indented.RightIndent = 10;
    TParaInfo &spaced = sheet->ParaStyles.Add();
    spaced.LineSpacing = 200;
    spaced.Alignment = rvaJustify;
    spaced.Tabs.push_back({40, rvtaLeft, ""});

    TRVListInfo &bullets = sheet->ListStyles.Add();
    bullets.Levels.resize(1);
    // The bullet list has one level, and its marker text is a single bullet character.
    bullets.Levels[0].FormatStringW = QString(QChar(0x2022));
    TRVListInfo &numbers = sheet->ListStyles.Add();
    // The numbered list has two levels. The second level's format string uses placeholders 0 and
    // 1, and the first level's uses only 0.
    numbers.Levels.resize(2);
    numbers.Levels[0].ListType = rvlstDecimal;
    numbers.Levels[0].FormatString = "%0:s.";
    numbers.Levels[0].LeftIndent = 20;
    numbers.Levels[0].MarkerIndent = 5;
    numbers.Levels[1].ListType = rvlstLowerAlpha;
    numbers.Levels[1].FormatString = "%0:s.%1:s)";
    return sheet;
}

// The image is filled with one colour at the given size and handed over together with the graphic
// class name that the rich-view code stores with it.
TRVGraphic Png(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return TRVGraphic::FromImage(image, "TPNGObject");
}

TRVDocument EveryKind()
{
    TRVDocument doc(true, FeatureSheet());
    // The tags below are set through Tag.Text, so this option is added to the document's options.
    doc.Properties.Options |= rvoTagsArePChars;
    // The list's size of 8 matches the two 8×8 pictures that the bullet and the hotspot draw from.
    auto images = std::make_shared<TRVImageList>();
    images->Width = 8;
    images->Height = 8;
    images->Images.push_back({Png(8, 8, Qt::green), true});
    images->Images.push_back({Png(8, 8, Qt::blue), false});

    TRVItemList items;
    // Only the first run starts paragraph 0. The following runs use the default -1 and stay on its
    // line.
    items.push_back(Text("Hello ", 0, 0));
    items.push_back(Text("bold", 1));
    auto link = Text(" example.org", 2);
    link->Tag.Text = "https://example.org";
    link->Hint = "a hint";
    items.push_back(std::move(link));
    auto marked = Text(" marked", 0);
    marked->Checkpoint = TRVCheckpoint{{7, ""}, "cp", false};
    items.push_back(std::move(marked));
    items.push_back(Text("second line", 3, -2));
    // An empty run between two breaks makes an empty line inside the paragraph.
    items.push_back(Text("", 4, -2));
    items.push_back(Text("after an empty line", 5, -2));
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->Color = clRed;
    line->LineWidth = 2;
    items.push_back(std::move(line));

    auto picture = Picture(Png(16, 12));
    picture->ParaNo = 1;
    items.push_back(std::move(picture));
    auto hot = HotPicture(Png(6, 6, Qt::blue));
    hot->Tag.Text = "card:Phone list";
    items.push_back(std::move(hot));
    items.push_back(FromImages<TRVBulletItemInfo>(images));
    auto hotspot = FromImages<TRVHotspotItemInfo>(images);
    // The hotspot uses the first image normally and image 1 as its hot image.
    hotspot->HotImageIndex = 1;
    hotspot->Tag.Text = "mailto:a@b.c";
    items.push_back(std::move(hotspot));
    items.push_back(OleControl("object OleContainer1\r\nend"));
    items.push_back(Text(" text after objects", 0));

    // These are three list paragraphs of paragraph style 2. Each marker starts the line, and its
    // text run continues it.
    auto marker = std::make_unique<TRVMarkerItemInfo>(1, 0);
    marker->ParaNo = 2;
    items.push_back(std::move(marker));
    items.push_back(Text("first point", 0));
    auto marker2 = std::make_unique<TRVMarkerItemInfo>(1, 1);
    marker2->ParaNo = 2;
    items.push_back(std::move(marker2));
    items.push_back(Text("sub point", 1));
    auto marker3 = std::make_unique<TRVMarkerItemInfo>(0, 0);
    marker3->ParaNo = 2;
    items.push_back(std::move(marker3));
    items.push_back(Text("bullet point", 0));

    items.push_back(Text("Labels: ", 0, 3));
    auto label = Label();
    label->TextStyleNo = 3;
    items.push_back(std::move(label));
    items.push_back(Sequence());
    auto tab = OnTheLine<TRVTabItemInfo>();
    tab->TextStyleNo = 1;
    items.push_back(std::move(tab));
    items.push_back(OnTheLine<TRVNoteReferenceItemInfo>());
    // The footnote holds a document of its own, with a paragraph and a 1×2 table, which Dump
    // prints one level deeper. SameAsPrev keeps the note on the labels' line.
    auto footnote = std::make_unique<TRVFootnoteItemInfo>();
    footnote->ItemText = "note 1";
    footnote->Document.AddItem(Text("The note's text", 0, 0));
    footnote->Document.AddItem(std::make_unique<TRVTableItemInfo>(1, 2));
    footnote->SetSameAsPrev(true);
    items.push_back(std::move(footnote));
    auto endnote = std::make_unique<TRVEndnoteItemInfo>();
    endnote->Document.AddItem(Text("end", 0, 0));
    endnote->SetSameAsPrev(true);
    items.push_back(std::move(endnote));

    // This is an empty paragraph, and the next run starts a paragraph of style 1 on a new page.
    items.push_back(Text("", 0, 0));
    auto paged = Text("On a new page", 0, 1);
    paged->SetPageBreakBefore(true);
    items.push_back(std::move(paged));

    // Items go to cells (0,0), (0,2), (1,0), (1,1) and (1,2), the two merge origins among them,
    // and Dump prints "covered" for the cells the merges take.
    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    table->BorderWidth = 1;
    table->CellBorderWidth = 1;
    table->Color = clCream;
    table->MergeCells(0, 0, 2, 1);
    table->MergeCells(1, 2, 1, 2);
    table->Cells(0, 0)->AddItem(Text("merged", 1, 1));
    table->Cells(0, 0)->Color = clAqua;
    table->Cells(0, 2)->AddItem(Text("", 0, 0));
    table->Cells(1, 0)->AddItem(Text("two", 0, 0));
    // The second run in this cell starts a new paragraph of style 2, so the cell holds two
    // paragraphs.
    table->Cells(1, 0)->AddItem(Text("paragraphs", 3, 2));
    table->Cells(1, 0)->VAlign = rvcMiddle;
    auto inner = std::make_unique<TRVTableItemInfo>(1, 2);
    inner->Cells(0, 0)->AddItem(Text("inner", 0, 0));
    table->Cells(1, 1)->AddItem(std::move(inner));
    table->Cells(1, 2)->AddItem(Text("tall", 0, 0));
    // (2,0) and (2,1) stay empty: cells without items.
    items.push_back(std::move(table));
    items.push_back(Text("Between tables", 0, 0));
    // The document ends with this one-cell table. The cell's only run gets a tag through Item(0)
    // after it is added.
    auto last = std::make_unique<TRVTableItemInfo>(1, 1);
    last->Cells(0, 0)->AddItem(Text("last", 2, 0));
    last->Cells(0, 0)->Item(0).Tag.Text = "card:Last";
    items.push_back(std::move(last));
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace edittest
