#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tf_Protect;
}

// The protection a card file is saved with: the zip password, and whether the entry is encrypted with it.
struct tProtection
{
    QString Password;
    bool AddEncrypt = false;

    bool operator==(const tProtection &) const = default;
};

// Sets or removes the password the card file is saved with. It edits plain values; the Protect command
// applies the answer to the zip component and saves.
class Tf_Protect : public QDialog
{
    Q_OBJECT

public:
    // The results: Rejected for Cancel, Accepted for OK, Unprotected for the Unprotect button.
    enum { Unprotected = 2 };

    // addEncrypt: whether the file is protected now; only then can it be unprotected.
    explicit Tf_Protect(bool addEncrypt, QWidget *parent = nullptr);
    ~Tf_Protect() override;

    // The protection chosen by OK or Unprotect.
    tProtection Protection() const;

    // Shows the dialog modally: the new protection after OK or Unprotect, nothing after Cancel.
    static std::optional<tProtection> Ask(QWidget *parent, bool addEncrypt);

    static QString MismatchMessage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OKBtnClick();
    void b_UnprotectClick();

    std::unique_ptr<Ui::Tf_Protect> ui;
    bool fAddEncrypt;
    tProtection fProtection;
};
