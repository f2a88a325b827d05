#pragma once

#include <QByteArray>
#include <QString>

namespace qortest {

// Reads a fixture from tests/data; fails the calling test when it is missing.
QByteArray ReadTestData(const QString &relativePath);

// The bytes of a file, or an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString &path);

bool WriteFileBytes(const QString &path, const QByteArray &bytes);

// Runs a program and returns its exit code (-1 when it could not start); output goes to *output.
int RunProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
               const QString &workingDirectory = QString());

} // namespace qortest
