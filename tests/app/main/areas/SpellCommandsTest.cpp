/*
 * Tests the main window's spelling features: dictionaries loaded from the settings, the options
 * dialog's dictionary list, the F7 check, live underlining, the editor's popup suggestions, adding
 * a dictionary pair, and the choice of dictionaries at a first start. SpellCommandsTest copies the
 * system's en_US Hunspell pair into the test's dictionaries folder and opens a window on a card
 * "Note". FirstStartSpellingTest writes two tiny dictionaries into the folder named by DICPATH and
 * starts the window under a chosen LC_ALL locale. Dialogs, file prompts and message boxes are
 * answered through PromptHook, and each answer is pushed before the action that opens the prompt.
 */
#include "app/main/areas/SpellCommands.h"

#include "app/dialogs/Tf_Options.h"
#include "app/main/areas/LiveSpelling.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/richedit/RVSpellDialog.h"
#include "platform/richedit/SpellDictionaries.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Copies the .aff and .dic files of the system pair, in that order, and returns false at the first
// copy that fails, so SetUp can skip the test where the dictionary is not installed.
bool CopyEnglishDictionary(const QString &folder)
{
    for (const char *ext : {".aff", ".dic"}) {
        const QString target = folder + QStringLiteral("/en_US") + QLatin1String(ext);
        // QFile::copy does not overwrite an existing target, so any file left in the folder is
        // removed first.
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + QLatin1String(ext), target))
            return false;
    }
    return true;
}

// Replaces the file's content with the given bytes; a failed open ends only this helper, because
// ASSERT_TRUE returns from the void function it is in, and the calling test goes on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The main window with the system's English dictionary in a dictionaries folder of the test's own
// (the common application-data folder points into a temporary folder while the test runs).
class SpellCommandsTest : public qortest::MainWindowFixture
{
protected:
    // The dictionary pair must be in the folder before MakeWindow, so that SetToForm finds the
    // en_US files when it applies the options set here.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        folder = GetDictionariesDir(true);
        ASSERT_FALSE(folder.isEmpty());
        // Keeps the copying inside the fixture's own data folder.
        ASSERT_TRUE(folder.startsWith(Path(QStringLiteral("data")))) << folder.toStdString();
        if (!CopyEnglishDictionary(folder))
            GTEST_SKIP() << "the en_US Hunspell dictionary is not installed";
        MakeWindow(false);
        tOptions &o = Options();
        // Locking and live spelling are off, so every test starts with no live underlining and
        // LiveSpelling() returns null until a test turns it on.
        o.ac_File_Lock__checked = false;
        o.chb_LiveSpellChecking__checked = false;
        o.Dictionaries = QStringList{QStringLiteral("en_US")};
        window->SetToForm(false);
        window->show();
        // The "all" tab and UpdateList must be in place before GotoCard, which has to find the new
        // card in the list.
        window->CardFile().Cards->AddNewCard(QStringLiteral("Note"));
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        ASSERT_TRUE(window->GotoCard(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Note"))));
        // Clears the modified flag left by adding the card, so later Modified() checks see only
        // the test's own edits.
        window->SetModified(false);
    }

    // The card's body becomes text, as typed, and nothing counts as changed yet.
    void SetBody(const QString &text)
    {
        // InsertText inserts at the cursor and does not replace the body, so a caller clears the
        // editor first when it already holds text.
        window->RV()->InsertText(text);
        window->RV()->SetModified(false);
        window->SetModified(false);
    }

    // The words of the editor's first paragraph that carry the misspelling underline.
    QStringList UnderlinedWords() const
    {
        // Reads the layout's format ranges, not the document's character formats, which is how
        // underlines can show while the document stays unmodified; for "Hello wrld" a range
        // starting at 6 with length 4 gives "wrld".
        const QTextBlock block = window->RV()->document()->firstBlock();
        QStringList words;
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        return words;
    }

    // The dictionaries folder that the en_US pair was copied into; the custom word list is
    // expected there as customdic.txt.
    QString folder;
};

// The in-use list follows what actually loaded: GetFromForm writes en_US back into the cleared
// settings, and writes an empty list after de_DE has loaded nothing.
TEST_F(SpellCommandsTest, SettingsLoadTheDictionariesInUseAndTakeThemBack)
{
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("en_US")});
    EXPECT_TRUE(window->Spelling().RVSpell().Spell(QStringLiteral("tomorrow")));
    EXPECT_FALSE(window->Spelling().RVSpell().Spell(QStringLiteral("tomorow")));
    EXPECT_EQ(window->Spelling().RVSpell().CustomDictionaryFileName(),
              folder + QStringLiteral("/customdic.txt"));

    Options().Dictionaries.clear();
    window->GetFromForm();
    EXPECT_EQ(Options().Dictionaries, QStringList{QStringLiteral("en_US")});

    // A name in the settings without files in the folder loads nothing; none in use rejects words.
    Options().Dictionaries = QStringList{QStringLiteral("de_DE")};
    window->SetToForm(false);
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryCount(), 0);
    EXPECT_FALSE(window->Spelling().RVSpell().Spell(QStringLiteral("tomorrow")));
    window->GetFromForm();
    EXPECT_TRUE(Options().Dictionaries.isEmpty());
}

