/*
 * Defines the constructors and comparisons of the item classes that TRVItemImpl cannot provide
 * alone. Sequence, note and note-reference items inherit a TRVItemImpl made for another class. So
 * each one checks its exact dynamic type with typeid and then compares through the class that
 * holds its data.
 */
#include "platform/richview/RVItem.h"

TRVTextItemInfo::TRVTextItemInfo(int styleNo, const QString &text)
    : TRVItemImpl(styleNo)
{
    ItemText = text;
}

bool TRVBulletItemInfo::operator==(const TRVBulletItemInfo &o) const
{
    // Compares the rectangle properties first, then the image list through SameImageList, then the
    // remaining fields.
    return static_cast<const TRVRectItemInfo &>(*this) == o && SameImageList(ImageList, o.ImageList) &&
           ImageIndex == o.ImageIndex && NoHTMLImageSize == o.NoHTMLImageSize && Alt == o.Alt;
}

bool TRVSeqItemInfo::IsEqualTo(const TCustomRVItemInfo &other) const
{
    return typeid(other) == typeid(TRVSeqItemInfo) && *this == static_cast<const TRVSeqItemInfo &>(other);
}

bool TRVFootnoteItemInfo::IsEqualTo(const TCustomRVItemInfo &other) const
{
    // The typeid test must match exactly, so a footnote never equals an endnote even when their
    // label fields and Document are equal.
    return typeid(other) == typeid(TRVFootnoteItemInfo) &&
           static_cast<const TRVNoteItemInfo &>(*this) == static_cast<const TRVNoteItemInfo &>(other);
}

bool TRVEndnoteItemInfo::IsEqualTo(const TCustomRVItemInfo &other) const
{
    return typeid(other) == typeid(TRVEndnoteItemInfo) &&
           static_cast<const TRVNoteItemInfo &>(*this) == static_cast<const TRVNoteItemInfo &>(other);
}

bool TRVNoteReferenceItemInfo::IsEqualTo(const TCustomRVItemInfo &other) const
{
    return typeid(other) == typeid(TRVNoteReferenceItemInfo) &&
           static_cast<const TRVLabelItemInfo &>(*this) == static_cast<const TRVLabelItemInfo &>(other);
}

TRVMarkerItemInfo::TRVMarkerItemInfo(int listNo, int level, int startFrom, bool reset)
    : TRVItemImpl(rvsListMarker)
    , ListNo(listNo)
    , Level(level)
    , StartFrom(startFrom)
    , Reset(reset)
{}
