#pragma once

#include <QElapsedTimer>
#include <QListView>

#include <functional>

// The card list's view: a plain item view that hands the keys, the type-ahead search, clicks on empty
// space and the start of title editing to the main window, which decides what they do. It draws the
// optional grid lines and switches between one row per card (report layout) and titles flowing in
// columns (list layout).
class tCardListView : public QListView
{
    Q_OBJECT

public:
    explicit tCardListView(QWidget *parent = nullptr);

    bool GridLines() const { return fGridLines; }
    void SetGridLines(bool value);
    // True: titles flow top to bottom in columns; false: one full-width row per card.
    bool ColumnLayout() const { return isWrapping(); }
    void SetColumnLayout(bool value);

    // A key pressed in the list while no title is edited; true when it was handled.
    std::function<bool(QKeyEvent *event)> KeyDown;
    // Type-ahead: the row whose title starts with the text, searching from StartIndex; -1 for none.
    std::function<int(const QString &text, int StartIndex, bool Wrap)> DataFind;
    // A click has been handled (the selection may be empty when it hit no row).
    std::function<void()> Clicked;
    // A title editor has closed, after its text went to the model or not.
    std::function<void()> EditorClosed;
    // Asked before a title editor opens; false keeps the row as it is.
    std::function<bool()> Editing;

    void keyboardSearch(const QString &search) override;
    using QListView::edit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    bool fGridLines = false;
    // The row of the last click and when it came: a slow second click on the same row renames it.
    int fLastClickRow = -1;
    QElapsedTimer fLastClick;
    QString fSearchText;
    QElapsedTimer fSearchTimer;
};
