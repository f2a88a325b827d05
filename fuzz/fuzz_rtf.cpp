// The RTF reader (old card bodies, paste): malformed input must end in its own error, nothing else.
#include "fuzz/FuzzSupport.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = qorfuzz::Bytes(data, size);
    TRVDocument doc;
    try {
        RVLoadRTF(doc, bytes);
    } catch (const ERichViewError &) {
    }
    return 0;
}
