// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls/mcTabs.h"

#include "app/controls/mcTabEdit.h"
#include "platform/richview/RVColor.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolButton>

#include <climits>

namespace {

// Along the strip a tab takes its caption's width plus this much for its slanted edges; the
// caption starts EdgeLead pixels into that span.
constexpr int EdgeWidth = 9;
constexpr int EdgeLead = 5;
// Moving the pressed mouse further than this (along either axis) starts a tab drag.
constexpr int DragThreshold = 3;
constexpr int ScrollButton = 13;

} // namespace

TMCTabSet::TMCTabSet(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    fRenameTimer.setSingleShot(true);
    fRenameTimer.setInterval(int(FRenameTimeout));
    connect(&fRenameTimer, &QTimer::timeout, this, &TMCTabSet::RenameTimerFired);

    fScrollPrev = new QToolButton(this);
    fScrollNext = new QToolButton(this);
    for (QToolButton *b : {fScrollPrev, fScrollNext}) {
        b->setFixedSize(ScrollButton, ScrollButton);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }
    connect(fScrollPrev, &QToolButton::clicked, this, [this] { ScrollerClick(-1); });
    connect(fScrollNext, &QToolButton::clicked, this, [this] { ScrollerClick(1); });
    LayoutChanged();
}

TMCTabSet::~TMCTabSet()
{
    // The window around may be going away too, so the focus is left where it is.
    TTabEdit::CloseActive(false);
}

QStringList TMCTabSet::Tabs() const
{
    QStringList result;
    for (const TTabItem &t : fTabs)
        result << t.Caption;
    return result;
}

QString TMCTabSet::Tab(int index) const
{
    return index >= 0 && index < TabCount() ? fTabs[std::size_t(index)].Caption : QString();
}

void TMCTabSet::SetTab(int index, const QString &caption)
{
    if (index < 0 || index >= TabCount())
        return;
    TTabItem &tab = fTabs[std::size_t(index)];
    ForgetWidth(tab);
    tab.Caption = caption;
    LayoutChanged();
}

QVariant TMCTabSet::TabData(int index) const
{
    return index >= 0 && index < TabCount() ? fTabs[std::size_t(index)].Data : QVariant();
}

void TMCTabSet::SetTabData(int index, const QVariant &value)
{
    if (index >= 0 && index < TabCount())
        fTabs[std::size_t(index)].Data = value;
}

int TMCTabSet::AddTab(const QString &caption, const QVariant &value)
{
    InsertTab(TabCount(), caption, value);
    return TabCount() - 1;
}

void TMCTabSet::InsertTab(int index, const QString &caption, const QVariant &value)
{
    index = qBound(0, index, TabCount());
    fTabs.insert(fTabs.begin() + index, TTabItem{caption, value});
    // Measured when it is first shown or the strip's length is asked for: a file of many groups shows a
    // few of them, and measuring each new caption took a quarter of opening a million.
    ++fUnmeasured;
    if (fTabIndex >= index)
        ++fTabIndex;
    LayoutChanged();
}

void TMCTabSet::DeleteTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    ForgetWidth(fTabs[std::size_t(index)]);
    --fUnmeasured;
    fTabs.erase(fTabs.begin() + index);
    if (fTabIndex > index || fTabIndex >= TabCount())
        --fTabIndex;
    if (fFirstIndex > index)
        --fFirstIndex;
    LayoutChanged();
}

void TMCTabSet::MoveTab(int from, int to)
{
    if (from < 0 || from >= TabCount() || to < 0 || to >= TabCount() || from == to)
        return;
    TTabItem item = std::move(fTabs[std::size_t(from)]);
    fTabs.erase(fTabs.begin() + from);
    fTabs.insert(fTabs.begin() + to, std::move(item));
    if (fTabIndex == from)
        fTabIndex = to;
    else if (from < fTabIndex && to >= fTabIndex)
        --fTabIndex;
    else if (from > fTabIndex && to <= fTabIndex)
        ++fTabIndex;
    LayoutChanged();
}

