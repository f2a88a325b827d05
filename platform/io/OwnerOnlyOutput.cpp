/*
 * For its lifetime, sets a umask that strips group and other permission bits, and first narrows an
 * existing regular target file to its owner bits.
 */
#include "platform/io/OwnerOnlyOutput.h"

#include <QFile>

#include <sys/stat.h>

tOwnerOnlyOutput::tOwnerOnlyOutput(const QString &target, bool active)
    : fActive(active)
{
    if (!fActive)
        return;
    fSavedMask = ::umask(S_IRWXG | S_IRWXO);
    struct stat st = {};
    const QByteArray name = QFile::encodeName(target);
    if (!target.isEmpty() && ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(name.constData(), st.st_mode & S_IRWXU);
}

tOwnerOnlyOutput::~tOwnerOnlyOutput()
{
    if (fActive)
        ::umask(fSavedMask);
}
