/*
 * Copies the program, its settings, its dictionaries and the files the user checked between this
 * computer and a folder on a portable drive, and can write an AUTORUN.INF for that drive.
 * CopyFiles drives the run: it locks the wizard buttons, shows the progress window and calls each
 * copier in turn. Each copier calls Step once, or once per list row, whatever its outcome, so the
 * bar tracks the work done. A failure does not stop the run: Fail writes it to the console and
 * collects it in fErrors, and all of them are shown together once the window is restored.
 */
#include "app/dialogs/Tf_flash.h"
#include "app/dialogs/Tf_progress.h"
#include "app/oOptionsPaths.h"
#include "platform/codepage/CodePage.h"
#include "platform/ini/IniFile.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/system/RemovableDrives.h"
#include "ui_Tf_flash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

const QString kIconName = QStringLiteral("qorCardfile icon.ico");
const QString kSettingsName = QStringLiteral("qorCardfile Settings.ini");

QString WithSlash(const QString &folder)
{
    // A folder that already ends in '/' is returned as it is, and an empty one becomes "/", so
    // callers must test the raw value for emptiness.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool SameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a file that does not exist, so two missing paths never count
    // as the same file.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

// Example: driveRoot "E:/", folder "E:/qor" and programName "prog.exe" give root "E:/", path
// "E:/qor/" and relative "qor/", so OPEN=qor/prog.exe. A folder outside the root leaves relative
// empty, and both paths then point at the drive root. The lines end in CRLF and are encoded in the
// system ANSI code page.
QByteArray Tf_flash::AutorunText(const QString &driveRoot, const QString &folder, const QString &programName)
{
    const QString root = WithSlash(driveRoot);
    const QString path = WithSlash(folder);
    // The prefix is matched without regard to case, so "e:/Qor" still lies under "E:/".
    const QString relative = path.startsWith(root, Qt::CaseInsensitive) ? path.mid(root.size()) : QString();
    const QString text =
        QStringLiteral("[autorun]\r\nOPEN=%1%2\r\nICON=%1%3\r\n").arg(relative, programName, kIconName);
    return UnicodeToCodePage(SystemAnsiCodePage(), text);
}

void Tf_flash::Log(const QString &line)
{
    ui->m_Console->appendPlainText(line);
}

void Tf_flash::Fail(const QString &what)
{
    // The console shows each failure as it happens; fErrors keeps it for the summary at the end of
    // CopyFiles.
    Log(what);
    fErrors.append(what);
}

void Tf_flash::Step()
{
    // Pre-increment: the first Step sets the bar to 1.
    SetProgress(++fProgress);
}

void Tf_flash::CopyFiles()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets pending events run so the wait cursor appears before the copying blocks.
    QCoreApplication::processEvents();
    ui->lbl_Description->setText(PageDescription(pgFinish));
    ui->m_Console->clear();
    ui->b_next->setEnabled(false);
    ui->b_back->setEnabled(false);
    fErrors.clear();
    fProgress = 0;
    {
        // Runs when the inner block is left, before any error box. The progress window is then
        // gone and the buttons work again, and the description reads as finished even when
        // something failed.
        const auto restore = qScopeGuard([this] {
            HideProgress();
            QGuiApplication::restoreOverrideCursor();
            ui->b_next->setEnabled(true);
            ui->b_back->setEnabled(true);
            ui->lbl_Description->setText(
                QStringLiteral("File transfer finished.\n"
                               "You can run qorCardfile from your portable device."));
        });
        const QString usb = USBFolder();
        // QDir::mkdir makes only the last level of the path, so a missing parent folder makes this
        // fail.
        if (usb.isEmpty() || (!QFileInfo(usb).isDir() && !QDir().mkdir(usb))) {
            Fail(QStringLiteral("could not create the folder %1").arg(ui->e_USBfolder->text()));
        } else {
            // Restore only runs the transfers in the list and skips the program, settings,
            // dictionaries and autorun steps.
            const bool restoreOnly = ui->cb_Synch_Action->currentIndex() == saRestore;
            ShowProgress(QStringLiteral("Copying files"),
                         ui->lv_Synch->topLevelItemCount() + (restoreOnly ? 0 : 4));
            CopyCheckedFiles();
            if (!restoreOnly) {
                CopyProgramFiles();
                CopySettingsFile();
                if (ui->chb_UpdateDict->isChecked())
                    CopyDictionaries();
                if (ui->chb_CreateAutorun->isChecked())
                    CreateAutorunFile();
            }
        }
    }
    if (!fErrors.isEmpty())
        ShowError(QStringLiteral("Not everything could be copied:\n") + fErrors.join(QLatin1Char('\n')));
}

bool Tf_flash::CopyFileToFolder(const QString &name, const QString &sourceFolder, const QString &targetFolder)
{
    const QString from = WithSlash(sourceFolder);
    const QString to = WithSlash(targetFolder);
    // A name with '/' is refused, so the copy cannot reach a subfolder or a path outside the two
    // folders.
    if (sourceFolder.isEmpty() || targetFolder.isEmpty() || name.isEmpty() ||
        name.contains(QLatin1Char('/'))) {
        Fail(QStringLiteral("could not copy %1 from %2to %3").arg(name, from, to));
        return false;
    }
    // Already in place, as when the wizard runs from the drive it copies to.
    if (SameFile(from + name, to + name))
        return true;
    QString error;
    // The error text from ShellCopy goes into the failure message.
    if (!ShellCopy(from + name, to + name, &error)) {
        Fail(QStringLiteral("could not copy %1 from %2to %3: %4").arg(name, from, to, error));
        return false;
    }
    Log(QStringLiteral("copy ") + name + QStringLiteral(" from ") + from + QStringLiteral("to ") + to);
    return true;
}

