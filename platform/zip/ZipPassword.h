#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Traditional PKWARE encryption works on password bytes, and the zip format never said which
// encoding they are in. Card files made on Windows used the ANSI code page (Windows-1252);
// Info-ZIP on Linux passes the UTF-8 bytes of the command line. We write Windows-1252 when
// the password can be written in it, so files stay readable by the Windows program, and try
// both encodings when reading.

// The byte forms of a password to try when decrypting, the preferred one first; empty for an
// empty password.
QList<QByteArray> ZipPasswordCandidates(const QString &password);

// The bytes used when encrypting (the first candidate).
QByteArray ZipPasswordBytes(const QString &password);
