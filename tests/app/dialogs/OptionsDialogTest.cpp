/*
 * Tests of the options dialog's contents. Settings go from a tOptions into the controls through
 * SetToDialog and come back through GetFromDialog. User edits made with keys, clicks and scripted
 * prompts must reach that result. Other tests cover spin ranges, controls enabled by others, hint
 * tooltips, pages, live samples, the date mask formatter and the colour conversions. The first
 * test walks the settings table against kDialogValues, kDialogBooleans and kNotShown, so every
 * setting in the table must belong to exactly one of those lists. Interactive tests run inside
 * PromptHook::ExecDialog, with a pushed answer that acts on the dialog and then presses OK or
 * Cancel.
 */
#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/dialogs/Tf_OptionsDateFormat.h"
#include "app/oOptionsFont.h"
#include "app/oOptionsTable.h"
#include "app/support/ClickRow.h"
#include "app/support/OptionsDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <map>
#include <set>

namespace {

// Values different from the built-in defaults for every setting the dialog shows, by field; Boolean
// settings not listed are flipped. Colours include system colours and a colour no list names.
const std::map<std::string, QString> kDialogValues = {
    {"cb_SortCards__ItemIndex", "2"},
    {"e_MRU__value", "17"},
    {"e_Autosave__value", "45"},
    {"e_DefaultLocation__Text", QStringLiteral("/home/user/Karten \u00fc")},
    {"e_BackupLocation__Text", "/home/user/Backups"},
    {"RulerUnits", "3"},
    {"cb_CardBackground__Selected", "1193046"},
    {"LV__Color", "-16777211"},
    {"LV__Font.Name", "List Face"},
    {"LV__Font.CharSet", "204"},
    {"LV__Font.Color", "255"},
    {"LV__Font.Size", "13"},
    {"LV__Font.Style", "5"},
    {"d_gb_StartGroup_ItemIndex", "2"},
    {"cb_StartupGroup__text", "Friends"},
    {"d_cb_Groups_Position__ItemIndex", "3"},
    {"ts_Groups__Font.Name", "Groups Face"},
    {"ts_Groups__Font.CharSet", "0"},
    {"ts_Groups__Font.Color", "32768"},
    {"ts_Groups__Font.Size", "11"},
    {"ts_Groups__Font.Style", "2"},
    {"e_Filter__Font.Name", "Filter Face"},
    {"e_Filter__Font.CharSet", "238"},
    {"e_Filter__Font.Color", "-16777208"},
    {"e_Filter__Font.Size", "15"},
    {"e_Filter__Font.Style", "8"},
    {"e_Filter__Color", "1193046"},
    {"cb_PrintCards__ItemIndex", "0"},
    {"e_Modem__Text", "USB Modem"},
    {"Modem__MaxAttempts", "250"},
    {"e_Autodial_Min__Value", "9"},
    {"e_Autodial_Prefix__Text", "tel."},
    {"e_DialPrefix__text", "0,"},
    {"cb_DTformat__text", "yy-mmm-dd"},
};

// The Boolean settings the dialog shows. The round-trip test flips each one from its default, so
// the value taken back proves that its check box carried it.
const std::set<std::string> kDialogBooleans = {
    "chb_FilterWholeWords__checked",
    "chb_FilterFromStart__checked",
    "chb_SystemTray__checked",
    "chb_MinimizeOnClosing__checked",
    "chb_StartMinimized__checked",
    "chb_stayOnTop__checked",
    "chb_ShowHints__checked",
    "chb_OpenLast__checked",
    "chb_AutoSave__checked",
    "chb_Backup__checked",
    "pn_List__ShowCaption",
    "ac_Card_ShowIcons__checked",
    "chb_LV_Columns__checked",
    "chb_LV_Gridlines__checked",
    "b_Filter__Visible",
    "RV_Header__Visible",
    "pn_Groups__Visible",
    "ac_Groups_ShowNewTab__checked",
    "ac_Groups_ShowUngroupedTab__checked",
    "RVRuler__Visible",
    "StatusBar__Visible",
    "StatusBar_Created__Visible",
    "StatusBar_Modified__Visible",
    "ac_LockToolbars__checked",
    "chb_AutoShowTablesToolbar__checked",
    "chb_DialLetters__checked",
    "chb_AltDial__checked",
    "chb_DetectPhNrFromTitle__checked",
    "chb_savephonenr__checked",
    "chb_PrintListOnly__Checked",
    "chb_PageBreaks__checked",
    "chb_LiveSpellChecking__checked",
};

// The stored settings the dialog does not show.
const std::set<std::string> kNotShown = {
    "f_Main__Left",
    "f_Main__Top",
    "f_Main__Width",
    "f_Main__Height",
    "f_Main__WindowState",
    "ListSize_H",
    "ListSize_W",
    "DefaultCardIcon",
    "LastUsedGroup",
    "chb_export_PageBreaks__checked",
    "RVPrint__BottomMarginMM",
    "RVPrint__LeftMarginMM",
    "RVPrint__RightMarginMM",
    "RVPrint__TopMarginMM",
    "ac_File_Lock__checked",
    "DontShowAgain_Lock",
};

// Writes a setting from its text form. A Boolean is true only for "1", a String is copied as is,
// and every other type goes through toInt. Negative colour texts such as "-16777211" therefore
// become negative numbers, and text that is not a number becomes 0.
void SetFromText(const tSettingDef &def, tOptions &o, const QString &text)
{
    switch (def.Type) {
    case tSettingType::Boolean:
        def.BoolRef(o) = text == QLatin1String("1");
        break;
    case tSettingType::String:
        def.TextRef(o) = text;
        break;
    default:
        def.IntRef(o) = text.toInt();
        break;
    }
}

// Another value for a setting the dialog does not show, so that its passing through would be seen.
QString OtherValue(const tSettingDef &def, const tOptions &o)
{
    // Derives the new value from the setting's current text. "1" and "0" swap, a string gets
    // "-other" appended, and a number is raised by 3, so "5" becomes "8".
    const QString now = SettingValueText(def, o);
    switch (def.Type) {
    case tSettingType::Boolean:
        return now == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    case tSettingType::String:
        return now + QStringLiteral("-other");
    default:
        return QString::number(now.toInt() + 3);
    }
}

} // namespace

