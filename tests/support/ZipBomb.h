#pragma once

#include <QByteArray>

namespace qortest {

// One deflated entry whose content is Head followed by Units copies of Unit, built without ever
// holding the inflated content: a gigabyte entry costs a megabyte of work.
struct BombEntry
{
    QByteArray Name = "qorfile4.xml";
    QByteArray Head;
    QByteArray Unit = QByteArray(1 << 20, '\0');
    qint64 Units = 0;
    // The uncompressed size written into the headers; -1 writes the true size.
    qint64 ClaimedSize = -1;
};

// A zip archive holding the entry (with a zip64 extra field when a size needs one).
QByteArray BuildBombZip(const BombEntry &entry);

} // namespace qortest
