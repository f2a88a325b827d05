#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tf_Warning;
}

// A warning the user may choose never to see again.
class Tf_Warning : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Warning(QWidget *parent = nullptr);
    ~Tf_Warning() override;

    // The layout's controls; the command that opens the dialog fills and reads them.
    Ui::Tf_Warning &Form() const { return *ui; }

private:
    std::unique_ptr<Ui::Tf_Warning> ui;
};
