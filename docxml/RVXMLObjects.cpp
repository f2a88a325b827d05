/*
 * Reads and writes the XML elements for pictures, hot pictures, breaks, bullets, hotspots and
 * controls. Each reader starts an item from context.Defaults and offers every attribute first to
 * the shared chain ReadRectItemAttrs or ReadItemProtectAttr, which consumes the common ones. It
 * then handles its own attributes, maps the paragraph with CompleteParaNo and appends through
 * InsertReadItem. Each writer receives an element that already carries the kind's name, writes the
 * shared attributes and then its own, omitting values equal to the reader's defaults so a
 * read-back gives the same item. Picture bytes go either as hex in "img" or as a file beside the
 * XML named in "imgsource", chosen by context.SaveImgToFiles.
 */
#include "docxml/RVXMLItems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

using namespace rvxmlmisc;

namespace {

// Written for flag attributes and compared against on read, so both directions use the same
// spelling.
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// Writes a picture beside the XML file and returns the name stored for it.
QString SaveImageFile(const TXMLTag *node, const QString &stem, const QString &ext, const QByteArray &data)
{
    // The file name is built from the XML file's base path, the stem and the extension; only the
    // file part is returned, so the stored name is relative to that base path.
    const QString file = MakeUniqueImageFileName(BaseFilePathOf(node), stem, ext);
    WriteImageFile(file, data);
    return QFileInfo(file).fileName();
}

TRVGraphic LoadPictureFile(const TXMLTag *node, const QString &name)
{
    // Resolves the stored name against the same base path SaveImageFile wrote into.
    return PictureFromFile(name, ReadImageFile(BaseFilePathOf(node), name));
}

// What an HTML export of a picture, bullet or hotspot needs: whether it states its size, and its text.
void WriteHTMLImageAttrs(TXMLTag *node, bool noHTMLImageSize, const QString &alt)
{
    // "htmlimagesize" is only ever written as "0"; leaving it out means the size is stated, which
    // is what ReadNoHTMLImageSize keeps when the attribute is absent.
    if (noHTMLImageSize)
        AddAttr(node, "htmlimagesize", kZero);
    if (!alt.isEmpty())
        AddAttr(node, "alt", alt);
}

void ReadNoHTMLImageSize(const QString &v, bool &noHTMLImageSize)
{
    // Any value other than "1" or "0" leaves the flag unchanged, so the item's own default stands.
    if (v == kOne)
        noHTMLImageSize = false;
    else if (v == kZero)
        noHTMLImageSize = true;
}

// Paragraph and vertical alignment come from the current defaults; attributes read afterwards may
// override both.
template <typename Item> std::unique_ptr<Item> NewRectItem(const TRVXMLReadContext &context)
{
    auto item = std::make_unique<Item>();
    item->ParaNo = context.Defaults->ParaNo;
    item->VAlign = context.Defaults->VAlign;
    return item;
}

// Shared by "image" and "hotimage": only the item type passed in differs. The element adds an item
// only when "class" or "imgsource" gave it a picture.
void ReadPictureElement(TXMLTag *node, TRVXMLReadContext &context, std::unique_ptr<TRVGraphicItemInfo> item)
{
    item->ParaNo = context.Defaults->ParaNo;
    item->VAlign = context.Defaults->VAlign;
    std::optional<TRVGraphic> picture;
    // The hex bytes are held apart because "class" creates a fresh TRVGraphic, which would drop
    // bytes assigned earlier; applying them after the loop makes attribute order irrelevant, and
    // they override bytes loaded through "imgsource".
    std::optional<QByteArray> data;
    // Transparency is gathered into locals because the picture may not exist yet and the values
    // apply only to bitmap classes.
    bool transparent = false;
    TTransparentMode mode = tmAuto;
    TColor transparentColor = 0;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        // Common attributes are consumed first, so a name handled there never reaches the branches
        // below.
        if (ReadRectItemAttrs(name, *a, *item, context))
            continue;
        const QString &v = a->Value;
        if (name == "width") {
            ReadLenientInt(v, item->ImageWidth);
        } else if (name == "height") {
            ReadLenientInt(v, item->ImageHeight);
        } else if (name == "minheighonpage") {
            item->MinHeightOnPage = IntOrDefault(v, 0);
        } else if (name == "htmlimagesize") {
            ReadNoHTMLImageSize(v, item->NoHTMLImageSize);
        } else if (name == "alt") {
            item->Alt = v;
        } else if (name == "imagefilename") {
            item->ImageFileName = v;
        } else if (name == "resizable") {
            item->Resizable = ReadStrictInt(v, "resizable");
        } else if (name == "interval") {
            item->Interval = ReadStrictInt(v, "interval");
        } else if (name == "transparent") {
            ReadFlag(v, transparent);
        } else if (name == "transparentmode") {
            // Compared case-insensitively; an unknown mode keeps tmAuto.
            const QString lower = LowerAscii(v);
            if (lower == QLatin1String("auto"))
                mode = tmAuto;
            else if (lower == QLatin1String("fixed"))
                mode = tmFixed;
        } else if (name == "transparentcolor") {
            transparentColor = StringToColor(v);
        } else if (name == "class") {
            // Any class is kept, known or not: the picture's bytes are written back as they came.
            picture = TRVGraphic();
            picture->ClassName = v;
        } else if (name == "img") {
            data = HexToBytes(v);
        } else if (name == "imgsource") {
            picture = LoadPictureFile(node, v);
        }
    }
    // Runs before the picture check, so an out-of-range paragraph number raises an error even for
    // an element that adds no item.
    CompleteParaNo(*item, context);
    if (!picture)
        return;
    if (data)
        picture->Data = *data;
    // Bytes are checked whenever there are any, from "img" or from a file; a class with no bytes
    // at all is kept unchecked.
    if (data || !picture->Data.isEmpty())
        CheckPicture(*picture, "image");
    // For non-bitmap classes the transparency read above is dropped, matching the writer, which
    // writes it only for bitmaps.
    if (GraphicKindOfClass(picture->ClassName) == TGraphicKind::Bitmap) {
        picture->Transparent = transparent;
        picture->TransparentMode = mode;
        picture->TransparentColor = transparentColor;
    }
    item->Image = std::move(*picture);
    // The element's text becomes the item text, which the writer also uses as the stem of a saved
    // file name.
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

// The bitmap of an image-list picture: its own bytes when it is one, else re-encoded.
QByteArray BitmapBytes(const TRVImageListRef &list, int index)
{
    // A null list or an index outside 0..Count()-1 gives empty bytes, which WriteHotspotElement
    // takes as no image and writes nothing.
    if (!list || index < 0 || index >= list->Count())
        return {};
    const TRVGraphic &g = list->Images[static_cast<size_t>(index)].Graphic;
    return g.IsBitmap() ? g.Data : BitmapOfImage(g.ToImage()).Data;
}

} // namespace

