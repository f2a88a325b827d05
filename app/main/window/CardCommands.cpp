#include "app/dialogs/Tdlg_Card_Properties.h"
#include "app/dialogs/Tf_Duplicate.h"
#include "app/dialogs/Tf_Warning.h"
#include "app/main/base/FillWhenShown.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/DialogOwner.h"
#include "platform/system/PromptHook.h"
#include "ui_Tdlg_Card_Properties.h"
#include "ui_Tf_Duplicate.h"
#include "ui_Tf_Warning.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

// The one-line input box: the typed text after OK, nothing after Cancel. An empty text is an answer.
std::optional<QString> InputQuery(QWidget *parent, const QString &caption, const QString &prompt,
                                  const QString &text)
{
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::Input, caption, prompt})) {
        if (!answer->accepted)
            return std::nullopt;
        return answer->text;
    }
    bool ok = false;
    const QString result = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

QDateTime CombineDateTime(const QDateEdit *date, const QTimeEdit *time)
{
    return QDateTime(date->date(), time->time());
}

void SetDateTime(QDateEdit *date, QTimeEdit *time, TDateTime value)
{
    const QDateTime dt = DateTimeToQDateTime(value);
    date->setDate(dt.date());
    time->setTime(dt.time());
}

} // namespace

std::span<const tActionDef> Tf_Main::CardActions()
{
    static const tActionDef actions[] = {
        {"ac_Card_New", "New Card...", "Ins", "Create New Card", &Tf_Main::ac_Card_NewExecute},
        {"ac_Card_Delete", "Delete Cards", "", "Delete Selected Cards", &Tf_Main::ac_Card_DeleteExecute},
        {"ac_Card_Duplicate", "Duplicate ...", "F9", "", &Tf_Main::ac_Card_DuplicateExecute},
        {"ac_Card_Rename", "Rename Card...", "F2", "Change Card Title", &Tf_Main::ac_RenameCardExecute},
        {"ac_Card_Properties", "Card Properties ...", "Ctrl+F12", "", &Tf_Main::ac_Card_PropertiesExecute},
        {"ac_Card_Icon", "Set Card Icon", "", "", &Tf_Main::ac_Card_IconExecute},
        {"ac_Card_ShowIcons", "Show Icons", "", "", &Tf_Main::ac_Card_ShowIconsExecute, true},
        {"ac_Card_RemoveIcon", "Remove Icon", "", "", &Tf_Main::ac_Card_RemoveIconExecute},
        {"ac_CardIcons_Apply", "Apply", "", "", &Tf_Main::ac_CardIcons_ApplyExecute},
        {"ac_CardIcons_SetDefault", "Set Default", "", "", &Tf_Main::ac_CardIcons_SetDefaultExecute},
        {"ac_File_Lock", "&Read-only mode", "F11", "Read-only mode. Lock file", &Tf_Main::ac_File_LockExecute,
         true},
    };
    return actions;
}

void Tf_Main::CreateCardCommands()
{
    // The user switches the mode with the action; first of all that listen to it, so they all read the new
    // mode.
    connect(Action(QStringLiteral("ac_File_Lock")), &QAction::toggled, this,
            [this](bool on) { fReadOnly = on; });
    CreateCardIconPage();
    PrepareCardIcons();
}

