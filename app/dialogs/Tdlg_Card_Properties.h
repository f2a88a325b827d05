#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tdlg_Card_Properties;
}

// A card's title, creation and modification times and lock flag; for several cards only the times and the
// lock.
class Tdlg_Card_Properties : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlg_Card_Properties(QWidget *parent = nullptr);
    ~Tdlg_Card_Properties() override;

    // The layout's controls; the command that opens the dialog fills and reads them.
    Ui::Tdlg_Card_Properties &Form() const { return *ui; }

private:
    std::unique_ptr<Ui::Tdlg_Card_Properties> ui;
};
