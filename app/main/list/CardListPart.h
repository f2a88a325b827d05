#pragma once

#include "model/CardListRows.h"

#include <QList>
#include <QString>

#include <span>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class TCard;
class TCards;
class tCardFile;
class tCardListModel;
class tCardListView;
class tOptions;

// The main window's card list: the panel pn_List with the view LV over its model, the list's pop-up menu
// pm_LV, the status bar's panels, and which cards the rows show (with the rebuild's buffers, kept from one
// rebuild to the next). It makes and holds these; the window wires the view's events to its own commands,
// as showing a card or running an action reaches beyond the list.
class tCardListPart
{
public:
    // The panel docked at the window's left, the view on visible, the empty pop-up menu and the status bar's
    // panels, with only the "No File Opened" text showing.
    void Create(QMainWindow *window, TCards *visible);

    QDockWidget *Panel() const { return fPanel; }
    tCardListView *View() const { return fView; }
    tCardListModel *Model() const { return fModel; }
    QMenu *PopupMenu() const { return fPopupMenu; }

    // visible's rows follow file and query; the row count of the view follows them.
    void Rebuild(const tCardFile &file, const tCardListQuery &query, TCards &visible);
    // Rows made apart for the next rebuild (see tCardSortIndex::Offer); nullptr lets go of them.
    void OfferOrder(std::shared_ptr<tCardOrderInMaking> order) { fRows.OfferOrder(std::move(order)); }
    const QString &FilterText() const { return fFilterText; }
    void SetFilterText(const QString &text) { fFilterText = text; }

    TCard *Card(int row) const; // nullptr outside the rows
    int ItemIndex() const;      // first selected row, -1 when none
    QList<int> SelectedRows() const;
    int CurrentRow() const; // the current row, or the first selected one when there is none
    // Row alone selected and scrolled to; SelectingRow() is true while the view reacts to it.
    void SelectRow(int row);
    int DataFind(const QString &text, int startIndex, bool wrap) const; // type-ahead; -1 for none

    // Rows come and go, or the rows are selected in bulk: the view's selection signals are not a user's.
    bool Rebuilding() const { return fRebuilding; }
    void SetRebuilding(bool value) { fRebuilding = value; }
    bool Updating() const { return fUpdating; }
    void SetUpdating(bool value) { fUpdating = value; }
    bool SelectingRow() const { return fSelectingRow; }
    int LastIndex() const { return fLastIndex; }
    void SetLastIndex(int row) { fLastIndex = row; }
    // The filter text changed: a rebuild that leaves the shown card on the selected row keeps it in the
    // editor as it is, instead of loading it again.
    bool KeepingShownCard() const { return fKeepingShownCard; }
    void SetKeepingShownCard(bool value) { fKeepingShownCard = value; }
    // A card renamed in place: the list is rebuilt once the view's title editor has closed.
    void SetEditedCard(TCard *card) { fEditedCard = card; }
    TCard *TakeEditedCard();

    // The status bar: the single text until a file is open, then the panels (Created and Modified as the
    // options say).
    void ShowStatusTexts(std::span<const QString> texts);
    void LeaveSingleStatusText();
    void ApplyStatusPanels(const tOptions &o);
    QString StatusBarText(int panel) const;

    // The list's look from the options and back (the sort order is the window's, through its actions).
    void ApplySettings(const tOptions &o);
    void TakeSettings(tOptions &o) const;
    void SetPanelCaption(bool visible);

private:
    QDockWidget *fPanel = nullptr;
    tCardListView *fView = nullptr;
    tCardListModel *fModel = nullptr;
    QMenu *fPopupMenu = nullptr;
    QStatusBar *fStatusBar = nullptr;
    QList<QLabel *> fStatusPanels;
    QLabel *fStatusSingleText = nullptr;
    tCardListRows fRows;
    QString fFilterText;
    qint32 fColor = 0;
    int fLastIndex = -1;
    bool fUpdating = false;
    bool fRebuilding = false;
    bool fSelectingRow = false;
    bool fKeepingShownCard = false;
    TCard *fEditedCard = nullptr;
};
