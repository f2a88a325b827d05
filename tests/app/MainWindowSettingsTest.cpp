/*
 * Checks that the main window takes its geometry and tray options from the settings file when it
 * is built, and writes its geometry back on exit while keeping sections it does not know. The
 * fixture points the program-wide settings places at a temporary folder, resets the options to
 * defaults and restores both in TearDown. Each test therefore starts from an INI file it writes
 * itself.
 */
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/ini/IniFile.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the program-wide settings at a file of the test's own and puts them back afterwards.
class MainWindowSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Both the options and the settings places are program-wide, so they are saved here and
        // put back in TearDown, or later tests would read this test's files.
        fSaved = Options();
        fSavedPlaces = SettingsPlaces();
        tSettingsPlaces places;
        places.AppDataFolder = fDir.path();
        SetSettingsPlaces(places);
        // The options are rebuilt after the places change so that sIniFile is derived inside fDir;
        // the next assertion checks exactly that.
        Options() = tOptions();
        ASSERT_TRUE(Options().sIniFile.startsWith(fDir.path()));
        // The tests write the INI before any window exists, so its folder must be there already.
        QDir().mkpath(QFileInfo(IniFile()).path());
        PromptHook::SetScripted(true);
    }
    void TearDown() override
    {
        Options() = fSaved;
        SetSettingsPlaces(fSavedPlaces);
        PromptHook::Reset();
        // Lets events queued by a destroyed window run now rather than during the next test.
        QCoreApplication::processEvents();
    }
    QString IniFile() const { return Options().sIniFile; }

    QTemporaryDir fDir;
    tOptions fSaved;
    tSettingsPlaces fSavedPlaces;
};

} // namespace

TEST_F(MainWindowSettingsTest, StartUpAppliesTheSettingsFile)
{
    ASSERT_TRUE(qortest::WriteFileBytes(IniFile(), "[Window]\r\n"
                                                   "f_Main__Left=40\r\n"
                                                   "f_Main__Top=30\r\n"
                                                   "f_Main__Width=640\r\n"
                                                   "f_Main__Height=480\r\n"
                                                   "chb_SystemTray__checked=1\r\n"
                                                   "chb_MinimizeOnClosing__checked=1\r\n"
                                                   "chb_StartMinimized__checked=1\r\n"));
    // Read from the file alone, before any window is built.
    EXPECT_TRUE(Tf_Main::ReadStartMinimizedSetting());

    Tf_Main window;
    // Width and height come from f_Main__Width/Height and the corner from f_Main__Left/Top:
    // 640x480 at (40, 30).
    EXPECT_EQ(window.geometry().size(), QSize(640, 480));
    EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 30));
    EXPECT_TRUE(window.MinimizeToTray());
    EXPECT_TRUE(window.MinimizeOnClosing());
}

TEST_F(MainWindowSettingsTest, ShutDownWritesTheWindowAndKeepsUnknownKeys)
{
    ASSERT_TRUE(
        qortest::WriteFileBytes(IniFile(), "[Window]\r\nf_Main__Width=700\r\n[Mine]\r\nkept=yes\r\n"));
    {
        Tf_Main window;
        window.show();
        window.setGeometry(50, 60, 720, 500);
        // Exit is what writes the window section; the block then destroys the window before the
        // file is read.
        window.Action(QStringLiteral("ac_File_Exit"))->trigger();
        EXPECT_FALSE(window.isVisible());
    }
    tIniFile ini;
    ASSERT_TRUE(ini.Load(IniFile(), nullptr));
    // 720 replaces the 700 the file started with, and the Left value 50 comes from setGeometry.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("f_Main__Width"), 0), 720);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("f_Main__Left"), 0), 50);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Mine"), QStringLiteral("kept"), QString()),
              QStringLiteral("yes"));
    // A Proofing section appears although the test wrote none, so shutdown writes more than the
    // Window section.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Proofing")));
}
