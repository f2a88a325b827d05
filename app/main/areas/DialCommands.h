#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <optional>
#include <utility>

class QLineEdit;
class QToolButton;
class TPhoneDialer;

// Dialing: the Dial toolbar tb_Dial with its drop-down button and the dial box e_Dial, the dialer behind
// them and the offer to keep a dialed number with its card once the call has ended. The dial box follows
// the card shown (its stored number, else one found in its title or body) or the text selected in the
// editor; the window tells the area when a card was shown (UpdateDial).
class tDialCommands : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;

    QLineEdit *e_Dial() const { return fe_Dial; }
    TPhoneDialer *PhoneDialer() const { return fDialer; }
    void Dial(const QString &PhoneNr);
    QString MakeDialString(const QString &PhoneNr) const;
    QString DetectPhoneNr() const;
    void UpdateDial();                              // the dial box and actions follow the card shown
    void UpdateDialText(const QString &AText);      // the box's text, the box sized to it
    bool Hyperlink_Dial(const QString &sHyperlink); // false when it is no "dial:" or "phone:" link
    // The options dialog's "Select Modem ...": the chosen port, nothing when cancelled.
    std::optional<QString> SelectModem(const QString &current);

private:
    static std::span<const tActionDefFor<tDialCommands>> Table();
    void ac_DialExecute();
    void ac_Dial_SetPhoneNrExecute();
    void ac_Dial_ResetPhoneNrExecute();
    void e_DialChange();
    void ModemTapiPortClose();
    QLineEdit *fe_Dial = nullptr;
    QToolButton *fb_Dial = nullptr; // the drop-down item pm_Dial: a button bound to ac_Dial with a menu
    // The call's card and number, kept from the dialing on: by the time the port closes another card may
    // be shown. The card is kept by UID, as it may be deleted meanwhile.
    std::optional<std::pair<QString, QString>> fDialedCard; // UID, number
    TPhoneDialer *fDialer = nullptr;
};
