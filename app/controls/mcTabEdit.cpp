#include "app/controls/mcTabEdit.h"

#include "app/controls/mcTabs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// The one box that may be open in the program.
QPointer<TTabEdit> ActiveTabEdit;

bool IsBoxKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Delete;
}

} // namespace

TTabEdit::TTabEdit(TMCTabSet *strip)
    : ts(strip)
{
    CloseActive();
    // The box lies across a tab that may be much narrower than a name, so it goes on the strip's
    // grandparent and may reach beyond the strip.
    QWidget *host = strip;
    if (QWidget *p = strip->parentWidget())
        host = p->parentWidget() ? p->parentWidget() : p;
    setParent(host);

    const QRect r = strip->ItemRect(strip->TabIndex());
    const QPoint at = host == strip ? r.topLeft() : strip->mapTo(host, r.topLeft());
    QRect box;
    if (strip->TabPosition() == tpLeft || strip->TabPosition() == tpRight)
        box = QRect(at.x(), at.y(), r.height() + 20, r.width() + 1);
    else
        box = QRect(at.x(), at.y() - 2, r.width() + 1, r.y() + r.height());
    // Never so low that the text is cut, and never beyond the host's right edge (tabs on the
    // right would otherwise put the box outside the window).
    box.setHeight(qMax(box.height(), minimumSizeHint().height()));
    if (box.right() >= host->width())
        box.moveLeft(qMax(0, host->width() - box.width()));
    setGeometry(box);

    setText(strip->Tab(strip->TabIndex()));
    fPrevFocus = QApplication::focusWidget();
    ActiveTabEdit = this;
    installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

TTabEdit::~TTabEdit()
{
    if (ActiveTabEdit == this)
        ActiveTabEdit = nullptr;
}

TTabEdit *TTabEdit::Active()
{
    return ActiveTabEdit;
}

void TTabEdit::CloseActive(bool restoreFocus)
{
    if (ActiveTabEdit)
        ActiveTabEdit->Close(restoreFocus);
}

void TTabEdit::Close(bool restoreFocus)
{
    if (ActiveTabEdit != this)
        return;
    ActiveTabEdit = nullptr;
    removeEventFilter(this);
    if (restoreFocus && fPrevFocus && hasFocus())
        fPrevFocus->setFocus(Qt::OtherFocusReason);
    hide();
    // The box may be closing from inside its own key or focus handling.
    deleteLater();
}

bool TTabEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QLineEdit::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!IsBoxKey(key->key()))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys belong to the box, not to a shortcut of the window.
        event->accept();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ts && ts->TabIndex() >= 0)
            ts->SetTab(ts->TabIndex(), text());
        Close(true);
        return true;
    case Qt::Key_Escape:
        Close(true);
        return true;
    default:
        return false;
    }
}

void TTabEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or another program taking the focus is no reason to give up the edit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    Close(false);
}
