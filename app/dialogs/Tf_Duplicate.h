#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tf_Duplicate;
}

// The title of a card's duplicate and whether it takes the card's content.
class Tf_Duplicate : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Duplicate(QWidget *parent = nullptr);
    ~Tf_Duplicate() override;

    // The layout's controls; the command that opens the dialog fills and reads them.
    Ui::Tf_Duplicate &Form() const { return *ui; }

private:
    std::unique_ptr<Ui::Tf_Duplicate> ui;
};