// The task panel's "Card Icon" page: the picker, Apply, Set Default and the Show Icons switch.
void Tf_Main::CreateCardIconPage()
{
    fCardIconPage = new QWidget(this);
    fCardIconPage->setObjectName(QStringLiteral("pg_Tasks_CardIcon"));
    auto *layout = new QVBoxLayout(fCardIconPage);
    fCardIconList = new QListWidget(fCardIconPage);
    fCardIconList->setObjectName(QStringLiteral("lv_CardIcons"));
    fCardIconList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fCardIconList->setMovement(QListView::Static);
    fCardIconList->setResizeMode(QListView::Adjust);
    connect(fCardIconList, &QListWidget::itemDoubleClicked, this, [this] { lv_CardIconsDblClick(); });
    layout->addWidget(fCardIconList, 1);
    auto *buttons = new QHBoxLayout;
    for (const char *name : {"ac_CardIcons_Apply", "ac_CardIcons_SetDefault"}) {
        QAction *action = Action(QString::fromLatin1(name));
        auto *button = new QPushButton(action->text(), fCardIconPage);
        button->setObjectName(QStringLiteral("b_") + QString::fromLatin1(name));
        button->setEnabled(action->isEnabled());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    QAction *showIcons = Action(QStringLiteral("ac_Card_ShowIcons"));
    auto *check = new QCheckBox(showIcons->text(), fCardIconPage);
    check->setObjectName(QStringLiteral("chb_ShowIcons"));
    check->setChecked(showIcons->isChecked());
    // A click runs the command (which toggles itself); the box follows the command however it changes.
    connect(check, &QCheckBox::clicked, showIcons, [showIcons, check] {
        check->setChecked(showIcons->isChecked());
        showIcons->trigger();
    });
    connect(showIcons, &QAction::toggled, check, &QCheckBox::setChecked);
    layout->addWidget(check);
    AddTaskPage(QStringLiteral("Card Icon"), fCardIconPage);
}

QList<TCard *> Tf_Main::SelectedCards() const
{
    QList<TCard *> cards;
    for (const int row : SelectedRows()) {
        if (TCard *card = GetCardFromList(row))
            cards.append(card);
    }
    return cards;
}

void Tf_Main::ac_Card_NewExecute()
{
    if (const auto title =
            InputQuery(DialogOwner(), QStringLiteral("New Card"), QStringLiteral("Enter card title"), {}))
        AddNewCard(*title);
}

void Tf_Main::AddNewCard(const QString &aTitle)
{
    UpdateCurrentCard();
    TCard *card = fCardFile->Cards->AddNewCard(aTitle);
    if (CurrentGroup())
        CurrentGroup()->AddCard(card);
    UpdateList();
    // The card shown before has been stored; the new one must not receive its body.
    SetCurrentCard(nullptr);
    GotoCard(card);
    LV_FocusEditor();
    SetModified(true);
}

void Tf_Main::ac_Card_DeleteExecute()
{
    if (!CurrentCard())
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Delete selected cards?"), QMessageBox::Yes | QMessageBox::No,
                    DialogOwner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    PromptHook::ExecDialog(box);
    if (box.standardButton(box.clickedButton()) != QMessageBox::Yes)
        return;
    QList<TCard *> cards = SelectedCards();
    // Pending edits of a card about to go must not be stored anywhere.
    if (cards.contains(CurrentCard()))
        SetCurrentCard(nullptr);
    for (auto it = cards.crbegin(); it != cards.crend(); ++it)
        fCardFile->Cards->DeleteCard(*it);
    UpdateList();
    if (ItemIndex() < 0)
        ac_Navigation_LastExecute();
    ShowCard(GetCurrentCard());
    SetModified(true);
}

void Tf_Main::DeleteAllCards()
{
    SetCurrentCard(nullptr);
    fVisibleCards->Clear();
    fCardFile->Cards->ClearCards();
    UpdateList();
    ShowCard(nullptr);
}

void Tf_Main::ac_Card_DuplicateExecute()
{
    TCard *shown = CurrentCard();
    if (!shown || ItemIndex() < 0)
        return;
    const bool single = SelectedRows().size() == 1;
    Tf_Duplicate dialog(this);
    Ui::Tf_Duplicate &form = dialog.Form();
    form.e_Title->setText(shown->Title() + QLatin1Char('*'));
    form.e_Title->setEnabled(single);
    form.chb_CopyCardContents->setEnabled(single);
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return;
    UpdateCurrentCard();
    TCards *cards = fCardFile->Cards.get();
    if (single) {
        TCard *card = nullptr;
        if (form.chb_CopyCardContents->isChecked()) {
            // The shown card's stored body is what the editor holds now that its edits were stored.
            card = cards->ImportCard(shown);
            card->SetTitle(form.e_Title->text());
            card->SetPhoneNr(QString());
            card->SetLocked(false);
            card->SetCreatedAt(CardNowStr());
            card->SetModifiedAt(card->CreatedAt());
        } else {
            card = cards->AddNewCard(form.e_Title->text());
            if (shown->IconID() != -1)
                card->SetIconID(shown->IconID());
        }
        if (CurrentGroup())
            CurrentGroup()->AddCard(card);
        UpdateList();
        SetCurrentCard(nullptr);
        GotoCard(card);
    } else {
        for (TCard *source : SelectedCards()) {
            TCard *copy = cards->ImportCard(source);
            copy->SetTitle(source->Title() + QLatin1Char('*'));
            if (CurrentGroup())
                CurrentGroup()->AddCard(copy);
        }
        UpdateList();
    }
    LV_FocusEditor();
    SetModified(true);
}

void Tf_Main::ac_RenameCardExecute()
{
    TCard *card = GetCurrentCard();
    if (!card)
        return;
    const auto title = InputQuery(DialogOwner(), QStringLiteral("Rename Card"),
                                  QStringLiteral("Enter new Title"), card->Title());
    if (!title)
        return;
    card->SetTitle(*title);
    UpdateList();
    GotoCard(card);
    SetModified(true);
}

void Tf_Main::ac_Card_PropertiesExecute()
{
    const QList<TCard *> cards = SelectedCards();
    if (cards.isEmpty() || IsReadOnly())
        return;
    // The shown card's typing is stored (and timed) before the dialog shows its times, so that the times
    // the user chooses are the last word.
    UpdateCurrentCard();
    const bool single = cards.size() == 1;
    TCard *first = cards.first();
    Tdlg_Card_Properties dialog(this);
    Ui::Tdlg_Card_Properties &form = dialog.Form();
    form.e_CardTitle->setText(first->Title());
    form.e_CardTitle->setModified(false);
    form.e_CardTitle->setEnabled(single);
    SetDateTime(form.dt_CreatedAt_Date, form.dt_CreatedAt_Time, first->GetCreatedDT());
    SetDateTime(form.dt_ModifiedAt_Date, form.dt_ModifiedAt_Time, first->GetModifiedDT());
    form.chb_LockCard->setChecked(first->Locked());
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return;
    const QString created =
        CardDateTimeToStr(CombineDateTime(form.dt_CreatedAt_Date, form.dt_CreatedAt_Time));
    const QString modified =
        CardDateTimeToStr(CombineDateTime(form.dt_ModifiedAt_Date, form.dt_ModifiedAt_Time));
    const bool locked = form.chb_LockCard->isChecked();
    // The title box holds at most 16 characters: a longer title the user did not touch stays whole.
    if (single && form.e_CardTitle->isModified())
        first->SetTitle(form.e_CardTitle->text());
    for (TCard *card : cards) {
        card->SetCreatedAt(created);
        card->SetModifiedAt(modified);
        card->SetLocked(locked);
    }
    UpdateList();
    if (single)
        GotoCard(first);
    SetModified(true);
}

void Tf_Main::PrepareCardIcons()
{
    QPalette palette = fCardIconList->palette();
    palette.setColor(QPalette::Base, LV()->palette().color(QPalette::Base));
    fCardIconList->setPalette(palette);
    fCardIconList->clear();
    fCardIconList->setViewMode(QListView::IconMode);
    // Drawing the pictures was a good part of the start-up, for a page that starts hidden.
    fCardIconFill = new tFillWhenShown(fCardIconList, [this] {
        fCardIconList->addItem(QStringLiteral("0"));
        const QList<QIcon> icons = CardIconImages();
        for (int i = 0; i < icons.size(); ++i)
            fCardIconList->addItem(new QListWidgetItem(icons[i], QString::number(i + 1)));
        fCardIconList->setCurrentRow(0);
    });
    fCardIconFill->MarkChanged();
}

QListWidget *Tf_Main::lv_CardIcons() const
{
    if (fCardIconFill)
        fCardIconFill->Ensure();
    return fCardIconList;
}

void Tf_Main::SetIcon(int anIconId)
{
    if (IsReadOnly())
        return;
    const QList<TCard *> cards = SelectedCards();
    for (auto it = cards.crbegin(); it != cards.crend(); ++it)
        (*it)->SetIconID(anIconId);
    LVModel()->RowsChanged();
    SetModified(true);
}

void Tf_Main::ac_CardIcons_ApplyExecute()
{
    SetIcon(lv_CardIcons()->currentRow() - 1);
}

void Tf_Main::ac_Card_RemoveIconExecute()
{
    SetIcon(-1);
}

void Tf_Main::ac_CardIcons_SetDefaultExecute()
{
    Options().DefaultCardIcon = lv_CardIcons()->currentRow() - 1;
    UpdateList();
}

void Tf_Main::lv_CardIconsDblClick()
{
    if (QAction *apply = Action(QStringLiteral("ac_CardIcons_Apply")); apply && apply->isEnabled())
        apply->trigger();
}

void Tf_Main::ac_Card_IconExecute()
{
    GoToCardIconTask();
}

void Tf_Main::ac_Card_ShowIconsExecute()
{
    ShowIcons(true);
}

void Tf_Main::ShowIcons(bool fromAction)
{
    const bool show = Action(QStringLiteral("ac_Card_ShowIcons"))->isChecked();
    LVModel()->SetShowIcons(show);
    if (show && fromAction)
        GoToCardIconTask();
    UpdateCardActions();
}

void Tf_Main::lbl_pn_CardClick()
{
    if (QAction *clear = Action(QStringLiteral("ac_ClearFilter")))
        clear->trigger();
    if (QAction *add = Action(QStringLiteral("ac_Card_New")); add && add->isEnabled())
        add->trigger();
}

void Tf_Main::LockCards()
{
    const bool locked = IsReadOnly();
    // The editor follows the mode too, so that switching it on stops typing into the shown card.
    if (RV())
        RV()->setReadOnly(locked || CurrentCardDamaged());
    // Protecting rewrites the file with a password: in read-only mode the file does not change.
    for (const char *name : {"ac_Card_New", "ac_Card_Delete", "ac_Groups_New", "ac_File_Protect"}) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setEnabled(!locked);
    }
    for (const char *name : {"ac_Groups_Delete", "ac_Groups_Rename"}) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setEnabled(!locked && CurrentGroup());
    }
    // The advanced search keeps its results in a group of the file, and clearing them deletes that group.
    if (fAdvancedSearchPage) {
        for (const char *name : {"b_AdvSearchGo", "b_AdvSearchClear"})
            if (auto *button = fAdvancedSearchPage->findChild<QWidget *>(QString::fromLatin1(name)))
                button->setEnabled(!locked);
    }
    // Delete also needs a selected card; the card actions add that rule to the lock.
    UpdateCardActions();
}

