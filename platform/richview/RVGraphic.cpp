/*
 * Converts between stored picture data and QImage, and turns image-list entries into images.
 * FromImage picks an encoding from the class name, and Image makes masked entries transparent.
 */
#include "platform/richview/RVGraphic.h"

#include "platform/richview/RVPictureCheck.h"

#include <QBuffer>

bool TRVGraphic::IsBitmap() const
{
    return ClassName.compare(QLatin1String("TBitmap"), Qt::CaseInsensitive) == 0;
}

QImage TRVGraphic::ToImage() const
{
    return DecodePictureData(Data);
}

TRVGraphic TRVGraphic::FromImage(const QImage &image, const QString &className)
{
    const char *format = "PNG";
    const QString lower = className.toLower();
    // The class name is matched case-insensitively. TBitmap is saved as BMP, any name containing
    // jpeg or jpg as JPEG, and every other name as PNG.
    if (lower == QLatin1String("tbitmap"))
        format = "BMP";
    else if (lower.contains(QLatin1String("jpeg")) || lower.contains(QLatin1String("jpg")))
        format = "JPEG";
    TRVGraphic g;
    g.ClassName = className;
    QBuffer buffer(&g.Data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return g;
}

QImage TRVImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const TRVImageListImage &entry = Images[static_cast<size_t>(index)];
    QImage image = entry.Graphic.ToImage();
    if (!entry.Masked || image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel gives the mask colour, and every pixel equal to it becomes fully
    // transparent. Converting to ARGB32 first makes each scan line an array of QRgb.
    const QRgb mask = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == mask)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

bool SameImageList(const TRVImageListRef &a, const TRVImageListRef &b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}
