// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/richview/RVTypes.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QMimeData;
class QToolButton;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// A strip of tabs. Each tab is a caption with data attached; the caption is painted as it is
// (an "&" is shown, never taken as a mnemonic). One tab is selected (TabIndex); tabs that do
// not fit are reached through two scroll buttons at the end of the strip, and FirstIndex is the
// first tab shown.
//
// Beyond a plain tab set the strip lets the user
// - reorder its tabs by dragging one more than 3 pixels with the left button; a red marker shows
//   where it will land (dropped on its right-hand neighbour it moves behind it, on any other tab
//   in front of it);
// - drop things dragged from other widgets: the owner decides in OnDragOver and receives the
//   drop through DragDrop; such a drop moves no tab;
// - rename a tab in place: Ctrl+click, or holding the left button still for RenameTimeout
//   milliseconds, opens a TTabEdit over the selected tab.
//
// Selecting a tab, by the mouse or through SetTabIndex, asks OnChange first (which may refuse)
// and emits Click afterwards. Adding, deleting and moving tabs keep the selected tab selected
// without either; deleting the selected tab leaves the selection on the tab that takes its place.
class TMCTabSet : public QWidget
{
    Q_OBJECT

public:
    using TChangeEvent = std::function<void(int NewTab, bool &AllowChange)>;
    // Source is the widget the drag came from (this strip while a tab is dragged); Data is the
    // dragged data of a drag from another widget, nullptr while a tab is dragged.
    using TDragOverEvent =
        std::function<void(QObject *Source, const QMimeData *Data, const QPoint &Pos, bool &Accept)>;
    // Asked before the tab at From is dragged to end up at To (its index after the move), and before the
    // rename box opens over a tab (From = To = that tab); false refuses.
    using TCanMoveEvent = std::function<bool(int From, int To)>;

    explicit TMCTabSet(QWidget *parent = nullptr);
    ~TMCTabSet() override;

    // The tab list.
    int TabCount() const { return int(fTabs.size()); }
    QStringList Tabs() const;
    QString Tab(int index) const;
    // The caption itself, for a caller that keeps views of many captions; index must be a tab's.
    const QString &TabCaption(int index) const { return fTabs.at(std::size_t(index)).Caption; }
    void SetTab(int index, const QString &caption);
    QVariant TabData(int index) const;
    void SetTabData(int index, const QVariant &value);
    template <class T> T *TabObject(int index) const { return TabData(index).template value<T *>(); }
    int AddTab(const QString &caption, const QVariant &value = {});
    void InsertTab(int index, const QString &caption, const QVariant &value = {});
    // Room for count tabs in all, made once before many are added.
    void ReserveTabs(int count) { fTabs.reserve(std::size_t(qMax(count, 0))); }
    void DeleteTab(int index);
    void MoveTab(int from, int to);
    void ClearTabs();
    // Index of the first tab with that caption, letter case ignored; -1 when there is none.
    int IndexOfTab(const QString &caption) const;

    int TabIndex() const { return fTabIndex; }
    void SetTabIndex(int value);
    int FirstIndex() const { return fFirstIndex; }
    void SetFirstIndex(int value);
    int StartMargin() const { return fStartMargin; }
    void SetStartMargin(int value);
    TTabPosition TabPosition() const { return fTabPosition; }
    void SetTabPosition(TTabPosition value);
    bool SoftTop() const { return fSoftTop; }
    void SetSoftTop(bool value);
    // The colours a tab is painted with on the current palette.
    QColor TabFillColour(bool selected) const;
    QColor TabTextColour(bool selected) const;

    TColor SelectedColor() const { return fSelectedColor; }
    void SetSelectedColor(TColor value);
    TColor UnselectedColor() const { return fUnselectedColor; }
    void SetUnselectedColor(TColor value);
    TColor BackgroundColor() const { return fBackgroundColor; }
    void SetBackgroundColor(TColor value);

    std::uint32_t RenameTimeout() const { return FRenameTimeout; }
    void SetRenameTimeout(std::uint32_t milliseconds);
    // While false the strip accepts no drop at all, neither a tab nor anything from elsewhere.
    bool AllowDrag() const { return fAllowDrag; }
    void SetAllowDrag(bool value) { fAllowDrag = value; }