// The options dialog's list shows the folder's dictionaries checked when in use; OK makes the checked
// ones the dictionaries in use and the settings file's section; Cancel changes nothing.
TEST_F(SpellCommandsTest, OptionsDialogChoosesTheDictionariesAndTheSettingsKeepThem)
{
    // A lone .dic file in the folder still makes a second row in the dialog's list, so the list is
    // expected to show both en_US and xx_XX.
    WriteFile(folder + QStringLiteral("/xx_XX.dic"), "1\nfoo\n");
    QAction *options = window->Action(QStringLiteral("ac_Options"));
    // Makes a dialog answer that records every row as its name plus "+" or "-" for the failure
    // message, flips the named row's check, and clicks the button with the given object name.
    const auto toggle = [](const QString &name, const char *button) {
        return [name, button](QDialog &d) {
            auto *list = d.findChild<QListWidget *>(QStringLiteral("lv_Dictionaries"));
            ASSERT_NE(list, nullptr);
            QStringList rows;
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
            EXPECT_EQ(rows.size(), 2) << rows.join(' ').toStdString();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == name)
                    list->item(i)->setCheckState(list->item(i)->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                            : Qt::Checked);
            d.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        };
    };

    // Cancel drops the flipped check: en_US stays in use.
    PromptHook::PushDialogAnswer(toggle(QStringLiteral("en_US"), "CancelBtn"));
    options->trigger();
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("en_US")});

    // OK with en_US unticked loads no dictionary, and the settings file keeps a Dictionaries
    // section with no entries.
    PromptHook::PushDialogAnswer(toggle(QStringLiteral("en_US"), "OKBtn"));
    options->trigger();
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryCount(), 0);
    tIniFile ini;
    ASSERT_TRUE(ini.Load(GetSettingsFileName(false)));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Dictionaries")).empty());

    // Ticking it again brings en_US back, and the settings file then stores en_US=1.
    PromptHook::PushDialogAnswer(toggle(QStringLiteral("en_US"), "OKBtn"));
    options->trigger();
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("en_US")});
    ASSERT_TRUE(ini.Load(GetSettingsFileName(false)));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Dictionaries"), QStringLiteral("en_US"), QString()),
              QStringLiteral("1"));
    // The "none" default comes back only when the key is absent, which shows that xx_XX was not
    // written at all.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Dictionaries"), QStringLiteral("xx_XX"), QStringLiteral("none")),
              QStringLiteral("none"))
        << "a dictionary never checked is not written";

    // Read back at the next start.
    Options().Dictionaries.clear();
    // Reading the settings file again stands in for the next start of the program.
    ASSERT_TRUE(Options().ReadFromINI(false, GetSettingsFileName(false)));
    EXPECT_EQ(Options().Dictionaries, QStringList{QStringLiteral("en_US")});
    window->SetToForm(false);
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("en_US")});
}

