#pragma once

#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/PromptHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Every options-dialog test gets its own program, configuration and documents folders, fresh
// settings, and prompts and dialogs that must be answered by the test.
class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fSaved = Options();
        fSavedPlaces = SettingsPlaces();
        tSettingsPlaces places;
        places.ProgramFolder = Path("program");
        places.AppDataFolder = Path("config");
        places.DocumentsFolder = Path("documents");
        places.ShowError = [this](const QString &message) { fErrors << message; };
        SetSettingsPlaces(places);
        QDir().mkpath(Path("program"));
        Options() = tOptions();
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }

    void TearDown() override
    {
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        EXPECT_EQ(PromptHook::PendingAnswers(), 0) << "an expected prompt did not come";
        PromptHook::Reset();
        Options() = fSaved;
        SetSettingsPlaces(fSavedPlaces);
        QCoreApplication::processEvents();
    }

    QString Path(const QString &name) const { return fDir.filePath(name); }

    QTemporaryDir fDir;
    QStringList fErrors;
    tOptions fSaved;
    tSettingsPlaces fSavedPlaces;
};

// A control of the dialog by its name; fails the test when the dialog has no such control.
template <typename T> T *Control(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void ClickOn(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
