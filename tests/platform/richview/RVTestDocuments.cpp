#include "RVTestDocuments.h"

#include <QStringList>

#include <algorithm>

namespace rvtest {

std::unique_ptr<TCustomRVItemInfo> Text(const QString &spec)
{
    QString rest = spec;
    int para = -1;
    bool newLine = false;
    if (rest.startsWith("/P")) {
        const int end = rest.indexOf(' ');
        para = rest.mid(2, end - 2).toInt();
        rest = rest.mid(end + 1);
    } else if (rest.startsWith("/L")) {
        const int end = rest.indexOf(' ');
        newLine = true;
        para = end > 2 ? rest.mid(2, end - 2).toInt() : 0;
        rest = rest.mid(end + 1);
    }
    const int at = rest.lastIndexOf('@');
    auto item = std::make_unique<TRVTextItemInfo>(rest.mid(at + 1).toInt(), rest.left(at));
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
    sheet->TextStyles.Clear();
    sheet->ParaStyles.Clear();
    for (int i = 0; i < count; ++i) {
        sheet->TextStyles.Add().Size = 10 + i;
        sheet->ParaStyles.Add().SpaceAfter = i;
    }
    return sheet;
}

TRVGraphic PngGraphic(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return TRVGraphic::FromImage(image, "TPNGObject");
}

TRVDocument EveryKind()
{
    TRVDocument doc(true, Sheet(3));
    doc.Style().ListStyles.Add().Levels.resize(1);
    auto images = std::make_shared<TRVImageList>();
    images->Width = 4;
    images->Height = 3;
    images->Images.push_back({PngGraphic(), true});

    TRVItemList items = Items("/P0 Hello@0 world@1");
    items[1]->Tag.Text = "https://example.org";
    items[1]->Hint = "a hint";
    items[1]->Checkpoint = TRVCheckpoint{{7, ""}, "cp", false};
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Image = PngGraphic();
    picture->Alt = "red";
    picture->VAlign = rvvaMiddle;
    items.push_back(std::move(picture));
    auto hot = std::make_unique<TRVHotGraphicItemInfo>();
    hot->Image = PngGraphic(2, 2);
    hot->SetSameAsPrev(true);
    items.push_back(std::move(hot));
    auto bullet = std::make_unique<TRVBulletItemInfo>();
    bullet->ImageList = images;
    bullet->SetSameAsPrev(true);
    items.push_back(std::move(bullet));
    auto hotspot = std::make_unique<TRVHotspotItemInfo>();
    hotspot->ImageList = images;
    hotspot->SetSameAsPrev(true);
    items.push_back(std::move(hotspot));
    auto control = std::make_unique<TRVControlItemInfo>();
    control->ControlClassName = "TOleContainer";
    control->ControlData = "object OleContainer1\r\n  Left = 0\r\nend";
    control->SetSameAsPrev(true);
    items.push_back(std::move(control));
    auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
    marker->ParaNo = 1;
    items.push_back(std::move(marker));
    auto label = std::make_unique<TRVLabelItemInfo>();
    label->Text = "label";
    label->SetSameAsPrev(true);
    items.push_back(std::move(label));
    auto seq = std::make_unique<TRVSeqItemInfo>();
    seq->SeqName = "figure";
    seq->SetSameAsPrev(true);
    items.push_back(std::move(seq));
    auto tab = std::make_unique<TRVTabItemInfo>();
    tab->SetSameAsPrev(true);
    items.push_back(std::move(tab));
    auto noteref = std::make_unique<TRVNoteReferenceItemInfo>();
    noteref->SetSameAsPrev(true);
    items.push_back(std::move(noteref));

    auto table = std::make_unique<TRVTableItemInfo>(2, 3);
    table->MergeCells(0, 0, 2, 1);
    table->Cells(1, 0)->AddItem(Text("/P2 cell@2"));
    auto inner = std::make_unique<TRVTableItemInfo>(1, 1);
    inner->Cells(0, 0)->AddItem(Text("/P0 inner@0"));
    table->Cells(1, 1)->AddItem(std::move(inner));
    table->Cells(0, 2)->BackgroundImage = PngGraphic();
    items.push_back(std::move(table));

    auto footnote = std::make_unique<TRVFootnoteItemInfo>();
    footnote->ItemText = "note 1";
    footnote->Document.AddItem(std::make_unique<TRVTableItemInfo>(1, 2));
    auto notePicture = std::make_unique<TRVGraphicItemInfo>();
    notePicture->Image = PngGraphic(1, 1);
    footnote->Document.AddItem(std::move(notePicture));
    items.push_back(std::move(footnote));
    auto endnote = std::make_unique<TRVEndnoteItemInfo>();
    endnote->Document.AddItem(Text("/P0 end@0"));
    endnote->SetSameAsPrev(true);
    items.push_back(std::move(endnote));
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace rvtest
