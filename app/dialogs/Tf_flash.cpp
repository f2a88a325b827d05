// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/Tf_flash.h"

#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/richview/RVColor.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/system/RemovableDrives.h"
#include "ui_Tf_flash.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QLocale>

namespace {

// Placeholder for the date column of a side that lacks the file, and the arrows written into colTo
// to show which way a file would go.
const QString kNotFound = QStringLiteral("-not found-");
const QString kToUSB = QStringLiteral("-->");
const QString kToComputer = QStringLiteral("<--");

// Formats in the current locale's short form; an invalid QDateTime, which the synch rows use for a
// file missing on that side, becomes kNotFound.
QString DateText(const QDateTime &time)
{
    return time.isValid() ? QLocale().toString(time, QLocale::ShortFormat) : kNotFound;
}

} // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope function; it registers
// the resource that holds the icon loaded in the constructor.
static void InitProgramIcons()
{
    Q_INIT_RESOURCE(qorcardfile);
}

Tf_flash::Tf_flash(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_flash>())
{
    InitProgramIcons();
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The hot-light colour, made to read on a dark palette.
    QPalette palette = ui->lbl_Description->palette();
    palette.setColor(QPalette::WindowText, rvcolor::ToQColor(clHotLight, palette));
    ui->lbl_Description->setPalette(palette);
    ui->Image1->setPixmap(QIcon(QStringLiteral(":/icons/qorcardfile.png")).pixmap(96, 96));

    // Each tree gets its own model, owned by the tree, that lists only directories and drives
    // without "." and ".."; rooting it at the file-system root lets any folder be reached.
    for (QTreeView *tree : {ui->tv_USBfolder, ui->tv_CompFolder}) {
        auto *model = new QFileSystemModel(tree);
        model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        model->setRootPath(QDir::rootPath());
        tree->setModel(model);
        // Hides every column but the first, so only folder names show.
        for (int column = 1; column < model->columnCount(); ++column)
            tree->hideColumn(column);
        // A right click selects the folder under the mouse, as a left click does.
        connect(tree, &QWidget::customContextMenuRequested, tree, [tree](const QPoint &pos) {
            const QModelIndex index = tree->indexAt(pos);
            if (index.isValid())
                tree->setCurrentIndex(index);
        });
    }
    // The casts hold because the loop above has just set these models.
    fUSBModel = static_cast<QFileSystemModel *>(ui->tv_USBfolder->model());
    fCompModel = static_cast<QFileSystemModel *>(ui->tv_CompFolder->model());
    // A tree's selection model exists only after setModel, so these connections must follow the
    // loop. Picking a folder writes its path into the line edit, and the edit's textChanged
    // refills the matching file list: tree, then edit, then list.
    connect(ui->tv_USBfolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tf_flash::tv_USBfolderChange);
    connect(ui->tv_CompFolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tf_flash::tv_CompFolderChange);
    connect(ui->e_USBfolder, &QLineEdit::textChanged, this,
            [this](const QString &folder) { lv_USBfilesAddFolder(ui->lv_USBfiles, folder); });
    connect(ui->e_CompFolder, &QLineEdit::textChanged, this,
            [this](const QString &folder) { lv_USBfilesAddFolder(ui->lv_CompFiles, folder); });

    ui->lv_Synch->sortByColumn(colFile, Qt::AscendingOrder);
    ui->lv_Synch->setColumnWidth(colFile, 200);
    ui->lv_Synch->setColumnWidth(colComputer, 80);
    ui->lv_Synch->setColumnWidth(colTo, 37);
    ui->lv_Synch->setColumnWidth(colUSB, 80);
    connect(ui->cb_Synch_Action, &QComboBox::currentIndexChanged, this, &Tf_flash::cb_Synch_ActionChange);
    // All four boxes recompute the list, though Update_lv_Synch reads only chb_synch_MR.
    for (QCheckBox *box : {ui->chb_synch_MR, ui->chb_UpdateINI, ui->chb_CreateAutorun, ui->chb_UpdateDict})
        connect(box, &QCheckBox::clicked, this, &Tf_flash::chb_synch_MRClick);

    connect(ui->b_next, &QPushButton::clicked, this, &Tf_flash::b_nextClick);
    connect(ui->b_back, &QPushButton::clicked, this, &Tf_flash::b_backClick);
    connect(ui->b_cancel, &QPushButton::clicked, this, &Tf_flash::b_cancelClick);
    // Runs after every connection, so the computer folder it sets already fills lv_CompFiles
    // through textChanged.
    FormCreate();
}

