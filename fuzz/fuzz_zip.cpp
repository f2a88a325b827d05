// The archive component over whatever bytes a ".qor" file holds: directory, every entry read into
// memory, tested, and (with a password) decrypted.
#include "fuzz/FuzzSupport.h"
#include "platform/zip/TZipMaster.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QStringLiteral("/dev/shm/qorfuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("input.zip"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    for (const QString &password : {QString(), QStringLiteral("secret")}) {
        TZipMaster zip;
        zip.SetZipFileName(path);
        zip.SetPassword(password);
        zip.SetPasswordReqCount(0);
        for (const TZipEntry &entry : zip.Entries()) {
            QByteArray bytes;
            zip.ExtractFileToStream(entry.Name, bytes);
        }
        zip.TestAll();
    }
    return 0;
}
