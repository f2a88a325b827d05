#pragma once

#include "platform/richview/RVTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

enum TTransparentMode { tmAuto, tmFixed };

// A picture as a document holds it: the graphic class name it was read with ("TBitmap",
// "TJPEGImage", "TPNGObject", "TGIFImage", "TMetafile", "TIcon", or any other) and its original
// encoded bytes, so that writing it back gives the same bytes. Qt decodes it only to show it.
// The transparency settings belong to bitmap pictures; other classes keep the defaults.
struct TRVGraphic
{
    QString ClassName;
    QByteArray Data;
    bool Transparent = false;
    TTransparentMode TransparentMode = tmAuto;
    TColor TransparentColor = 0;

    bool IsEmpty() const { return ClassName.isEmpty() && Data.isEmpty(); }
    bool IsBitmap() const;
    // The decoded picture, or a null image when Qt cannot read the bytes (metafiles, bad data).
    QImage ToImage() const;
    // A new picture of the given class holding the image encoded as that class stores it
    // (BMP for bitmaps, PNG, JPEG; anything else as PNG).
    static TRVGraphic FromImage(const QImage &image, const QString &className = QStringLiteral("TPNGObject"));

    bool operator==(const TRVGraphic &) const = default;
};

// One picture of an image list, with whether it is drawn masked by the colour of its top-left pixel.
struct TRVImageListImage
{
    TRVGraphic Graphic;
    bool Masked = false;

    bool operator==(const TRVImageListImage &) const = default;
};

// The pictures of bullets, hotspots and image-list list levels. Items share a list through
// TRVImageListRef; a list is never changed once an item refers to it, so every holder sees the
// same pictures for as long as it holds the reference.
struct TRVImageList
{
    int Width = 0;
    int Height = 0;
    std::vector<TRVImageListImage> Images;

    int Count() const { return static_cast<int>(Images.size()); }
    // The picture at Index as shown: masked pictures get their mask colour made transparent.
    QImage Image(int index) const;

    bool operator==(const TRVImageList &) const = default;
};

using TRVImageListRef = std::shared_ptr<const TRVImageList>;

// Image lists are compared by what they hold, not by identity.
bool SameImageList(const TRVImageListRef &a, const TRVImageListRef &b);