TEST_F(OptionsDialogTest, EverySettingGoesThroughTheDialogAndNoOtherDoes)
{
    // base keeps the built-in defaults, while changed gets a different value for every setting in
    // the table. Shown settings must come back as in changed, and hidden ones as in base, because
    // GetFromDialog starts from the tOptions passed in.
    const tOptions base;
    tOptions changed;
    std::set<std::string> seenElsewhere;
    for (const tSettingDef &def : SettingsTable()) {
        const std::string field = def.Field;
        // Each field gets its listed value, or a flip if it is a shown Boolean. A field in neither
        // list gets OtherValue and is recorded as not shown.
        if (const auto it = kDialogValues.find(field); it != kDialogValues.end())
            SetFromText(def, changed, it->second);
        else if (kDialogBooleans.count(field))
            def.BoolRef(changed) = !def.BoolRef(changed);
        else {
            SetFromText(def, changed, OtherValue(def, changed));
            seenElsewhere.insert(field);
        }
    }
    // The not-shown fields found by the loop must match kNotShown exactly. A table entry without a
    // control, or a stale name in the list, therefore fails here.
    EXPECT_EQ(seenElsewhere, kNotShown) << "the dialog's settings and the table disagree";

    Tf_Options dialog;
    dialog.SetToDialog(changed);
    // Fields the dialog does not own must come from base. If one of them equals changed instead,
    // the dialog passed it through.
    const tOptions result = dialog.GetFromDialog(base);
    for (const tSettingDef &def : SettingsTable()) {
        const bool shown = !kNotShown.count(def.Field);
        EXPECT_EQ(SettingValueText(def, result), SettingValueText(def, shown ? changed : base))
            << def.Field << (shown ? " was not taken back" : " passed through the dialog");
    }
}