void TMCTabSet::ClearTabs()
{
    fTabs.clear();
    fMeasuredSpan = 0;
    fUnmeasured = 0;
    fTabIndex = -1;
    fFirstIndex = 0;
    LayoutChanged();
}

int TMCTabSet::IndexOfTab(const QString &caption) const
{
    for (int i = 0; i < TabCount(); ++i)
        if (fTabs[std::size_t(i)].Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TMCTabSet::SetTabIndex(int value)
{
    if (value == fTabIndex || value < -1 || value >= TabCount())
        return;
    bool allow = true;
    if (fOnChange)
        fOnChange(value, allow);
    // The handler may have changed the tabs itself.
    if (!allow || value >= TabCount())
        return;
    fTabIndex = value;
    // Keep the selected tab in view.
    if (fTabIndex >= 0) {
        if (fTabIndex < fFirstIndex)
            fFirstIndex = fTabIndex;
        else if (fTabIndex >= fFirstIndex + VisibleTabs())
            // Straight to where the tab is the last one shown: a step at a time, each with a layout of its
            // own, took a while for a tab a few thousand along.
            fFirstIndex = qMax(fFirstIndex, FirstIndexEndingWith(fTabIndex));
    }
    LayoutChanged();
    emit Click();
}

void TMCTabSet::SetFirstIndex(int value)
{
    value = qBound(0, value, qMax(0, TabCount() - 1));
    if (value == fFirstIndex)
        return;
    fFirstIndex = value;
    LayoutChanged();
}

void TMCTabSet::SetStartMargin(int value)
{
    fStartMargin = value;
    LayoutChanged();
}

void TMCTabSet::SetTabPosition(TTabPosition value)
{
    fTabPosition = value;
    updateGeometry();
    LayoutChanged();
}

void TMCTabSet::SetSoftTop(bool value)
{
    fSoftTop = value;
    update();
}

void TMCTabSet::SetSelectedColor(TColor value)
{
    fSelectedColor = value;
    update();
}

void TMCTabSet::SetUnselectedColor(TColor value)
{
    fUnselectedColor = value;
    update();
}

void TMCTabSet::SetBackgroundColor(TColor value)
{
    fBackgroundColor = value;
    update();
}

void TMCTabSet::SetRenameTimeout(std::uint32_t milliseconds)
{
    FRenameTimeout = milliseconds;
    fRenameTimer.setInterval(int(qMin<std::uint32_t>(milliseconds, INT_MAX)));
}

int TMCTabSet::AxisLength() const
{
    return Vertical() ? height() : width();
}

int TMCTabSet::Thickness() const
{
    return Vertical() ? width() : height();
}

// Where the spans of the tabs from FirstIndex on begin along the strip, and where the last
// one ends; only as far as the first start at or beyond limit, since a strip of many tabs shows a few.
std::vector<int> TMCTabSet::TabStarts(int limit) const
{
    std::vector<int> starts{fStartMargin + 4};
    for (int i = fFirstIndex; i < TabCount() && starts.back() < limit; ++i) {
        starts.push_back(starts.back() + ItemWidth(i) + EdgeWidth);
        ++fSpansWalked;
    }
    return starts;
}

// The spans of all tabs together when they come to limit or less, else some length beyond limit; the tabs
// are measured only as far as it takes to tell, and their sum is kept as tabs come and go, so that asking
// again costs nothing until a new tab is added.
qint64 TMCTabSet::SpanUpTo(qint64 limit) const
{
    if (fUnmeasured == 0)
        return fMeasuredSpan;
    qint64 span = 0;
    for (int i = 0; i < TabCount() && span <= limit; ++i)
        span += ItemWidth(i) + EdgeWidth;
    return span;
}

void TMCTabSet::ForgetWidth(const TTabItem &tab) const
{
    if (tab.Width < 0)
        return;
    fMeasuredSpan -= tab.Width + EdgeWidth;
    tab.Width = -1;
    ++fUnmeasured;
}

void TMCTabSet::ForgetWidths()
{
    for (const TTabItem &t : fTabs)
        t.Width = -1;
    fMeasuredSpan = 0;
    fUnmeasured = qint64(fTabs.size());
}

int TMCTabSet::TabStart(int index) const
{
    int pos = fStartMargin + 4;
    for (int i = fFirstIndex; i < index && i < TabCount(); ++i)
        pos += ItemWidth(i) + EdgeWidth;
    return pos;
}

bool TMCTabSet::AllTabsFit() const
{
    const qint64 area = qint64(AxisLength()) - fStartMargin - 4;
    return fFirstIndex == 0 && SpanUpTo(area) <= area;
}

// The length along the strip that tabs may use: all of it, or what the scroll buttons leave.
int TMCTabSet::TabArea() const
{
    if (AllTabsFit())
        return AxisLength();
    return ScrolledArea();
}

int TMCTabSet::ScrolledArea() const
{
    return AxisLength() - (Vertical() ? ScrollButton : 2 * ScrollButton) - 2;
}

// The first index from which the tab at index is the last one shown whole on a scrolled strip (the tab
// itself when not even it fits).
int TMCTabSet::FirstIndexEndingWith(int index) const
{
    const int area = ScrolledArea();
    qint64 end = fStartMargin + 4 + ItemWidth(index) + EdgeWidth;
    int first = index;
    while (first > 0) {
        ++fSpansWalked;
        const qint64 further = end + ItemWidth(first - 1) + EdgeWidth;
        if (further > area)
            break;
        end = further;
        --first;
    }
    return first;
}

int TMCTabSet::ItemWidth(int index) const
{
    if (index < 0 || index >= TabCount())
        return 0;
    const TTabItem &tab = fTabs[std::size_t(index)];
    if (tab.Width < 0) {
        tab.Width = fontMetrics().horizontalAdvance(tab.Caption);
        ++fCaptionsMeasured;
        fMeasuredSpan += tab.Width + EdgeWidth;
        --fUnmeasured;
    }
    return tab.Width;
}

QRect TMCTabSet::ItemRect(int index) const
{
    if (index < fFirstIndex || index >= TabCount())
        return {};
    const int start = TabStart(index) + EdgeLead;
    return Vertical() ? QRect(0, start, Thickness(), ItemWidth(index))
                      : QRect(start, 0, ItemWidth(index), Thickness());
}

int TMCTabSet::VisibleTabs() const
{
    const int area = TabArea();
    const std::vector<int> starts = TabStarts(area + 1);
    // The starts stop at the first one past the area, which may be the margin's own when the strip is
    // narrower than that.
    int n = 0;
    while (fFirstIndex + n < TabCount() && std::size_t(n) + 1 < starts.size() &&
           starts[std::size_t(n) + 1] <= area)
        ++n;
    return n;
}

int TMCTabSet::ItemAtPos(const QPoint &pos) const
{
    if (!rect().contains(pos))
        return -1;
    const int p = Vertical() ? pos.y() : pos.x();
    if (p > TabArea())
        return -1;
    int start = fStartMargin + 4;
    for (int i = fFirstIndex; i < TabCount() && start <= p; ++i) {
        const int span = ItemWidth(i) + EdgeWidth;
        if (start <= p && p <= start + span)
            return i;
        start += span;
    }
    return -1;
}

void TMCTabSet::ShowEditor(int index)
{
    SetTabIndex(index);
    if (fTabIndex == -1 || (fOnCanMove && !fOnCanMove(fTabIndex, fTabIndex)))
        return;
    new TTabEdit(this);
}

void TMCTabSet::CloseEditor()
{
    TTabEdit::CloseActive();
}

QSize TMCTabSet::sizeHint() const
{
    const int across = fontMetrics().height() + 6;
    // Past the largest size a widget may have the rest of the tabs change nothing.
    const qint64 limit = QWIDGETSIZE_MAX - (fStartMargin + 4 + 4);
    const int along = int(qMin<qint64>(fStartMargin + 4 + 4 + SpanUpTo(limit), QWIDGETSIZE_MAX));
    return Vertical() ? QSize(across, along) : QSize(along, across);
}

QSize TMCTabSet::minimumSizeHint() const
{
    const int across = fontMetrics().height() + 6;
    return {across, across};
}

// A point given along and across the strip, the across coordinate counted from the edge the
// tabs hang from.
QPoint TMCTabSet::Map(int along, int across) const
{
    const int last = Thickness() - 1;
    switch (fTabPosition) {
    case tpTop:
        return {along, last - across};
    case tpBottom:
        return {along, across};
    case tpLeft:
        return {last - across, along};
    case tpRight:
        return {across, along};
    }
    return {along, across};
}

void TMCTabSet::LayoutChanged()
{
    fFirstIndex = qBound(0, fFirstIndex, qMax(0, TabCount() - 1));
    const bool scroll = !AllTabsFit();
    if (scroll) {
        const int at = Vertical() ? height() - ScrollButton : (height() - ScrollButton) / 2;
        if (Vertical()) {
            fScrollPrev->move(0, at);
            fScrollNext->move(ScrollButton, at);
        } else {
            fScrollPrev->move(width() - 2 * ScrollButton, at);
            fScrollNext->move(width() - ScrollButton, at);
        }
        fScrollPrev->setArrowType(Vertical() ? Qt::UpArrow : Qt::LeftArrow);
        fScrollNext->setArrowType(Vertical() ? Qt::DownArrow : Qt::RightArrow);
        fScrollPrev->setEnabled(fFirstIndex > 0);
        fScrollNext->setEnabled(fFirstIndex + VisibleTabs() < TabCount());
    }
    fScrollPrev->setVisible(scroll);
    fScrollNext->setVisible(scroll);
    updateGeometry();
    update();
}

void TMCTabSet::ScrollerClick(int step)
{
    CloseEditor();
    SetFirstIndex(fFirstIndex + step);
}

void TMCTabSet::RenameTimerFired()
{
    fRenameTimer.stop();
    if (!fDragging)
        ShowEditor(fTabIndex);
}

QColor TMCTabSet::TabColour(TColor value, QPalette::ColorRole fallback) const
{
    const QColor c = rvcolor::ToQColor(value, palette());
    return c.isValid() ? c : palette().color(fallback);
}

QColor TMCTabSet::TabFillColour(bool selected) const
{
    return selected ? TabColour(fSelectedColor, QPalette::Button)
                    : TabColour(fUnselectedColor, QPalette::Base);
}

QColor TMCTabSet::TabTextColour(bool selected) const
{
    // A light palette keeps the captions in the window's text colour; a dark one may give tab colours the
    // palette's light text does not read on.
    const QColor text = palette().color(QPalette::WindowText);
    return rvcolor::IsDarkPalette(palette()) ? rvcolor::Readable(text, TabFillColour(selected)) : text;
}

void TMCTabSet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TabColour(fBackgroundColor, QPalette::Button));

    const int tip = qMax(1, Thickness() - 3);
    const int area = TabArea();
    const std::vector<int> starts = TabStarts(area);
    // Only the tabs that begin within the area are painted; the starts reach to the end of the last.
    auto shown = [&](int i) {
        return i >= fFirstIndex && std::size_t(i - fFirstIndex) + 1 < starts.size() &&
               starts[std::size_t(i - fFirstIndex)] < area;
    };
    auto startOf = [&](int i) { return starts[std::size_t(i - fFirstIndex)]; };
    const QColor edge = palette().color(QPalette::Dark);
    painter.setClipRect(Vertical() ? QRect(0, 0, width(), area) : QRect(0, 0, area, height()));

    auto paintTab = [&](int i) {
        const int start = startOf(i);
        const int end = startOf(i + 1);
        const bool selected = i == fTabIndex;
        QPolygon shape;
        shape << Map(start, 0) << Map(start + 4, tip) << Map(end - 4, tip) << Map(end, 0);
        painter.setPen(edge);
        painter.setBrush(TabFillColour(selected));
        painter.drawPolygon(shape);
        if (selected) {
            // The selected tab is open towards the edge it hangs from.
            painter.setPen(TabFillColour(true));
            painter.drawLine(Map(start + 1, 0), Map(end - 1, 0));
        }
        painter.setPen(TabTextColour(selected));
        const QRect r = Vertical() ? QRect(0, start + EdgeLead, Thickness(), ItemWidth(i))
                                   : QRect(start + EdgeLead, 0, ItemWidth(i), Thickness());
        painter.save();
        painter.translate(QRectF(r).center());
        painter.rotate(fTabPosition == tpLeft ? -90 : fTabPosition == tpRight ? 90 : 0);
        const int w = ItemWidth(i) + 4;
        const int h = fontMetrics().height();
        // Drawn without mnemonic handling, so an "&" in a caption shows as it is.
        painter.drawText(QRect(-w / 2, -h / 2, w, h), Qt::AlignCenter | Qt::TextSingleLine, Tab(i));
        painter.restore();
    };

    for (int i = fFirstIndex; shown(i); ++i)
        if (i != fTabIndex)
            paintTab(i);
    painter.setPen(fSoftTop ? palette().color(QPalette::Mid) : edge);
    painter.drawLine(Map(0, 0), Map(AxisLength() - 1, 0));
    if (shown(fTabIndex))
        paintTab(fTabIndex);

    painter.setClipping(false);
    if (fDragging && TabCount() >= 2 && bDrawMarker)
        PaintMarker(painter);
}

