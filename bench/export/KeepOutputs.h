#pragma once

// The --keep FOLDER option of the export and print benchmarks: the files a run wrote are copied out of
// its temporary folder, replacing older copies, so that two builds can be compared byte for byte with cmp.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

inline void KeepOutputs(const QString &from, const QString &keep, const QStringList &names)
{
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    for (const QString &name : names) {
        QFile::remove(QDir(keep).filePath(name));
        QFile::copy(QDir(from).filePath(name), QDir(keep).filePath(name));
    }
}
