#pragma once

#include "app/help/DownloadFile.h"

#include <QString>
#include <QUrl>

// The check for a newer version: the version file (an INI text, section "qorCardfile Version",
// keys "VersionFull" and "comment") is fetched into the private temporary folder, read and deleted,
// and its VersionFull compared as a whole with ProgramVersion(). Every outcome is told to the user
// through the message boxes; a different version offers the download page, which is opened when
// the user agrees.
enum class tVersionCheckResult {
    NotAccessible, // the file could not be fetched
    NotAvailable,  // it came, but without a VersionFull
    Different,     // another version is offered (declined or not)
    UpToDate,
};

tVersionCheckResult CheckForNewerVersion(const QUrl &versionFile, const QUrl &downloadPage,
                                         const tDownloadLimits &limits = {});

// The question asked when the fetched version differs from ours.
QString NewVersionQuestion(const QString &installed, const QString &newest, const QString &comment);

// Where the fetched file is kept while it is read.
QString VersionFileTempPath();
