#include "app/dialogs/Tf_Protect.h"
#include "app/dialogs/Tf_progress.h"
#include "app/help/AppVersion.h"
#include "app/main/areas/RecentFiles.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/DialogOwner.h"
#include "platform/system/InstanceChannel.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

// The file commands: New, Open, Save, Save As, Protect, Properties, the recent files, the caption and
// autosave. Opening is in FileOpen.cpp, saving in FileSave.cpp, the hand-over between instances in
// Instances.cpp.

namespace {

const QString kUntitled = QStringLiteral("Untitled");

const QString kOpenFilter = QStringLiteral("qor file (*.qor *.qorx);;compressed qor file (*.qor);;"
                                           "uncompressed qor file (*.qorx);;any file (*)");
const QString kSaveFilter = QStringLiteral("qor file (*.qor);;uncompressed qor file (*.qorx);;any file (*)");

// A name typed without an extension gets ".qor", as the dialogs' default extension gives it.
QString WithDefaultExtension(const QString &name)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QStringLiteral(".qor");
}

} // namespace

std::span<const tActionDef> Tf_Main::FileActions()
{
    static const tActionDef actions[] = {
        {"ac_File_New", "&New", "Ctrl+N", "New file", &Tf_Main::ac_File_NewExecute},
        {"ac_File_Open", "&Open", "Ctrl+O", "Open file", &Tf_Main::ac_File_OpenExecute},
        {"ac_File_Save", "&Save", "Ctrl+S", "Save file", &Tf_Main::ac_File_SaveExecute},
        {"ac_File_SaveAs", "Save &As...", "F12", "Save file As", &Tf_Main::ac_File_SaveAsExecute},
        {"ac_File_Protect", "Pro&tect...", "", "Protect file", &Tf_Main::ac_File_ProtectExecute},
        {"ac_File_Properties", "Properties", "", "", &Tf_Main::ac_File_PropertiesExecute},
        {"ac_File_Exit", "E&xit", "", "Exit|Quits the application", &Tf_Main::ac_File_ExitExecute},
    };
    return actions;
}

void Tf_Main::SetupFileCommands()
{
    fZipMaster = std::make_unique<TZipMaster>();
    if (QAction *save = Action(QStringLiteral("ac_File_Save"))) {
        save->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::SHIFT | Qt::Key_F12)});
        // Greyed while nothing is unsaved.
        save->setEnabled(fModified);
    }

    fAutoSaveTimer = new QTimer(this);
    fAutoSaveTimer->setObjectName(QStringLiteral("timer_AutoSave"));
    connect(fAutoSaveTimer, &QTimer::timeout, this, &Tf_Main::timer_AutoSaveTimer);

    fInstances = new InstanceChannel(
        InstanceChannel::DefaultFolder(), [this] { return InstanceChannel::CanonicalName(fCurrentFileName); },
        this);
    if (!fInstances->Listen()) {
        qWarning("other instances cannot reach this one: %s", qPrintable(fInstances->ErrorString()));
        delete fInstances;
        fInstances = nullptr;
    } else {
        connect(fInstances, &InstanceChannel::RaiseRequested, this, &Tf_Main::RestoreFromTray);
    }
    UpdateFormCaption();
}

void Tf_Main::ac_File_ExitExecute()
{
    // A close from code: the normal closing sequence, never turned into minimising.
    close();
}

void Tf_Main::SetModified(bool value)
{
    if (QAction *save = Action(QStringLiteral("ac_File_Save")))
        save->setEnabled(value);
    if (fModified == value)
        return;
    fModified = value;
    // A file being edited is a file open, named or not: "No File Opened" would be wrong from here on.
    if (value)
        ShowStatusBarPanels();
    emit ModifiedChanged(value);
}

bool Tf_Main::CheckDirty()
{
    if (!fModified)
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Save changes ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogOwner());
    // The question may come long after the editing, or from another window's command: it names the file.
    box.setInformativeText(IsUntitled() ? QStringLiteral("Untitled")
                                        : QDir::toNativeSeparators(fCurrentFileName));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    PromptHook::ExecDialog(box);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        // Going on is only safe when the changes were really written.
        return SaveBeforeClosing();
    case QMessageBox::No:
        SetModified(false);
        return true;
    default:
        return false;
    }
}

