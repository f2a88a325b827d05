// The card file reader: the XML element scan and the card and group lists built over it.
#include "fuzz/FuzzSupport.h"
#include "model/RVXMLBase.h"
#include "model/oCrd.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = qorfuzz::Bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    tCardFile file;
    QString error;
    if (file.LoadFromStream(buffer, &error)) {
        // What was read must write and read back.
        const QByteArray saved = file.SaveToBytes();
        tCardFile again;
        again.LoadFromBytes(saved);
        if (again.Cards->CardsCount() != file.Cards->CardsCount())
            __builtin_trap();
    }
    return 0;
}
