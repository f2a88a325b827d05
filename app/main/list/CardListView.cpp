#include "app/main/list/CardListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Width of a column in the list layout: titles that do not fit are shortened with an ellipsis.
constexpr int kColumnWidth = 160;

class tCardListDelegate : public QStyledItemDelegate
{
public:
    explicit tCardListDelegate(tCardListView *view)
        : QStyledItemDelegate(view)
        , fView(view)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!fView->GridLines() || fView->ColumnLayout())
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row has the height of the font; in the list layout every column the same width, so that
        // the size of one row stands for all and a long list is laid out without measuring each title.
        size.setHeight(qMax(size.height(), option.fontMetrics.height() + 2) + (fView->GridLines() ? 1 : 0));
        if (fView->ColumnLayout())
            size.setWidth(kColumnWidth);
        return size;
    }

private:
    tCardListView *fView;
};

} // namespace

tCardListView::tCardListView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("LV"));
    setItemDelegate(new tCardListDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    // A single click on the selected row only selects it (a Delete after it deletes the card); renaming takes
    // F2, a double click or a slow second click (mouseReleaseEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFlow(QListView::TopToBottom);
    setResizeMode(QListView::Adjust);
    setWrapping(false);
}

void tCardListView::SetGridLines(bool value)
{
    if (fGridLines == value)
        return;
    fGridLines = value;
    // The row height includes the line, so the layout is made anew.
    doItemsLayout();
    viewport()->update();
}

void tCardListView::SetColumnLayout(bool value)
{
    if (ColumnLayout() == value)
        return;
    setWrapping(value);
    doItemsLayout();
}

void tCardListView::keyboardSearch(const QString &search)
{
    if (!model() || search.isEmpty() || !DataFind)
        return;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0)
        return;
    if (!fSearchTimer.isValid() || fSearchTimer.elapsed() > QApplication::keyboardInputInterval())
        fSearchText.clear();
    fSearchTimer.restart();
    fSearchText += search;
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    // A fresh search moves on from the row it stands on; a longer text may still fit that row.
    int start = fSearchText.size() == search.size() ? current + 1 : current;
    if (start >= rows)
        start = 0;
    const int found = DataFind(fSearchText, start, true);
    if (found < 0)
        return;
    const QModelIndex index = model()->index(found, 0, rootIndex());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void tCardListView::keyPressEvent(QKeyEvent *event)
{
    fLastClickRow = -1;
    if (KeyDown && state() != EditingState && KeyDown(event)) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void tCardListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool plainClick = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    const bool slowSecondClick =
        plainClick && index.isValid() && index.row() == fLastClickRow && fLastClick.isValid() &&
        fLastClick.elapsed() > QApplication::doubleClickInterval() && selectionModel()->isSelected(index);
    fLastClickRow = plainClick && index.isValid() ? index.row() : -1;
    fLastClick.start();
    QListView::mouseReleaseEvent(event);
    if (Clicked)
        Clicked();
    if (slowSecondClick && state() != EditingState) {
        fLastClickRow = -1;
        edit(index);
    }
}

void tCardListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListView::closeEditor(editor, hint);
    if (EditorClosed)
        EditorClosed();
}

bool tCardListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!(editTriggers() & trigger) && trigger != AllEditTriggers)
        return QListView::edit(index, trigger, event);
    if (Editing && !Editing())
        return false;
    return QListView::edit(index, trigger, event);
}