void ReadImageElement(TXMLTag *node, TRVXMLReadContext &context)
{
    ReadPictureElement(node, context, std::make_unique<TRVGraphicItemInfo>());
}

void ReadHotImageElement(TXMLTag *node, TRVXMLReadContext &context)
{
    ReadPictureElement(node, context, std::make_unique<TRVHotGraphicItemInfo>());
}

// Serves both picture and hot-picture items through the kind table, so the cast holds only for
// items of those two kinds.
void WritePictureElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                         TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVGraphicItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, true, context);
    if (item.ImageWidth != 0)
        AddAttr(node, "width", item.ImageWidth);
    if (item.ImageHeight != 0)
        AddAttr(node, "height", item.ImageHeight);
    if (item.MinHeightOnPage != 0)
        AddAttr(node, "minheighonpage", item.MinHeightOnPage);
    WriteHTMLImageAttrs(node, item.NoHTMLImageSize, item.Alt);
    if (!item.ImageFileName.isEmpty())
        AddAttr(node, "imagefilename", item.ImageFileName);
    // 1 is the unwritten default; every other value is stored as "0".
    if (item.Resizable != 1)
        AddAttr(node, "resizable", kZero);
    if (item.Interval > 0)
        AddAttr(node, "interval", item.Interval);
    const TRVGraphic &g = item.Image;
    // Auto mode and colour 0 are the reader's starting values, so only departures from them are
    // written.
    if (GraphicKindOfClass(g.ClassName) == TGraphicKind::Bitmap && g.Transparent) {
        AddAttr(node, "transparent", kOne);
        if (g.TransparentMode == tmFixed)
            AddAttr(node, "transparentmode", QStringLiteral("fixed"));
        if (g.TransparentColor != 0)
            AddAttr(node, "transparentcolor", ColorToString(g.TransparentColor));
    }
    // The file stem comes from the item text, falling back to "Image", and the extension from the
    // picture class; inline mode writes the class and the bytes as hex instead.
    if (context.SaveImgToFiles) {
        AddAttr(node, "imgsource",
                SaveImageFile(node, SafeFileStem(item.ItemText, QStringLiteral("Image")),
                              DefaultExtension(g.ClassName), g.Data));
    } else {
        AddAttr(node, "class", g.ClassName);
        AddAttr(node, "img", QString::fromLatin1(BytesToHex(g.Data)));
    }
    SetRawUnicodeValue(node, item.ItemText);
}