Tf_flash::~Tf_flash() = default;

// Accessors for the form's widgets; the dialog keeps owning them.
QStackedWidget *Tf_flash::nb_wizard() const
{
    return ui->nb_wizard;
}
QLabel *Tf_flash::lbl_Description() const
{
    return ui->lbl_Description;
}
QPushButton *Tf_flash::b_back() const
{
    return ui->b_back;
}
QPushButton *Tf_flash::b_next() const
{
    return ui->b_next;
}
QPushButton *Tf_flash::b_cancel() const
{
    return ui->b_cancel;
}
QLineEdit *Tf_flash::e_USBfolder() const
{
    return ui->e_USBfolder;
}
QLineEdit *Tf_flash::e_CompFolder() const
{
    return ui->e_CompFolder;
}
QTreeWidget *Tf_flash::lv_USBfiles() const
{
    return ui->lv_USBfiles;
}
QTreeWidget *Tf_flash::lv_CompFiles() const
{
    return ui->lv_CompFiles;
}
QTreeWidget *Tf_flash::lv_Synch() const
{
    return ui->lv_Synch;
}
QComboBox *Tf_flash::cb_Synch_Action() const
{
    return ui->cb_Synch_Action;
}
QCheckBox *Tf_flash::chb_synch_MR() const
{
    return ui->chb_synch_MR;
}
QCheckBox *Tf_flash::chb_UpdateINI() const
{
    return ui->chb_UpdateINI;
}
QCheckBox *Tf_flash::chb_CreateAutorun() const
{
    return ui->chb_CreateAutorun;
}
QCheckBox *Tf_flash::chb_UpdateDict() const
{
    return ui->chb_UpdateDict;
}
QPlainTextEdit *Tf_flash::m_Console() const
{
    return ui->m_Console;
}

// Any number outside tPage gives an empty text.
QString Tf_flash::PageDescription(int page)
{
    switch (page) {
    case pgStart:
        return QStringLiteral(
            "Using this Wizard you can place qorCardfile application and data on your USB flash "
            "drive, iPod, or a portable hard drive and use it on any computer, without leaving "
            "any personal information behind.");
    case pgUSBfolder:
        return QStringLiteral("Select USB flash drive (Removable Disk) and/or folder where qorCardfile "
                              "application and data should be located.");
    case pgCompFolder:
        return QStringLiteral("Select qorCardfile Data files (.qor) folder in your computer.");
    case pgSynch:
        return QStringLiteral(
            "Check files which should be copied to USB flash drive or restored to Computer");
    case pgFinish:
        return QStringLiteral("Wait...");
    default:
        return {};
    }
}

QString Tf_flash::FindRemovableDrive()
{
    // Sorting makes the choice stable: of "/media/a" and "/media/b", "/media/b" is returned.
    QStringList drives = RemovableMountPoints();
    drives.sort();
    return drives.isEmpty() ? QString() : drives.last();
}

QString Tf_flash::DictionariesFolder()
{
    // Where the spelling engine looks for its dictionaries.
    if (IsPortableMode())
        return ProgramFolder() + QStringLiteral("/dictionaries");
    const QString shared = GetCommonAppDataFolder();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/qorCardfile/dictionaries");
}

void Tf_flash::FormCreate()
{
    ui->nb_wizard->setCurrentIndex(pgStart);
    QString folder = Options().e_DefaultLocation__Text;
    // A saved location that is empty or no longer a directory falls back to the default files
    // location.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = GetDefaultFilesLocation();
    SelectFolder(ui->tv_CompFolder, folder);
    // Set after SelectFolder, which may already have written the model's form of the path here;
    // cleanPath tidies a typed or stored path.
    ui->e_CompFolder->setText(QDir::cleanPath(folder));
    nb_wizardChange();
}

void Tf_flash::SelectFolder(QTreeView *tree, const QString &path)
{
    auto *model = static_cast<QFileSystemModel *>(tree->model());
    const QModelIndex index = model->index(QDir::cleanPath(path));
    // A path the model cannot map leaves the tree and the line edit as they were; otherwise
    // setCurrentIndex also updates the edit through currentChanged.
    if (!index.isValid())
        return;
    tree->setCurrentIndex(index);
    tree->expand(index);
    tree->scrollTo(index);
}

