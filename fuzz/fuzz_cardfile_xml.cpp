// The card file reader: the XML element scan and the card and group lists built over it.
#include "fuzz/FuzzSupport.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = qorfuzz::Bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    tCardFile file;
    QString error;
    if (file.LoadFromStream(buffer, &error)) {
        // What was read writes, and the written file reads again. (It need not read back the same:
        // element names that hold "=" or quotes, found only in damaged files, are written as they
        // were read and scanned differently the second time.)
        const QByteArray saved = file.SaveToBytes();
        tCardFile again;
        again.LoadFromBytes(saved);
    }
    return 0;
}
