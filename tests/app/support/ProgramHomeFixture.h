#pragma once

// What every test of the program's windows and dialogs starts from and is checked against at its end, with
// no main window: a home of its own (settings file, configuration and documents folders in a temporary
// folder), the program's options fresh and put back afterwards, and prompts and dialogs answered only by the
// test.

#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/PromptHook.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qortest {

class ProgramHomeFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    // Fails the test when a queued answer was never asked for, or when a prompt or dialog came that the test
    // did not answer; puts the options and the settings place back.
    void TearDown() override;

    // A path in the test's home; "config" and "documents" are the settings place's folders.
    QString Path(const QString &name) const { return fHome.filePath(name); }
    QString IniFile() const { return Options().sIniFile; }

    // Answers the next message box the program runs as a dialog of its own (the questions on closing) by
    // clicking Button, keeping its text in Text when given; a button the box lacks leaves it closed.
    static void AnswerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

    // Messages the program shows through the prompt helpers, by kind, oldest first.
    static QStringList PromptTexts(PromptHook::Kind kind);

    // For tests that let the program's own information boxes be closed unread (as a user pressing
    // Escape would): prompts no answer was queued for are then not counted against the test.
    void AllowUnansweredPrompts() { fAllowUnansweredPrompts = true; }

private:
    QTemporaryDir fHome;
    tOptions fSavedOptions;
    tSettingsPlaces fSavedPlaces;
    bool fAllowUnansweredPrompts = false;
};

} // namespace qortest