TEST_F(SpellCommandsTest, F7ChangesAMisspeltWordToTheChosenSuggestion)
{
    QAction *spelling = window->Action(QStringLiteral("ac_Tools_Spelling"));
    ASSERT_NE(spelling, nullptr);
    EXPECT_EQ(spelling->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(spelling->text(), QStringLiteral("&Spelling..."));
    SetBody(QStringLiteral("Buy milk tomorow."));

    QString shownWord;
    // Records the word the dialog shows, chooses "tomorrow" among its suggestions and clicks
    // Change; the check then runs to its end and shows the information box answered by the push
    // below.
    PromptHook::PushDialogAnswer([&](QDialog &dialog) {
        auto &spell = dynamic_cast<TRVSpellDialog &>(dialog);
        shownWord = spell.CurrentWord();
        const QList<QListWidgetItem *> found =
            spell.SuggestionList()->findItems(QStringLiteral("tomorrow"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        spell.SuggestionList()->setCurrentItem(found.constFirst());
        spell.ChangeButton()->click();
    });
    PromptHook::PushButton(QMessageBox::Ok);
    spelling->trigger();
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Information),
              QStringList{QStringLiteral("The spelling check is complete.")});

    // Every pushed dialog answer has been used, and no dialog opened without one.
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
    EXPECT_EQ(shownWord, QStringLiteral("tomorow"));
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("Buy milk tomorrow."));
    EXPECT_TRUE(window->Modified()) << "the corrected card is a change of the file";
    EXPECT_NE(window->Spelling().LiveSpelling(), nullptr) << "a full check starts live underlining";
}

TEST_F(SpellCommandsTest, LiveSpellingUnderlinesWithoutChangingTheCard)
{
    EXPECT_EQ(window->Spelling().LiveSpelling(), nullptr);
    Options().chb_LiveSpellChecking__checked = true;
    // Turning the option on through SetToForm creates the live speller.
    window->SetToForm(true);
    ASSERT_NE(window->Spelling().LiveSpelling(), nullptr);
    SetBody(QStringLiteral("Hello wrld, see you tomorow"));
    // Processes events before reading the underlines, so that any queued checking of the new text
    // has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(UnderlinedWords(), QStringList({QStringLiteral("wrld"), QStringLiteral("tomorow")}));

    // Underlining the whole card again changes nothing of it.
    window->Spelling().StartLiveSpelling();
    QCoreApplication::processEvents();
    EXPECT_EQ(UnderlinedWords(), QStringList({QStringLiteral("wrld"), QStringLiteral("tomorow")}));
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("Hello wrld, see you tomorow"));
    EXPECT_FALSE(window->RV()->Modified());
    EXPECT_FALSE(window->RV()->document()->isModified());
    EXPECT_FALSE(window->Modified());

    // A word added to the user dictionary loses its underline.
    window->Spelling().RVSpell().AddToDictionary(QStringLiteral("wrld"));
    window->Spelling().StartLiveSpelling();
    EXPECT_EQ(UnderlinedWords(), QStringList{QStringLiteral("tomorow")});

    // Stopping takes away every underline and still leaves both the document and the window
    // unmodified.
    window->Spelling().StopLiveSpelling();
    EXPECT_TRUE(UnderlinedWords().isEmpty());
    EXPECT_FALSE(window->RV()->document()->isModified());
    EXPECT_FALSE(window->Modified());
}

