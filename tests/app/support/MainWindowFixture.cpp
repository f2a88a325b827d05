#include "app/support/MainWindowFixture.h"

#include "app/help/HelpViewer.h"
#include "app/main/CardListModel.h"
#include "platform/system/CardFileLock.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

namespace qortest {

void MainWindowFixture::SetUp()
{
    // The window moves the current folder (to the default card folder, to an old file's folder), which
    // may be the home that goes at the end.
    fSavedCurrentFolder = QDir::currentPath();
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
    // Tests write the settings file a start-up reads before any window has written it.
    QDir().mkpath(QFileInfo(IniFile()).path());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The copied cards and the dictionaries folder are the home's, never the user's, and tests running
    // side by side never share a clipboard file.
    QDir().mkpath(Path(QStringLiteral("tmp")));
    QDir().mkpath(Path(QStringLiteral("data")));
    fTempDir.emplace("TMPDIR", Path(QStringLiteral("tmp")));
    fDataHome.emplace("XDG_DATA_HOME", Path(QStringLiteral("data")));
    fNoRuntimeDir.emplace("XDG_RUNTIME_DIR");
    // Nor are the system's dictionaries the machine's: a first start would choose one of them.
    QDir().mkpath(Path(QStringLiteral("system-dictionaries")));
    fSystemDictionaries.emplace("DICPATH", Path(QStringLiteral("system-dictionaries")));
    // Copied cards outlive a window (closing asks about them): no test starts or ends with any.
    QFile::remove(Tf_Main::GetClipboardFileName());
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    // The keys held are the application's, not a window's: a test that ended on a Ctrl+click would make
    // every selection of the next test a Ctrl+selection.
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        QWidget neutral;
        neutral.setAttribute(Qt::WA_DontShowOnScreen);
        neutral.show();
        QTest::mouseClick(&neutral, Qt::LeftButton);
    }
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

void MainWindowFixture::TearDown()
{
    CloseWindow();
    // The help window is the program's, not the main window's: a test that opened it leaves none for the
    // next.
    if (HelpWindow())
        HelpWindow()->close();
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
    fSystemDictionaries.reset();
    fNoRuntimeDir.reset();
    fDataHome.reset();
    fTempDir.reset();
    QDir::setCurrent(fSavedCurrentFolder);
    QCoreApplication::processEvents();
}

Tf_Main &MainWindowFixture::MakeWindow(bool show, const tStartupArguments &arguments)
{
    window = std::make_unique<Tf_Main>(arguments);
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

void MainWindowFixture::AnswerMessageBox(QMessageBox::StandardButton button, QString *text)
{
    PromptHook::PushDialogAnswer([button, text](QDialog &d) {
        auto &box = static_cast<QMessageBox &>(d);
        if (text)
            *text = box.text();
        if (QAbstractButton *b = box.button(button))
            b->click();
    });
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
