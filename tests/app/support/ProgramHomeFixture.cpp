/*
 * Gives each test its own program home. SetUp saves the global options and settings places, points
 * the app-data and documents folders into the temporary home, resets the options and puts
 * PromptHook in scripted mode with nothing queued. TearDown checks that every queued answer was
 * used and every dialog and prompt answered, then restores the saved options and places.
 */
#include "app/support/ProgramHomeFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>

namespace qortest {

void ProgramHomeFixture::SetUp()
{
    ASSERT_TRUE(fHome.isValid());
    // Saved before any change, so TearDown can put back whatever a test edits.
    fSavedOptions = Options();
    fSavedPlaces = SettingsPlaces();
    // The program folder stays: the files the program ships are found beside it.
    tSettingsPlaces places = fSavedPlaces;
    places.AppDataFolder = Path(QStringLiteral("config"));
    places.DocumentsFolder = Path(QStringLiteral("documents"));
    places.IsRunningFromRemovableDrive = {};
    SetSettingsPlaces(places);
    QDir().mkpath(places.AppDataFolder);
    QDir().mkpath(places.DocumentsFolder);
    Options() = tOptions();
    // Stops a test whose settings file would fall outside the temporary home before anything
    // writes it.
    ASSERT_TRUE(IniFile().startsWith(fHome.path())) << IniFile().toStdString();
    PromptHook::Reset();
    PromptHook::SetScripted(true);
}

void ProgramHomeFixture::TearDown()
{
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer: "
                                                  << PromptHook::DialogsShown().join(", ").toStdString();
    EXPECT_EQ(PromptHook::PendingAnswers(), 0) << "an expected prompt did not come";
    // Once unanswered prompts are allowed, only dialogs and queued prompt answers are still
    // checked.
    if (!fAllowUnansweredPrompts) {
        QStringList unanswered;
        for (const PromptHook::Prompt &prompt : PromptHook::Shown())
            unanswered << prompt.caption + QStringLiteral(": ") + prompt.text;
        EXPECT_EQ(PromptHook::UnansweredPrompts(), 0)
            << "a prompt came that the test did not answer; prompts shown: "
            << unanswered.join(" | ").toStdString();
    }
    PromptHook::Reset();
    Options() = fSavedOptions;
    SetSettingsPlaces(fSavedPlaces);
    QCoreApplication::processEvents();
}

void ProgramHomeFixture::AnswerMessageBox(QMessageBox::StandardButton button, QString *text)
{
    PromptHook::PushDialogAnswer([button, text](QDialog &d) {
        auto &box = static_cast<QMessageBox &>(d);
        // Text is read before the click, which closes the box.
        if (text)
            *text = box.text();
        if (QAbstractButton *b = box.button(button))
            b->click();
    });
}

QStringList ProgramHomeFixture::PromptTexts(PromptHook::Kind kind)
{
    QStringList texts;
    for (const PromptHook::Prompt &prompt : PromptHook::Shown())
        if (prompt.kind == kind)
            texts << prompt.text;
    return texts;
}

} // namespace qortest
