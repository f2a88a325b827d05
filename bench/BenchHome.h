#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Settings, data and runtime folders of the benchmark's own, under home: opening a file asks every other
// running instance whether it shows that file, and a busy one elsewhere on the machine would be timed with
// the open.
inline void UseHomeOf(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toLocal8Bit());
}
