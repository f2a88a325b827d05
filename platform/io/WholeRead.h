#pragma once

#include <QByteArray>

class QIODevice;

// Reads what is left of Device, as QIODevice::readAll does. A large file is read into memory made present
// (on huge pages where the system allows them) before the bytes are copied into it: read into fresh
// memory, a file of tens of megabytes faulted it in one small page at a time, in the read and again when
// the bytes were first looked at, which on some machines took longer than reading them.
QByteArray ReadAllAhead(QIODevice &Device);
