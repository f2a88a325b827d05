/*
 * Tests of the options dialog's three file commands: Save settings, Load settings and Restore
 * Defaults. Each test puts values into the settings object, shows them in a Tf_Options through
 * SetToDialog, and pushes PromptHook answers before the click that brings up a prompt. It then
 * checks three things: the INI file on disk, the settings object with the dialog's controls, and
 * how many times SettingsFileToBeWritten or SettingsFileRead was emitted. ValueIn reads single
 * keys back from a written file, so the tests never compare whole files.
 */
#include "app/dialogs/Tf_Options.h"
#include "app/support/OptionsDialogTestSupport.h"
#include "platform/ini/IniFile.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

// Save settings, Load settings and Restore Defaults: they work on the settings object itself, not on
// the edits pending in the dialog.

namespace {

// Reads one key from an INI file on disk. If the file fails to load it returns "<unreadable>", and
// if the key is absent it returns "<missing>". A failed comparison therefore shows which of the
// two went wrong.
QString ValueIn(const QString &file, const QString &section, const QString &key)
{
    tIniFile ini;
    if (!ini.Load(file))
        return QStringLiteral("<unreadable>");
    return ini.ReadString(section, key, QStringLiteral("<missing>"));
}

} // namespace

TEST_F(OptionsDialogTest, SaveSettingsWritesTheSettingsObjectNotThePendingEdits)
{
    // These values differ from what the controls are edited to below. The written file can then
    // show which side Save took: it must hold 7 and unchecked from the object, not 20 and checked
    // from the dialog.
    Options().e_MRU__value = 7;
    Options().chb_OpenLast__checked = false;
    Tf_Options dialog;
    // Counts SettingsFileToBeWritten emissions. A completed save adds one and a cancelled file
    // prompt adds none.
    QSignalSpy toBeWritten(&dialog, &Tf_Options::SettingsFileToBeWritten);
    dialog.SetToDialog(Options());
    Control<QSpinBox>(dialog, "e_MRU")->setValue(20);
    Control<QCheckBox>(dialog, "chb_OpenLast")->click();

    // A name typed without extension gets ".ini".
    const QString chosen = Path("exported");
    // The path pushed has no extension, so the written file is looked for under chosen + ".ini".
    PromptHook::PushText(chosen);
    ClickOn(Control<QToolButton>(dialog, "b_Save"));
    // Only the save-file prompt may appear: no confirmation and no error.
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().constFirst().kind, PromptHook::Kind::SaveFile);
    EXPECT_EQ(toBeWritten.count(), 1);
    EXPECT_EQ(ValueIn(chosen + ".ini", "General", "e_MRU__value"), QStringLiteral("7"));
    EXPECT_EQ(ValueIn(chosen + ".ini", "General", "chb_OpenLast__checked"), QStringLiteral("0"));
    // The dialog keeps the user's edits.
    EXPECT_EQ(Control<QSpinBox>(dialog, "e_MRU")->value(), 20);

    // Cancelling the file dialog writes nothing.
    PromptHook::PushCancel();
    ClickOn(Control<QToolButton>(dialog, "b_Save"));
    EXPECT_EQ(toBeWritten.count(), 1);
    // Options().sIniFile is the program's own settings file. Neither the completed nor the
    // cancelled save may create it.
    EXPECT_FALSE(QFile::exists(Options().sIniFile));
}

TEST_F(OptionsDialogTest, SaveSettingsThatCannotBeWrittenIsReported)
{
    // A plain file where the folder should be.
    ASSERT_TRUE(qortest::WriteFileBytes(Path("plain"), "x"));
    Tf_Options dialog;
    dialog.SetToDialog(Options());
    // "plain/s.ini" lies under a regular file, so the write must fail. The Ok pushed next answers
    // the error box that reports it.
    PromptHook::PushText(Path("plain/s.ini"));
    PromptHook::PushButton(QMessageBox::Ok);
    ClickOn(Control<QToolButton>(dialog, "b_Save"));
    // The save-file prompt comes first and the error second.
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown().at(1).kind, PromptHook::Kind::Error);
}

