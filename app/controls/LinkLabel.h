// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include <functional>

// A label that works as a link (the task panel's links, the empty card panel's "Click here to add a new card
// ..."): underlined and red under the mouse, the desktop's link colour otherwise, a pointing hand; a click,
// or Space or Enter while it has the focus, runs it. On a gradient panel its colour reads on the part of the
// gradient it stands on.
class tLinkLabel : public QLabel
{
public:
    tLinkLabel(const QString &caption, std::function<void()> run, QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void lbl_MouseEnter();
    void lbl_MouseLeave();
    void SetTextColour(const QColor &colour);

    std::function<void()> fRun;
    QColor fWanted; // the colour asked for, before it is made readable on its ground
};