// The tab in front of which the dragged tab would land; TabCount() for behind the last one.
int TMCTabSet::MarkerTab() const
{
    int b = ItemAtPos(fDragPos);
    if (b != -1 && b == ixDragTab + 1)
        b = b + 1;
    if (b == -1 || b >= TabCount())
        b = TabCount();
    return b;
}

void TMCTabSet::PaintMarker(QPainter &painter)
{
    const int b = MarkerTab();
    const bool afterLast = b >= TabCount();
    const QRect r = ItemRect(afterLast ? TabCount() - 1 : b);
    if (r.isNull())
        return;
    const int soft = fSoftTop ? 1 : 0;
    QPolygon triangle;
    if (Vertical()) {
        const int y = afterLast ? r.y() + r.height() + 5 : r.y() - 3;
        const int x = r.x() - soft;
        triangle << QPoint(x, y - 4) << QPoint(x, y + 4) << QPoint(x + 7, y);
    } else {
        const int x = afterLast ? r.x() + r.width() + 5 : r.x() - 3;
        const int y = r.y() - soft;
        triangle << QPoint(x - 4, y) << QPoint(x + 4, y) << QPoint(x, y + 7);
    }
    painter.setPen(rvcolor::ToQColor(clMaroon));
    painter.setBrush(rvcolor::ToQColor(clRed));
    painter.drawPolygon(triangle);
}

