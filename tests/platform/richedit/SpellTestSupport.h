#pragma once

#include <QByteArray>
#include <QString>

namespace spelltest {

// Copies the system's en_US Hunspell pair into folder; false when it is not installed.
bool CopyEnglishDictionary(const QString &folder);

// Writes name.aff and name.dic with the given contents into folder.
void WriteDictionary(const QString &folder, const QString &name, const QByteArray &aff,
                     const QByteArray &dic);

QByteArray ReadAll(const QString &path);

} // namespace spelltest
