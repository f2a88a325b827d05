// The old formats: version 2 text, the version 3 index, and old card bodies.
#include "fuzz/FuzzSupport.h"
#include "model/OldCardConversion.h"
#include "model/v2_oCrd.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every reader gets the same bytes; none depends on another's result.
    const QByteArray bytes = qorfuzz::Bytes(data, size);
    v2_oCrd::TRecords records;
    ParseVersion2Text(bytes, records);
    TCrdList cards;
    cards.ReadListFromText(bytes, nullptr, nullptr);
    QString error;
    // The input's size is given as the size the read list is checked against.
    cards.CheckCards(static_cast<qint64>(size), &error);
    TCrd crd;
    TOldCardValues values;
    bool datesLeftEmpty = false;
    // A default TCrd is converted with the whole input as its bytes.
    OldCardToValues(crd, bytes, values, &datesLeftEmpty);
    OldBodyPlainLines(bytes);
    return 0;
}
