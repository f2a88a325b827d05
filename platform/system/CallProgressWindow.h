#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TAtModem;

// The "Call Progress" window of a modem call: the modem's status text and one button, "Cancel"
// while dialing, "Hang Up" once the call is placed and "Close" when it is over. Closing the window
// while a call is under way hangs up. It is not modal; it centres itself on its parent.
class TCallProgressWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TCallProgressWindow(TAtModem *modem, QWidget *parent = nullptr);

    QString StatusText() const;
    QPushButton *Button() const { return fButton; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void UpdateButton();
    void ButtonClicked();

    TAtModem *fModem;
    QLabel *fStatus;
    QPushButton *fButton;
};
