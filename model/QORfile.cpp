/*
 * Checks a file's first two bytes for the zip signature, and narrows an existing file's
 * permissions to its owner.
 */
#include "model/QORfile.h"

#include <QFile>

bool IsZipFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(2) == "PK";
}

bool SetFileHidden(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return false;
    return QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