TEST_F(OptionsDialogTest, ControlsShowTheValuesSetToTheDialog)
{
    tOptions o;
    o.chb_OpenLast__checked = true;
    o.cb_SortCards__ItemIndex = 3;
    o.e_MRU__value = 12;
    o.e_DialPrefix__text = QStringLiteral("9w");
    o.cb_DTformat__text = QStringLiteral("yy.mm.dd hh:mm");
    // clInfoBk is a system colour, so the colour box must list it under the name "Info
    // Background".
    o.cb_CardBackground__Selected = clInfoBk;
    o.d_gb_StartGroup_ItemIndex = 1;
    Tf_Options dialog;
    dialog.SetToDialog(o);
    EXPECT_TRUE(Control<QCheckBox>(dialog, "chb_OpenLast")->isChecked());
    EXPECT_EQ(Control<QComboBox>(dialog, "cb_SortCards")->currentText(), QStringLiteral("Icon"));
    EXPECT_EQ(Control<QSpinBox>(dialog, "e_MRU")->value(), 12);
    EXPECT_EQ(Control<QLineEdit>(dialog, "e_DialPrefix")->text(), QStringLiteral("9w"));
    EXPECT_EQ(Control<QComboBox>(dialog, "cb_DTformat")->currentText(), QStringLiteral("yy.mm.dd hh:mm"));
    EXPECT_EQ(Control<QComboBox>(dialog, "cb_CardBackground")->currentText(),
              QStringLiteral("Info Background"));
    // Start group index 1 checks the second radio button, rb_StartupGroup_1.
    EXPECT_TRUE(Control<QRadioButton>(dialog, "rb_StartupGroup_1")->isChecked());
}

// What a user does to one control, and the setting it must change after OK.
struct UserEdit
{
    const char *What;
    // Act runs inside the executing dialog before OK is pressed, and Expect receives
    // GetFromDialog(start) after the dialog is accepted.
    std::function<void(QDialog &)> Act;
    std::function<bool(const tOptions &)> Expect;
};

