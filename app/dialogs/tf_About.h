#pragma once

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class tf_About;
}

// The about box: the product name, its version and release date, the libraries it is built with,
// and two links, to the web site and to a mail to the author. The links take their addresses from
// the settings and say so when none is set.
class tf_About : public QDialog
{
    Q_OBJECT

public:
    explicit tf_About(QWidget *parent = nullptr);
    ~tf_About() override;

    QLabel *lbl_Version() const;
    QLabel *lbl_VersionDate() const;
    QLabel *lbl_URL() const;
    QLabel *lbl_MailTo() const;

    void lbl_URLClick();
    void lbl_MailToClick();

    // The advice asked before a support mail is written.
    static QString MailAdvice();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void lbl_MouseEnter(QLabel *label);
    void lbl_MouseLeave(QLabel *label);

    std::unique_ptr<Ui::tf_About> ui;
};
