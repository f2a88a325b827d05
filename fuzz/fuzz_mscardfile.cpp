// The reader of the Windows Cardfile accessory's ".crd" files.
#include "app/import/MSCardfile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<TCRDCard> cards;
    QString error;
    ReadCRDCards(qorfuzz::Bytes(data, size), cards, &error);
    return 0;
}