void Tf_Main::ApplyCardLock(const TCard *aCard)
{
    // A locked card shows the read-only mode checked; any other card shows the stored mode. A damaged body
    // is read-only whatever the mode says, so that it is never stored back.
    const bool locked = (aCard && aCard->Locked()) || Options().ac_File_Lock__checked;
    fReadOnly = locked;
    if (QAction *lock = Action(QStringLiteral("ac_File_Lock"))) {
        const QSignalBlocker block(lock);
        lock->setChecked(locked);
    }
    LockCards();
}

void Tf_Main::ac_File_LockExecute()
{
    tOptions &o = Options();
    const bool locked = IsReadOnly();
    o.ac_File_Lock__checked = locked;
    LockCards();
    if (!locked || o.DontShowAgain_Lock)
        return;
    Tf_Warning warning(this);
    Ui::Tf_Warning &form = warning.Form();
    form.lbl_Warning->setText(QStringLiteral("Cards will be locked - read only.\n"
                                             "You will not be able to modify them until unlock:\n"
                                             "Uncheck Lock button (or press F11)."));
    PromptHook::ExecDialog(warning);
    o.DontShowAgain_Lock = form.chb_DontShowAgain->isChecked();
}

void Tf_Main::ApplyCardSettings()
{
    const tOptions &o = Options();
    // Set the checks without triggering (that would toggle them), then run what the commands do.
    Action(QStringLiteral("ac_Card_ShowIcons"))->setChecked(o.ac_Card_ShowIcons__checked);
    ShowIcons(false);
    Action(QStringLiteral("ac_File_Lock"))->setChecked(o.ac_File_Lock__checked);
    ApplyCardLock(CurrentCard());
}

void Tf_Main::GoToCardIconTask()
{
    GoToTask(fCardIconPage);
}
