#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace qortest {

QByteArray ReadTestData(const QString &relativePath)
{
    const QString path = QString::fromUtf8(QOR_TEST_DATA_DIR "/") + relativePath;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing test data " << path.toStdString();
        return {};
    }
    return f.readAll();
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

int RunProgram(const QString &program, const QStringList &arguments, QByteArray *output,
               const QString &workingDirectory)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return -1;
    p.waitForFinished(120000);
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace qortest