// The editor builds a new document for every card it shows: live underlining goes with it from card to
// card, and nothing is left pointing at a document already deleted (F7, another card, F7, then closing).
TEST_F(SpellCommandsTest, LiveSpellingFollowsTheEditorFromCardToCard)
{
    TCard *note = window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Note"));
    TCard *other = window->CardFile().Cards->AddNewCard(QStringLiteral("Other"));
    window->UpdateList();
    Options().chb_LiveSpellChecking__checked = true;
    window->SetToForm(true);
    ASSERT_TRUE(window->GotoCard(note));
    window->RV()->InsertText(QStringLiteral("Hello wrld"));

    QAction *spelling = window->Action(QStringLiteral("ac_Tools_Spelling"));
    // Each row gives the card to go to, the text typed there ("" types nothing) and the one word
    // expected underlined. The card Other gets "tomorow"; going back to Note shows its earlier
    // "wrld"; going back to Other shows "tomorow" again on a new document.
    for (const auto &[card, typed, underlined] :
         {std::tuple{other, "see you tomorow", "tomorow"}, std::tuple{note, "", "wrld"},
          std::tuple{other, "", "tomorow"}}) {
        PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.reject(); });
        spelling->trigger(); // the spelling dialog is cancelled; live underlining goes on
        ASSERT_TRUE(window->GotoCard(card));
        // typed is a C string, so this tests for the empty one.
        if (*typed)
            window->RV()->InsertText(QString::fromLatin1(typed));
        QCoreApplication::processEvents();
        ASSERT_NE(window->Spelling().LiveSpelling(), nullptr);
        EXPECT_EQ(UnderlinedWords(), QStringList{QString::fromLatin1(underlined)})
            << card->Title().toStdString();
    }
    Options().chb_LiveSpellChecking__checked = false;
    // Switching the option off through SetToForm removes the underlines from the card shown.
    window->SetToForm(true); // the options dialog's OK switching it off
    EXPECT_TRUE(UnderlinedWords().isEmpty());
    EXPECT_TRUE(window->Modified()) << "the typing is a change of the file";
    QString asked;
    // Answers the save question with No, so closing discards the typing, and stores the question's
    // text in asked.
    AnswerMessageBox(QMessageBox::No, &asked);
    window->close();
    EXPECT_EQ(asked, QStringLiteral("Save changes ?"));
}

TEST_F(SpellCommandsTest, PopupMenuOffersSuggestionsForTheWordUnderTheMouse)
{
    SetBody(QStringLiteral("see you tomorow"));
    TRichViewEdit *rv = window->RV();
    QTextCursor at(rv->document());
    // Position 10 lies inside "tomorow", which fills positions 8 to 15 of "see you tomorow".
    at.setPosition(10);
    const QPoint pos = rv->cursorRect(at).center();

    QMenu menu;
    window->Spelling().MakeSuggestionsMenu(&menu, pos);
    QAction *tomorrow = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("tomorrow"))
            tomorrow = action;
    ASSERT_NE(tomorrow, nullptr);
    // Building the menu selects the word under the point, so the chosen suggestion replaces that
    // word.
    EXPECT_EQ(rv->textCursor().selectedText(), QStringLiteral("tomorow"));
    tomorrow->trigger();
    EXPECT_EQ(rv->toPlainText(), QStringLiteral("see you tomorrow"));

    QMenu none;
    // Position 1 lies inside "see", a correct word.
    at.setPosition(1);
    window->Spelling().MakeSuggestionsMenu(&none, rv->cursorRect(at).center());
    EXPECT_TRUE(none.actions().isEmpty()) << "a correct word gets no spelling items";

    // "Add to Dictionary" keeps the word as it is and accepts it from then on.
    QMenu add;
    // The editor is cleared first, because SetBody inserts at the cursor.
    rv->Clear();
    SetBody(QStringLiteral("qorword "));
    at.setPosition(2);
    window->Spelling().MakeSuggestionsMenu(&add, rv->cursorRect(at).center());
    QAction *addItem = nullptr;
    for (QAction *action : add.actions())
        if (action->text() == QStringLiteral("Add to Dictionary"))
            addItem = action;
    ASSERT_NE(addItem, nullptr);
    addItem->trigger();
    EXPECT_TRUE(window->Spelling().RVSpell().Spell(QStringLiteral("qorword")));
    EXPECT_TRUE(window->Spelling().RVSpell().CustomWords().contains(QStringLiteral("qorword")));
    EXPECT_EQ(rv->toPlainText(), QStringLiteral("qorword "));
}

TEST_F(SpellCommandsTest, AddDictionaryCopiesThePairIntoTheFolder)
{
    QTemporaryDir source;
    // The same files under the name en_GB, so the copy into the folder can be told apart from the
    // en_US pair already there.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.aff"), source.filePath("en_GB.aff")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.dic"), source.filePath("en_GB.dic")));

    // The file prompt is cancelled, so nothing is copied.
    PromptHook::PushCancel();
    window->Action(QStringLiteral("ac_Tools_AddDictionary"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/en_GB.dic")));

    // The prompt's answer names only the .dic file, yet both files of the pair arrive in the
    // folder.
    PromptHook::PushText(source.filePath("en_GB.dic"));
    window->Action(QStringLiteral("ac_Tools_AddDictionary"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/en_GB.dic")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/en_GB.aff")));
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("en_US")})
        << "a new dictionary is not in use until chosen";
}

} // namespace

