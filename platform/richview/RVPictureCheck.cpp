#include "platform/richview/RVPictureCheck.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kPngSignatureSize = 8;

void SetWhy(QString *Why, const QString &text)
{
    if (Why)
        *Why = text;
}

// The chunks of a PNG, each whole within the bytes (length, type, data, checksum), the first a
// header of the right length, up to the end chunk or the end of the bytes; Size is the header's, and
// PixelBytes what each pixel takes once decoded (16-bit samples decode to 64-bit pixels).
bool CheckPngChunks(QByteArrayView data, QSize &Size, qint64 &PixelBytes, QString *Why)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    qsizetype at = kPngSignatureSize;
    bool first = true;
    while (at < data.size()) {
        if (data.size() - at < 12) {
            SetWhy(Why, QStringLiteral("a PNG chunk is cut off at byte %1").arg(at));
            return false;
        }
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        const QByteArrayView type = data.sliced(at + 4, 4);
        if (length > quint32(data.size() - at - 12)) {
            SetWhy(Why, QStringLiteral("a PNG chunk at byte %1 claims %2 bytes, more than the picture holds")
                            .arg(at)
                            .arg(length));
            return false;
        }
        if (first && (type != "IHDR" || length != 13)) {
            SetWhy(Why, QStringLiteral("the PNG header chunk is missing"));
            return false;
        }
        if (first) {
            Size = QSize(int(std::min<quint32>(qFromBigEndian<quint32>(bytes + at + 8), INT_MAX)),
                         int(std::min<quint32>(qFromBigEndian<quint32>(bytes + at + 12), INT_MAX)));
            PixelBytes = bytes[at + 16] == 16 ? 8 : 4;
        }
        first = false;
        at += 12 + qsizetype(length);
        if (type == "IEND")
            break;
    }
    if (first) {
        SetWhy(Why, QStringLiteral("the PNG header chunk is missing"));
        return false;
    }
    return true;
}

// In megabytes for the decoder, which pads each line: a little over the bound, so that every picture
// the check lets through also decodes.
constexpr int kDecoderAllocationLimit = int(kMaxDecodedPictureBytes >> 20) + 1;

} // namespace

bool CheckPictureData(const QByteArray &Data, QString *Why)
{
    QSize size;
    qint64 pixelBytes = 4;
    if (Data.startsWith(QByteArrayView(kPngSignature, kPngSignatureSize))) {
        if (!CheckPngChunks(Data, size, pixelBytes, Why))
            return false;
    } else {
        QByteArray data = Data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.format().isEmpty())
            return true;
        size = reader.size();
        // Some decoders answer with no format at all (not even Format_Invalid) for data they fail on: the
        // answer is taken as a number, as holding such a value in the enumeration is itself undefined.
        if (const int format = int(reader.imageFormat());
            format > QImage::Format_Invalid && format < QImage::NImageFormats)
            pixelBytes =
                std::max<qint64>(4, QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() / 8);
    }
    if (!size.isValid())
        return true;
    // Compared pixel by pixel: the product of two header values in bytes can overflow.
    if (qint64(size.width()) * size.height() > kMaxDecodedPictureBytes / pixelBytes) {
        SetWhy(Why, QStringLiteral("a picture of %1 x %2 pixels would take more than %3 MB to show")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(kMaxDecodedPictureBytes >> 20));
        return false;
    }
    return true;
}

QImage DecodePictureData(const QByteArray &Data)
{
    if (Data.isEmpty() || !CheckPictureData(Data))
        return {};
    QByteArray data = Data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecoderAllocationLimit);
    return reader.read();
}
