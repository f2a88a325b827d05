#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The hyperlink dialog: the text shown and the address. It shows "Remove Link" while it edits an existing
// link; that button ends the dialog with Removed.
class Tf_Hyperlink : public QDialog
{
    Q_OBJECT

public:
    enum tResult { Cancelled, Applied, Removed };

    Tf_Hyperlink(const QString &text, const QString &target, bool existing, QWidget *parent = nullptr);
    QString Text() const;
    QString Target() const;

    // Runs the dialog on Text and Target and returns what the user chose, with the new values after Applied.
    static tResult Edit(QWidget *parent, QString &text, QString &target, bool existing);

private:
    void UpdateOk();
    QLineEdit *fe_Text;
    QLineEdit *fe_Target;
    QPushButton *fb_OK;
    bool fRemoved = false;
};
