#pragma once

// What every main-window test starts from and is checked against at its end: a home of its own (settings
// file, configuration and documents folders, the data folder the dictionaries live in and the temporary
// folder the copied cards go to, and the system's dictionaries folder, all in a temporary folder), the
// program's options fresh and put back afterwards, English sorting, prompts and dialogs answered only by the
// test, and commands triggered by name the way a user picks them.

#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/PromptHook.h"
#include "support/ScopedEnv.h"

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class QAction;

namespace qortest {

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    // Closes the window, then fails the test when a queued answer was never asked for, or when a prompt or
    // dialog came that the test did not answer; puts the options and the settings place back.
    void TearDown() override;

    // The window under test; shown, it loads the settings file of the test's home as at start-up, and
    // takes the command line's file, filter and group from Arguments.
    Tf_Main &MakeWindow(bool show = true, const tStartupArguments &arguments = {});
    void CloseWindow();

    QAction *Action(const char *name) const;
    // Triggers an enabled action as a user picks it from a menu; fails when there is no such action.
    void Trigger(const char *name);

    // A path in the test's home; "config" and "documents" are the settings place's folders, "data" the
    // user's data folder and "tmp" the temporary folder.
    QString Path(const QString &name) const { return fHome.filePath(name); }
    QString IniFile() const { return Options().sIniFile; }

    // Answers the next message box the window runs as a dialog of its own (the questions on closing) by
    // clicking Button, keeping its text in Text when given; a button the box lacks leaves it closed.
    static void AnswerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

    // Messages the program shows through the prompt helpers, by kind, oldest first.
    static QStringList PromptTexts(PromptHook::Kind kind);

    // For tests that let the program's own information boxes be closed unread (as a user pressing
    // Escape would): prompts no answer was queued for are then not counted against the test.
    void AllowUnansweredPrompts() { fAllowUnansweredPrompts = true; }

    std::unique_ptr<Tf_Main> window;

private:
    QTemporaryDir fHome;
    tOptions fSavedOptions;
    tSettingsPlaces fSavedPlaces;
    bool fAllowUnansweredPrompts = false;
    // The environment the home replaces, put back at teardown (null when it was not set).
    std::optional<ScopedEnv> fTempDir;
    std::optional<ScopedEnv> fDataHome;
    std::optional<ScopedEnv> fNoRuntimeDir;
    std::optional<ScopedEnv> fSystemDictionaries;
    QString fSavedCurrentFolder;
};

} // namespace qortest