TEST_F(OptionsDialogTest, WhatTheUserChangesIsTakenOnOk)
{
    // Each entry gets a fresh dialog filled from the same start, so no edit depends on an earlier
    // one.
    const std::vector<UserEdit> edits = {
        {"check box", [](QDialog &d) { ClickOn(Control<QCheckBox>(d, "chb_OpenLast")); },
         [](const tOptions &o) { return o.chb_OpenLast__checked; }},
        {"drop-down list",
         [](QDialog &d) {
             QComboBox *box = Control<QComboBox>(d, "cb_SortCards");
             box->setFocus();
             // End moves the focused combo box to its last entry, index 3.
             QTest::keyClick(box, Qt::Key_End);
         },
         [](const tOptions &o) { return o.cb_SortCards__ItemIndex == 3; }},
        {"spin edit",
         [](QDialog &d) {
             QSpinBox *spin = Control<QSpinBox>(d, "e_MRU");
             // Selecting all first makes the typed "12" replace the value instead of being
             // appended to it.
             spin->selectAll();
             QTest::keyClicks(spin, "12");
         },
         [](const tOptions &o) { return o.e_MRU__value == 12; }},
        {"edit", [](QDialog &d) { QTest::keyClicks(Control<QLineEdit>(d, "e_DialPrefix"), "9,"); },
         [](const tOptions &o) { return o.e_DialPrefix__text == QLatin1String("9,"); }},
        {"radio button", [](QDialog &d) { ClickOn(Control<QRadioButton>(d, "rb_StartupGroup_2")); },
         [](const tOptions &o) { return o.d_gb_StartGroup_ItemIndex == 2; }},
        {"date mask",
         [](QDialog &d) {
             QComboBox *box = Control<QComboBox>(d, "cb_DTformat");
             box->lineEdit()->selectAll();
             QTest::keyClicks(box->lineEdit(), "yyyy");
         },
         [](const tOptions &o) { return o.cb_DTformat__text == QLatin1String("yyyy"); }},
        {"list font",
         [](QDialog &d) {
             // The font prompt is answered with a QFont::toString text. Face "Some Face" and point
             // size 17 must come back in LV__Font.
             PromptHook::PushText(QFont(QStringLiteral("Some Face"), 17).toString());
             ClickOn(Control<QPushButton>(d, "b_Font_List"));
         },
         [](const tOptions &o) {
             return o.LV__Font.Name == QLatin1String("Some Face") && o.LV__Font.Size == 17;
         }},
        {"filter colour",
         [](QDialog &d) {
             // "#102030" has red 0x10, green 0x20 and blue 0x30. It is stored as 0x302010, with
             // blue in the high byte, the layout checked in OptionsColors.
             PromptHook::PushText(QStringLiteral("#102030"));
             ClickOn(Control<QPushButton>(d, "b_Color_Filter"));
         },
         [](const tOptions &o) { return o.e_Filter__Color == 0x302010; }},
        {"default folder",
         [](QDialog &d) {
             PromptHook::PushText(QStringLiteral("/data/cards"));
             ClickOn(Control<QToolButton>(d, "b_DefaultLocation"));
         },
         [](const tOptions &o) { return o.e_DefaultLocation__Text == QLatin1String("/data/cards"); }},
        {"cancelled folder browser",
         [](QDialog &d) {
             // When the folder browser is cancelled, the backup folder keeps "/old/backups" from
             // start.
             PromptHook::PushCancel();
             ClickOn(Control<QToolButton>(d, "b_BackupLocation"));
         },
         [](const tOptions &o) { return o.e_BackupLocation__Text == QLatin1String("/old/backups"); }},
        {"custom card background",
         [](QDialog &d) {
             auto *box = Control<Tf_OptionsColorBox>(d, "cb_CardBackground");
             PromptHook::PushText(QStringLiteral("#ff8000"));
             box->setFocus();
             // Home selects the colour box's first entry, and the pushed "#ff8000" answers the
             // colour prompt it brings up. Red FF, green 80 and blue 00 are stored as 0x0080FF.
             QTest::keyClick(box, Qt::Key_Home);
         },
         [](const tOptions &o) { return o.cb_CardBackground__Selected == 0x0080FF; }},
    };
    for (const UserEdit &edit : edits) {
        SCOPED_TRACE(edit.What);
        tOptions start;
        // Backups are turned on and given a folder, so the backup controls are enabled and the
        // cancelled browser has a value to keep.
        start.chb_Backup__checked = true;
        start.e_BackupLocation__Text = QStringLiteral("/old/backups");
        Tf_Options dialog;
        dialog.SetToDialog(start);
        // The answer captures edit by reference. That is fine because it runs during ExecDialog
        // below, while edit is still alive.
        PromptHook::PushDialogAnswer([&](QDialog &d) {
            edit.Act(d);
            ClickOn(Control<QPushButton>(d, "OKBtn"));
        });
        ASSERT_EQ(PromptHook::ExecDialog(dialog), QDialog::Accepted);
        EXPECT_TRUE(edit.Expect(dialog.GetFromDialog(start)));
    }
}

