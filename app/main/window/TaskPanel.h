#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <span>

class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QPoint;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The task panel pn_Task: a dock on the right of the window with the page chooser cb_Tasks above the page
// control notebook_Tasks, whose tabs are never shown. Its pages stand in a fixed order whoever fills them
// and whenever: "Getting Started", "Advanced Search", the hidden "Styles_tmp", "Styles and Formatting",
// "Card Icon", the hidden "Attributes" and "Default Formatting". Other command areas put their page's
// widget in with AddPage and show it with GoToTask; a caption the panel does not know becomes a further
// page at the end. The panel builds the "Getting Started" page itself.
class tTaskPanel : public tCommandArea
{
    Q_OBJECT

public:
    explicit tTaskPanel(tMainWindowLink &window, QObject *parent = nullptr);

    void CreateActions(tActionList &actions) override;
    void Create() override;

    // Puts page (an area's widget) on the page with that caption; the panel takes it over.
    void AddPage(const QString &caption, QWidget *page);
    // Shows the panel on the page that holds page; the chooser shows its caption (none for a hidden page).
    void GoToTask(QWidget *page);
    // Ctrl+F1 in the list, the filter box or the editor: the panel shown or hidden.
    void ToggleTaskPanel();

    QDockWidget *pn_Task() const { return fpn_Task; }
    QComboBox *cb_Tasks() const { return fcb_Tasks; }
    QStackedWidget *notebook_Tasks() const { return fnotebook_Tasks; }
    // The page (slot) of notebook_Tasks whose caption is shown, nullptr before Create.
    QWidget *ActivePage() const;
    QString ActivePageCaption() const;
    // The "Getting Started" page, which the recent-file labels lbl_MRU_00 .. lbl_MRU_04 live on.
    QWidget *pg_tasks_GettingStarted() const;
    // A section of the "Getting Started" page that other areas fill ("Recent Files").
    QVBoxLayout *GettingStartedSection(const QString &title) const;
    // Refills the five recent-file labels: label i shows entry i's file name (its hint the full path) and is
    // hidden when the list is shorter.
    void PrepareMRUlabels(const QStringList &recentFiles);
    QLabel *MRULabel(int i) const { return i >= 0 && i < fMRULabels.size() ? fMRULabels.at(i) : nullptr; }
    // The recent-file labels' pop-up menu, opened on the label of entry i.
    QMenu *pm_MRU() const { return fpm_MRU; }
    void PopupMRU(int i, const QPoint &globalPos);

private:
    static std::span<const tActionDefFor<tTaskPanel>> Table();
    struct tSlot
    {
        QString Name;
        QString Caption;
        bool Hidden = false;
        QWidget *Page = nullptr; // the slot in notebook_Tasks that holds the area's widget
    };
    void PrepareTasksPanel();
    void cb_TasksChange(int index);
    tSlot *SlotFor(const QString &caption);
    tSlot *SlotHolding(const QWidget *page);
    void PutPage(tSlot &slot, QWidget *page);
    void CreateGettingStartedPage();
    QLabel *AddLink(QVBoxLayout *section, const QString &name, const QString &caption,
                    const QString &actionName);
    void ac_View_TaskPanelExecute();
    void ac_MRU_OpenExecute();
    void ac_MRU_DeleteExecute();
    void CreateMRULabels(QVBoxLayout *section);

    QDockWidget *fpn_Task = nullptr;
    QComboBox *fcb_Tasks = nullptr;
    QStackedWidget *fnotebook_Tasks = nullptr;
    QList<tSlot> fSlots;
    QList<QPair<QString, QPointer<QWidget>>> fPending; // pages added before Create
    QList<QPair<QString, QVBoxLayout *>> fSections;
    QList<QLabel *> fMRULabels;
    QMenu *fpm_MRU = nullptr;
    int fMRUPopupLabel = -1; // the label the pop-up menu was opened on
    int fPanelWidth = 190;   // the panel's first width, grown to the widest page
};
