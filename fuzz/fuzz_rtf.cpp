// The RTF reader (old card bodies, paste).
#include "fuzz/FuzzSupport.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = qorfuzz::Bytes(data, size);
    TRVDocument doc;
    RVLoadRTF(doc, bytes);
    return 0;
}