bool Tf_Main::SaveBeforeClosing()
{
    return SaveCommand();
}

void Tf_Main::NewFile()
{
    ac_File_NewExecute();
}

void Tf_Main::ac_File_NewExecute()
{
    if (!CheckDirty())
        return;
    ReleaseCardFileLock();
    ReleaseCardViews();
    fCardFile->LoadFromBytes(QByteArray());
    fCurrentFileName.clear();
    UpdateFormCaption();
    ShowLoadedCardFile();
}

void Tf_Main::ac_File_OpenExecute()
{
    if (!CheckDirty())
        return;
    const QString name = ChooseOpenFileName();
    if (!name.isEmpty())
        OpenFile(name);
}

void Tf_Main::ac_File_SaveExecute()
{
    SaveCommand();
}

void Tf_Main::ac_File_SaveAsExecute()
{
    SaveAsCommand();
}

bool Tf_Main::SaveCommand()
{
    // Autosave ticks and pending messages reach here while a save or its dialog is under way.
    if (fSaving)
        return false;
    fSaving = true;
    const auto clear = qScopeGuard([this] { fSaving = false; });
    const QFileInfo info(fCurrentFileName);
    const bool readOnly =
        info.exists() &&
        (!info.isWritable() || !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                       QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    if (IsUntitled() || !info.exists() || readOnly || IsSampleFile(fCurrentFileName))
        return SaveAsCommand();
    return SaveFile(fCurrentFileName);
}

bool Tf_Main::SaveAsCommand()
{
    const QString name = ChooseSaveFileName(IsUntitled() ? kUntitled : fCurrentFileName);
    if (name.isEmpty())
        return false;
    if (IsSampleFile(name) && !ConfirmWarning(QStringLiteral(
                                  "It is not recommended keep your data in file with name \"Sample.qor\".\r\n"
                                  "When you upgrade to new qorCardfile version, this file could be "
                                  "overwritten.\r\nDo you want to continue?")))
        return false;
    // A plain XML file holds no password: the user is told before the protection is dropped.
    if (fZipMaster->AddEncrypt() && IsPlainCardFileName(name) &&
        !ConfirmWarning(QStringLiteral("\"%1\" is a plain XML card file (.qorx), which cannot be protected: "
                                       "it will be saved without a password, readable by anyone who can read "
                                       "the file.\rDo you want to continue?")
                            .arg(QFileInfo(name).fileName())))
        return false;
    if (!SaveFile(name))
        return false;
    fCurrentFileName = QFileInfo(name).absoluteFilePath();
    UpdateFormCaption();
    ShowStatusBarPanels();
    return true;
}

void Tf_Main::ac_File_ProtectExecute()
{
    if (IsReadOnly())
        return;
    if (!IsUntitled() && IsPlainCardFileName(fCurrentFileName)) {
        ShowInformation(
            QStringLiteral("\"%1\" is a plain XML card file (.qorx), and plain XML files cannot be "
                           "protected.\rSave it as a compressed card file (.qor) with Save As, then "
                           "protect it.")
                .arg(QFileInfo(fCurrentFileName).fileName()));
        return;
    }
    const std::optional<tProtection> protection = Tf_Protect::Ask(this, fZipMaster->AddEncrypt());
    if (!protection)
        return;
    fZipMaster->SetPassword(protection->Password);
    fZipMaster->SetAddEncrypt(protection->AddEncrypt);
    // The file is written with or without encryption at once.
    SaveCommand();
}

void Tf_Main::ac_File_PropertiesExecute()
{
    // There is no desktop-wide properties sheet to hand the file to; the facts it would show.
    if (IsUntitled()) {
        ShowInformation(QStringLiteral("The card file has not been saved yet."));
        return;
    }
    const QFileInfo info(fCurrentFileName);
    if (!info.exists()) {
        ShowInformation(QStringLiteral("file %1 not found").arg(QDir::toNativeSeparators(fCurrentFileName)));
        return;
    }
    const QLocale locale;
    ShowInformation(
        QStringLiteral("%1\r\rFolder: %2\rSize: %3 bytes\rModified: %4\r%5")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), locale.toString(info.size()),
                 locale.toString(info.lastModified(), QLocale::LongFormat),
                 info.isWritable() ? QStringLiteral("Read and write") : QStringLiteral("Read-only")));
}

