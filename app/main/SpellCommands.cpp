/*
 * Runs spell checking for the card editor. One TRVHunSpell, created in CreateSpelling, serves four
 * users: the live-underlining highlighter on the editor's document, the full spell-check dialog,
 * the suggestions added to the editor's context menu, and the dictionary list of the options
 * dialog. ApplySpellingSettings and TakeSpellingSettings move the dictionary names between Options
 * and the speller. After any change to the speller's dictionaries or word list, an active
 * highlighter is re-run so the underlines match the new state.
 */
#include "app/dialogs/DialogHook.h"
#include "app/dialogs/Tf_Options.h"
#include "app/main/LiveSpelling.h"
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/RVSpellDialog.h"
#include "platform/richedit/SpellCheckTarget.h"
#include "platform/richedit/SpellDictionaries.h"
#include "platform/richedit/SpellSuggestionsMenu.h"
#include "platform/richedit/SpellWords.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTextBlock>

namespace {

// Busy cursor for the length of a command, restored on every way out.
auto BusyCursor()
{
    // The cursor override is pushed here and popped by the returned guard. A caller must keep the
    // guard in a named variable, as "const auto restore" does; an unnamed temporary would restore
    // the cursor at once.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace

std::span<const tActionDef> Tf_Main::SpellActions()
{
    static const tActionDef actions[] = {
        {"ac_Tools_Spelling", "&Spelling...", "F7", "Spell Check", &Tf_Main::ac_Tools_SpellingExecute},
        {"ac_Tools_AddDictionary", "Add Dictionary", "", "", &Tf_Main::ac_Tools_AddDictionaryExecute},
    };
    return actions;
}

void Tf_Main::CreateSpelling()
{
    // The speller must exist before InitRVSpell, StartLiveSpelling or any dictionary call, since
    // they all dereference fRVSpell.
    fRVSpell = std::make_unique<TRVHunSpell>();
    if (f_Options)
        f_Options->SetAddDictionaryAction(Action(QStringLiteral("ac_Tools_AddDictionary")));
    fRV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fRV, &QWidget::customContextMenuRequested, this, &Tf_Main::RVPopup);
}

void Tf_Main::InitRVSpell()
{
    // When live spelling is on, the highlighter is re-run so underlines reflect the re-initialised
    // speller.
    InitSpellChecker(*fRVSpell);
    if (LiveSpelling())
        fLiveSpelling->rehighlight();
}

// Settings read: the dictionaries named in the settings, in the folder's order. The options dialog's
// OK takes its own dictionary choice afterwards, so it only switches live spelling.
void Tf_Main::ApplySpellingSettings(bool DlgOnly)
{
    // The speller is initialised before the dictionaries are loaded into it. The dictionary order
    // comes from Options().Dictionaries.
    if (!DlgOnly) {
        InitRVSpell();
        LoadDictionariesInUse(*fRVSpell, Options().Dictionaries);
    }
    if (Options().chb_LiveSpellChecking__checked)
        StartLiveSpelling();
    else
        StopLiveSpelling();
}

void Tf_Main::TakeSpellingSettings()
{
    Options().Dictionaries = DictionaryNamesInUse(*fRVSpell);
}

void Tf_Main::FillDictionaryList()
{
    QStringList names;
    QStringList inUse;
    // The list offers every dictionary choice, and the ticked subset is the ones whose Checked is
    // set.
    for (const TDictionaryChoice &choice : ListDictionaryChoices(*fRVSpell)) {
        names << choice.Name;
        if (choice.Checked)
            inUse << choice.Name;
    }
    f_Options->SetDictionaryList(names, inUse);
}

void Tf_Main::TakeDictionaryList()
{
    QList<TDictionaryChoice> choices;
    // Only the ticked names are passed on, each marked Checked.
    for (const QString &name : f_Options->CheckedDictionaries())
        choices.append({name, true});
    ApplyDictionaryChoices(*fRVSpell, choices);
    // Options stores what the speller reports as in use afterwards, not the raw ticked list.
    Options().Dictionaries = DictionaryNamesInUse(*fRVSpell);
    if (LiveSpelling())
        fLiveSpelling->rehighlight();
}

TLiveSpelling *Tf_Main::LiveSpelling() const
{
    // Returns nullptr both when no highlighter exists yet and when it is switched off, so callers
    // can use it as an "is live spelling on" test.
    return fLiveSpelling && fLiveSpelling->Active() ? fLiveSpelling : nullptr;
}

void Tf_Main::StartLiveSpelling()
{
    // Created only on first use and bound to the editor's current document. The highlighter is
    // parented to that document.
    if (!fLiveSpelling)
        fLiveSpelling = new TLiveSpelling(*fRVSpell, fRV->document());
    fLiveSpelling->SetActive(true);
    // At once, not when the event loop next runs, so the marks are there when the command ends.
    fLiveSpelling->rehighlight();
}

void Tf_Main::StopLiveSpelling()
{
    // When live spelling is already off or was never started, this does nothing.
    if (!LiveSpelling())
        return;
    fLiveSpelling->SetActive(false);
    fLiveSpelling->rehighlight();
}

// The full check of the card shown, from its start; live underlining follows it whatever the setting,
// so that words the user skipped stay visible.
void Tf_Main::ac_Tools_SpellingExecute()
{
    // A locked or damaged card is shown read-only and must not be changed by replacements.
    if (!fCurrentCard || fRV->isReadOnly())
        return;
    // Held until the function ends, so the busy cursor also covers the modal dialog.
    const auto restore = BusyCursor();
    TTextEditSpellTarget target(fRV);
    TRVSpellDialog dialog(*fRVSpell, target, this);
    if (dialog.Start())
        ExecDialog(dialog);
    // Runs even when Start() returned false and no dialog was shown.
    StartLiveSpelling();
}

void Tf_Main::ac_Tools_AddDictionaryExecute()
{
    const auto restore = BusyCursor();
    const QString caption = QStringLiteral("Open");
    const QString filter = QStringLiteral("Dictionaries (*.dic)");
    QString fileName;
    // A prompt hook, when set, answers in place of the file dialog. A refused answer leaves
    // fileName empty, so the command stops below.
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::OpenFile, caption, filter})) {
        fileName = answer->accepted ? answer->text : QString();
    } else {
        QFileDialog dialog(this, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("dic"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;
    QString error;
    // An error is reported, but the list is still refilled below.
    if (!InstallDictionary(fileName, &error))
        ShowError(error);
    // The options dialog's dictionary list is refreshed only when that dialog exists, so a newly
    // installed dictionary appears in it.
    if (f_Options)
        FillDictionaryList();
}

void Tf_Main::MakeSuggestionsMenu(QMenu *menu, const QPoint &pos)
{
    QTextCursor cursor = fRV->cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    for (const TSpellWord &word : FindMisspelledWords(*fRVSpell, block.text())) {
        // Both ends are inclusive. A word at Position 4 with Length 5 matches click offsets 4
        // through 9, so a click just after its last letter still counts.
        if (offset < word.Position || offset > word.Position + word.Length)
            continue;
        // The misspelled word is selected in the editor. The suggestion callback inserts at this
        // selection, and the add-to-dictionary callback reads its selectedText when chosen.
        cursor.setPosition(block.position() + int(word.Position));
        cursor.setPosition(block.position() + int(word.Position + word.Length), QTextCursor::KeepAnchor);
        fRV->setTextCursor(cursor);
        AppendSpellingSuggestions(
            menu, *fRVSpell, word.Word, [this](const QString &suggestion) { fRV->InsertText(suggestion); },
            [this] {
                fRVSpell->AddToDictionary(fRV->textCursor().selectedText());
                StartLiveSpelling();
            });
        // Only the first word under the click gets suggestions.
        return;
    }
}

void Tf_Main::RVPopup(const QPoint &pos)
{
    // The standard context menu belongs to the caller. The unique_ptr deletes it once exec()
    // returns.
    std::unique_ptr<QMenu> menu(fRV->createStandardContextMenu(pos));
    // Suggestions are offered only when the live-spelling setting is on and the editor is
    // writable, so a read-only card is never changed from this menu.
    if (Options().chb_LiveSpellChecking__checked && !fRV->isReadOnly())
        MakeSuggestionsMenu(menu.get(), pos);
    if (QAction *toHeader = Action(QStringLiteral("ac_CurrStyleToHeader"))) {
        menu->addSeparator();
        menu->addAction(toHeader);
    }
    menu->exec(fRV->viewport()->mapToGlobal(pos));
}
