#include "app/dialogs/Tf_progress.h"
#include "app/main/areas/ImportCommands.h"
#include "app/main/areas/RecentFiles.h"
#include "app/main/base/CardFileReading.h"
#include "app/main/window/Tf_Main.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/InstanceChannel.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/TZipMaster.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>

#include <new>

// Opening card files. A failed or cancelled open leaves the open file, its cards, its name and its
// protection (password and encryption) exactly as they were: the new content replaces the old only once it
// has been read whole, and the protection is taken over only then.

namespace {

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = InstanceChannel::CanonicalName(a);
    return ca.isEmpty() ? QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()
                        : ca == InstanceChannel::CanonicalName(b);
}

} // namespace

void Tf_Main::OpenFile(const QString &fName)
{
    if (fEnding || !CheckDirty())
        return;
    // Before anything reads it: a named pipe would hold the window until something writes to it.
    if (const QString why = WhyNotARegularFile(fName); !why.isEmpty()) {
        ShowError(QStringLiteral("file %1 cannot be read: %2").arg(fName, why));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    if (CheckAlreadyOpened(fName))
        return;
    if (!CheckFileLocked(fName))
        return;

    const int version = GetQORfileVersion(fName);
    const auto openByVersion = [&] {
        switch (version) {
        case qorNotFound:
            ShowWarning(QStringLiteral("file ") + fName + QStringLiteral(" not found"));
            return false;
        case qorUnknown:
            ShowWarning(QStringLiteral("file ") + fName + QStringLiteral(" is not ") +
                        QStringLiteral("qorCardfile") + QStringLiteral(" file"));
            return false;
        case qorVersion1:
        case qorVersion2:
        case qorVersion3:
            return Open_v1_3(fName, version);
        case qorVersion4:
            return OpenFile_v4(fName);
        case qorVersion40:
            return OpenFile_v40(fName);
        default:
            return false;
        }
    };
    bool opened = false;
    try {
        opened = openByVersion();
    } catch (const std::bad_alloc &) {
        // Each reader replaces the open file only once it has read the new one whole.
        ShowError(QStringLiteral("file %1 cannot be read: there is not enough memory to read it").arg(fName));
        return;
    }
    if (!opened)
        return;
    fCurrentFileName = QFileInfo(fName).absoluteFilePath();
    UpdateFormCaption();
    ShowLoadedCardFile();
    fRecentFiles->AddToMRU(fCurrentFileName);
    HoldCardFileLock(fCurrentFileName);
    SetModified(false);
}

bool Tf_Main::IsFileProtected(const QString &fName) const
{
    return IsCardFileProtected(fName);
}

bool Tf_Main::OpenFile_v4(const QString &fName)
{
    const bool isProtected = IsFileProtected(fName);
    const tCardFileReading reading = ReadCardFileAskingPassword(
        this, fName, isProtected, *fCardFile, QStringLiteral("Opening file"), [this] { ReleaseCardViews(); });
    if (reading.Ok) {
        // The protection of the file just opened; later saves encrypt again with the same password.
        fZipMaster->SetZipFileName(fName);
        fZipMaster->SetPassword(isProtected ? reading.Password : QString());
        fZipMaster->SetAddEncrypt(isProtected);
        fPasswordOnDisk = fZipMaster->Password();
        return true;
    }
    if (AskRetry(reading.Message))
        OpenFile(fName);
    return false;
}

bool Tf_Main::OpenFile_v40(const QString &fName)
{
    QString error;
    bool ok;
    int repaired = 0;
    {
        const tTimedProgress progress(QStringLiteral("Opening file"));
        ok = ReadPlainCardFile(
            fName, *fCardFile, &error, [this] { ReleaseCardViews(); }, &repaired);
    }
    // A refused file never reached the views: the cards on screen are still the open file's.
    if (!ok)
        ShowError(QStringLiteral("file %1 cannot be read: %2").arg(fName, error));
    else
        ReportRepairedText(fName, repaired);
    return ok;
}

bool Tf_Main::CheckFileLocked(const QString &fName)
{
    if (SameFile(fName, fCurrentFileName))
        return true;
    const int code = CheckFileAccess(fName);
    // A missing file is reported as not found by the open itself, and the open file stays.
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND)
        return true;
    QString reason;
    if (code == ERROR_ACCESS_DENIED)
        reason = QStringLiteral("Read-only File.\rThe cards will be copied to the new file.");
    else if (code == ERROR_SHARING_VIOLATION)
        reason = QStringLiteral(
            "File is being used by another User in Network.\rThe cards will be copied to the new "
            "file.");
    else
        reason = SysErrorMessage(code);
    ShowWarning(QStringLiteral("\"") + QFileInfo(fName).fileName() + QStringLiteral("\": \n") + reason);
    ac_File_NewExecute();
    ImportIntoUntitled(fName);
    return false;
}

// The cards and groups of a file that cannot be opened for writing, into the new untitled file. Like every
// import it reads the file in any of the program's own formats and leaves the protection as it is.
void Tf_Main::ImportIntoUntitled(const QString &fName)
{
    fImport->Import(fName, tImportCommands::itCardFile);
}