// Each font button starts the font dialog on the face the font is drawn in, also in a family without a
// "Regular" face (the DejaVu families of the tests' font set call it "Book"), where the dialog by itself
// starts on the family's first face, an italic or a condensed one.
TEST_F(OptionsDialogTest, FontChoosersStartOnTheFaceTheFontIsDrawnIn)
{
    // Each font button paired with the tOptions member it edits, given as a pointer to member.
    const struct
    {
        const char *Button;
        tOptionsFont tOptions::*Field;
    } buttons[] = {
        {"b_Font_List", &tOptions::LV__Font},
        {"b_Font_Filter", &tOptions::e_Filter__Font},
        {"b_Font_Groups", &tOptions::ts_Groups__Font},
    };
    // Three families with different styles; a style of 0 is plain.
    const struct
    {
        const char *Family;
        int Style;
    } fonts[] = {
        {"DejaVu Sans", 0},
        {"DejaVu Serif", tOptionsFont::Bold},
        {"DejaVu Sans Mono", tOptionsFont::Italic},
    };
    for (const auto &button : buttons) {
        for (const auto &font : fonts) {
            SCOPED_TRACE(std::string(button.Button) + " " + font.Family);
            const QString family = QString::fromLatin1(font.Family);
            ASSERT_TRUE(QFontDatabase::hasFamily(family)) << "not in tests/fonts/fonts.conf";
            tOptions start;
            (start.*button.Field).Name = family;
            (start.*button.Field).Size = 11;
            (start.*button.Field).Style = font.Style;
            // The expected face is the style name Qt actually matches for the font that ToQFont
            // builds from the setting.
            const QString face = QFontInfo(ToQFont(start.*button.Field)).styleName();
            Tf_Options dialog;
            dialog.SetToDialog(start);
            PromptHook::PushDialogAnswer([&](QDialog &d) {
                // The font prompt is cancelled, but its record in Shown still holds the font text
                // that was offered to it.
                PromptHook::PushCancel();
                ClickOn(Control<QPushButton>(d, button.Button));
                ClickOn(Control<QPushButton>(d, "OKBtn"));
            });
            ASSERT_EQ(PromptHook::ExecDialog(dialog), QDialog::Accepted);
            ASSERT_FALSE(PromptHook::Shown().isEmpty());
            QFont offered;
            // Rebuilds the offered font and opens a non-native QFontDialog on it. That dialog's
            // own choice of family and face must match the face the font is drawn in.
            ASSERT_TRUE(offered.fromString(PromptHook::Shown().constLast().text));
            QFontDialog fontDialog(offered);
            fontDialog.setOption(QFontDialog::DontUseNativeDialog);
            EXPECT_EQ(fontDialog.currentFont().family(), family);
            EXPECT_EQ(QFontInfo(fontDialog.currentFont()).styleName(), face);
        }
    }
}

TEST_F(OptionsDialogTest, SpinEditsKeepTheirRanges)
{
    struct Range
    {
        const char *Control;
        int tOptions::*Field;
        int Min;
        int Max;
    };
    // The bounds each spin edit must have.
    const Range ranges[] = {
        {"e_MRU", &tOptions::e_MRU__value, 0, 32},
        {"e_Autosave", &tOptions::e_Autosave__value, 1, 120},
        {"d_Modem__MaxAttempts", &tOptions::Modem__MaxAttempts, 1, 1000},
        {"e_Autodial_min", &tOptions::e_Autodial_Min__Value, 2, 16},
    };
    Tf_Options dialog;
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.Control);
        QSpinBox *spin = Control<QSpinBox>(dialog, r.Control);
        EXPECT_EQ(spin->minimum(), r.Min);
        EXPECT_EQ(spin->maximum(), r.Max);
        // For each bound, a stored value just outside it, Min-5 or Max+1, is shown and taken back
        // as the bound itself. For example, e_MRU turns 33 into 32 and -5 into 0.
        for (const auto &[stored, shown] : {std::pair{r.Min - 5, r.Min}, std::pair{r.Max + 1, r.Max}}) {
            tOptions o;
            o.*r.Field = stored;
            dialog.SetToDialog(o);
            EXPECT_EQ(spin->value(), shown);
            EXPECT_EQ(dialog.GetFromDialog(o).*r.Field, shown);
        }
        // Typing beyond the range stops at the bound.
        spin->selectAll();
        // Types Max*10+9, for example "329" for e_MRU, which is more than the range allows; the
        // spin box must end at or below Max.
        QTest::keyClicks(spin, QByteArray::number(r.Max * 10 + 9).constData());
        EXPECT_LE(spin->value(), r.Max);
    }
}