void Tf_flash::InitRemovableDrive()
{
    // With no removable drive the page keeps whatever folder it showed before.
    const QString drive = FindRemovableDrive();
    if (drive.isEmpty())
        return;
    SelectFolder(ui->tv_USBfolder, drive);
    ui->e_USBfolder->setText(drive);
}

void Tf_flash::tv_USBfolderChange()
{
    ui->e_USBfolder->setText(fUSBModel->filePath(ui->tv_USBfolder->currentIndex()));
}

void Tf_flash::tv_CompFolderChange()
{
    ui->e_CompFolder->setText(fCompModel->filePath(ui->tv_CompFolder->currentIndex()));
}

// Only the two folder pages are checked; any other page can always be left. The message quotes the
// raw text of the edit, so an empty or relative entry is shown as it was typed.
bool Tf_flash::CanLeavePage(int page)
{
    if (page == pgUSBfolder) {
        const QString folder = USBFolder();
        // Only a removable drive runs the program in portable mode; anywhere else the copy would be a
        // second installation whose settings nobody reads, and AUTORUN.INF would land on a fixed disk.
        if (folder.isEmpty() || !IsRemovableDrive(folder)) {
            ShowError(QStringLiteral("\"%1\" is not on a removable drive.\n"
                                     "Select a USB flash drive or a folder on it.")
                          .arg(ui->e_USBfolder->text()));
            return false;
        }
    }
    if (page == pgCompFolder) {
        const QString folder = CompFolder();
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            ShowError(QStringLiteral("\"%1\" is not a folder of this computer.\n"
                                     "Select the folder of your card files.")
                          .arg(ui->e_CompFolder->text()));
            return false;
        }
    }
    return true;
}

void Tf_flash::b_nextClick()
{
    const int page = ui->nb_wizard->currentIndex();
    // On the last page the button reads Finish and closes the dialog as accepted.
    if (page == pgFinish) {
        accept();
        return;
    }
    if (!CanLeavePage(page))
        return;
    ui->nb_wizard->setCurrentIndex(page + 1);
    nb_wizardChange();
    // The switch reads the new index, so the work belongs to the page being entered: entering the
    // list page builds the list, and entering Finish runs the copying at once, after
    // nb_wizardChange has already shown Finish and disabled Cancel.
    switch (ui->nb_wizard->currentIndex()) {
    case pgUSBfolder:
        // Shows the whole tree again before the drive is selected in it.
        ui->tv_USBfolder->setRootIndex(QModelIndex());
        InitRemovableDrive();
        break;
    case pgSynch:
        Populate_lv_Synch();
        break;
    case pgFinish:
        CopyFiles();
        break;
    default:
        break;
    }
}

void Tf_flash::b_backClick()
{
    // Back stops at the start page and checks nothing.
    if (ui->nb_wizard->currentIndex() > pgStart)
        ui->nb_wizard->setCurrentIndex(ui->nb_wizard->currentIndex() - 1);
    nb_wizardChange();
}

void Tf_flash::b_cancelClick()
{
    reject();
}

void Tf_flash::nb_wizardChange()
{
    const int page = ui->nb_wizard->currentIndex();
    ui->b_back->setEnabled(page != pgStart);
    const bool last = page == pgFinish;
    ui->b_next->setText(last ? QStringLiteral("Finish") : QStringLiteral("Next"));
    // Once the copying page is reached, the dialog can no longer be cancelled from its button.
    ui->b_cancel->setEnabled(!last);
    ui->lbl_Description->setText(PageDescription(page));
}

void Tf_flash::lv_USBfilesAddFolder(QTreeWidget *list, const QString &folder)
{
    // The list is always cleared first, so an empty text or a folder without card files leaves it
    // empty.
    list->clear();
    if (folder.isEmpty())
        return;
    // Only the folder itself is read, hidden files included, sorted by name; the suffix test
    // ignores case, so CARDS.QOR counts.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.suffix().toLower() != QLatin1String("qor"))
            continue;
        auto *item = new QTreeWidgetItem(list, {file.fileName(), DateText(file.lastModified())});
        // The raw time is stored under UserRole so that later comparisons use the QDateTime and
        // not the formatted text.
        item->setData(1, Qt::UserRole, file.lastModified());
    }
}

void Tf_flash::AddSynchRow(const QString &name, const QDateTime &computer, const QString &direction,
                           const QDateTime &usb)
{
    // Every row starts checkable and checked, with the raw times stored under UserRole in their
    // columns; Update_lv_Synch later sets the real check state and arrow.
    auto *item = new QTreeWidgetItem({name, DateText(computer), direction, DateText(usb)});
    item->setData(colComputer, Qt::UserRole, computer);
    item->setData(colUSB, Qt::UserRole, usb);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(colFile, Qt::Checked);
    ui->lv_Synch->addTopLevelItem(item);
}

