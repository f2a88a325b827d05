#include "app/main/areas/DialCommands.h"

#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"
#include "model/PhoneNumbers.h"
#include "model/QORstrng.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVData.h"
#include "platform/system/CallProgressWindow.h"
#include "platform/system/PhoneDialer.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

TDialSettings CurrentDialSettings()
{
    const tOptions &o = Options();
    TDialSettings settings;
    settings.DialPrefix = o.e_DialPrefix__text;
    settings.DialLettersAsDigits = o.chb_DialLetters__checked;
    settings.DetectFromTitle = o.chb_DetectPhNrFromTitle__checked;
    settings.MinLength = o.e_Autodial_Min__Value;
    settings.AutodialPrefix = o.e_Autodial_Prefix__Text;
    return settings;
}

// The modem choice: scripted answers come through the prompt hook, otherwise a list of the ports.
bool ChooseModem(QWidget *parent, const QList<TModemDevice> &devices, const QString &current, QString *chosen)
{
    if (const auto answer = PromptHook::Intercept(
            {PromptHook::Kind::Input, QStringLiteral("Select Modem"), QStringLiteral("Modem:")})) {
        if (!answer->accepted || answer->text.isEmpty())
            return false;
        *chosen = answer->text;
        return true;
    }
    QStringList names;
    for (const TModemDevice &device : devices)
        names << device.Name;
    if (names.isEmpty())
        return false;
    bool ok = false;
    const int currentIndex = std::max(0, static_cast<int>(names.indexOf(current)));
    const QString name = QInputDialog::getItem(parent, QStringLiteral("Select Modem"),
                                               QStringLiteral("Modem:"), names, currentIndex, false, &ok);
    if (!ok || name.isEmpty())
        return false;
    *chosen = name;
    return true;
}

// The dial box: while it is not being edited, a text too long for it ends in an ellipsis, so the
// start of the number stays readable.
class TDialBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QRect area = ContentsArea();
        if (hasFocus() || fontMetrics().horizontalAdvance(text()) <= area.width()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }

private:
    QRect ContentsArea() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).adjusted(2, 0, -2, 0);
    }
};

} // namespace

std::span<const tActionDefFor<tDialCommands>> tDialCommands::Table()
{
    static const tActionDefFor<tDialCommands> actions[] = {
        {"ac_Dial", "&Dial...", "F5", "Dial phone number", &tDialCommands::ac_DialExecute},
        {"ac_Dial_SetPhoneNr", "&Set phone number", "", "", &tDialCommands::ac_Dial_SetPhoneNrExecute},
        {"ac_Dial_ResetPhoneNr", "&Reset phone number", "", "", &tDialCommands::ac_Dial_ResetPhoneNrExecute},
    };
    return actions;
}

void tDialCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tDialCommands::Create()
{
    QWidget *parent = Window().DialogParent();
    fDialer = new TPhoneDialer(this);
    fDialer->SetDeviceChooser(
        [parent](const QList<TModemDevice> &devices, const QString &current, QString *chosen) {
            return ChooseModem(parent, devices, current, chosen);
        });
    connect(fDialer, &TPhoneDialer::PortClosed, this, [this] { ModemTapiPortClose(); });

    // The window layout places the toolbar in its row.
    auto *tb_Dial = new QToolBar(QStringLiteral("Dial"), Window().MainWindow());
    tb_Dial->setObjectName(QStringLiteral("tb_Dial"));
    fb_Dial = new QToolButton(tb_Dial);
    // The settings file and the toolbar options know the item by this name.
    fb_Dial->setObjectName(QStringLiteral("pm_Dial"));
    fb_Dial->setDefaultAction(Window().Action(QStringLiteral("ac_Dial")));
    fb_Dial->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(fb_Dial);
    for (const char *name : {"ac_Dial", "ac_Dial_SetPhoneNr", "ac_Dial_ResetPhoneNr"})
        menu->addAction(Window().Action(QString::fromLatin1(name)));
    fb_Dial->setMenu(menu);
    tb_Dial->addWidget(fb_Dial);
    fe_Dial = new TDialBox(tb_Dial);
    fe_Dial->setObjectName(QStringLiteral("e_Dial"));
    fe_Dial->setFixedWidth(DialBoxWidth(0));
    tb_Dial->addWidget(fe_Dial);
    connect(fe_Dial, &QLineEdit::textChanged, this, [this] { e_DialChange(); });

    // Selected editor text is offered for dialing, the way a number is picked out of a card.
    if (TRichViewEdit *editor = Window().CardEditor()) {
        connect(editor, &QTextEdit::selectionChanged, this, [this, editor] {
            if (editor->SelectionExists())
                UpdateDialText(editor->SelectedText());
        });
        connect(editor, &TRichViewEdit::Loaded, this,
                [this, editor](const TCustomRVData &items, bool textsAsRead) {
                    fLoadedNumber.reset();
                    // A stored number is dialed without looking at the body.
                    const TCard *card = Window().CurrentCard();
                    if (!textsAsRead || (card && !card->PhoneNr().isEmpty()))
                        return;
                    // FirstPhoneNumber over the item texts, each read in pieces: a long one is never held.
                    const int minLength = CurrentDialSettings().MinLength;
                    QString number;
                    for (int i = 0; i < items.ItemCount() && number.isEmpty(); ++i) {
                        tPhoneNumberFinder finder(minLength);
                        editor->LoadedTextPieces(items.Item(i),
                                                 [&finder](QStringView piece) { finder.Add(piece); });
                        number = finder.Result();
                    }
                    fLoadedNumber = tLoadedNumber{minLength, number};
                });
        connect(editor, &TRichViewEdit::DocumentReplaced, this, [this] { fLoadedNumber.reset(); });
        connect(editor, &TRichViewEdit::Changed, this, [this] { fLoadedNumber.reset(); });
    }
    UpdateDial();
}

void tDialCommands::ApplySettings(bool DlgOnly)
{
    (void)DlgOnly;
    if (!fDialer)
        return;
    fDialer->SetMaxAttempts(Options().Modem__MaxAttempts);
}

QString tDialCommands::MakeDialString(const QString &PhoneNr) const
{
    return ::MakeDialString(PhoneNr, CurrentDialSettings());
}

void tDialCommands::Dial(const QString &PhoneNr)
{
    tOptions &o = Options();
    fDialedCard.reset();
    if (TCard *card = Window().CurrentCard())
        fDialedCard = std::pair{card->UID(), fe_Dial->text()};
    const QString s = MakeDialString(PhoneNr);
    QString modem = o.e_Modem__Text;
    fDialer->SetMaxAttempts(o.Modem__MaxAttempts);
    const TPhoneDialer::TOutcome outcome =
        fDialer->Dial(s, o.chb_AltDial__checked, modem, Window().DialogParent());
    o.e_Modem__Text = modem;
    // The modem reports its own failures in the progress window; a missing port has to be said here.
    if (outcome == TPhoneDialer::TOutcome::NoDevice)
        ShowError(QStringLiteral("No modem was found to dial %1.").arg(DialableText(s)));
    else if (outcome == TPhoneDialer::TOutcome::NoHandler)
        ShowError(QStringLiteral("No program for phone calls (tel: links) is installed to dial %1.")
                      .arg(DialableText(s)));
}

bool tDialCommands::Hyperlink_Dial(const QString &sHyperlink)
{
    QString number;
    if (!IsDialLink(sHyperlink, &number))
        return false;
    Dial(number);
    return true;
}

