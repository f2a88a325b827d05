/*
 * Shows a modem's progress in a dialog with one button. The label follows the modem's status text.
 * The button's label and action follow its state: Cancel while dialing, Hang Up once the call is
 * placed, and Close when idle. Closing the window, whether by the title bar or by Escape, hangs up
 * a running call first.
 */
#include "platform/system/CallProgressWindow.h"

#include "platform/system/AtModem.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCallProgressWindow::TCallProgressWindow(TAtModem *modem, QWidget *parent)
    : QDialog(parent)
    , fModem(modem)
    , fStatus(new QLabel(this))
    , fButton(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Call Progress"));
    fStatus->setMinimumWidth(280);
    fStatus->setWordWrap(true);
    // The label starts with the modem's current text, because signals emitted before these
    // connections are not replayed.
    fStatus->setText(modem->StatusText());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fStatus);
    layout->addWidget(fButton, 0, Qt::AlignHCenter);
    connect(fButton, &QPushButton::clicked, this, &TCallProgressWindow::ButtonClicked);
    connect(modem, &TAtModem::StatusChanged, fStatus, &QLabel::setText);
    // The button is updated on every status change, since state moves such as WaitingToRedial
    // arrive only with a status change.
    connect(modem, &TAtModem::StatusChanged, this, &TCallProgressWindow::UpdateButton);
    connect(modem, &TAtModem::CallPlaced, this, &TCallProgressWindow::UpdateButton);
    connect(modem, &TAtModem::Finished, this, &TCallProgressWindow::UpdateButton);
    UpdateButton();
}

QString TCallProgressWindow::StatusText() const
{
    return fStatus->text();
}

void TCallProgressWindow::UpdateButton()
{
    if (!fModem->Busy())
        fButton->setText(QStringLiteral("Close"));
    else if (fModem->State() == TDialState::Connected)
        fButton->setText(QStringLiteral("Hang Up"));
    else
        fButton->setText(QStringLiteral("Cancel"));
}

void TCallProgressWindow::ButtonClicked()
{
    // HangUp only starts hanging up; the window stays open, and the button turns to Close when
    // Finished arrives.
    if (fModem->Busy())
        fModem->HangUp();
    else
        accept();
}

void TCallProgressWindow::showEvent(QShowEvent *event)
{
    fStatus->setText(fModem->StatusText());
    UpdateButton();
    if (QWidget *owner = parentWidget()) {
        // The dialog is sized first, so the centring uses its final size.
        adjustSize();
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - rect().center());
    }
    QDialog::showEvent(event);
}

void TCallProgressWindow::closeEvent(QCloseEvent *event)
{
    // The window still closes; the modem finishes the hang-up on its own.
    if (fModem->Busy())
        fModem->HangUp();
    QDialog::closeEvent(event);
}

void TCallProgressWindow::reject()
{
    // Escape comes here, so a running call is hung up before the dialog is rejected.
    if (fModem->Busy())
        fModem->HangUp();
    QDialog::reject();
}
