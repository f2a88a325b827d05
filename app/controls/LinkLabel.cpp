// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls/LinkLabel.h"

#include "platform/richview/RVColor.h"

#include <QApplication>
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
    SetTextColour(Qt::red);
}

void tLinkLabel::lbl_MouseLeave()
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    SetTextColour(QApplication::palette(this).color(QPalette::Link));
}

// A dark palette's window may be as dark as the link colours: there they are lightened until they read.
void tLinkLabel::SetTextColour(const QColor &colour)
{
    const QPalette desktop = QApplication::palette(this);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, rvcolor::IsDarkPalette(desktop)
                                         ? rvcolor::Readable(colour, desktop.color(QPalette::Window))
                                         : colour);
    setPalette(p);
}
