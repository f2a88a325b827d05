// The check a picture passes before it is decoded, and the decoding it lets through.
#include "fuzz/FuzzSupport.h"
#include "platform/richview/RVPictureCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString why;
    if (CheckPictureData(bytes, &why))
        DecodePictureData(bytes);
    return 0;
}
