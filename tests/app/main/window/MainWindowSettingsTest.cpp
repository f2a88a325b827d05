/*
 * Checks that the main window takes its size, position and tray options from the settings file at
 * start-up, and writes them back at exit. Each test writes IniFile() before MakeWindow, so the
 * window meets the file's values as it is made. The shut-down test then loads the file again with
 * tIniFile, once the window is gone, and checks the keys it changed, a section it never knew, and
 * a section the file did not have.
 */
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "platform/ini/IniFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The settings file is the one of the test's home; the window is made once it is written.
using MainWindowSettingsTest = qortest::MainWindowFixture;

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
    // Called on the class with no window yet, so the start-minimised choice is read from the file
    // alone.
    EXPECT_TRUE(Tf_Main::ReadStartMinimizedSetting());

    MakeWindow(false);
    // 640x480 comes from the Width and Height keys above, and (40,30) from Left and Top.
    EXPECT_EQ(window->geometry().size(), QSize(640, 480));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 30));
    EXPECT_TRUE(window->MinimizeToTray());
    EXPECT_TRUE(window->MinimizeOnClosing());
}

TEST_F(MainWindowSettingsTest, ShutDownWritesTheWindowAndKeepsUnknownKeys)
{
    // The [Mine] section is not the window's, so it must come through the rewrite at exit
    // untouched.
    ASSERT_TRUE(
        qortest::WriteFileBytes(IniFile(), "[Window]\r\nf_Main__Width=700\r\n[Mine]\r\nkept=yes\r\n"));
    MakeWindow();
    window->setGeometry(50, 60, 720, 500);
    Trigger("ac_File_Exit");
    EXPECT_FALSE(window->isVisible());
    // The file is read only after CloseWindow, so whatever the window writes on its way out is in
    // it.
    CloseWindow();
    tIniFile ini;
    ASSERT_TRUE(ini.Load(IniFile(), nullptr));
    // 720 and 50 are the geometry set before Exit, replacing the 700 the file started with.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("f_Main__Width"), 0), 720);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("f_Main__Left"), 0), 50);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Mine"), QStringLiteral("kept"), QString()),
              QStringLiteral("yes"));
    // The file written before start had no Proofing section, so shut-down adds sections as well as
    // updating Window.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Proofing")));
}