    // Geometry, in strip coordinates. ItemAtPos gives the tab at a point, -1 for none;
    // ItemRect the caption area of a tab from FirstIndex on (empty for tabs before it);
    // VisibleTabs how many tabs from FirstIndex on fit completely.
    int ItemAtPos(const QPoint &pos) const;
    QRect ItemRect(int index) const;
    int ItemWidth(int index) const;
    int VisibleTabs() const;
    // How often a caption's width was measured since the strip was made; a caption is measured once
    // until it or the font changes, so laying out many tabs stays linear in their number.
    qint64 CaptionsMeasured() const { return fCaptionsMeasured; }
    // How many tab spans the layout has stepped over since the strip was made: bringing a tab far along the
    // strip into view costs the tabs shown, not the tabs passed.
    qint64 SpansWalked() const { return fSpansWalked; }

    // Selects the tab (OnChange may refuse) and opens the rename box over the selected tab.
    void ShowEditor(int index);
    // Closes the rename box, whichever strip it belongs to.
    static void CloseEditor();

    void SetOnChange(TChangeEvent handler) { fOnChange = std::move(handler); }
    void SetOnDragOver(TDragOverEvent handler) { fOnDragOver = std::move(handler); }
    void SetOnCanMove(TCanMoveEvent handler) { fOnCanMove = std::move(handler); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The selection changed.
    void Click();
    // A tab drag begins; the owner may set AllowDrag here.
    void StartDrag();
    // Something was dropped (the arguments as in OnDragOver). For a tab this comes before the
    // tab is moved.
    void DragDrop(QObject *Source, const QMimeData *Data, const QPoint &Pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QColor TabColour(TColor value, QPalette::ColorRole fallback) const;
    struct TTabItem
    {
        QString Caption;
        QVariant Data;
        mutable int Width = -1; // the caption's width in the current font; -1 until measured
    };

    bool Vertical() const { return fTabPosition == tpLeft || fTabPosition == tpRight; }
    int AxisLength() const;
    int Thickness() const;
    std::vector<int> TabStarts(int limit) const;
    int TabStart(int index) const;
    qint64 SpanUpTo(qint64 limit) const;
    void ForgetWidth(const TTabItem &tab) const;
    void ForgetWidths();
    int TabArea() const;
    int ScrolledArea() const;
    int FirstIndexEndingWith(int index) const;
    bool AllTabsFit() const;
    QPoint Map(int along, int across) const;
    void LayoutChanged();
    void ScrollerClick(int step);
    void RenameTimerFired();
    void BeginTabDrag(const QPoint &pos);
    bool TabDragOver(const QPoint &pos);
    void TabDragDrop(const QPoint &pos);
    void EndTabDrag();
    int TabDropIndex(const QPoint &pos) const;
    bool ExternalAccept(QDropEvent *event);
    int MarkerTab() const;
    void PaintMarker(QPainter &painter);

    std::vector<TTabItem> fTabs;
    // The spans of the tabs measured so far together, and how many are not measured yet.
    mutable qint64 fMeasuredSpan = 0;
    mutable qint64 fUnmeasured = 0;
    mutable qint64 fCaptionsMeasured = 0;
    mutable qint64 fSpansWalked = 0;
    int fTabIndex = -1;
    int fFirstIndex = 0;
    int fStartMargin = 5;
    TTabPosition fTabPosition = tpTop;
    bool fSoftTop = false;
    TColor fSelectedColor = clBtnFace;
    TColor fUnselectedColor = clWindow;
    TColor fBackgroundColor = clBtnFace;
    QToolButton *fScrollPrev = nullptr;
    QToolButton *fScrollNext = nullptr;
    TChangeEvent fOnChange;
    TDragOverEvent fOnDragOver;
    TCanMoveEvent fOnCanMove;

    int ixDragTab = -1;
    bool bLMouseDn = false;
    QPoint ptLMouseDn;
    bool bDrawMarker = false;
    std::uint32_t FRenameTimeout = 700;
    QTimer fRenameTimer;
    bool fAllowDrag = true;
    bool fDragging = false;
    QPoint fDragPos;
};
