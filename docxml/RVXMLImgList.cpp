/*
 * Builds, saves and loads the table of bullet pictures that bullet elements refer to by position.
 * On save, CollectBulletImageLists walks the items, and the tables and notes among them, adding
 * one list per distinct pair of source list and image index; fSources records each pair so that
 * IndexOf gives the writer a bullet's position. On load, each "img" or "imgsource" child becomes
 * one list, in element order, and Items resolves a bullet's number against that order. Empty
 * pictures keep their place in both directions, so positions stay aligned.
 */
#include "docxml/RVXMLImgList.h"

#include "docxml/RVXMLMisc.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

using namespace rvxmlmisc;

namespace {

// Messages are translated in the "RichViewXML" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("RichViewXML", text);
}

// One picture as an image list of its own, masked by its top-left pixel as bullets are drawn.
TRVImageListRef SinglePictureList(TRVGraphic graphic, const QImage &image)
{
    auto list = std::make_shared<TRVImageList>();
    list->Width = image.width();
    list->Height = image.height();
    list->Images.push_back({std::move(graphic), true});
    return list;
}

// The bitmap of an image-list picture: its own bytes when it is one, else re-encoded.
TRVGraphic BitmapOf(const TRVImageListImage &entry)
{
    // A bitmap with no bytes is re-encoded as well.
    if (entry.Graphic.IsBitmap() && !entry.Graphic.Data.isEmpty())
        return entry.Graphic;
    return BitmapOfImage(entry.Graphic.ToImage());
}

// A start outside the items gives nothing, and the end is clamped: with 10 items and an end of 50
// the walk stops at item 9. Sub-documents are always walked whole.
void Collect(const TCustomRVData &rvData, TImgListList &lists, int startItemNo, int endItemNo,
             const std::function<void(const TRVBulletItemInfo &)> &bullet)
{
    if (startItemNo < 0 || startItemNo >= rvData.ItemCount())
        return;
    endItemNo = std::min(endItemNo, rvData.ItemCount() - 1);
    for (int i = startItemNo; i <= endItemNo; ++i) {
        const TCustomRVItemInfo &item = rvData.Item(i);
        if (item.StyleNo() == rvsBullet) {
            bullet(static_cast<const TRVBulletItemInfo &>(item));
        } else if (item.StyleNo() == rvsTable || item.StyleNo() == rvsFootnote ||
                   item.StyleNo() == rvsEndnote) {
            item.ForEachSubDocument(
                [&](const TCustomRVData &doc) { Collect(doc, lists, 0, doc.ItemCount() - 1, bullet); });
        }
    }
}

} // namespace

const TRVImageListRef &TImgListList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw ERichViewXMLError(
            tr("A bullet refers to picture %1, but the document holds %2 bullet pictures.")
                .arg(index)
                .arg(Count()));
    return fLists[static_cast<size_t>(index)];
}

// Lists are matched by raw pointer, so two references to the same list match; lists added through
// Add have no source and are never found.
int TImgListList::IndexOf(const TRVImageListRef &list, int imageIndex) const
{
    for (size_t i = 0; i < fSources.size(); ++i) {
        if (fSources[i].list == list.get() && fSources[i].imageIndex == imageIndex)
            return static_cast<int>(i);
    }
    return -1;
}

void TImgListList::LoadFromXML(TXMLTag *node)
{
    const QString base = BaseFilePathOf(node);
    for (const auto &child : node->Items.List()) {
        const QByteArray name = TagName(*child);
        QByteArray data;
        if (name == "img")
            data = HexToBytes(QByteArrayView(child->GetANSIValueString()));
        else if (name == "imgsource")
            data = ReadImageFile(base, child->GetValueString());
        else
            continue;
        // An empty list still takes its position, so the following bullets keep their numbers.
        if (data.isEmpty()) {
            // A bullet that had no picture was written with an empty one.
            Add(std::make_shared<TRVImageList>());
            continue;
        }
        const QImage image = DecodeRequired(data, "bullets");
        TRVGraphic graphic;
        graphic.ClassName = QStringLiteral("TBitmap");
        graphic.Data = data;
        Add(SinglePictureList(std::move(graphic), image));
    }
}

void TImgListList::SaveToXML(TXMLTag *node, bool saveToFiles) const
{
    const QString base = BaseFilePathOf(node);
    for (const TRVImageListRef &list : fLists) {
        // A null or empty list is written as an empty "img", which LoadFromXML reads back as an
        // empty list at the same position.
        if (!list || list->Count() == 0) {
            AddChild(node, "img", node->TagCodePage);
            continue;
        }
        const TRVGraphic bitmap = BitmapOf(list->Images[0]);
        if (saveToFiles) {
            // Each bullet gets its own file name, so pictures saved into one folder do not
            // overwrite each other.
            const QString fileName =
                MakeUniqueImageFileName(base, QStringLiteral("bullet"), QStringLiteral("bmp"));
            WriteImageFile(fileName, bitmap.Data);
            TXMLTag *t = AddChild(node, "imgsource", node->TagCodePage);
            t->SetValueString(QFileInfo(fileName).fileName());
        } else {
            TXMLTag *t = AddChild(node, "img", node->TagCodePage);
            t->Value = BytesToHex(bitmap.Data);
        }
    }
}

void CollectBulletImageLists(const TCustomRVData &rvData, TImgListList &imgListList, int startItemNo,
                             int endItemNo)
{
    Collect(rvData, imgListList, startItemNo, endItemNo, [&](const TRVBulletItemInfo &bullet) {
        // A pair already collected is skipped, so bullets sharing a picture share one position.
        if (imgListList.IndexOf(bullet.ImageList, bullet.ImageIndex) >= 0)
            return;
        const TRVImageList *source = bullet.ImageList.get();
        TRVImageListRef list;
        if (source && bullet.ImageIndex >= 0 && bullet.ImageIndex < source->Count()) {
            const TRVImageListImage &entry = source->Images[static_cast<size_t>(bullet.ImageIndex)];
            // The bullet's own list is reused only when it holds exactly this one masked bitmap; a
            // bullet using image 2 of a five-image list gets a new one-picture list, so every
            // position holds one picture.
            if (bullet.ImageIndex == 0 && source->Count() == 1 && entry.Masked && entry.Graphic.IsBitmap()) {
                list = bullet.ImageList;
            } else {
                const TRVGraphic bitmap = BitmapOf(entry);
                list = SinglePictureList(bitmap, bitmap.ToImage());
            }
        } else {
            // A null list or an index out of range gets an empty list, still recorded under its
            // source so later bullets with the same pair share it.
            list = std::make_shared<TRVImageList>();
        }
        imgListList.fLists.push_back(list);
        imgListList.fSources.push_back({source, bullet.ImageIndex});
    });
}