void TMCTabSet::mousePressEvent(QMouseEvent *event)
{
    CloseEditor();
    if (fDragging) {
        // Another button during a tab drag cancels it.
        EndTabDrag();
        bLMouseDn = false;
        fRenameTimer.stop();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int t = ItemAtPos(event->position().toPoint());
    if (t != -1)
        SetTabIndex(t);
    if (!fRenameTimer.isActive())
        fRenameTimer.start();
    bLMouseDn = true;
    ptLMouseDn = event->position().toPoint();
}

void TMCTabSet::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (fDragging) {
        TabDragOver(pos);
        return;
    }
    if (!bLMouseDn)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a dialog opened while the button was down).
        bLMouseDn = false;
        fRenameTimer.stop();
        return;
    }
    const QPoint d = pos - ptLMouseDn;
    const bool editing = TTabEdit::Active() && TTabEdit::Active()->Strip() == this;
    if ((qAbs(d.x()) > DragThreshold || qAbs(d.y()) > DragThreshold) && !editing)
        BeginTabDrag(pos);
}

void TMCTabSet::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (fDragging) {
        if (event->button() == Qt::LeftButton) {
            if (TabDragOver(pos))
                TabDragDrop(pos);
            EndTabDrag();
            bLMouseDn = false;
            fRenameTimer.stop();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
    bLMouseDn = false;
    fRenameTimer.stop();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        ShowEditor(fTabIndex);
}

bool TMCTabSet::eventFilter(QObject *watched, QEvent *event)
{
    if (fDragging && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        EndTabDrag();
        bLMouseDn = false;
        fRenameTimer.stop();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMCTabSet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutChanged();
    CloseEditor();
}

void TMCTabSet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ForgetWidths();
        LayoutChanged();
    } else if (event->type() == QEvent::EnabledChange && !isEnabled() && fDragging)
        EndTabDrag();
}