QString tDialCommands::DetectPhoneNr() const
{
    const TCard *card = Window().CurrentCard();
    if (!card)
        return {};
    TCardPhoneSource source;
    source.StoredNumber = card->PhoneNr();
    source.Title = card->Title();
    const TDialSettings settings = CurrentDialSettings();
    // The body is read only when the number has to come from it: a card's text may be megabytes long.
    const TRichViewEdit *editor = source.StoredNumber.isEmpty() ? Window().CardEditor() : nullptr;
    if (editor) {
        if (!settings.AutodialPrefix.isEmpty())
            source.BodyText = editor->toPlainText();
        if (fLoadedNumber && fLoadedNumber->MinLength == settings.MinLength) {
            // The number stands for the texts it was found in, as it is found again in itself.
            if (!fLoadedNumber->Number.isEmpty())
                source.ItemTexts << fLoadedNumber->Number;
        } else {
            TCustomRVData items;
            editor->ReadItems(items);
            for (int i = 0; i < items.ItemCount(); ++i) {
                const QString text = items.GetItemText(i);
                if (!text.isEmpty())
                    source.ItemTexts << text;
            }
        }
    }
    return DetectPhoneNumber(source, settings);
}

void tDialCommands::UpdateDial()
{
    if (!fe_Dial)
        return; // a card shown while the window is still being built
    const bool shown = Window().CurrentCard() != nullptr;
    for (const char *name : {"ac_Dial", "ac_Dial_SetPhoneNr", "ac_Dial_ResetPhoneNr"})
        Window().Action(QString::fromLatin1(name))->setEnabled(shown);
    if (!shown)
        return;
    const QString number = DetectPhoneNr();
    UpdateDialText(number);
    Window().Action(QStringLiteral("ac_Dial"))->setEnabled(!number.isEmpty());
}

void tDialCommands::UpdateDialText(const QString &AText)
{
    fe_Dial->setText(AText);
    fe_Dial->setCursorPosition(0);
    fe_Dial->setToolTip(AText);
    if (!AText.isEmpty())
        fe_Dial->setFixedWidth(DialBoxWidth(Window().MainWindow()->fontMetrics().horizontalAdvance(AText)));
}

void tDialCommands::e_DialChange()
{
    Window().Action(QStringLiteral("ac_Dial"))->setEnabled(!fe_Dial->text().isEmpty());
}

void tDialCommands::ac_DialExecute()
{
    Dial(fe_Dial->text());
}

void tDialCommands::ac_Dial_SetPhoneNrExecute()
{
    TCard *card = Window().CurrentCard();
    if (!card || Window().IsReadOnly())
        return;
    card->SetPhoneNr(fe_Dial->text());
    Window().SetModified(true);
}

void tDialCommands::ac_Dial_ResetPhoneNrExecute()
{
    TCard *card = Window().CurrentCard();
    if (!card || card->PhoneNr().isEmpty() || Window().IsReadOnly())
        return;
    card->SetPhoneNr(QString());
    UpdateDial();
    Window().SetModified(true);
}

void tDialCommands::ModemTapiPortClose()
{
    // The offer goes to the card that was dialed, not to whichever card is shown when the call ends; the
    // shown card and the box stand in only when the port closed without a call of ours.
    const std::optional<std::pair<QString, QString>> dialed = std::exchange(fDialedCard, std::nullopt);
    TCard *card = dialed ? Window().CardFile().Cards->GetCardbyUID(dialed->first) : Window().CurrentCard();
    // The offer can be turned off in the options; without a card there is nothing to keep it with.
    if (!card || !Options().chb_savephonenr__checked || Window().IsReadOnly())
        return;
    const QString number = dialed ? dialed->second : fe_Dial->text();
    if (number.isEmpty())
        return;
    if (AskConfirmation(SavePhoneNumberQuestion(number, card->Title()))) {
        card->SetPhoneNr(number);
        Window().SetModified(true);
    }
}

std::optional<QString> tDialCommands::SelectModem(const QString &current)
{
    QString chosen;
    if (!ChooseModem(Window().DialogParent(), ListModemDevices(), current, &chosen))
        return std::nullopt;
    fDialer->SetSelectedDevice(chosen);
    return chosen;
}