void Tf_flash::CopyCheckedFiles()
{
    for (int row = 0; row < ui->lv_Synch->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = ui->lv_Synch->topLevelItem(row);
        // An unchecked row is skipped but still takes its step.
        if (item->checkState(colFile) == Qt::Checked) {
            const QString direction = item->text(colTo);
            // "-->" copies from the computer to the drive and "<--" from the drive to the
            // computer; any other text in the column copies nothing.
            if (direction == QLatin1String("-->"))
                CopyFileToFolder(item->text(colFile), CompFolder(), USBFolder());
            else if (direction == QLatin1String("<--"))
                CopyFileToFolder(item->text(colFile), USBFolder(), CompFolder());
        }
        Step();
    }
}

void Tf_flash::CopyProgramFiles()
{
    const QString usb = USBFolder();
    // The help is built into the program file; the libraries it needs are the system's.
    CopyFileToFolder(ProgramFileName(), ProgramFolder(), usb);
    // An icon file installed beside the program is copied as it is.
    if (QFileInfo::exists(WithSlash(ProgramFolder()) + kIconName)) {
        CopyFileToFolder(kIconName, ProgramFolder(), usb);
    } else {
        // No icon file is installed beside the program: the drive gets one made from the program's icon.
        const QString iconPath = WithSlash(usb) + kIconName;
        if (QIcon(QStringLiteral(":/icons/qorcardfile.png")).pixmap(48, 48).toImage().save(iconPath, "ICO"))
            Log(QStringLiteral("created ") + iconPath);
        else
            Fail(QStringLiteral("could not create %1").arg(iconPath));
    }
    Step();
}

void Tf_flash::CopySettingsFile()
{
    const QString usb = USBFolder();
    const QString target = WithSlash(usb) + kSettingsName;
    const bool updateSettings = ui->chb_UpdateINI->isChecked();
    const QString source = GetSettingsFileName(false);
    // The copy is made when the user asked for updated settings or the drive has none yet, and
    // never when both paths are the same file. Example: with the box unchecked and a settings file
    // already on the drive, nothing changes and only the step is taken.
    if ((updateSettings || !QFileInfo::exists(target)) && !SameFile(source, target)) {
        const QFileInfo sourceInfo(source);
        // When the source does not exist the copy is skipped and the settings file already on the
        // drive is edited. When neither file exists, Load fails and is reported.
        if (sourceInfo.exists() && !CopyFileToFolder(sourceInfo.fileName(), sourceInfo.path(), usb)) {
            // A failed copy leaves the target as it was, without the edits below.
            Step();
            return;
        }
        // The copy is the drive's own settings file: its card folder is the drive folder, and the recent
        // files of this computer stay here unless the user asked for the settings as they are.
        tIniFile ini;
        QString error;
        if (ini.Load(target, &error)) {
            // The drive folder becomes the default card location.
            ini.WriteString(QStringLiteral("General"), QStringLiteral("e_DefaultLocation__Text"), usb);
            if (!updateSettings)
                ini.EraseSection(QStringLiteral("MRU"));
            if (!ini.Save(target, &error))
                Fail(QStringLiteral("could not write %1: %2").arg(target, error));
        } else {
            Fail(QStringLiteral("could not read %1: %2").arg(target, error));
        }
    }
    Step();
}

void Tf_flash::CopyDictionaries()
{
    const QString usb = USBFolder();
    const QString source = DictionariesFolder();
    // mkpath also succeeds when the folder already exists, and it creates a missing one, so an
    // absent folder gives an empty copy rather than an error.
    if (source.isEmpty() || !QDir().mkpath(source)) {
        Fail(QStringLiteral("could not find the dictionaries folder"));
    } else if (!SameFile(source, WithSlash(usb) + QFileInfo(source).fileName())) {
        QString error;
        if (ShellCopy(source, usb, &error))
            Log(QStringLiteral("copy dictionaries from ") + WithSlash(source) + QStringLiteral("to ") +
                WithSlash(usb));
        else
            Fail(QStringLiteral("could not copy dictionaries from %1to %2: %3")
                     .arg(WithSlash(source), WithSlash(usb), error));
    }
    Step();
}

void Tf_flash::CreateAutorunFile()
{
    const QString usb = USBFolder();
    TMountEntry mount;
    // Never at the root of a fixed disk: the file belongs to the removable drive alone.
    if (!IsRemovableDrive(usb) || !FindMountOf(usb, &mount)) {
        Fail(QStringLiteral("could not create AUTORUN.INF: %1 is not on a removable drive").arg(usb));
        Step();
        return;
    }
    // The file goes at the root of the mount point, not in the drive folder, and AutorunText makes
    // its paths relative to that root.
    const QString path = WithSlash(mount.MountPoint) + QStringLiteral("AUTORUN.INF");
    QSaveFile file(path);
    const QByteArray text = AutorunText(mount.MountPoint, usb, ProgramFileName());
    // QSaveFile replaces the file only on commit, so a failed or short write leaves any existing
    // AUTORUN.INF untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        Log(QStringLiteral("created ") + path);
    else
        Fail(QStringLiteral("could not create %1: %2").arg(path, file.errorString()));
    Step();
}