void TMCTabSet::BeginTabDrag(const QPoint &pos)
{
    fDragging = true;
    emit StartDrag();
    // The tab the user took hold of, even when a fast move has already left it behind.
    ixDragTab = ItemAtPos(ptLMouseDn);
    if (ixDragTab == -1 && TabCount() > 0)
        ixDragTab = TabCount() - 1;
    // Escape cancels the drag wherever the focus is.
    qApp->installEventFilter(this);
    TabDragOver(pos);
}

bool TMCTabSet::TabDragOver(const QPoint &pos)
{
    fDragPos = pos;
    bool accept = false;
    if (fOnDragOver)
        fOnDragOver(this, nullptr, pos, accept);
    if (!fAllowDrag) {
        accept = false;
    } else if (!accept) {
        const int t = ItemAtPos(pos);
        accept = TabCount() >= 2 && t != -1 && t != ixDragTab;
    }
    if (accept && fOnCanMove && ixDragTab >= 0 && !fOnCanMove(ixDragTab, TabDropIndex(pos)))
        accept = false;
    bDrawMarker = accept;
    setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    update();
    return accept;
}

// Where the dragged tab ends up when dropped at pos: dropped on its right-hand neighbour it moves behind
// it, on any other tab in front of it, on empty space to the end.
int TMCTabSet::TabDropIndex(const QPoint &pos) const
{
    int t = ItemAtPos(pos);
    if (t != -1 && t == ixDragTab + 1)
        t = t == TabCount() - 1 ? -1 : t + 1;
    if (t == -1)
        t = TabCount();
    if (t > ixDragTab)
        --t;
    return t;
}

