// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls/LinkLabel.h"

#include "app/controls/uGradientPanel.h"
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

// A label that takes the focus lays its text out through a text document of its own, made when it is polished
// if it holds its text by then. One plain line draws the same without it, for a fraction of the cost (the
// task panel's links were most of the panel's share of the start-up); the label still makes its document when
// its text changes, or the focus first comes to it.
bool tLinkLabel::event(QEvent *event)
{
    if (event->type() != QEvent::Polish)
        return QLabel::event(event);
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    const bool done = QLabel::event(event);
    setFocusPolicy(policy);
    return done;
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

void tLinkLabel::moveEvent(QMoveEvent *event)
{
    QLabel::moveEvent(event);
    SetTextColour(fWanted);
}

void tLinkLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    SetTextColour(fWanted);
}

// A dark palette's window may be as dark as the link colours: there they are lightened until they read. A
// gradient panel's middle may be neither light nor dark: there the colour is made to read on the gradient
// where the label stands, whatever the palette.
void tLinkLabel::SetTextColour(const QColor &colour)
{
    fWanted = colour;
    const QPalette desktop = QApplication::palette(this);
    QColor shown = colour;
    if (const auto *panel = qobject_cast<const TGradientPanel *>(parentWidget())) {
        // The grounds above, at and below the middle, over a few lines of text: each step lightens (or
        // darkens) the colour further, so the last one reads on every ground before it too.
        const QPoint middle = geometry().center();
        const int reach = 3 * fontMetrics().height();
        for (const int dy : {0, -reach, reach, -reach / 2, reach / 2})
            shown = rvcolor::Readable(shown, panel->ShownColourAt(middle + QPoint(0, dy)));
    } else if (rvcolor::IsDarkPalette(desktop))
        shown = rvcolor::Readable(colour, desktop.color(QPalette::Window));
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == shown)
        return;
    p.setColor(QPalette::WindowText, shown);
    setPalette(p);
}