TEST_F(OptionsDialogTest, DependentControlsFollowTheValuesSetToTheDialog)
{
    Tf_Options dialog;
    tOptions o;
    // The order on, off, on reaches each state from the other, so a control updated in only one
    // direction fails.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        o.chb_LV_Columns__checked = on;
        o.chb_AltDial__checked = on;
        o.chb_AutoSave__checked = on;
        o.chb_Backup__checked = on;
        // Start group index 2 enables the startup group combo box and index 0 greys it.
        o.d_gb_StartGroup_ItemIndex = on ? 2 : 0;
        dialog.SetToDialog(o);
        // Columns on greys Gridlines, and the alternate dialer greys the modem fields. Auto save
        // and backup each enable their own fields.
        EXPECT_EQ(Control<QCheckBox>(dialog, "chb_LV_Gridlines")->isEnabled(), !on);
        EXPECT_EQ(Control<QLineEdit>(dialog, "e_Modem")->isEnabled(), !on);
        EXPECT_EQ(Control<QSpinBox>(dialog, "d_Modem__MaxAttempts")->isEnabled(), !on);
        EXPECT_EQ(Control<QLabel>(dialog, "lbl_MaxAttempts")->isEnabled(), !on);
        EXPECT_TRUE(Control<QPushButton>(dialog, "b_SelectModem")->isEnabled());
        // Greyed whatever the dialer: a dialog given no modem configuration has none to show.
        EXPECT_FALSE(Control<QPushButton>(dialog, "b_ConfigureModem")->isEnabled());
        EXPECT_EQ(Control<QSpinBox>(dialog, "e_Autosave")->isEnabled(), on);
        EXPECT_EQ(Control<QLabel>(dialog, "lbl_AutoSave")->isEnabled(), on);
        for (const char *name : {"e_BackupLocation", "b_BackupLocation", "lbl_backup", "lbl_backup_note"})
            EXPECT_EQ(Control<QWidget>(dialog, name)->isEnabled(), on) << name;
        EXPECT_EQ(Control<QComboBox>(dialog, "cb_StartupGroup")->isEnabled(), on);
    }
}

TEST_F(OptionsDialogTest, StartupGroupOutsideTheChoicesChecksNoneAndIsKept)
{
    Tf_Options dialog;
    dialog.FillStartupGroups({QStringLiteral("Work"), QStringLiteral("Home")});
    tOptions o;
    // Index 5 lies past the three radio buttons, so no button is checked.
    o.d_gb_StartGroup_ItemIndex = 5;
    // A group of a file that is not open now is not among the titles; it must survive OK.
    o.cb_StartupGroup__text = QStringLiteral("Club");
    dialog.SetToDialog(o);
    for (const char *name : {"rb_StartupGroup_0", "rb_StartupGroup_1", "rb_StartupGroup_2"})
        EXPECT_FALSE(Control<QRadioButton>(dialog, name)->isChecked()) << name;
    // Refilling with fewer titles after SetToDialog must still leave both the index and the text
    // untouched.
    dialog.FillStartupGroups({QStringLiteral("Work")});
    const tOptions result = dialog.GetFromDialog(tOptions());
    EXPECT_EQ(result.d_gb_StartGroup_ItemIndex, 5);
    EXPECT_EQ(result.cb_StartupGroup__text, QStringLiteral("Club"));
}

TEST_F(OptionsDialogTest, ShowHintsSwitchesTheDialogsOwnToolTips)
{
    Tf_Options dialog;
    QWidget *save = Control<QWidget>(dialog, "b_Save");
    QWidget *live = Control<QWidget>(dialog, "chb_LiveSpellChecking");
    tOptions o;
    o.chb_ShowHints__checked = false;
    dialog.SetToDialog(o);
    // With hints off the tooltips are empty. Clicking the box fills them at once, without OK.
    EXPECT_TRUE(save->toolTip().isEmpty());
    Control<QCheckBox>(dialog, "chb_ShowHints")->click();
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save settings to File"));
    EXPECT_EQ(live->toolTip(), QStringLiteral("errors underlined during editing"));
    EXPECT_EQ(Control<QWidget>(dialog, "lbl_RestoreDefaults")->toolTip(),
              QStringLiteral("Change all settings to Default"));
}

