#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <QStringList>

class QMenu;

// The File commands' recent files: the list itself (the most recent first, at most the capacity the
// options set), the File menu's Reopen submenu mMRUList and the Open button's drop-down bMRUList. Opening
// an entry goes through the window's whole open sequence. The task panel's labels follow
// RecentFilesChanged.
class tRecentFiles : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;

    // The recent files, the most recent first; GetMRUFileName is empty for an index outside the list.
    QStringList MRUList() const { return fMRU; }
    QString GetMRUFileName(int i) const;
    // fName was opened or saved: it comes first.
    void AddToMRU(const QString &fName);
    // Nothing for an index outside the list.
    void DeleteMRUEntry(int i);
    void SetMRUCapacity(int capacity);
    // Tells the list as it is now to whoever shows it.
    void PrepareMRUlabels();

signals:
    void RecentFilesChanged(const QStringList &recentFiles);

private:
    void RebuildMRUMenu();
    QStringList fMRU;
    int fMRUCapacity = 32;
    QMenu *mMRUList = nullptr;
    QMenu *bMRUList = nullptr; // the Open button's drop-down
};