bool Tf_Main::IsSampleFile(const QString &fName)
{
    return QFileInfo(fName).fileName().compare(QLatin1String("Sample.qor"), Qt::CaseInsensitive) == 0;
}

QString Tf_Main::ChooseOpenFileName()
{
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::OpenFile, QStringLiteral("Open"), fDialogFolder}))
        return answer->accepted ? WithDefaultExtension(answer->text) : QString();
    QFileDialog dialog(this, QStringLiteral("Open"), DialogStartFolder(), kOpenFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("qor"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The folder the open and save dialogs start in: the default card folder, made when it is not there yet (a
// first start has none), else the home folder, so that a dialog never starts in a folder that does not exist.
QString Tf_Main::DialogStartFolder()
{
    if (!fDialogFolder.isEmpty() && (QFileInfo(fDialogFolder).isDir() || QDir().mkpath(fDialogFolder)))
        return fDialogFolder;
    return QDir::homePath();
}

QString Tf_Main::ChooseSaveFileName(const QString &proposed)
{
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::SaveFile, QStringLiteral("Save As"), proposed}))
        return answer->accepted ? WithDefaultExtension(answer->text) : QString();
    const QString folder = DialogStartFolder();
    QFileDialog dialog(this, QStringLiteral("Save As"), folder, kSaveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("qor"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (QFileInfo(proposed).isAbsolute())
        dialog.selectFile(proposed);
    else
        dialog.selectFile(QDir(folder).filePath(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString Tf_Main::MakeFormCaption(const QString &fName) const
{
    QString name = fName.isEmpty() ? kUntitled : QDir::toNativeSeparators(fName);
    QString folder = QDir::toNativeSeparators(Options().e_DefaultLocation__Text);
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    if (!fName.isEmpty() && !folder.isEmpty()) {
        const qsizetype at = name.indexOf(folder, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.replace(at, folder.size(), QStringLiteral(".."));
    }
    return name + QStringLiteral(" - ") + ProgramProductName() + QLatin1Char(' ') + ProgramVersion();
}

void Tf_Main::UpdateFormCaption()
{
    // The tray icon's hint follows the window title.
    setWindowTitle(MakeFormCaption(fCurrentFileName));
}

void Tf_Main::InitDefaultFilesLocation()
{
    const QString folder = Options().e_DefaultLocation__Text;
    fDialogFolder = folder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDir::setCurrent(folder);
}

void Tf_Main::DeleteRecentFile(int i)
{
    fRecentFiles->DeleteMRUEntry(i);
}

void Tf_Main::OpenRecentFile(int i)
{
    const QString name = fRecentFiles->GetMRUFileName(i);
    if (!name.isEmpty())
        OpenFile(name);
}

void Tf_Main::timer_AutoSaveTimer()
{
    if (!fModified)
        return;
    // A long operation that shows the progress window has the file in between: save once it is done.
    RunWhenProgressHidden(this, [this] {
        if (fModified && !fSaving && fStatus == st_Idle)
            if (QAction *save = Action(QStringLiteral("ac_File_Save")); save && save->isEnabled())
                save->trigger();
    });
}

// Before the whole content of the card file is replaced (open, New, import into an untitled file): the card
// shown is forgotten without storing its edits (the user has already answered "Save changes ?"), the list
// emptied and the group tabs deleted. The cards themselves stay until the load replaces them, so a failed
// load can show them again.
void Tf_Main::ReleaseCardViews()
{
    // The card shown belongs to the content that is about to go: forget it without storing it.
    SetCurrentCard(nullptr);
    DeleteGroupsTabs();
    fVisibleCards->Clear();
    UpdateList();
}

// After the content of the card file was replaced (or left as it was by a failed load): the status bar's
// panels, the tabs of the loaded groups, the tab of the file's default group or of all cards, the list, the
// first card, the card actions and the tab strip's width.
void Tf_Main::ShowLoadedCardFile()
{
    // A new untitled file keeps "No File Opened"; the panels come with the first file really opened.
    if (!IsUntitled())
        ShowStatusBarPanels();
    AddGroupsFromCardfile();
    SelectDefaultGroupTab();
    UpdateList();
    GoToFirstCard();
    pn_GroupsResize();
    for (tCommandArea *area : fAreas)
        area->CardFileReplaced();
}
