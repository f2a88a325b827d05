#include "app/dialogs/TFindReplaceDialog.h"
#include "app/main/CardFinder.h"
#include "app/main/CardListModel.h"
#include "app/main/Tf_Main.h"
#include "model/CardText.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QMessageBox>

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

} // namespace

void Tf_Main::CreateSearchDialogs()
{
    CreateAdvancedSearchPage();
    AddTaskPage(QStringLiteral("Advanced Search"), fpg_AdvancedSearch);
    fCardFinder = std::make_unique<tCardFinder>(tCardWalk{
        [this] { return CardEditor(); },
        [this] { GoToFirstCard(); },
        [this] { return GoToNextCard(); },
        [this] { ShowInfoBox(QStringLiteral("Search complete"), QStringLiteral("Complete")); },
    });
    fCardFinder->SetSkipTo([this](const QString &text) { return GoToNextCardWith(text); });

    fdlg_Find = new TFindReplaceDialog(TFindReplaceDialog::fkFind, this);
    fdlg_Find->HideDirection();
    fdlg_Find->OnShow = [this] { fCardFinder->Start(); };
    fdlg_Find->OnFind = [this] { fCardFinder->Find(fdlg_Find->FindText(), SearchOptionsOf(*fdlg_Find)); };

    fdlg_Replace = new TFindReplaceDialog(TFindReplaceDialog::fkReplace, this);
    fdlg_Replace->OnShow = [this] { fCardFinder->Start(); };
    fdlg_Replace->OnFind = [this] {
        fCardFinder->Find(fdlg_Replace->FindText(), SearchOptionsOf(*fdlg_Replace), true);
    };
    fdlg_Replace->OnReplace = [this] {
        fCardFinder->ReplaceOne(fdlg_Replace->FindText(), fdlg_Replace->ReplaceText(),
                                SearchOptionsOf(*fdlg_Replace));
    };
    fdlg_Replace->OnReplaceAll = [this] {
        fCardFinder->ReplaceAll(fdlg_Replace->FindText(), fdlg_Replace->ReplaceText(),
                                SearchOptionsOf(*fdlg_Replace));
    };
}

void Tf_Main::ac_Edit_FindExecute()
{
    fdlg_Find->show();
    fdlg_Find->raise();
    fdlg_Find->activateWindow();
}

// The last search of the Find dialog goes on from where it stopped; before any search there is nothing to
// repeat, and the dialog opens.
void Tf_Main::ac_Edit_FindNextExecute()
{
    if (fdlg_Find->FindText().isEmpty()) {
        ac_Edit_FindExecute();
        return;
    }
    fCardFinder->Find(fdlg_Find->FindText(), SearchOptionsOf(*fdlg_Find));
}

void Tf_Main::ac_Edit_ReplaceExecute()
{
    fdlg_Replace->show();
    fdlg_Replace->raise();
    fdlg_Replace->activateWindow();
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
    for (TFindReplaceDialog *dialog : {fdlg_Find, fdlg_Replace}) {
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
    return fRV;
}
