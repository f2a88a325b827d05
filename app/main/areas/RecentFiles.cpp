/*
 * Keeps the recent-file list, most recent first, and mirrors it into two menus: a submenu placed
 * before Exit in the File menu, and the Open button's drop-down. Adding, deleting and changing the
 * capacity each rebuild both menus and then emit RecentFilesChanged. Reading the settings copies
 * the list and the capacity from the options, and TakeSettings writes the list back.
 */
#include "app/main/areas/RecentFiles.h"

#include "app/main/base/ActionTable.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

void tRecentFiles::CreateActions(tActionList &actions)
{
    (void)actions;
}

void tRecentFiles::Create()
{
    QWidget *owner = Window().MainWindow();
    // Named for its own letter: R is read-only mode's, and every letter of "Reopen" belongs to another entry.
    mMRUList = new QMenu(QStringLiteral("Recent &Files"), owner);
    mMRUList->setObjectName(QStringLiteral("mMRUList"));
    Window().AddToMenu(QStringLiteral("mi_File"), [this](QMenu *file) {
        file->insertMenu(Window().Action(QStringLiteral("ac_File_Exit")), mMRUList);
    });
    // The Open button's drop-down holds the same recent files.
    bMRUList = new QMenu(owner);
    bMRUList->setObjectName(QStringLiteral("bMRUList"));
    // Without the Standard toolbar or an Open button on it, the drop-down is built but never
    // shown.
    if (QToolBar *standard = Window().Toolbar(QStringLiteral("tb_Standard"))) {
        if (auto *open = qobject_cast<QToolButton *>(
                standard->widgetForAction(Window().Action(QStringLiteral("ac_File_Open"))))) {
            open->setMenu(bMRUList);
            open->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // RebuildMRUMenu skips a menu not yet created, so a list read before Create first appears in
    // the menus here.
    RebuildMRUMenu();
}

void tRecentFiles::ApplySettings(bool DlgOnly)
{
    const tOptions &o = Options();
    // The options dialog's OK keeps the list, but a smaller capacity can still trim it.
    if (!DlgOnly)
        fMRU = o.RecentFiles;
    SetMRUCapacity(o.e_MRU__value);
}

void tRecentFiles::TakeSettings()
{
    Options().RecentFiles = fMRU;
}

void tRecentFiles::PrepareMRUlabels()
{
    emit RecentFilesChanged(fMRU);
}

QString tRecentFiles::GetMRUFileName(int i) const
{
    return i >= 0 && i < fMRU.size() ? fMRU.at(i) : QString();
}

void tRecentFiles::AddToMRU(const QString &fName)
{
    const QString name = QFileInfo(fName).absoluteFilePath();
    // The absolute path makes one file reached by different relative paths a single entry. Adding
    // b to [a, b, c] gives [b, a, c].
    fMRU.removeAll(name);
    fMRU.prepend(name);
    while (fMRU.size() > fMRUCapacity)
        fMRU.removeLast();
    RebuildMRUMenu();
    PrepareMRUlabels();
}

void tRecentFiles::DeleteMRUEntry(int i)
{
    if (i < 0 || i >= fMRU.size())
        return;
    fMRU.removeAt(i);
    RebuildMRUMenu();
    PrepareMRUlabels();
}

void tRecentFiles::SetMRUCapacity(int capacity)
{
    // A negative capacity becomes 0, which empties the list.
    fMRUCapacity = std::clamp(capacity, 0, static_cast<int>(tOptions::MaxRecentFiles));
    while (fMRU.size() > fMRUCapacity)
        fMRU.removeLast();
    RebuildMRUMenu();
    PrepareMRUlabels();
}

void tRecentFiles::RebuildMRUMenu()
{
    for (QMenu *list : {mMRUList, bMRUList}) {
        if (!list)
            continue;
        list->clear();
        for (int i = 0; i < fMRU.size(); ++i) {
            const QString name = fMRU.at(i);
            // Only the first nine entries get a mnemonic, &1 to &9; the tenth reads "10" with
            // none.
            const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
            QAction *item =
                list->addAction(number + QLatin1Char(' ') + EscapeMnemonic(QDir::toNativeSeparators(name)));
            // The data holds the path unescaped, while the caption doubles any '&' so it shows
            // literally.
            item->setData(name);
            // Opening goes through OpenFile, which asks about unsaved changes first.
            connect(item, &QAction::triggered, this, [this, name] { Window().OpenFile(name); });
        }
        list->setEnabled(!fMRU.isEmpty());
    }
}
