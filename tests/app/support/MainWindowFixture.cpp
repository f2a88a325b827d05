#include "app/support/MainWindowFixture.h"

#include "app/main/CardListModel.h"
#include "platform/system/CardFileLock.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace qortest {

void MainWindowFixture::SetUp()
{
    ASSERT_TRUE(fHome.isValid());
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
    ASSERT_TRUE(IniFile().startsWith(fHome.path())) << IniFile().toStdString();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Copied cards outlive a window (closing asks about them): no test starts or ends with any.
    QFile::remove(Tf_Main::GetClipboardFileName());
    PromptHook::Reset();
    PromptHook::SetScripted(true);
}

void MainWindowFixture::TearDown()
{
    CloseWindow();
    ReleaseCardFileLock();
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer: "
                                                  << PromptHook::DialogsShown().join(", ").toStdString();
    EXPECT_EQ(PromptHook::PendingAnswers(), 0) << "an expected prompt did not come";
    if (!fAllowUnansweredPrompts) {
        QStringList unanswered;
        for (const PromptHook::Prompt &prompt : PromptHook::Shown())
            unanswered << prompt.caption + QStringLiteral(": ") + prompt.text;
        EXPECT_EQ(PromptHook::UnansweredPrompts(), 0)
            << "a prompt came that the test did not answer; prompts shown: "
            << unanswered.join(" | ").toStdString();
    }
    PromptHook::Reset();
    QFile::remove(Tf_Main::GetClipboardFileName());
    QLocale::setDefault(QLocale::system());
    Options() = fSavedOptions;
    SetSettingsPlaces(fSavedPlaces);
    QCoreApplication::processEvents();
}

Tf_Main &MainWindowFixture::MakeWindow(bool show)
{
    window = std::make_unique<Tf_Main>();
    if (show)
        window->show();
    return *window;
}

void MainWindowFixture::CloseWindow()
{
    window.reset();
    QCoreApplication::processEvents();
}

QAction *MainWindowFixture::Action(const char *name) const
{
    return window ? window->Action(QString::fromLatin1(name)) : nullptr;
}

void MainWindowFixture::Trigger(const char *name)
{
    QAction *action = Action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

QStringList MainWindowFixture::PromptTexts(PromptHook::Kind kind)
{
    QStringList texts;
    for (const PromptHook::Prompt &prompt : PromptHook::Shown())
        if (prompt.kind == kind)
            texts << prompt.text;
    return texts;
}

} // namespace qortest