void Tf_flash::Populate_lv_Synch()
{
    // The folders are read afresh: files may have changed since the lists were filled.
    lv_USBfilesAddFolder(ui->lv_CompFiles, CompFolder());
    lv_USBfilesAddFolder(ui->lv_USBfiles, USBFolder());
    // The rows are rebuilt from scratch: first one per computer file with no drive time, then each
    // drive file either fills the drive column of rows with the same name or adds a drive-only
    // row.
    ui->lv_Synch->clear();
    for (int i = 0; i < ui->lv_CompFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *file = ui->lv_CompFiles->topLevelItem(i);
        AddSynchRow(file->text(0), file->data(1, Qt::UserRole).toDateTime(), QString(), QDateTime());
    }
    for (int i = 0; i < ui->lv_USBfiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *file = ui->lv_USBfiles->topLevelItem(i);
        const QDateTime usb = file->data(1, Qt::UserRole).toDateTime();
        bool found = false;
        for (int row = 0; row < ui->lv_Synch->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = ui->lv_Synch->topLevelItem(row);
            // Names match exactly and case-sensitively, so Cards.qor and cards.qor make two rows.
            if (item->text(colFile) == file->text(0)) {
                item->setText(colUSB, DateText(usb));
                item->setData(colUSB, Qt::UserRole, usb);
                found = true;
            }
        }
        if (!found)
            AddSynchRow(file->text(0), QDateTime(), QString(), usb);
    }
    // Arrows and checks are derived only there, from the stored times and the current options.
    Update_lv_Synch();
}

void Tf_flash::Update_lv_Synch()
{
    const int action = ui->cb_Synch_Action->currentIndex();
    const bool olderOnly = ui->chb_synch_MR->isChecked();
    for (int row = 0; row < ui->lv_Synch->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = ui->lv_Synch->topLevelItem(row);
        const QDateTime computer = item->data(colComputer, Qt::UserRole).toDateTime();
        const QDateTime usb = item->data(colUSB, Qt::UserRole).toDateTime();
        const bool both = computer.isValid() && usb.isValid();
        QString direction;
        bool checked = false;
        switch (action) {
        case saSynchronize:
            // Points at the newer side: a file only on the drive, or newer there, goes to the
            // computer; equal times and computer-only files go to the drive. With olderOnly, only
            // files present on both sides are checked.
            direction = !computer.isValid() || (usb.isValid() && computer < usb) ? kToComputer : kToUSB;
            checked = olderOnly ? both : true;
            break;
        case saCopyToUSB:
            direction = computer.isValid() ? kToUSB : QString();
            // With olderOnly a file is checked only when both copies exist and the computer's is
            // newer, e.g. computer 10:05 against drive 10:00; otherwise it is checked whenever the
            // computer has it.
            checked = olderOnly ? both && computer > usb : computer.isValid();
            break;
        case saRestore:
            direction = usb.isValid() ? kToComputer : QString();
            // The mirror of the case above, toward the computer.
            checked = olderOnly ? both && usb > computer : usb.isValid();
            break;
        // With no action selected (index -1), every row loses its arrow and its check.
        default:
            break;
        }
        item->setText(colTo, direction);
        item->setCheckState(colFile, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void Tf_flash::cb_Synch_ActionChange()
{
    // chb_UpdateINI is offered for every action but saRestore.
    ui->chb_UpdateINI->setEnabled(ui->cb_Synch_Action->currentIndex() != saRestore);
    Update_lv_Synch();
}

void Tf_flash::chb_synch_MRClick()
{
    Update_lv_Synch();
}

QString Tf_flash::USBFolder() const
{
    // Surrounding spaces are dropped and the path is normalised, so " /media/usb/qor/ " gives
    // "/media/usb/qor"; an empty result makes CanLeavePage refuse the page.
    const QString text = ui->e_USBfolder->text().trimmed();
    // Only a full path: a relative one would land wherever the program happens to stand.
    return QDir::isAbsolutePath(text) ? QDir::cleanPath(text) : QString();
}

QString Tf_flash::CompFolder() const
{
    const QString text = ui->e_CompFolder->text().trimmed();
    // The same rule as USBFolder, applied to the computer folder.
    return QDir::isAbsolutePath(text) ? QDir::cleanPath(text) : QString();
}
