#pragma once

#include "app/oOptionsPaths.h"
#include "app/support/ProgramHomeFixture.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Every options-dialog test gets the program's home of its own, with a program folder in it, and the
// errors the settings place would show kept for the test to read.
class OptionsDialogTest : public qortest::ProgramHomeFixture
{
protected:
    void SetUp() override
    {
        ProgramHomeFixture::SetUp();
        if (HasFatalFailure())
            return;
        tSettingsPlaces places = SettingsPlaces();
        places.ProgramFolder = Path("program");
        places.ShowError = [this](const QString &message) { fErrors << message; };
        SetSettingsPlaces(places);
        QDir().mkpath(Path("program"));
    }

    QStringList fErrors;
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
