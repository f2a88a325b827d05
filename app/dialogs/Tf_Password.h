#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tf_Password;
}

// Asks for the password of a protected card file. It only collects the text; whether the password is right
// is found out by whoever tries it.
class Tf_Password : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Password(QWidget *parent = nullptr);
    ~Tf_Password() override;

    QString Password() const;

    // Shows the dialog modally: the text typed on OK (an empty text is a valid answer), nothing on Cancel.
    // With a file name the caption names the file the password is for.
    static std::optional<QString> Ask(QWidget *parent, const QString &fileName = QString());

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tf_Password> ui;
};