TEST_F(OptionsDialogTest, PagesAndViewSubPages)
{
    Tf_Options dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("qorCardfile Options"));
    auto *notebook = Control<QTabWidget>(dialog, "Notebook");
    QStringList pages;
    for (int i = 0; i < notebook->count(); ++i)
        pages << notebook->tabText(i);
    EXPECT_EQ(pages,
              QStringList({"General", "Open and Save", "View", "Toolbars", "Dial", "Print", "Advanced"}));
    auto *views = Control<QListWidget>(dialog, "lb_View");
    QStringList subPages;
    for (int i = 0; i < views->count(); ++i)
        subPages << views->item(i)->text();
    EXPECT_EQ(subPages, QStringList({"List", "Filter", "Header", "Groups", "Card", "Status Bar"}));
    EXPECT_EQ(dialog.ActiveViewPage(), QStringLiteral("List"));
    // Row 4 is "Card". SelectViewPage then switches to a sub-page by its enum instead of a click.
    qortest::ClickRow(views, 4);
    EXPECT_EQ(dialog.ActiveViewPage(), QStringLiteral("Card"));
    dialog.SelectViewPage(Tf_Options::vpHeader);
    EXPECT_EQ(dialog.ActiveViewPage(), QStringLiteral("Header"));

    // The first showing opens on the Dial page, later ones on the page last left open.
    EXPECT_EQ(dialog.ActivePage(), int(Tf_Options::pgDial));
    PromptHook::PushDialogAnswer([](QDialog &d) {
        // The page chosen during the first showing must be the active page at the second.
        Control<QTabWidget>(d, "Notebook")->setCurrentIndex(Tf_Options::pgPrint);
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    EXPECT_EQ(PromptHook::ExecDialog(dialog), QDialog::Rejected);
    PromptHook::PushDialogAnswer([](QDialog &d) {
        EXPECT_EQ(static_cast<Tf_Options &>(d).ActivePage(), int(Tf_Options::pgPrint));
        ClickOn(Control<QPushButton>(d, "OKBtn"));
    });
    EXPECT_EQ(PromptHook::ExecDialog(dialog), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, SamplesFollowTheirSwitches)
{
    Tf_Options dialog;
    auto *filterButton = Control<QToolButton>(dialog, "d_b_Filter");
    auto *list = Control<QListWidget>(dialog, "d_LV");
    tOptions o;
    o.b_Filter__Visible = false;
    o.ac_Card_ShowIcons__checked = true;
    o.chb_LV_Columns__checked = true;
    dialog.SetToDialog(o);
    // The samples follow SetToDialog and every later click at once.
    EXPECT_TRUE(filterButton->isHidden());
    EXPECT_FALSE(list->item(0)->icon().isNull());
    // With columns on, the sample list wraps its items; clicking the box turns wrapping off.
    EXPECT_TRUE(list->isWrapping());
    Control<QCheckBox>(dialog, "d_b_Filter__Visible")->click();
    Control<QCheckBox>(dialog, "chb_LV_Icons")->click();
    Control<QCheckBox>(dialog, "chb_LV_Columns")->click();
    EXPECT_FALSE(filterButton->isHidden());
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_FALSE(list->isWrapping());
    EXPECT_EQ(Control<QLineEdit>(dialog, "d_e_Filter")->text(), QStringLiteral("filter"));
}

TEST(OptionsDateFormat, MasksAsTheSettingsFileHoldsThem)
{
    // 5 March 2024 was a Tuesday, and the time is 14:07:09.042. The C locale keeps day and month
    // names in English.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 42));
    const QLocale c = QLocale::c();
    const struct
    {
        const char *Mask;
        const char *Expected;
    } cases[] = {
        {"yy-mm-dd", "24-03-05"},
        {"yyyy-mmm-dd", "2024-Mar-05"},
        {"mmm-yy-dd", "Mar-24-05"},
        {"dddd, mmmm d, yyyy", "Tuesday, March 5, 2024"},
        {"dddd, mmmm d, yyyy \"at\" hh:mm AM/PM", "Tuesday, March 5, 2024 at 02:07 PM"},
        {"yy.mm.dd hh:mm", "24.03.05 14:07"},
        {"h:nn:ss am/pm", "2:07:09 pm"},
        {"hh:nn a/p", "02:07 p"},
        {"HH:MM", "14:07"},
        {"mm/dd", "03/05"},
        {"ddd d mmm", "Tue 5 Mar"},
        {"'d and m' d", "d and m 5"},
        {"ss.zzz", "09.042"},
        {"Q!", "Q!"},
        {"", ""},
    };
    // The table shows the mask rules. mm is the month, except after an hour, where it gives
    // minutes as nn does. AM/PM and a/p switch to 12 hours and keep their case. Quoted text is
    // literal, zzz gives milliseconds, other characters pass through, and an empty mask gives
    // empty text.
    for (const auto &row : cases)
        EXPECT_EQ(FormatDateTimeMask(QString::fromUtf8(row.Mask), when, c), QString::fromUtf8(row.Expected))
            << row.Mask;
    // A mask of ddddd gives the locale's short date and dddddd gives its long date.
    EXPECT_EQ(FormatDateTimeMask(QStringLiteral("ddddd"), when, c),
              c.toString(when.date(), QLocale::ShortFormat));
    EXPECT_EQ(FormatDateTimeMask(QStringLiteral("dddddd"), when, c),
              c.toString(when.date(), QLocale::LongFormat));
    // 00:30 with AM/PM gives hour 12, not 0.
    EXPECT_EQ(FormatDateTimeMask(QStringLiteral("hh AM/PM"), QDateTime(QDate(2024, 1, 1), QTime(0, 30)), c),
              QStringLiteral("12 AM"));
}

TEST_F(OptionsDialogTest, DateSampleShowsTheMaskInTheBox)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    Tf_Options dialog;
    // SetClock fixes the time the sample formats, so the expected texts can be built from it.
    dialog.SetClock([when] { return when; });
    auto *sample = Control<QLabel>(dialog, "lbl_DTsample");
    auto *mask = Control<QComboBox>(dialog, "cb_DTformat");
    // The default locale. The named masks "Short Date" and "Long Date" use it and can be followed
    // by further mask parts.
    const QLocale locale;
    const struct
    {
        QString Mask;
        QString Expected;
    } cases[] = {
        {"Short Date", locale.toString(when.date(), QLocale::ShortFormat)},
        {"Long Date", locale.toString(when.date(), QLocale::LongFormat)},
        {"yy-mm-dd", "24-03-05"},
        {"Short Date hh:mm", locale.toString(when.date(), QLocale::ShortFormat) + " 14:07"},
    };
    for (const auto &row : cases) {
        tOptions o;
        o.cb_DTformat__text = row.Mask;
        dialog.SetToDialog(o);
        EXPECT_EQ(sample->text(), row.Expected) << row.Mask.toStdString();
    }
    // Choosing a list entry updates the sample directly, without SetToDialog.
    mask->setCurrentIndex(mask->findText(QStringLiteral("mmm dd, yyyy")));
    EXPECT_EQ(sample->text(), locale.monthName(3, QLocale::ShortFormat) + QStringLiteral(" 05, 2024"));
}

TEST(OptionsColors, SettingsColoursOnThisPlatform)
{
    // Settings colours keep red in the low byte, so 0x302010 is red 0x10, green 0x20, blue 0x30.
    // clNone maps to an invalid QColor and back, and system colours map to valid ones.
    EXPECT_EQ(TColorToQColor(0x302010), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(QColorToTColor(QColor(0x10, 0x20, 0x30)), 0x302010);
    EXPECT_FALSE(TColorToQColor(clNone).isValid());
    EXPECT_EQ(QColorToTColor(QColor()), clNone);
    EXPECT_TRUE(TColorToQColor(clInfoBk).isValid());
    EXPECT_TRUE(TColorToQColor(clHighlight).isValid());
}

TEST_F(OptionsDialogTest, RestoreDefaultsLooksLikeALink)
{
    Tf_Options dialog;
    auto *label = Control<QLabel>(dialog, "lbl_RestoreDefaults");
    EXPECT_EQ(label->text(), QStringLiteral("Restore Defaults"));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    // The label is drawn in clHighlight. Entering it underlines it and turns it red, and leaving
    // it restores both.
    const QColor normal = label->palette().color(QPalette::WindowText);
    EXPECT_EQ(normal, TColorToQColor(clHighlight));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), normal);
}
