/*
 * Runs the whole check for a newer version. The version file is downloaded into the private
 * temporary folder, read as INI text and removed. Its VersionFull is then compared as text with
 * the program's version, and each outcome is told through a message box.
 */
#include "app/help/VersionCheck.h"

#include "app/help/AppVersion.h"
#include "app/help/WebSite.h"
#include "platform/ini/IniFile.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"

#include <QFile>
#include <QScopeGuard>

QString VersionFileTempPath()
{
    // The private folder rather than the shared one: nobody else can plant a file or a link there.
    const QString folder = GetPrivateTempDir();
    // An empty path means there is no private folder; the check then reports the file as not
    // accessible instead of writing anywhere else.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("qorCardfileVersion.txt");
}

QString NewVersionQuestion(const QString &installed, const QString &newest, const QString &comment)
{
    QString text = QStringLiteral("You have installed version %1.\nNewest available version is %2.\n\n")
                       .arg(installed, newest);
    if (!comment.isEmpty())
        text += comment + QLatin1Char('\n');
    text += QStringLiteral("\nGo to qorCardfile download web site?");
    return text;
}

tVersionCheckResult CheckForNewerVersion(const QUrl &versionFile, const QUrl &downloadPage,
                                         const tDownloadLimits &limits)
{
    const QString localPath = VersionFileTempPath();
    if (versionFile.isEmpty() || localPath.isEmpty() ||
        !DownloadFile(versionFile.toString(QUrl::FullyEncoded), localPath, limits)) {
        ShowError(QStringLiteral("Version information file is not accessable"));
        return tVersionCheckResult::NotAccessible;
    }

    QString newest;
    QString comment;
    {
        // The guard deletes the downloaded file when this block ends, before any message box
        // opens, so it is gone whatever the outcome.
        const auto removeFile = qScopeGuard([&] { QFile::remove(localPath); });
        tIniFile ini;
        ini.Load(localPath);
        const QString section = QStringLiteral("qorCardfile Version");
        newest = ini.ReadString(section, QStringLiteral("VersionFull"), QString());
        comment = ini.ReadString(section, QStringLiteral("comment"), QString());
    }

    if (newest.isEmpty()) {
        ShowError(QStringLiteral("Version information is not available"));
        return tVersionCheckResult::NotAvailable;
    }
    // Any difference counts, older as well as newer: with "4.1.08" installed, a file offering
    // "4.1.07" also asks to open the download page.
    if (newest != ProgramVersion()) {
        if (ConfirmInformation(NewVersionQuestion(ProgramVersion(), newest, comment)))
            ShellOpenURL(downloadPage);
        return tVersionCheckResult::Different;
    }
    ShowInformation(QStringLiteral("qorCadfile instaled in your computer is up to date"));
    return tVersionCheckResult::UpToDate;
}
