#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// A group's name, description and whether it is the card file's default group. The owner fills the boxes,
// runs it through ExecDialog and reads them back.
class Tdlg_Group_Properties : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlg_Group_Properties(QWidget *parent = nullptr);

    // Typing stops at 16 characters; a longer stored name is shown whole, so that opening the dialog never
    // cuts it.
    void SetGroupName(const QString &name);

    QLineEdit *e_GroupName = nullptr;
    QLineEdit *e_GroupDescription = nullptr;
    QCheckBox *chb_DefaultGroup = nullptr;
};
