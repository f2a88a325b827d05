#pragma once

// The items the rich-text test documents are made of, each made the way all of them make it: a picture named
// "red" and centred on its line, an OLE container control, and every other object continuing the line before
// it. For the documents of the rich-text model's tests and of the editor's.

#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVItem.h"

#include <QString>

#include <memory>
#include <utility>

namespace rvtestitems {

// Text in the style numbered Style, starting a paragraph of the style numbered Para (NewPara) or going on on
// the line before it.
inline std::unique_ptr<TRVTextItemInfo> TextItem(int style, const QString &text, bool newPara, int para = 0)
{
    auto item = std::make_unique<TRVTextItemInfo>(style, text);
    item->ParaNo = para;
    item->SetSameAsPrev(!newPara);
    return item;
}

template <class Item, class... Args> std::unique_ptr<Item> OnTheLine(Args &&...args)
{
    auto item = std::make_unique<Item>(std::forward<Args>(args)...);
    item->SetSameAsPrev(true);
    return item;
}

inline std::unique_ptr<TRVGraphicItemInfo> Picture(TRVGraphic image)
{
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Image = std::move(image);
    picture->Alt = QStringLiteral("red");
    picture->VAlign = rvvaMiddle;
    return picture;
}

inline std::unique_ptr<TRVHotGraphicItemInfo> HotPicture(TRVGraphic image)
{
    auto hot = OnTheLine<TRVHotGraphicItemInfo>();
    hot->Image = std::move(image);
    return hot;
}

// A bullet or a hotspot showing a picture of Images.
template <class Item> std::unique_ptr<Item> FromImages(TRVImageListRef images)
{
    auto item = OnTheLine<Item>();
    item->ImageList = std::move(images);
    return item;
}

inline std::unique_ptr<TRVControlItemInfo> OleControl(const QString &data)
{
    auto control = OnTheLine<TRVControlItemInfo>();
    control->ControlClassName = QStringLiteral("TOleContainer");
    control->ControlData = data;
    return control;
}

inline std::unique_ptr<TRVLabelItemInfo> Label()
{
    auto label = OnTheLine<TRVLabelItemInfo>();
    label->Text = QStringLiteral("label");
    return label;
}

inline std::unique_ptr<TRVSeqItemInfo> Sequence()
{
    auto seq = OnTheLine<TRVSeqItemInfo>();
    seq->SeqName = QStringLiteral("figure");
    return seq;
}

} // namespace rvtestitems
