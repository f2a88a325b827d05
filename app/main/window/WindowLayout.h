#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "platform/richedit/TRVRuler.h"
#include "platform/richedit/TRichViewEdit.h" // the ruler's QPointer needs the whole class

#include <QHash>
#include <QList>
#include <QPointer>

#include <span>

class QAction;
class QMenu;
class QToolBar;
struct tOptionsToolbar;

// The frame of the main window around the list and the editor: the View menu's switches (groups, header,
// ruler, status bar), the toolbars (lock, the pop-up menu pm_Toolbars, which buttons each one shows), the
// entries into the options dialog, stay on top, tool tips on or off, the ruler's units and the size the
// card-list panel keeps for each dock. It applies and takes back the settings of these parts.
class tWindowLayout : public tCommandArea
{
    Q_OBJECT

public:
    explicit tWindowLayout(tMainWindowLink &window, QObject *parent = nullptr);
    ~tWindowLayout() override;

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;

    // The ruler's units from the settings number: 0 inches, 2 millimetres, 3 picas, 4 pixels, 5 points,
    // anything else centimetres; and back (centimetres give 1).
    static TRulerUnits RulerUnitsFromInt(int ruUnit);
    static int RulerUnitsToInt(TRulerUnits units);
    void SetRulerUnits(int ruUnit);
    int GetRulerUnitsInt() const;

    // The pop-up menu of the toolbar docks; the caller owns it.
    QMenu *CreateToolbarsMenu(QWidget *parent);
    // The toolbars as the options dialog lists them, and what its Toolbars page changes at once.
    QList<tOptionsToolbar> OptionsToolbars();
    void SetToolbarVisible(const QString &toolbar, bool visible);
    void SetToolbarItemVisible(const QString &toolbar, const QString &item, bool visible);
    bool ToolbarItemVisible(const QString &toolbar, const QString &item);

    // Tool tips of the whole program are shown (the options' "Show Hints").
    bool HintsShown() const { return fShowHints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static std::span<const tActionDefFor<tWindowLayout>> Table();
    void ac_View_GroupsExecute();
    void ac_View_HeaderExecute();
    void ac_View_RulerExecute();
    void ac_View_StatusBarExecute();
    void ac_View_ToolbarsExecute();
    void ac_LockToolbarsExecute();
    void ac_Tools_StayOnTopExecute();
    void ac_CustomizeToolbarsExecute();
    void ac_CustomizeHeaderExecute();
    void ac_CustomizeListExecute();
    void ac_CustomizeFilterExecute();
    void ac_CustomizeGroupsExecute();
    void ac_CustomizeCardsExecute();
    void SyncViewChecks();
    void pn_ListDockChanging(Qt::DockWidgetArea area);
    void pn_ListResize();
    void ApplyListPanelWidth(int width);
    QList<QToolBar *> Toolbars() const;
    void ArrangeToolbarRows();
    void FitFirstToolbarRows();
    void ReflowStoredToolbarRows();
    void SetWindowCommandIcons();
    // Every item a toolbar was built with, in order, also those now hidden; separators included.
    QList<QAction *> &ToolbarItems(QToolBar *toolbar);
    QAction *ToolbarItem(QToolBar *toolbar, const QString &item);
    void FillOptionsToolbarItems();

    QHash<QToolBar *, QList<QAction *>> fToolbarItems;
    bool fShowHints = true;
    Qt::DockWidgetArea fListArea = Qt::LeftDockWidgetArea;
    bool fListSizePending = false; // moved to another dock, its remembered size still to come
};