namespace {

// Writes a minimal Hunspell pair: the .aff only sets UTF-8, and the .dic starts with its word
// count, as in "2\nHaus\nGarten\n".
void WriteDictionary(const QString &folder, const QString &name, const QByteArray &dic)
{
    WriteFile(folder + QLatin1Char('/') + name + QStringLiteral(".aff"), "SET UTF-8\n");
    WriteFile(folder + QLatin1Char('/') + name + QStringLiteral(".dic"), dic);
}

// A first start: the settings name no dictionary, the system's dictionaries are those of a folder of the
// test's own, and the user's language is what the test says.
class FirstStartSpellingTest : public qortest::MainWindowFixture
{
protected:
    // The folder named by DICPATH must lie inside the fixture's own home, and it gets de_DE with
    // two words and nl_NL with one; there is no English dictionary in it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        system = qEnvironmentVariable("DICPATH");
        ASSERT_TRUE(system.startsWith(Path(QString()))) << "the home's own system dictionaries";
        WriteDictionary(system, QStringLiteral("de_DE"), "2\nHaus\nGarten\n");
        WriteDictionary(system, QStringLiteral("nl_NL"), "1\nhuis\n");
    }

    // The locale overrides are destroyed before the base fixture's TearDown runs.
    void TearDown() override
    {
        languages.clear();
        MainWindowFixture::TearDown();
    }

    // LC_ALL is set before MakeWindow, so the first start sees the chosen language; the
    // Dictionaries list is cleared so the settings name none, and each override stays in languages
    // until TearDown.
    void Start(const char *locale)
    {
        languages.push_back(std::make_unique<qortest::ScopedEnv>("LC_ALL", QString::fromLatin1(locale)));
        MakeWindow(false);
        tOptions &o = Options();
        o.ac_File_Lock__checked = false;
        o.chb_LiveSpellChecking__checked = false;
        o.Dictionaries.clear();
        window->SetToForm(false);
        window->show();
        window->AddNewCard(QStringLiteral("Note"));
        window->RV()->setFocus();
    }

    // Runs F7 on the window over Text and gives back the first word the dialog showed and whether it
    // said that no dictionary is in use.
    std::pair<QString, bool> CheckSpelling(const QString &text)
    {
        // Types the text key by key into the focused editor, then sends F7 as a key press, which
        // needs the window to be active; the dialog is rejected once its first word and its
        // no-dictionary label have been read.
        QTest::keyClicks(window->RV(), text);
        std::pair<QString, bool> seen;
        PromptHook::PushDialogAnswer([&](QDialog &dialog) {
            auto &spell = dynamic_cast<TRVSpellDialog &>(dialog);
            seen = {spell.CurrentWord(), spell.NoDictionaryLabel()->isVisibleTo(&spell)};
            dialog.reject();
        });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->RV(), Qt::Key_F7);
        return seen;
    }

    // The folder from DICPATH that holds the de_DE and nl_NL pairs.
    QString system;
    std::vector<std::unique_ptr<qortest::ScopedEnv>> languages;
};

TEST_F(FirstStartSpellingTest, TheUsersLanguageIsInUseAndTheChoiceIsKept)
{
    // A de_AT locale loads de_DE: the language matches even though the region differs.
    Start("de_AT.UTF-8");
    EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("de_DE")});
    const auto [word, noDictionary] = CheckSpelling(QStringLiteral("Haus Garten Gartn"));
    EXPECT_EQ(word, QStringLiteral("Gartn"));
    EXPECT_FALSE(noDictionary);
    window->GetFromForm();
    EXPECT_EQ(Options().Dictionaries, QStringList{QStringLiteral("de_DE")});
}

