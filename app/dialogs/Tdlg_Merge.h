#pragma once

// The "Duplicated cards" dialog: a card being imported has the title of a card the open file
// already holds, and the user chooses what happens to it. One dialog serves a whole import, so
// the choices shown for one duplicate are the ones offered for the next, and once "Do the same
// with other duplicated cards" is checked the import settles the rest without asking.
//
// The dialog only switches its controls on and off; the import reads the choices.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tdlg_Merge : public QDialog
{
    Q_OBJECT

public:
    // The items of rg, in their order.
    enum tSolution { KeepMostRecent = 0, Overwrite = 1, Skip = 2, AddAsNew = 3 };

    explicit Tdlg_Merge(QWidget *parent = nullptr);

    // Shows the duplicate's title and proposes it followed by " 1" as the new title.
    void SetDuplicate(const QString &title);

    bool Rename() const;
    QString RenameTo() const;
    tSolution Solution() const;
    // A check left in the box while it is disabled still counts.
    bool AddToGroup() const;
    QString GroupTitle() const;
    bool DoTheSame() const;

private:
    void chb_RenameClick();
    void rgClick();
    void chb_AddToGroupClick();

    QLabel *flbl_Title = nullptr;
    QCheckBox *fchb_Rename = nullptr;
    QLineEdit *fe_Rename = nullptr;
    QButtonGroup *frg = nullptr;
    QWidget *frgBox = nullptr;
    QCheckBox *fchb_AddToGroup = nullptr;
    QLineEdit *fe_AddToGroup = nullptr;
    QCheckBox *fchb_DoTheSame = nullptr;
    QPushButton *fb_Ok = nullptr;
};