void TMCTabSet::TabDragDrop(const QPoint &pos)
{
    if (ixDragTab >= 0 && ixDragTab < TabCount() && fOnCanMove && !fOnCanMove(ixDragTab, TabDropIndex(pos)))
        return;
    emit DragDrop(this, nullptr, pos);
    if (ixDragTab < 0 || ixDragTab >= TabCount())
        return;
    int t = ItemAtPos(pos);
    if (t != -1 && t == ixDragTab + 1)
        t = t == TabCount() - 1 ? -1 : t + 1;
    if (t == -1)
        t = TabCount();
    if (t == ixDragTab)
        return;
    if (t > ixDragTab)
        --t;
    MoveTab(ixDragTab, t);
    SetTabIndex(t);
}

void TMCTabSet::EndTabDrag()
{
    if (!fDragging)
        return;
    fDragging = false;
    bDrawMarker = false;
    qApp->removeEventFilter(this);
    unsetCursor();
    update();
}

bool TMCTabSet::ExternalAccept(QDropEvent *event)
{
    if (!fAllowDrag)
        return false;
    bool accept = false;
    if (fOnDragOver)
        fOnDragOver(event->source(), event->mimeData(), event->position().toPoint(), accept);
    return accept && fAllowDrag;
}

void TMCTabSet::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TMCTabSet::dragMoveEvent(QDragMoveEvent *event)
{
    if (ExternalAccept(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMCTabSet::dropEvent(QDropEvent *event)
{
    if (!fAllowDrag) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit DragDrop(event->source(), event->mimeData(), event->position().toPoint());
}
