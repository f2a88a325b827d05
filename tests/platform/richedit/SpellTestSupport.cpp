/*
 * Helpers that put Hunspell .aff/.dic pairs into test folders and read files back.
 */
#include "SpellTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace spelltest {

bool CopyEnglishDictionary(const QString &folder)
{
    // Removes the target first because QFile::copy does not overwrite, and stops at the first
    // failure.
    for (const char *ext : {".aff", ".dic"}) {
        const QString source = QStringLiteral("/usr/share/hunspell/en_US") + QLatin1String(ext);
        const QString target = folder + QStringLiteral("/en_US") + QLatin1String(ext);
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

void WriteDictionary(const QString &folder, const QString &name, const QByteArray &aff, const QByteArray &dic)
{
    QFile a(folder + QLatin1Char('/') + name + QStringLiteral(".aff"));
    // ASSERT_TRUE here ends only this helper and records a failure; the calling test goes on
    // running.
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(aff);
    QFile d(folder + QLatin1Char('/') + name + QStringLiteral(".dic"));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(dic);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace spelltest
