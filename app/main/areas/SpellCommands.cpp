#include "app/main/areas/SpellCommands.h"

#include "app/dialogs/Tf_Options.h"
#include "app/main/areas/LiveSpelling.h"
#include "app/main/base/MainWindowLink.h"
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace

tSpellCommands::tSpellCommands(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
    , fRVSpell(std::make_unique<TRVHunSpell>())
{}

tSpellCommands::~tSpellCommands() = default;

std::span<const tActionDefFor<tSpellCommands>> tSpellCommands::Table()
{
    static const tActionDefFor<tSpellCommands> actions[] = {
        {"ac_Tools_Spelling", "&Spelling...", "F7", "Spell Check", &tSpellCommands::ac_Tools_SpellingExecute},
        {"ac_Tools_AddDictionary", "Add Dictionary", "", "", &tSpellCommands::ac_Tools_AddDictionaryExecute},
    };
    return actions;
}

void tSpellCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tSpellCommands::OptionsDialogCreated(Tf_Options &dialog)
{
    dialog.SetAddDictionaryAction(Window().Action(QStringLiteral("ac_Tools_AddDictionary")));
}

void tSpellCommands::InitRVSpell(const QString &folder)
{
    InitSpellChecker(*fRVSpell, folder);
    if (LiveSpelling())
        fLiveSpelling->rehighlight();
}

// Settings read: the dictionaries named in the settings, in the folder's order. The options dialog's
// OK takes its own dictionary choice afterwards, so it only switches live spelling.
void tSpellCommands::ApplySettings(bool DlgOnly)
{
    if (!DlgOnly) {
        // Found once for all three: finding the folder reads the mount table, before the window shows.
        const QString folder = GetDictionariesDir(true);
        InitRVSpell(folder);
        QStringList files;
        ListDictionaryFiles(files, folder);
        QStringList names = Options().Dictionaries;
        // A first start names no dictionary: the user's language is the likely one, rather than checking
        // against nothing (which flags every word). A user who chose none keeps none.
        if (names.isEmpty() && !Options().DictionariesChosen) {
            if (const QString name = DictionaryForLocale(files, SpellingLocale()); !name.isEmpty())
                names << name;
        }
        LoadDictionariesInUse(*fRVSpell, names, files);
    }
    if (Options().chb_LiveSpellChecking__checked)
        StartLiveSpelling();
    else
        StopLiveSpelling();
}

void tSpellCommands::TakeSettings()
{
    Options().Dictionaries = DictionaryNamesInUse(*fRVSpell);
}

void tSpellCommands::OptionsDialogOpening(Tf_Options &dialog)
{
    FillDictionaryList(dialog);
}

void tSpellCommands::FillDictionaryList(Tf_Options &dialog)
{
    QStringList names;
    QStringList inUse;
    for (const TDictionaryChoice &choice : ListDictionaryChoices(*fRVSpell)) {
        names << choice.Name;
        if (choice.Checked)
            inUse << choice.Name;
    }
    dialog.SetDictionaryList(names, inUse);
}

void tSpellCommands::OptionsDialogAccepted(Tf_Options &dialog)
{
    QList<TDictionaryChoice> choices;
    for (const QString &name : dialog.CheckedDictionaries())
        choices.append({name, true});
    ApplyDictionaryChoices(*fRVSpell, choices);
    Options().Dictionaries = DictionaryNamesInUse(*fRVSpell);
    Options().DictionariesChosen = true;
    if (LiveSpelling())
        fLiveSpelling->rehighlight();
}

TLiveSpelling *tSpellCommands::LiveSpelling() const
{
    return fLiveSpelling && fLiveSpelling->Active() ? fLiveSpelling : nullptr;
}

void tSpellCommands::StartLiveSpelling()
{
    if (!fLiveSpelling)
        fLiveSpelling = new TLiveSpelling(*fRVSpell, Window().CardEditor());
    fLiveSpelling->SetActive(true);
    // At once, not when the event loop next runs, so the marks are there when the command ends.
    fLiveSpelling->rehighlight();
}

void tSpellCommands::StopLiveSpelling()
{
    if (!LiveSpelling())
        return;
    fLiveSpelling->SetActive(false);
    fLiveSpelling->rehighlight();
}

// The full check of the card shown, from its start; live underlining follows it whatever the setting,
// so that words the user skipped stay visible.
void tSpellCommands::ac_Tools_SpellingExecute()
{
    // A locked or damaged card is shown read-only and must not be changed by replacements.
    TRichViewEdit *editor = Window().CardEditor();
    if (!Window().CurrentCard() || !editor || editor->isReadOnly())
        return;
    const auto restore = BusyCursor();
    TTextEditSpellTarget target(editor);
    TRVSpellDialog dialog(*fRVSpell, target, Window().DialogParent());
    if (dialog.Start())
        PromptHook::ExecDialog(dialog);
    StartLiveSpelling();
}

void tSpellCommands::ac_Tools_AddDictionaryExecute()
{
    const auto restore = BusyCursor();
    const QString caption = QStringLiteral("Open");
    const QString filter = QStringLiteral("Dictionaries (*.dic)");
    QString fileName;
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::OpenFile, caption, filter})) {
        fileName = answer->accepted ? answer->text : QString();
    } else {
        QFileDialog dialog(Window().DialogParent(), caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("dic"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;
    QString error;
    if (!InstallDictionary(fileName, &error))
        ShowError(error);
    if (Tf_Options *dialog = Window().OptionsDialog())
        FillDictionaryList(*dialog);
}

void tSpellCommands::MakeSuggestionsMenu(QMenu *menu, const QPoint &pos)
{
    TRichViewEdit *editor = Window().CardEditor();
    QTextCursor cursor = editor->cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    for (const TSpellWord &word : FindMisspelledWords(*fRVSpell, block.text())) {
        if (offset < word.Position || offset > word.Position + word.Length)
            continue;
        cursor.setPosition(block.position() + int(word.Position));
        cursor.setPosition(block.position() + int(word.Position + word.Length), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        AppendSpellingSuggestions(
            menu, *fRVSpell, word.Word,
            [editor](const QString &suggestion) { editor->InsertText(suggestion); },
            [this, editor] {
                fRVSpell->AddToDictionary(editor->textCursor().selectedText());
                StartLiveSpelling();
            });
        return;
    }
}
