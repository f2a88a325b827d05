#include "app/controls/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

tLinkLabel::tLinkLabel(const QString &caption, std::function<void()> run, QWidget *parent)
    : QLabel(caption, parent)
    , fRun(std::move(run))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    lbl_MouseLeave();
}

void tLinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    lbl_MouseEnter();
}

void tLinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    lbl_MouseLeave();
}

void tLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && fRun)
        fRun();
}

void tLinkLabel::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        fRun) {
        fRun();
        return;
    }
    QLabel::keyPressEvent(event);
}

void tLinkLabel::lbl_MouseEnter()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::red);
    setPalette(p);
}

void tLinkLabel::lbl_MouseLeave()
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Link));
    setPalette(p);
}
