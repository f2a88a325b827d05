#pragma once

#include "model/OldFormatHost.h"
#include "model/v3.h"
#include "platform/zip/TZipMaster.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace oldformattest {

// Answers password prompts from a queue (an empty queue cancels) and records every message.
class FakePrompts : public TOldFormatPrompts
{
public:
    std::optional<QString> AskPassword(const QString &fileName) override;
    void ShowError(const QString &text) override { Errors << text; }
    void ShowMessage(const QString &text) override { Messages << text; }

    // Answers in order; a null QString cancels, as does an empty queue.
    QStringList Passwords;
    int PasswordAsks = 0;
    QStringList Errors;
    QStringList Messages;
};

class FakeProgress : public TOldFormatProgress
{
public:
    void Start(const QString &caption, int maximum) override
    {
        Caption = caption;
        Maximum = maximum;
        Running = true;
    }
    void SetPosition(int position) override { Positions.push_back(position); }
    void Finish() override { Running = false; }

    QString Caption;
    int Maximum = -1;
    bool Running = false;
    std::vector<int> Positions;
};

// The fixed time every test runs at: 6 July 2009, noon.
constexpr double kTestNow = 40000.5;

// Old-format work around each test: a private folder of its own, a fixed clock, fake prompts,
// and a folder for the user's files.
class OldFormatFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the user's folder.
    QString UserFile(const QString &name) const { return fUser.filePath(name); }
    // Writes bytes to a file in the user's folder and answers its path.
    QString WriteUserFile(const QString &name, const QByteArray &bytes) const;
    // Runs Info-ZIP zip -j (with -P when password is given) to make archive from files of the
    // user's folder; answers the archive's path.
    QString ZipUserFiles(const QString &archive, const QStringList &members,
                         const QString &password = QString()) const;
    // Every file and folder below the private folder, relative to it, sorted.
    QStringList PrivateTree() const;
    // Names in the user's folder, sorted.
    QStringList UserFolderNames() const;

    QTemporaryDir fPrivate;
    QTemporaryDir fUser;
    TZipMaster fZip;
    FakePrompts fPrompts;
    FakeProgress fProgress;
};

// The bytes of the text with CR LF line ends.
QByteArray CrLf(const char *text);

} // namespace oldformattest
