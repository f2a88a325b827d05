#include "app/dialogs/TFindReplaceDialog.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/editor/EditorCardFinder.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/Tf_Main.h"
#include "cardlogic/CardReplace.h"
#include "model/CardText.h"
#include "model/oCrdCard.h"
#include "platform/richedit/RVEditReplace.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>

#include <functional>

std::span<const tActionDef> Tf_Main::SearchActions()
{
    static const tActionDef actions[] = {
        {"ac_Edit_Find", "&Find...", "Ctrl+F", "Find", &Tf_Main::ac_Edit_FindExecute},
        {"ac_Edit_FindNext", "Find &Next", "", "Find Next|Finds the text of the last search again",
         &Tf_Main::ac_Edit_FindNextExecute},
        {"ac_Edit_Replace", "Replace", "Ctrl+H", "Replace", &Tf_Main::ac_Edit_ReplaceExecute},
        {"ac_edit_AdvancedSearch", "Advanced Search", "Shift+Ctrl+F", "Advanced Search",
         &Tf_Main::ac_edit_AdvancedSearchExecute},
    };
    return actions;
}

namespace {

TRVSearchOptions SearchOptionsOf(const TFindReplaceDialog &dialog)
{
    TRVSearchOptions options;
    options.MatchCase = dialog.MatchCase();
    options.WholeWord = dialog.WholeWord();
    options.Down = dialog.Down();
    return options;
}

QString ReplaceReport(int replaced, bool cancelled, bool readOnly, const QStringList &locked,
                      const QStringList &unreadable)
{
    QString report =
        cancelled ? QStringLiteral("Replace All was cancelled") : QStringLiteral("Search complete");
    if (readOnly) {
        report += QStringLiteral("\r\n\r\nNothing was replaced: the card file is open read-only.");
        return report;
    }
    report += QStringLiteral("\r\n\r\n%1 replacement(s) made.").arg(replaced);
    if (!locked.isEmpty())
        report += QStringLiteral("\r\n\r\nLocked cards left unchanged:\r\n") + NameListForMessage(locked);
    if (!unreadable.isEmpty())
        report += QStringLiteral("\r\n\r\nCards whose text cannot be read, left unchanged:\r\n") +
                  NameListForMessage(unreadable);
    return report;
}

// What Replace All works on: the shown card in its editor and the list's cards after it.
struct tReplaceAllPlace
{
    TRichViewEdit *Editor = nullptr;
    TCard *Shown = nullptr;
    bool ShownDamaged = false; // shown read-only, never stored
    bool ReadOnly = false;
    int FirstRow = 0;
    int RowCount = 0;
    std::function<TCard *(int row)> CardAt;
    const TRVStyle *CustomStyles =
        nullptr; // the window's named styles: what a body without a sheet starts from
};

struct tReplaceAllOutcome
{
    int Replaced = 0;
    bool Cancelled = false;
    bool CardsChanged = false; // cards behind the shown one
    QStringList Locked;
    QStringList Unreadable;
};

// The shown card through its editor from the caret on, as one change the user can undo there; the cards
// after it in their stored bodies. An editor that replaced match after match, the window following every
// change, was what made this slow.
tReplaceAllOutcome ReplaceAllInCards(const tReplaceAllPlace &place, const QString &text,
                                     const QString &replacement, const TRVSearchOptions &options)
{
    tReplaceAllOutcome outcome;
    if (place.ReadOnly || text.isEmpty())
        return outcome;
    const TRVReplaceRule rule{text, replacement, options.MatchCase, options.WholeWord};
    // A card the user cannot change is only looked at, to name it when it holds the text.
    auto leftAlone = [&](TCard &card) {
        const tCardReplace r = ReplaceInCardBody(card, rule, *place.CustomStyles, false);
        if (r.Count > 0 && card.Locked())
            outcome.Locked << card.Title();
        else if (r.Count != 0)
            outcome.Unreadable << card.Title();
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    if (place.Shown && place.Editor) {
        if (place.Shown->Locked() || place.ShownDamaged)
            leftAlone(*place.Shown);
        else
            outcome.Replaced += ReplaceAllFromCaret(*place.Editor, text, replacement, options);
    }
    ShowProgress(QStringLiteral("Replacing"), place.RowCount - place.FirstRow);
    AllowProgressCancel();
    const auto hide = qScopeGuard([] { HideProgress(); });
    QElapsedTimer sinceShown;
    sinceShown.start();
    for (int row = place.FirstRow; row < place.RowCount; ++row) {
        if (row == place.FirstRow || sinceShown.elapsed() >= 100) {
            SetProgress(row - place.FirstRow);
            sinceShown.restart();
            // Each card is changed whole or not at all, so the file is whole wherever this stops.
            if (ProgressCancelled()) {
                outcome.Cancelled = true;
                break;
            }
        }
        TCard *card = place.CardAt(row);
        if (!card || card == place.Shown || !CardMayContainText(*card, text))
            continue;
        if (card->Locked()) {
            leftAlone(*card);
            continue;
        }
        const tCardReplace r = ReplaceInCardBody(*card, rule, *place.CustomStyles);
        if (r.Count < 0) {
            outcome.Unreadable << card->Title();
        } else if (r.Count > 0) {
            card->SetModifiedNow();
            outcome.Replaced += r.Count;
            outcome.CardsChanged = true;
        }
    }
    return outcome;
}

} // namespace

void Tf_Main::CreateSearchDialogs()
{
    CreateAdvancedSearchPage();
    AddTaskPage(QStringLiteral("Advanced Search"), fAdvancedSearchPage);
    fCardFinder = std::make_unique<tCardFinder>(tCardWalk{
        [this] { return CardEditor(); },
        [this] { GoToFirstCard(); },
        [this] { return GoToNextCard(); },
        [this] { ShowInfoBox(QStringLiteral("Search complete"), QStringLiteral("Complete")); },
    });
    fCardFinder->SetSkipTo([this](const QString &text) { return GoToNextCardWith(text); });
    fCardFinder->SetReplaceAll(
        [this](const QString &text, const QString &replacement, const TRVSearchOptions &options) {
            tReplaceAllPlace place;
            place.Editor = RV();
            place.Shown = CurrentCard();
            place.ShownDamaged = CurrentCardDamaged();
            place.ReadOnly = IsReadOnly();
            place.FirstRow = ItemIndex() + 1;
            place.RowCount = LVModel()->rowCount();
            place.CardAt = [this](int row) { return GetCardFromList(row); };
            place.CustomStyles = &CustomStyles();
            const tReplaceAllOutcome outcome = ReplaceAllInCards(place, text, replacement, options);
            if (outcome.CardsChanged)
                SetModified(true);
            ShowInfoBox(ReplaceReport(outcome.Replaced, outcome.Cancelled, place.ReadOnly, outcome.Locked,
                                      outcome.Unreadable),
                        QStringLiteral("Complete"));
            GoToFirstCard();
            return outcome.Replaced;
        });
}

TFindReplaceDialog *Tf_Main::dlg_Find()
{
    if (fFindDialog)
        return fFindDialog;
    fFindDialog = new TFindReplaceDialog(TFindReplaceDialog::fkFind, this);
    fFindDialog->HideDirection();
    fFindDialog->OnShow = [this] { fCardFinder->Start(); };
    fFindDialog->OnFind = [this] {
        fCardFinder->Find(fFindDialog->FindText(), SearchOptionsOf(*fFindDialog));
    };
    return fFindDialog;
}

TFindReplaceDialog *Tf_Main::dlg_Replace()
{
    if (fReplaceDialog)
        return fReplaceDialog;
    fReplaceDialog = new TFindReplaceDialog(TFindReplaceDialog::fkReplace, this);
    fReplaceDialog->OnShow = [this] { fCardFinder->Start(); };
    fReplaceDialog->OnFind = [this] {
        fCardFinder->Find(fReplaceDialog->FindText(), SearchOptionsOf(*fReplaceDialog), true);
    };
    fReplaceDialog->OnReplace = [this] {
        fCardFinder->ReplaceOne(fReplaceDialog->FindText(), fReplaceDialog->ReplaceText(),
                                SearchOptionsOf(*fReplaceDialog));
    };
    fReplaceDialog->OnReplaceAll = [this] {
        fCardFinder->ReplaceAll(fReplaceDialog->FindText(), fReplaceDialog->ReplaceText(),
                                SearchOptionsOf(*fReplaceDialog));
    };
    return fReplaceDialog;
}

void Tf_Main::ac_Edit_FindExecute()
{
    dlg_Find()->show();
    fFindDialog->raise();
    fFindDialog->activateWindow();
}

// The last search of the Find dialog goes on from where it stopped; before any search there is nothing to
// repeat, and the dialog opens.
void Tf_Main::ac_Edit_FindNextExecute()
{
    if (!fFindDialog || fFindDialog->FindText().isEmpty()) {
        ac_Edit_FindExecute();
        return;
    }
    fCardFinder->Find(fFindDialog->FindText(), SearchOptionsOf(*fFindDialog));
}

void Tf_Main::ac_Edit_ReplaceExecute()
{
    dlg_Replace()->show();
    fReplaceDialog->raise();
    fReplaceDialog->activateWindow();
}

bool Tf_Main::GoToNextCardWith(const QString &text)
{
    // Cards whose stored text cannot hold the text are passed over without loading them into the editor:
    // loading is what makes a search through many cards slow.
    const int count = LVModel()->rowCount();
    for (int row = ItemIndex() + 1; row < count; ++row) {
        const TCard *card = GetCardFromList(row);
        if (card && CardMayContainText(*card, text))
            return GotoCardInd(row);
    }
    return false;
}

void Tf_Main::ShowInfoBox(const QString &text, const QString &caption)
{
    if (PromptHook::Intercept({PromptHook::Kind::Information, caption, text}))
        return;
    // Over the find or replace dialog that asked, which comes to the front again afterwards: owned by the
    // main window, the box would leave that dialog behind the window until something raised it.
    QWidget *owner = this;
    for (TFindReplaceDialog *dialog : {fFindDialog, fReplaceDialog}) {
        if (dialog && dialog->isVisible())
            owner = dialog;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (owner != this) {
        owner->raise();
        owner->activateWindow();
    }
}

TRichViewEdit *Tf_Main::CardEditor() const
{
    return RV();
}
