#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ziptest {

// A card-file-like XML text of about the given size, with non-ASCII characters.
QByteArray SampleXml(int cards);

// Entry names of an archive in stored order as Info-ZIP's unzip lists them.
QStringList UnzipNames(const QString &archive);

// The bytes `unzip -p` prints for one entry; exitCode receives unzip's exit code.
QByteArray UnzipEntry(const QString &archive, const QString &entry, const QString &password, int *exitCode);

// Runs Info-ZIP's zip in folder; fails the calling test when zip cannot be run.
bool RunZip(const QString &folder, const QStringList &arguments);

// Names of every file and folder below folder, relative to it, sorted.
QStringList TreeOf(const QString &folder);

} // namespace ziptest