// Unticking the one dictionary in the options is the user's choice: the next start loads none, rather than
// the user's language again; ticking it again brings it back at the start after.
TEST_F(FirstStartSpellingTest, NoDictionaryChosenInTheOptionsStaysChosen)
{
    Start("de_DE.UTF-8");
    ASSERT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), QStringList{QStringLiteral("de_DE")});
    // Opens the Advanced page and checks that the de_DE row holds the opposite of the wanted
    // state; it then toggles the row by a click and Space, checks the new state and clicks OK.
    const auto tick = [this](bool inUse) {
        PromptHook::PushDialogAnswer([inUse](QDialog &d) {
            d.findChild<QTabWidget *>(QStringLiteral("Notebook"))->setCurrentIndex(Tf_Options::pgAdvanced);
            auto *list = d.findChild<QListWidget *>(QStringLiteral("lv_Dictionaries"));
            ASSERT_NE(list, nullptr);
            const QList<QListWidgetItem *> rows = list->findItems(QStringLiteral("de_DE"), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_NE(rows[0]->checkState() == Qt::Checked, inUse);
            qortest::ClickRow(list, list->row(rows[0]));
            QTest::keyClick(list, Qt::Key_Space);
            EXPECT_EQ(rows[0]->checkState() == Qt::Checked, inUse);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        Trigger("ac_Options");
    };
    // The stale in-memory values (nl_NL, not chosen) are set before MakeWindow, so they would show
    // up as nl_NL if the settings file did not decide what loads.
    const auto restart = [this] {
        CloseWindow();
        Options().Dictionaries = QStringList{QStringLiteral("nl_NL")};
        Options().DictionariesChosen = false;
        MakeWindow();
        return window->Spelling().RVSpell().DictionaryLanguages();
    };

    tick(false);
    EXPECT_TRUE(window->Spelling().RVSpell().DictionaryLanguages().isEmpty());
    EXPECT_TRUE(restart().isEmpty()) << "the user's language came back";
    tIniFile ini;
    ASSERT_TRUE(ini.Load(Options().sIniFile));
    // An existing but empty Dictionaries section is what records the choice of none.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Dictionaries")));
    EXPECT_TRUE(ini.Keys(QStringLiteral("Dictionaries")).isEmpty());

    tick(true);
    EXPECT_EQ(restart(), QStringList{QStringLiteral("de_DE")});
}

// A settings file without the dictionaries (one from before, or a first start) still takes the user's
// language; a section that names only unused dictionaries is a choice of none.
TEST_F(FirstStartSpellingTest, ASettingsFileWithoutTheSectionTakesTheUsersLanguage)
{
    // The cases, traced: no Dictionaries section gives de_DE from the locale; nl_NL=0 gives none;
    // an empty section gives none; nl_NL=1 gives nl_NL.
    const struct
    {
        const char *Settings;
        QStringList Expected;
    } cases[] = {
        {"[Proofing]\nchb_LiveSpellChecking__checked=0\n", {"de_DE"}},
        {"[Dictionaries]\nnl_NL=0\n", {}},
        {"[Dictionaries]\n", {}},
        {"[Dictionaries]\nnl_NL=1\n", {"nl_NL"}},
    };
    qortest::ScopedEnv language("LC_ALL", QStringLiteral("de_DE.UTF-8"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Settings);
        CloseWindow();
        const QString file = GetSettingsFileName(true);
        ASSERT_FALSE(file.isEmpty());
        WriteFile(file, c.Settings);
        MakeWindow();
        EXPECT_EQ(window->Spelling().RVSpell().DictionaryLanguages(), c.Expected);
    }
}

// With pt_BR and no Portuguese or English pair in the folder, nothing loads; the dialog still
// shows the first word and its no-dictionary label.
TEST_F(FirstStartSpellingTest, WithoutADictionaryOfTheLanguageOrEnglishTheDialogSaysSo)
{
    Start("pt_BR.UTF-8");
    EXPECT_TRUE(window->Spelling().RVSpell().DictionaryLanguages().isEmpty());
    const auto [word, noDictionary] = CheckSpelling(QStringLiteral("casa"));
    EXPECT_EQ(word, QStringLiteral("casa"));
    EXPECT_TRUE(noDictionary);
}

} // namespace
