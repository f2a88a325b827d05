#include "app/dialogs/Tf_progress.h"
#include "app/main/areas/RecentFiles.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/QORdialogs.h"
#include "platform/zip/TZipMaster.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

// Saving card files. The new file is written beside the old one and renamed over it, so the old file is never
// deleted first and a write that fails leaves it as it was. A failed backup is reported; the save goes on,
// since the file itself is replaced safely.

// The backup of a protected file is protected with its password and readable by the owner alone. When the
// file is being protected or given a new password, its older copy would stay readable without the new
// password: the backup is written anew with it, or removed when no backups are made.
bool Tf_Main::CreateBackupFile(const QString &fName, QString *error)
{
    const tOptions &o = Options();
    const bool protect =
        fZipMaster->AddEncrypt() && !fZipMaster->Password().isEmpty() && !IsPlainCardFileName(fName);
    const bool sameFile =
        QFileInfo(fName).absoluteFilePath() == QFileInfo(fZipMaster->ZipFileName()).absoluteFilePath();
    if (protect && !(sameFile && fPasswordOnDisk == fZipMaster->Password())) {
        if (!o.chb_Backup__checked)
            return RemoveBackupCopy(fName, o.e_BackupLocation__Text, error);
        return CreateProtectedBackupCopy(fName, o.e_BackupLocation__Text,
                                         sameFile ? fPasswordOnDisk : QString(), *fZipMaster, error);
    }
    if (!o.chb_Backup__checked)
        return true;
    return CreateBackupCopy(fName, o.e_BackupLocation__Text, error, protect);
}

bool Tf_Main::SaveFile(const QString &fName)
{
    if (fStatus == st_Saving)
        return false;
    QString error;
    QString backupError;
    bool saved = false;
    {
        SetStatus(st_Saving);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowProgress(QStringLiteral("Saving file"), 100);
        StartProgressTimer();
        const auto cleanUp = qScopeGuard([this] {
            HideProgress();
            QApplication::restoreOverrideCursor();
            SetStatus(st_Idle);
        });

        // Before the card file is written: the order of the tabs into the groups element and the card being
        // edited into its element.
        RearrangeGroups();
        UpdateCurrentCard();
        // Our own hold denies writing to ourselves as well: let go, then find out whether anybody else holds
        // the file (another instance that shows it).
        ReleaseCardFileLock();
        const int access = QFileInfo::exists(fName) ? CheckFileAccess(fName) : ERROR_SUCCESS;
        if (access == ERROR_SHARING_VIOLATION)
            error =
                QStringLiteral("\"%1\": \nFile is being used by another User in Network.\rThe file was not "
                               "saved.")
                    .arg(QFileInfo(fName).fileName());
        else if (access == ERROR_ACCESS_DENIED)
            error = QStringLiteral("\"%1\": \nRead-only File.\rThe file was not saved.")
                        .arg(QFileInfo(fName).fileName());
        if (error.isEmpty()) {
            CreateBackupFile(fName, &backupError);
            fCardFile->RemoveDeletedCardsFromGroups();
            saved = WriteCardFileContainer(*fCardFile, fName, *fZipMaster, &error);
        }
        if (saved) {
            fPasswordOnDisk = fZipMaster->AddEncrypt() ? fZipMaster->Password() : QString();
            fRecentFiles->AddToMRU(fName);
            SetModified(false);
            HoldCardFileLock(fName);
        } else if (!IsUntitled()) {
            // Still the file on screen: hold it again.
            HoldCardFileLock(fCurrentFileName);
        }
    }
    // The progress window takes all input while it shows: the messages come after it.
    if (!backupError.isEmpty())
        ShowWarning(backupError);
    if (!saved)
        ShowError(error);
    return saved;
}