TEST_F(OptionsDialogTest, LoadSettingsReadsIntoTheSettingsObjectAndTheDialog)
{
    const QString file = Path("mine.ini");
    // The file mixes a [Window] key that the dialog does not own with [General] and [Dial] keys
    // that it does. Its e_MRU__value=99 is above the spin edit's 0..32 range.
    ASSERT_TRUE(qortest::WriteFileBytes(file, "[Window]\r\nf_Main__Left=333\r\n"
                                              "[General]\r\nchb_OpenLast__checked=1\r\ne_MRU__value=99\r\n"
                                              "[Dial]\r\ne_DialPrefix__text=8,\r\n"));
    Options().f_Main__Left = 12;
    Tf_Options dialog;
    QSignalSpy read(&dialog, &Tf_Options::SettingsFileRead);
    dialog.SetToDialog(Options());

    // A cancelled open prompt emits no SettingsFileRead and leaves the object at its default of
    // false.
    PromptHook::PushCancel();
    ClickOn(Control<QToolButton>(dialog, "b_Open"));
    EXPECT_EQ(read.count(), 0);
    EXPECT_FALSE(Options().chb_OpenLast__checked);

    PromptHook::PushText(file);
    ClickOn(Control<QToolButton>(dialog, "b_Open"));
    EXPECT_EQ(read.count(), 1);
    EXPECT_TRUE(Options().chb_OpenLast__checked);
    // 99 from the file is brought down to the upper bound 32, both in the object and in the spin
    // edit.
    EXPECT_EQ(Options().e_MRU__value, 32) << "read into its range";
    EXPECT_EQ(Options().e_DialPrefix__text, QStringLiteral("8,"));
    // f_Main__Left=333 in the file is not taken, so the preset 12 remains.
    EXPECT_EQ(Options().f_Main__Left, 12) << "the window rectangle is not the dialog's";
    EXPECT_TRUE(Control<QCheckBox>(dialog, "chb_OpenLast")->isChecked());
    EXPECT_EQ(Control<QSpinBox>(dialog, "e_MRU")->value(), 32);
    EXPECT_EQ(Control<QLineEdit>(dialog, "e_DialPrefix")->text(), QStringLiteral("8,"));
}

TEST_F(OptionsDialogTest, RestoreDefaultsReadsTheFactoryFileAndStaysAfterCancel)
{
    // The factory defaults file is written into the program folder. Its f_Main__Width=999 must not
    // reach the object, while its [General] values must.
    ASSERT_TRUE(qortest::WriteFileBytes(Path("program/qorCardfile Default Settings.ini"),
                                        "[Window]\r\nf_Main__Width=999\r\n"
                                        "[General]\r\ne_MRU__value=9\r\nchb_OpenLast__checked=1\r\n"));
    Options().e_MRU__value = 3;
    Options().f_Main__Width = 700;
    Tf_Options dialog;
    QSignalSpy read(&dialog, &Tf_Options::SettingsFileRead);
    dialog.SetToDialog(Options());

    // The answer runs while the dialog executes. The first click on the label is declined with
    // Cancel and the second is confirmed with Ok, then the dialog is cancelled.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        // Declined first: nothing changes.
        PromptHook::PushButton(QMessageBox::Cancel);
        ClickOn(Control<QLabel>(d, "lbl_RestoreDefaults"));
        EXPECT_EQ(Options().e_MRU__value, 3);
        PromptHook::PushButton(QMessageBox::Ok);
        ClickOn(Control<QLabel>(d, "lbl_RestoreDefaults"));
        EXPECT_EQ(Control<QSpinBox>(d, "e_MRU")->value(), 9);
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    EXPECT_EQ(PromptHook::ExecDialog(dialog), QDialog::Rejected);
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown().at(1).kind, PromptHook::Kind::Warning);
    EXPECT_EQ(PromptHook::Shown().at(1).text,
              QStringLiteral("All Settings settings will be changed to Default"));
    // Only the confirmed restore reads the factory file, so SettingsFileRead is emitted exactly
    // once.
    EXPECT_EQ(read.count(), 1);
    // Cancel does not undo what the factory file put into the settings object.
    EXPECT_EQ(Options().e_MRU__value, 9);
    EXPECT_TRUE(Options().chb_OpenLast__checked);
    // The width stays 700 although the factory file says 999: the window section is not applied.
    EXPECT_EQ(Options().f_Main__Width, 700);
}

TEST_F(OptionsDialogTest, RestoreDefaultsWithoutTheFactoryFileChangesNothing)
{
    Options().e_MRU__value = 3;
    Tf_Options dialog;
    QSignalSpy read(&dialog, &Tf_Options::SettingsFileRead);
    dialog.SetToDialog(Options());
    // Ok confirms the warning. The missing factory file is then reported through fErrors, and
    // nothing is read.
    PromptHook::PushButton(QMessageBox::Ok);
    ClickOn(Control<QLabel>(dialog, "lbl_RestoreDefaults"));
    // There is exactly one error. Its text starts with `file "` and ends with the factory file
    // name and `not found`, while the object and the spin edit both keep 3.
    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_TRUE(fErrors.constFirst().startsWith(QStringLiteral("file \"")))
        << fErrors.constFirst().toStdString();
    EXPECT_TRUE(
        fErrors.constFirst().endsWith(QStringLiteral("qorCardfile Default Settings.ini\" not found")));
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(Options().e_MRU__value, 3);
    EXPECT_EQ(Control<QSpinBox>(dialog, "e_MRU")->value(), 3);
}
