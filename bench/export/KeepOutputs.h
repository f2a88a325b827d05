#pragma once

// The command line of the export and print benchmarks, and their --keep FOLDER option: the files a run wrote
// are copied out of its temporary folder, replacing older copies, so that two builds can be compared byte for
// byte with cmp.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <vector>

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

// The numbers of the command line (cards, runs, each at least 1), the folder of --keep and --short (cards of
// short lines, see tSyntheticShape), in any order.
struct tBenchArguments
{
    QString Keep;
    bool Short = false;
    std::vector<int> Numbers;

    int Number(std::size_t index, int fallback) const
    {
        return index < Numbers.size() ? Numbers[index] : fallback;
    }
};

inline tBenchArguments ReadBenchArguments(int argc, char **argv)
{
    tBenchArguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            arguments.Keep = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--short")
            arguments.Short = true;
        else
            arguments.Numbers.push_back(std::max(1, QByteArray(argv[i]).toInt()));
    }
    return arguments;
}