// Width and colour start from the defaults, which is why the writer omits values equal to them.
void ReadBreakElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = std::make_unique<TRVBreakItemInfo>();
    item->ParaNo = context.Defaults->ParaNo;
    item->LineWidth = context.Defaults->BreakWidth;
    item->Color = context.Defaults->BreakColor;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        // Breaks take only the common and protect attributes, not the rectangle ones such as
        // valign.
        if (ReadItemProtectAttr(name, *a, *item, context))
            continue;
        const QString &v = a->Value;
        if (name == "width") {
            // Starting from the current width keeps it when the value does not parse; only the low
            // 8 bits are kept, so 300 becomes 44.
            int w = item->LineWidth;
            ReadLenientInt(v, w);
            item->LineWidth = static_cast<std::uint8_t>(w & 0xFF);
        } else if (name == "color") {
            item->Color = StringToColor(v);
        } else if (name == "breakstyle") {
            // A name's position in this array is the style value, so the order must match
            // TRVBreakStyle and the writer's table. Matching is case-sensitive, and an unknown
            // name leaves the style as it was.
            static const char *const kStyles[] = {"line", "rectangle", "3d", "dotted", "dashed"};
            for (int i = 0; i < 5; ++i) {
                if (v == QLatin1String(kStyles[i]))
                    item->Style = static_cast<TRVBreakStyle>(i);
            }
        }
    }
    CompleteParaNo(*item, context);
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteBreakElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                       TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVBreakItemInfo &>(itemInfo);
    WriteItemProtectAttr(node, item, itemNo, context);
    // Compared against the write context's defaults; a reader with the same defaults restores the
    // omitted values.
    if (item.LineWidth != context.Defaults.BreakWidth)
        AddAttr(node, "width", item.LineWidth);
    if (item.Color != context.Defaults.BreakColor)
        AddAttr(node, "color", ColorToString(item.Color));
    // Indexed by the style value, so it must list the same names in the same order as the reader's
    // table.
    static const char *const kStyles[] = {"line", "rectangle", "3d", "dotted", "dashed"};
    if (item.Style != rvbsLine)
        AddAttr(node, "breakstyle", QLatin1String(kStyles[item.Style]));
}

void ReadBulletElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVBulletItemInfo>(context);
    // "img" selects an image list from context.Bullets by number; the index within that list is
    // fixed at 0.
    item->ImageIndex = 0;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (ReadRectItemAttrs(name, *a, *item, context))
            continue;
        if (name == "htmlimagesize") {
            ReadNoHTMLImageSize(a->Value, item->NoHTMLImageSize);
        } else if (name == "alt") {
            item->Alt = a->Value;
        } else if (name == "img") {
            // The number is parsed before the collection is checked, so a malformed value fails
            // first.
            const int index = ReadStrictInt(a->Value, "img");
            if (!context.Bullets)
                throw ERichViewXMLError(
                    QCoreApplication::translate("RichViewXML", "A bullet has no pictures."));
            item->ImageList = context.Bullets->Items(index);
        }
    }
    CompleteParaNo(*item, context);
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteBulletElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                        TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVBulletItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, true, context);
    WriteHTMLImageAttrs(node, item.NoHTMLImageSize, item.Alt);
    // IndexOf folds the list and image index back into one number; without a bullet collection -1
    // is written, and the attribute is always present.
    AddAttr(node, "img", context.Bullets ? context.Bullets->IndexOf(item.ImageList, item.ImageIndex) : -1);
    SetRawUnicodeValue(node, item.ItemText);
}

void ReadHotspotElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVHotspotItemInfo>(context);
    // Each slot may be filled from hex or from a file; when both are given, the attribute that
    // comes later wins.
    QByteArray normal, hot;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (ReadRectItemAttrs(name, *a, *item, context))
            continue;
        const QString &v = a->Value;
        if (name == "htmlimagesize")
            ReadNoHTMLImageSize(v, item->NoHTMLImageSize);
        else if (name == "alt")
            item->Alt = v;
        else if (name == "img")
            normal = HexToBytes(v);
        else if (name == "hotimg")
            hot = HexToBytes(v);
        else if (name == "imgsource")
            normal = ReadImageFile(BaseFilePathOf(node), v);
        else if (name == "hotimgsource")
            hot = ReadImageFile(BaseFilePathOf(node), v);
    }
    CompleteParaNo(*item, context);
    // Without a normal picture no image list is built, and a hot picture on its own is dropped.
    if (!normal.isEmpty()) {
        // The decoded normal image sets the list's width and height.
        const QImage image = DecodeRequired(normal, "hotspot");
        auto list = std::make_shared<TRVImageList>();
        list->Width = image.width();
        list->Height = image.height();
        TRVGraphic g;
        // Both images are stored under the bitmap class with the bytes exactly as read; nothing is
        // re-encoded.
        g.ClassName = QStringLiteral("TBitmap");
        g.Data = normal;
        list->Images.push_back({g, true});
        item->ImageIndex = 0;
        // A hot index equal to the normal one means the same picture is shown when hot, until a
        // separate hot image is added.
        item->HotImageIndex = 0;
        if (!hot.isEmpty()) {
            // The hot image is decoded only to check it; its size does not change the list's size.
            DecodeRequired(hot, "hotspot");
            g.Data = hot;
            list->Images.push_back({g, true});
            item->HotImageIndex = 1;
        }
        item->ImageList = std::move(list);
    }
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteHotspotElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                         TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVHotspotItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, true, context);
    WriteHTMLImageAttrs(node, item.NoHTMLImageSize, item.Alt);
    // Writes one list image as hex, or as a ".bmp" file because BitmapBytes always yields bitmap
    // bytes; an empty result writes neither attribute.
    const auto writeImage = [&](int index, const char *dataAttr, const char *fileAttr) {
        const QByteArray bytes = BitmapBytes(item.ImageList, index);
        if (bytes.isEmpty())
            return;
        if (context.SaveImgToFiles)
            AddAttr(node, fileAttr,
                    SaveImageFile(node, SafeFileStem(item.ItemText, QStringLiteral("HotSpot")),
                                  QStringLiteral("bmp"), bytes));
        else
            AddAttr(node, dataAttr, QString::fromLatin1(BytesToHex(bytes)));
    };
    writeImage(item.ImageIndex, "img", "imgsource");
    // A hot image is written only when it is a separate entry, matching the reader, which sets
    // both indexes to 0 when there is one image.
    if (item.HotImageIndex != item.ImageIndex)
        writeImage(item.HotImageIndex, "hotimg", "hotimgsource");
    SetRawUnicodeValue(node, item.ItemText);
}

void ReadControlElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVControlItemInfo>(context);
    // Becomes true once the LoadControl hook accepts the data; later "data" attributes are then
    // ignored.
    bool supplied = false;
    bool hasData = false;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (ReadRectItemAttrs(name, *a, *item, context))
            continue;
        const QString &v = a->Value;
        if (name == "resizable") {
            item->Resizable = ReadStrictInt(v, "resizable");
        } else if (name == "visible") {
            item->Visible = ReadStrictInt(v, "visible");
        } else if (name == "class") {
            item->ControlClassName = v;
        } else if (name == "data") {
            hasData = true;
            // The hook sees the class only if "class" comes before "data" in the element.
            if (context.Hooks && context.Hooks->LoadControl && !supplied)
                supplied = context.Hooks->LoadControl(item->ControlClassName, v, *item);
            if (!supplied)
                item->ControlData = v;
        }
    }
    // Controls cannot run here: a control with a class is kept as it was stored, class and data,
    // and written back unchanged. Without a class nothing tells what it was.
    if (!supplied && (item->ControlClassName.isEmpty() || !hasData))
        return;
    // Reached when the hook accepted the data, or when both a class and data were present.
    CompleteParaNo(*item, context);
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteControlElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                         TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVControlItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, true, context);
    // The defaults differ from pictures: resizable 0 and visible 1.
    if (item.Resizable != 0)
        AddAttr(node, "resizable", kOne);
    if (item.Visible != 1)
        AddAttr(node, "visible", kZero);
    // With a SaveControl hook no "class" is written, so the reader keeps such an element only when
    // its LoadControl hook accepts the data.
    if (context.Hooks && context.Hooks->SaveControl) {
        QString s;
        context.Hooks->SaveControl(item, s);
        AddAttr(node, "data", s);
    } else {
        AddAttr(node, "class", item.ControlClassName);
        AddAttr(node, "data", item.ControlData);
    }
    SetRawUnicodeValue(node, item.ItemText);
}
