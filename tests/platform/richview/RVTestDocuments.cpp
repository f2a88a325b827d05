/*
 * Builds test documents from a compact text notation and prints documents back in the same
 * notation, so a test can state both its input and its expected result as short strings. Items
 * splits a spec line into words and hands each, together with a preceding paragraph or line
 * marker, to Text, which makes one text item; Render walks a document's items and writes them in
 * that form, adding marks for page breaks and non-text items. Sheet and PngGraphic supply style
 * sheets and pictures, and EveryKind puts them together into one document holding every item kind.
 */
#include "RVTestDocuments.h"

#include "support/RVTestItems.h"

#include <QStringList>

#include <algorithm>

namespace rvtest {

using namespace rvtestitems;

// Example: "/P2 cell@2" sets para 2 and leaves "cell@2", which gives text "cell" in style 2
// starting a paragraph; "world@1" has no marker, so it continues the line in paragraph 0.
std::unique_ptr<TCustomRVItemInfo> Text(const QString &spec)
{
    QString rest = spec;
    int para = -1;
    bool newLine = false;
    if (rest.startsWith("/P")) {
        const int end = rest.indexOf(' ');
        // The paragraph number lies between "/P" and the first blank.
        para = rest.mid(2, end - 2).toInt();
        rest = rest.mid(end + 1);
    } else if (rest.startsWith("/L")) {
        const int end = rest.indexOf(' ');
        newLine = true;
        // A bare "/L" ends at index 2, so the line break stays in paragraph 0.
        para = end > 2 ? rest.mid(2, end - 2).toInt() : 0;
        rest = rest.mid(end + 1);
    }
    // Splitting at the last '@' lets the text itself contain '@'.
    const int at = rest.lastIndexOf('@');
    auto item = std::make_unique<TRVTextItemInfo>(rest.mid(at + 1).toInt(), rest.left(at));
    // An item continues the previous one only when it has neither marker; -1 still marks "no /P
    // seen" until the clamp below.
    item->SetSameAsPrev(para < 0 && !newLine);
    item->SetBR(newLine);
    item->ParaNo = std::max(para, 0);
    return item;
}

TRVItemList Items(const QString &specs)
{
    TRVItemList items;
    const QStringList words = specs.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        QString spec = words[i];
        // The blank between a marker and its text makes them separate words, so the next word is
        // joined back on and skipped: "/P0 Hello@0 world@1" is three words and two items.
        if (spec.startsWith("/P") || spec.startsWith("/L"))
            spec += ' ' + words[++i];
        items.push_back(Text(spec));
    }
    return items;
}

std::string Render(const TCustomRVData &data)
{
    QStringList out;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        QString s;
        if (item.PageBreakBefore())
            s += "^";
        // Same order as Text reads: an item that neither continues nor breaks a line starts a
        // paragraph, a line break gets /L, and a continuation gets no marker; "^" for a page break
        // comes first, as in "^/P0 two@1".
        if (!item.SameAsPrev() && !item.BR())
            s += QString("/P%1 ").arg(item.ParaNo);
        else if (item.BR())
            s += QString("/L%1 ").arg(item.ParaNo);
        if (item.IsText())
            s += QString("%1@%2").arg(item.ItemText).arg(item.StyleNo());
        else
            s += QString("<%1>").arg(item.StyleNo());
        out << s;
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

std::shared_ptr<TRVStyle> Sheet(int count)
{
    auto sheet = std::make_shared<TRVStyle>();
    // Clearing first makes indices run exactly 0 to count - 1.
    sheet->TextStyles.Clear();
    sheet->ParaStyles.Clear();
    for (int i = 0; i < count; ++i) {
        // Text style i has size 10 + i and paragraph style i has SpaceAfter i, so no two styles of
        // a kind are equal and a test can tell them apart by value.
        sheet->TextStyles.Add().Size = 10 + i;
        sheet->ParaStyles.Add().SpaceAfter = i;
    }
    return sheet;
}

TRVGraphic PngGraphic(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A red RGB32 image of the given size, wrapped under the graphic class name "TPNGObject".
    return TRVGraphic::FromImage(image, "TPNGObject");
}

TRVDocument EveryKind()
{
    // Three text and paragraph styles, so items below may use numbers 0 to 2.
    TRVDocument doc(true, Sheet(3));
    // One list with one level, for the marker on list 0 below.
    doc.Style().ListStyles.Add().Levels.resize(1);
    // The 4 by 3 image list is shared by the bullet and the hotspot.
    auto images = std::make_shared<TRVImageList>();
    images->Width = 4;
    images->Height = 3;
    images->Images.push_back({PngGraphic(), true});

    TRVItemList items = Items("/P0 Hello@0 world@1");
    items[1]->Tag.Text = "https://example.org";
    items[1]->Hint = "a hint";
    items[1]->Checkpoint = TRVCheckpoint{{7, ""}, "cp", false};
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    items.push_back(Picture(PngGraphic()));
    items.push_back(HotPicture(PngGraphic(2, 2)));
    items.push_back(FromImages<TRVBulletItemInfo>(images));
    items.push_back(FromImages<TRVHotspotItemInfo>(images));
    items.push_back(OleControl("object OleContainer1\r\n  Left = 0\r\nend"));
    auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
    marker->ParaNo = 1;
    items.push_back(std::move(marker));
    items.push_back(Label());
    items.push_back(Sequence());
    items.push_back(OnTheLine<TRVTabItemInfo>());
    items.push_back(OnTheLine<TRVNoteReferenceItemInfo>());

    auto table = std::make_unique<TRVTableItemInfo>(2, 3);
    // Cells (1,0), (1,1) and (0,2) receive content below: text, a nested table and a background
    // picture.
    table->MergeCells(0, 0, 2, 1);
    table->Cells(1, 0)->AddItem(Text("/P2 cell@2"));
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1);
    inner->Cells(0, 0)->AddItem(Text("/P0 inner@0"));
    table->Cells(1, 1)->AddItem(std::move(inner));
    table->Cells(0, 2)->BackgroundImage = PngGraphic();
    items.push_back(std::move(table));

    auto footnote = std::make_unique<TRVFootnoteItemInfo>();
    footnote->ItemText = "note 1";
    // The footnote's own document holds a table and a picture, so nested documents carry non-text
    // items too.
    footnote->Document.AddItem(std::make_unique<TRVTableItemInfo>(1, 2));
    auto notePicture = std::make_unique<TRVGraphicItemInfo>();
    notePicture->Image = PngGraphic(1, 1);
    footnote->Document.AddItem(std::move(notePicture));
    items.push_back(std::move(footnote));
    auto endnote = std::make_unique<TRVEndnoteItemInfo>();
    endnote->Document.AddItem(Text("/P0 end@0"));
    // The endnote continues the line instead of starting a paragraph.
    endnote->SetSameAsPrev(true);
    items.push_back(std::move(endnote));
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace rvtest
