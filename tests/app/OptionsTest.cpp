// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "app/oOptionsPaths.h"
#include "app/oOptionsTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two screens side by side: the first is 1920x1080 at the origin, and the second is 1280x1024,
// starting where the first ends at x=1920. Any point with x from 1920 to 3199 and y below 1024 is
// on the second.
const QList<QRect> kScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};

// Every test gets its own program, configuration and documents folders and two screens.
class OptionsTest : public ::testing::Test
{
protected:
    // The application font is fixed before each test because font settings take their defaults
    // from it. The font rows of kDefaults expect "DejaVu Sans" at size 10.
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Saved so TearDown can put back the font that other tests in the same process see.
        fSavedFont = QGuiApplication::font();
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // Non-portable places by default; PortableModePutsTheFilesBesideTheProgram calls
        // SetPortable(true) to switch.
        SetPortable(false);
    }

    void TearDown() override
    {
        QGuiApplication::setFont(fSavedFont);
        // A default-constructed tSettingsPlaces drops the hooks, whose lambdas capture this
        // fixture, before the fixture is destroyed.
        SetSettingsPlaces(tSettingsPlaces());
    }

    // Points every settings location into the test's temporary folder. The removable-drive answer
    // decides whether the settings file goes beside the program or into the configuration folder.
    // Errors land in fErrors instead of being shown, and screen areas come from kScreens.
    void SetPortable(bool portable)
    {
        tSettingsPlaces places;
        places.ProgramFolder = Path("program");
        places.AppDataFolder = Path("config");
        places.DocumentsFolder = Path("documents");
        places.IsRunningFromRemovableDrive = [portable] { return portable; };
        places.ShowError = [this](const QString &message) { fErrors << message; };
        places.ScreenAreas = [] { return kScreens; };
        SetSettingsPlaces(places);
    }

    QString Path(const QString &name) const { return fDir.filePath(name); }

    QTemporaryDir fDir;
    QStringList fErrors;
    QFont fSavedFont;
};

// One row of the settings table as a test expects it. Key is the name in the INI file and Field is
// the tOptions member, and the two need not match: key "chb_Backup_checked" holds field
// "chb_Backup__checked", and key "Color" under "List" holds "LV__Color".
struct ExpectedDefault
{
    const char *Section;
    const char *Key;
    const char *Field;
    const char *Default; // nullptr: computed below
};

// Every stored setting with its built-in default, in writing order.
const ExpectedDefault kDefaults[] = {
    {"Window", "f_Main__Left", "f_Main__Left", "0"},
    {"Window", "f_Main__Top", "f_Main__Top", "0"},
    {"Window", "f_Main__Width", "f_Main__Width", "774"},
    {"Window", "f_Main__Height", "f_Main__Height", "620"},
    {"Window", "f_Main__WindowState", "f_Main__WindowState", "0"},
    {"Window", "ListSize_H", "ListSize_H", "120"},
    {"Window", "ListSize_W", "ListSize_W", "180"},
    {"Window", "rv_Header__Visible", "RV_Header__Visible", "1"},
    {"Window", "RVRuler__Visible", "RVRuler__Visible", "1"},
    {"Window", "StatusBar__Visible", "StatusBar__Visible", "1"},
    {"Window", "StatusBar_Created__Visible", "StatusBar_Created__Visible", "1"},
    {"Window", "StatusBar_Modified__Visible", "StatusBar_Modified__Visible", "1"},
    {"Window", "ac_LockToolbars__checked", "ac_LockToolbars__checked", "0"},
    {"Window", "chb_AutoShowTablesToolbar__checked", "chb_AutoShowTablesToolbar__checked", "1"},
    {"Window", "chb_SystemTray__checked", "chb_SystemTray__checked", "0"},
    {"Window", "chb_MinimizeOnClosing__checked", "chb_MinimizeOnClosing__checked", "0"},
    {"Window", "chb_StartMinimized__checked", "chb_StartMinimized__checked", "0"},
    {"Window", "chb_stayOnTop__checked", "chb_stayOnTop__checked", "0"},
    {"Window", "chb_ShowHints__checked", "chb_ShowHints__checked", "1"},
    {"General", "cb_SortCards__ItemIndex", "cb_SortCards__ItemIndex", "0"},
    {"General", "chb_OpenLast__checked", "chb_OpenLast__checked", "0"},
    {"General", "e_MRU__value", "e_MRU__value", "5"},
    {"General", "chb_AutoSave__checked", "chb_AutoSave__checked", "0"},
    {"General", "e_AutoSave__value", "e_Autosave__value", "10"},
    {"General", "chb_Backup_checked", "chb_Backup__checked", "1"},
    {"General", "e_DefaultLocation__Text", "e_DefaultLocation__Text", nullptr},
    {"General", "e_BackupLocation__Text", "e_BackupLocation__Text", ""},
    {"General", "DefaultCardIcon", "DefaultCardIcon", "-1"},
    {"General", "RulerUnits", "RulerUnits", "1"},
    {"General", "cb_CardBackground__Selected", "cb_CardBackground__Selected", "536870911"},
    {"General", "chb_FilterWholeWords__checked", "chb_FilterWholeWords__checked", "0"},
    {"General", "chb_FilterFromStart__checked", "chb_FilterFromStart__checked", "0"},
    {"List", "chb_LV_Gridlines__checked", "chb_LV_Gridlines__checked", "0"},
    {"List", "chb_LV_Columns__checked", "chb_LV_Columns__checked", "0"},
    {"List", "ac_Card_ShowIcons__checked", "ac_Card_ShowIcons__checked", "0"},
    {"List", "Color", "LV__Color", "-16777192"},
    {"List", "pn_List__ShowCaption", "pn_List__ShowCaption", "0"},
    {"List", "FontName", "LV__Font.Name", "DejaVu Sans"},
    {"List", "FontCharSet", "LV__Font.CharSet", "1"},
    {"List", "FontColor", "LV__Font.Color", "-16777208"},
    {"List", "FontSize", "LV__Font.Size", "10"},
    {"List", "FontStyle", "LV__Font.Style", "0"},
    {"Groups", "ts_Groups__Visible", "pn_Groups__Visible", "1"},
    {"Groups", "ac_Groups_ShowNewTab__checked", "ac_Groups_ShowNewTab__checked", "1"},
    {"Groups", "ac_Groups_ShowUngroupedTab__checked", "ac_Groups_ShowUngroupedTab__checked", "1"},
    {"Groups", "gb_StartGroup_ItemIndex", "d_gb_StartGroup_ItemIndex", "0"},
    {"Groups", "cb_StartupGroup__text", "cb_StartupGroup__text", ""},
    {"Groups", "LastUsedGroup", "LastUsedGroup", ""},
    {"Groups", "d_cb_Groups_Position__ItemIndex", "d_cb_Groups_Position__ItemIndex", "0"},
    {"Groups", "FontName", "ts_Groups__Font.Name", "DejaVu Sans"},
    {"Groups", "FontCharSet", "ts_Groups__Font.CharSet", "1"},
    {"Groups", "FontColor", "ts_Groups__Font.Color", "-16777208"},
    {"Groups", "FontSize", "ts_Groups__Font.Size", "10"},
    {"Groups", "FontStyle", "ts_Groups__Font.Style", "0"},
    {"Filter", "FontName", "e_Filter__Font.Name", "DejaVu Sans"},
    {"Filter", "FontCharSet", "e_Filter__Font.CharSet", "1"},
    {"Filter", "FontColor", "e_Filter__Font.Color", "65535"},
    {"Filter", "FontSize", "e_Filter__Font.Size", "8"},
    {"Filter", "FontStyle", "e_Filter__Font.Style", "1"},
    {"Filter", "Color", "e_Filter__Color", "128"},
    {"Filter", "b_Filter__Visible", "b_Filter__Visible", "1"},
    {"Print", "cb_PrintCards__ItemIndex", "cb_PrintCards__ItemIndex", "3"},
    {"Print", "chb_PrintListOnly__Checked", "chb_PrintListOnly__Checked", "0"},
    {"Print", "chb_PageBreaks__checked", "chb_PageBreaks__checked", "0"},
    {"Print", "chb_export_PageBreaks__checked", "chb_export_PageBreaks__checked", "0"},
    {"Print", "RVPrint__BottomMarginMM", "RVPrint__BottomMarginMM", "20"},
    {"Print", "RVPrint__LeftMarginMM", "RVPrint__LeftMarginMM", "20"},
    {"Print", "RVPrint__RightMarginMM", "RVPrint__RightMarginMM", "20"},
    {"Print", "RVPrint__TopMarginMM", "RVPrint__TopMarginMM", "20"},
    {"Dial", "e_Modem__Text", "e_Modem__Text", "Default"},
    {"Dial", "Modem__MaxAttempts", "Modem__MaxAttempts", "3"},
    {"Dial", "chb_DetectPhNrFromTitle__checked", "chb_DetectPhNrFromTitle__checked", "0"},
    {"Dial", "e_Autodial_Min__Value", "e_Autodial_Min__Value", "6"},
    {"Dial", "e_AutodialPrefix__Text", "e_Autodial_Prefix__Text", ""},
    {"Dial", "chb_savephonenr__checked", "chb_savephonenr__checked", "1"},
    {"Dial", "chb_AltDial__checked", "chb_AltDial__checked", "0"},
    {"Dial", "chb_DialLetters__checked", "chb_DialLetters__checked", "1"},
    {"Dial", "e_DialPrefix__text", "e_DialPrefix__text", ""},
    {"Protection", "ac_File_Lock__checked", "ac_File_Lock__checked", "0"},
    {"Advanced", "cb_DTformat__text", "cb_DTformat__text", "Long Date"},
    {"DontShowAgain", "File_Lock", "DontShowAgain_Lock", "0"},
    {"Proofing", "chb_LiveSpellChecking__checked", "chb_LiveSpellChecking__checked", "0"},
};

// Finds a setting by section and key with a linear search; both are needed because keys such as
// "FontName" repeat across sections. An unknown pair throws, which makes the calling test fail
// instead of reading a wrong row.
const tSettingDef &Row(const char *section, const char *key)
{
    for (const tSettingDef &def : SettingsTable()) {
        if (qstrcmp(def.Section, section) == 0 && qstrcmp(def.Key, key) == 0)
            return def;
    }
    throw std::runtime_error(std::string("no setting ") + section + "/" + key);
}

// Gives the setting's current value in options as the text it would be written with, so
// expectations compare as strings whatever the type.
QString Value(const tOptions &options, const char *section, const char *key)
{
    return SettingValueText(Row(section, key), options);
}

TEST_F(OptionsTest, EverySettingHasItsBuiltInDefault)
{
    const tOptions options;
    // Rows whose Default is nullptr expect this: the documents folder plus "/qorCardfile Files".
    const QString filesLocation = Path("documents") + "/qorCardfile Files";
    // The counts are checked first so kDefaults can be indexed by table position. Then each row's
    // section, key, field and default must match in order, which is the writing order.
    ASSERT_EQ(SettingsTable().size(), std::size(kDefaults));
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
        const ExpectedDefault &expected = kDefaults[i];
        const tSettingDef &def = SettingsTable()[i];
        SCOPED_TRACE(std::string(expected.Section) + "/" + expected.Key);
        EXPECT_STREQ(def.Section, expected.Section);
        EXPECT_STREQ(def.Key, expected.Key);
        EXPECT_STREQ(def.Field, expected.Field);
        const QString text = expected.Default ? QString::fromUtf8(expected.Default) : filesLocation;
        EXPECT_EQ(SettingDefaultText(def), text);
        // A freshly built tOptions must hold exactly the table defaults, so both texts must agree
        // for every row.
        EXPECT_EQ(SettingValueText(def, options), text);
    }
    EXPECT_EQ(options.sIniFile, Path("config") + "/qorCardfile/qorCardfile Settings.ini");
    // Building options only computes the settings path; the file is not created.
    EXPECT_FALSE(QFile::exists(options.sIniFile));
    EXPECT_EQ(options.ListSize_W_buf, 180);
    // These export fields and the buffered list width have defaults but no table rows, so they are
    // checked directly.
    EXPECT_EQ(options.cb_ExportCards__ItemIndex, 0);
    EXPECT_FALSE(options.chb_ExportListOnly__Checked);
    EXPECT_TRUE(options.RecentFiles.isEmpty());
    EXPECT_FALSE(options.HeaderStyle.has_value());
}

TEST_F(OptionsTest, FirstSaveCreatesTheFileWithEverySectionInOrder)
{
    const tOptions options;
    QString error;
    // An empty path saves to options.sIniFile, the settings file under the configuration folder.
    ASSERT_TRUE(options.SaveToINI(QString(), &error)) << error.toStdString();
    tIniFile written;
    ASSERT_TRUE(written.Load(options.sIniFile));
    EXPECT_EQ(written.Sections(),
              QStringList({"Window", "General", "List", "Groups", "Filter", "Print", "Dial", "Protection",
                           "Advanced", "DontShowAgain", "Proofing"}));
    QStringList keys;
    for (const QString &section : written.Sections())
        for (const QString &key : written.Keys(section))
            keys << section + "/" + key;
    QStringList expected;
    for (const ExpectedDefault &row : kDefaults)
        expected << QString::fromLatin1(row.Section) + "/" + QString::fromLatin1(row.Key);
    // Keys come out section by section in table order, each exactly once, so this list must equal
    // kDefaults row by row.
    EXPECT_EQ(keys, expected);
    // The export choices are not table rows and must never reach the file, in any capitalisation.
    EXPECT_FALSE(written.Text().contains("cb_ExportCards", Qt::CaseInsensitive));
    EXPECT_FALSE(written.Text().contains("chb_ExportListOnly", Qt::CaseInsensitive));
}

// The settings folder is the user's alone, whether the first save makes it or an older version did.
TEST_F(OptionsTest, TheSettingsFolderIsPrivate)
{
    const QString folder = Path("config") + "/qorCardfile";
    // Permission bits of the settings folder. When stat fails it gives 07777, which never equals
    // 0700, so a missing folder fails the check.
    auto mode = [&folder] {
        struct stat st = {};
        return ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    const tOptions options;
    ASSERT_TRUE(options.SaveToINI(QString()));
    EXPECT_EQ(mode(), 0700u);
    // Loosened by hand to stand for a folder made earlier with wider rights; the next save must
    // narrow it back to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(options.SaveToINI(QString()));
    EXPECT_EQ(mode(), 0700u);
}

TEST_F(OptionsTest, HandWrittenFileIsReadLeniently)
{
    tOptions options;
    // Prior values that the file should either overwrite or leave as they are, showing which
    // fields a read touches.
    options.ToolbarItems = {{"tb_Standard", "ac_File_New", true},
                            {"tb_Standard", "ac_File_Open", false},
                            {"tb_Standard", "ac_File_Save", false}};
    options.cb_SortCards__ItemIndex = 2;
    options.e_Modem__Text = "Old modem";
    const QString file = Path("hand-written.ini");
    ASSERT_TRUE(qortest::WriteFileBytes(file, qortest::ReadTestData("settings/hand-written.ini")));
    ASSERT_TRUE(options.ReadFromINI(false, file));

    // Expected values after reading the hand-written test file, keyed "section/key" for Value. The
    // comments inside mark values the reader changed rather than copied.
    const std::map<std::string, QString> expected = {
        // Off every screen and taller than any: moved and shrunk onto the first screen.
        {"Window/f_Main__Left", "1120"},
        {"Window/f_Main__Top", "0"},
        {"Window/f_Main__Width", "800"},
        {"Window/f_Main__Height", "1080"},
        {"Window/f_Main__WindowState", "0"},
        {"Window/ListSize_H", "150"},
        {"Window/ListSize_W", "0"},
        {"Window/rv_Header__Visible", "0"},
        {"Window/RVRuler__Visible", "1"},
        {"Window/StatusBar__Visible", "1"},
        {"Window/chb_ShowHints__checked", "1"},
        {"Window/chb_StartMinimized__checked", "1"},
        // A missing sort key means by title, whatever order was active.
        {"General/cb_SortCards__ItemIndex", "0"},
        {"General/chb_OpenLast__checked", "1"},
        {"General/e_MRU__value", "32"},
        {"General/e_AutoSave__value", "1"},
        {"General/chb_Backup_checked", "0"},
        {"General/e_DefaultLocation__Text", Path("documents") + "/qorCardfile Files"},
        {"General/e_BackupLocation__Text", R"(/media/backup/cards = old;"quoted")"},
        {"General/RulerUnits", "9"},
        {"General/cb_CardBackground__Selected", "16711680"},
        {"General/DefaultCardIcon", "-1"},
        {"List/Color", "15780518"},
        {"List/FontName", "DejaVu Serif"},
        {"List/FontCharSet", "255"},
        {"List/FontSize", "1"},
        {"List/FontStyle", "6"},
        {"List/chb_LV_Columns__checked", "1"},
        {"List/chb_LV_Gridlines__checked", "0"},
        {"Groups/ts_Groups__Visible", "0"},
        {"Groups/gb_StartGroup_ItemIndex", "2"},
        {"Groups/cb_StartupGroup__text", "Work & Home"},
        {"Groups/d_cb_Groups_Position__ItemIndex", "7"},
        {"Filter/Color", "-16777201"},
        {"Filter/b_Filter__Visible", "0"},
        {"Filter/FontSize", "8"},
        {"Print/cb_PrintCards__ItemIndex", "9"},
        {"Print/RVPrint__LeftMarginMM", "15"},
        {"Print/RVPrint__TopMarginMM", "20"},
        // No "Dial" section: the current values stay.
        {"Dial/e_Modem__Text", "Old modem"},
        {"Dial/Modem__MaxAttempts", "3"},
        {"DontShowAgain/File_Lock", "1"},
    };
    for (const auto &[where, value] : expected) {
        SCOPED_TRACE(where);
        const auto slash = where.find('/');
        // Splits "section/key" at the first slash; no key here contains a slash.
        EXPECT_EQ(Value(options, where.substr(0, slash).c_str(), where.substr(slash + 1).c_str()), value);
    }
    // A width of 0 read from the file also reaches the buffered copy.
    EXPECT_EQ(options.ListSize_W_buf, 0);
    EXPECT_EQ(options.HeaderStyle,
              (tIniKeyValues{{"TextStyle0.FontName", "Arial"}, {"ParaStyle0.Alignment", "1"}}));
    // Sections missing from the file leave these optional blocks empty rather than filled with
    // defaults.
    EXPECT_FALSE(options.CustomStyles.has_value());
    EXPECT_FALSE(options.SameTextProperties.has_value());
    EXPECT_EQ(options.RecentFiles,
              QStringList({"/home/u/Cards/a.qor", "/home/u/Cards/b.qor", "/home/u/Cards/c.qor"}));
    EXPECT_EQ(options.Dictionaries, QStringList({"en_US"}));
    // File_New and File_Open have their visibility replaced from the file, while File_Save keeps
    // false.
    EXPECT_EQ(options.ToolbarItems, (QList<tToolbarItemVisibility>{{"tb_Standard", "ac_File_New", false},
                                                                   {"tb_Standard", "ac_File_Open", true},
                                                                   {"tb_Standard", "ac_File_Save", false}}));
    EXPECT_EQ(options.ToolbarLayout, QByteArray::fromHex("000000FF00000000FD"));
}

TEST_F(OptionsTest, HandWrittenFileIsWrittenBackWithItsUnknownKeys)
{
    // Each test copies the shared test data into its own file, since saving rewrites the file in
    // place.
    const QString file = Path("hand-written.ini");
    ASSERT_TRUE(qortest::WriteFileBytes(file, qortest::ReadTestData("settings/hand-written.ini")));
    tOptions options;
    ASSERT_TRUE(options.ReadFromINI(false, file));
    // Changes made after reading, so the saved file shows both kept and changed values.
    options.RecentFiles.removeLast();
    options.e_MRU__value = 5;
    QString error;
    ASSERT_TRUE(options.SaveToINI(file, &error)) << error.toStdString();
    // The default card folder lies in the test's own folder.
    QByteArray saved = qortest::ReadFileBytes(file);
    // The temporary folder differs on every run. Replacing it with "<tmp>/" lets the saved bytes
    // be compared with a fixed expected file.
    saved.replace(QFile::encodeName(fDir.path() + "/"), "<tmp>/");
    EXPECT_EQ(saved.toStdString(), qortest::ReadTestData("settings/hand-written-saved.ini").toStdString());

    // What was written reads back to the same settings.
    tOptions again;
    ASSERT_TRUE(again.ReadFromINI(false, file));
    // Reading the saved file back must give the same text for every table row.
    for (const tSettingDef &def : SettingsTable())
        EXPECT_EQ(SettingValueText(def, again), SettingValueText(def, options))
            << def.Section << "/" << def.Key;
    EXPECT_EQ(again.RecentFiles, options.RecentFiles);
}

// A value for every setting that differs from its default and stays within its range.
void SetEveryField(tOptions &options)
{
    // The 1-based position of the row in the table, used to make values differ from row to row.
    int n = 0;
    for (const tSettingDef &def : SettingsTable()) {
        ++n;
        switch (def.Type) {
        case tSettingType::String:
            // The text holds characters an INI writer has to escape or quote: '=', ';', '#',
            // brackets, quotes, a backslash and a non-ASCII letter, with the row number appended.
            def.TextRef(options) = QStringLiteral("Wert %1 ü = ;#[x] \"q\" C:\\path").arg(n);
            break;
        case tSettingType::Boolean:
            // Flips the default: a false default gives true, and any nonzero default gives false.
            def.BoolRef(options) = def.Default == 0;
            break;
        case tSettingType::Colour:
            // Odd rows get negative values and even rows positive ones, so both kinds of colour
            // number are written. A colour in row 1 would get -16777201, one in row 2 0x00123458.
            def.IntRef(options) = n % 2 ? -16777200 - n : 0x00123456 + n;
            break;
        case tSettingType::Integer:
            if (def.Range == tSettingRange::Any) {
                // Unbounded integers move 1000 + n past their default, so they can never equal it.
                def.IntRef(options) = def.Default + 1000 + n;
            } else {
                // Bounded integers take Min + 1, or Min + 2 when Min + 1 is the default.
                // e_AutoSave__value, kept between 1 and 120 and defaulting to 10, gets 2.
                const int value = def.Min + 1;
                def.IntRef(options) = value == def.Default ? value + 1 : value;
            }
            break;
        }
    }
    // Fixed geometry replaces the generic values with a window that lies within the second screen,
    // so the keep-on-screen step on reading leaves it unchanged.
    options.f_Main__Left = 2000;
    options.f_Main__Top = 30;
    options.f_Main__Width = 1000;
    options.f_Main__Height = 900;
    options.f_Main__WindowState = 2;
    options.ListSize_W = 250;
    options.ListSize_H = 140;
    // Four or more, so all three recent files below are written.
    options.e_MRU__value = 4;
    options.HeaderStyle = tIniKeyValues{{"TextStyle0.FontName", "Arial"}};
    options.CustomStyles = tIniKeyValues{{"Count", "2"}, {"Name0", "Normal"}};
    options.SameTextProperties = tIniKeyValues{{"FontName", "1"}, {"Size", "0"}};
    options.SameParaProperties = tIniKeyValues{{"Alignment", "1"}};
    options.RecentFiles = {"/a/one.qor", "/b/two = 2.qor", QString::fromUtf8("/c/drei ü.qor")};
    // Group names with differing capitalisation.
    options.ToolbarItems = {{"tb_Edit", "ac_Edit_Cut", false}, {"TB_Paragraph", "ac_Para_Left", true}};
    options.Dictionaries = {"en_US", "de_DE"};
    // The explicit length of 10 keeps the embedded zero byte, where a plain C-string constructor
    // would stop.
    options.ToolbarLayout = QByteArray("\x00\x01\xFF layout", 10);
}

TEST_F(OptionsTest, EverySettingSurvivesAWriteAndARead)
{
    tOptions written;
    SetEveryField(written);
    for (const tSettingDef &def : SettingsTable())
        ASSERT_NE(SettingValueText(def, written), SettingDefaultText(def)) << def.Section << "/" << def.Key;
    // The folder "round trip" does not exist yet and has a space in its name, so saving must
    // create it.
    const QString file = Path("round trip/settings.ini");
    QString error;
    ASSERT_TRUE(written.SaveToINI(file, &error)) << error.toStdString();

    tOptions read;
    // Visibilities opposite to what was saved, so the read must overwrite them rather than match
    // by chance.
    read.ToolbarItems = {{"tb_Edit", "ac_Edit_Cut", true}, {"TB_Paragraph", "ac_Para_Left", false}};
    ASSERT_TRUE(read.ReadFromINI(false, file));
    for (const tSettingDef &def : SettingsTable())
        EXPECT_EQ(SettingValueText(def, read), SettingValueText(def, written))
            << def.Section << "/" << def.Key;
    EXPECT_EQ(read.HeaderStyle, written.HeaderStyle);
    EXPECT_EQ(read.CustomStyles, written.CustomStyles);
    EXPECT_EQ(read.SameTextProperties, written.SameTextProperties);
    EXPECT_EQ(read.SameParaProperties, written.SameParaProperties);
    EXPECT_EQ(read.RecentFiles, written.RecentFiles);
    EXPECT_EQ(read.ToolbarItems, written.ToolbarItems);
    EXPECT_EQ(read.Dictionaries, written.Dictionaries);
    EXPECT_EQ(read.ToolbarLayout, written.ToolbarLayout);
    // The buffered width follows the value read.
    EXPECT_EQ(read.ListSize_W_buf, 250);

    // The start-minimised flag, flipped from its default, is read back on its own.
    EXPECT_TRUE(read.ReadStartMinimizedFromINI(file));
}

TEST_F(OptionsTest, DialogReadsLeaveGeometryAndRecentFilesAlone)
{
    tOptions saved;
    SetEveryField(saved);
    const QString file = Path("chosen.ini");
    ASSERT_TRUE(saved.SaveToINI(file));

    tOptions options;
    options.f_Main__Left = 10;
    options.ListSize_W = 300;
    options.RecentFiles = {"/mine.qor"};
    options.ToolbarItems = {{"tb_Edit", "ac_Edit_Cut", true}};
    // true marks a read for the dialog. Geometry, list sizes and recent files keep their current
    // values. The other settings, style blocks, dictionaries, toolbar visibility and layout come
    // from the file.
    ASSERT_TRUE(options.ReadFromINI(true, file));
    EXPECT_EQ(options.f_Main__Left, 10);
    // 774 is the built-in default, not the saved 1000.
    EXPECT_EQ(options.f_Main__Width, 774);
    EXPECT_EQ(options.ListSize_W, 300);
    EXPECT_EQ(options.ListSize_W_buf, 300);
    EXPECT_EQ(options.RecentFiles, QStringList({"/mine.qor"}));
    EXPECT_EQ(options.e_DialPrefix__text, saved.e_DialPrefix__text);
    EXPECT_EQ(options.HeaderStyle, saved.HeaderStyle);
    EXPECT_EQ(options.Dictionaries, saved.Dictionaries);
    // SetEveryField saved this as false, so the visibility was read.
    EXPECT_FALSE(options.ToolbarItems[0].Visible);
    EXPECT_EQ(options.ToolbarLayout, saved.ToolbarLayout);
}

TEST_F(OptionsTest, RecentFileKeysBeyondTheListAreDeleted)
{
    const QString file = Path("mru.ini");
    // Six numbered entries and one other key, while the list below has only three.
    ASSERT_TRUE(
        qortest::WriteFileBytes(file, "[MRU]\n1=/x/1\n2=/x/2\n3=/x/3\n4=/x/4\n5=/x/5\n6=/x/6\nName=keep\n"));
    tOptions options;
    options.RecentFiles = {"/new/1", "/new/2", "/new/3"};
    options.e_MRU__value = 5;
    ASSERT_TRUE(options.SaveToINI(file));
    tIniFile written;
    ASSERT_TRUE(written.Load(file));
    // Numbered keys 4 to 6 are gone, while "Name", which is not a number, is kept.
    EXPECT_EQ(written.ReadSection("MRU"),
              (tIniKeyValues{{"1", "/new/1"}, {"2", "/new/2"}, {"3", "/new/3"}, {"Name", "keep"}}));

    // A list length shorter than the list writes only as many as the length allows.
    options.e_MRU__value = 2;
    // With a length of 2, the third entry is dropped from the file even though the list still
    // holds it.
    ASSERT_TRUE(options.SaveToINI(file));
    ASSERT_TRUE(written.Load(file));
    EXPECT_EQ(written.Keys("MRU"), QStringList({"1", "2", "Name"}));
}

TEST_F(OptionsTest, ValuesAreBroughtIntoRange)
{
    struct Case
    {
        const char *Section;
        const char *Key;
        const char *Stored;
        const char *Read;
    };
    // Each case pairs stored text with the text read back. Numbers are clamped to each setting's
    // range: autosave minutes to 1..120, the recent-file count to 0..32, and list sizes to 1920
    // and 1080, the largest test screen. A window state of 3 gives 0 rather than being clamped.
    // Booleans take any nonzero number as true, and a non-number gives 0. Some item indices, such
    // as RulerUnits, are not limited. A colour may be given by a known name, and an unknown name
    // gives the default.
    const Case cases[] = {
        {"General", "e_AutoSave__value", "0", "1"},
        {"General", "e_AutoSave__value", "-5", "1"},
        {"General", "e_AutoSave__value", "100000000", "120"},
        {"General", "e_AutoSave__value", "15", "15"},
        {"General", "e_MRU__value", "-1", "0"},
        {"General", "e_MRU__value", "33", "32"},
        {"Dial", "Modem__MaxAttempts", "0", "1"},
        {"Dial", "e_Autodial_Min__Value", "40", "16"},
        {"Window", "f_Main__WindowState", "3", "0"},
        {"Window", "f_Main__WindowState", "2", "2"},
        {"Window", "ListSize_W", "5000", "1920"},
        {"Window", "ListSize_H", "5000", "1080"},
        {"Window", "chb_ShowHints__checked", "2", "1"},
        {"Window", "chb_ShowHints__checked", "-1", "1"},
        {"Window", "chb_ShowHints__checked", "0", "0"},
        {"General", "chb_OpenLast__checked", "yes", "0"},
        {"General", "chb_OpenLast__checked", "2", "1"},
        {"General", "RulerUnits", "9", "9"},
        {"Groups", "d_cb_Groups_Position__ItemIndex", "7", "7"},
        {"Print", "cb_PrintCards__ItemIndex", "9", "9"},
        {"General", "cb_CardBackground__Selected", "clInfoBk", "-16777192"},
        {"General", "cb_CardBackground__Selected", "-16777211", "-16777211"},
        {"General", "cb_CardBackground__Selected", "blue", "536870911"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Stored);
        const QString file = Path("range.ini");
        // Each case writes a file holding only its one key, so every other setting keeps its
        // default.
        ASSERT_TRUE(
            qortest::WriteFileBytes(file, QByteArray("[") + c.Section + "]\n" + c.Key + "=" + c.Stored));
        tOptions options;
        ASSERT_TRUE(options.ReadFromINI(false, file));
        EXPECT_EQ(Value(options, c.Section, c.Key), QString::fromLatin1(c.Read));
    }
}

TEST_F(OptionsTest, WindowIsKeptOnScreen)
{
    struct Case
    {
        QRect Stored;
        QRect Kept;
    };
    // Windows that fit on a screen stay. One far off is moved to 0,0. One hanging over the first
    // screen's corner is pushed back in: 1920 - 800 = 1120 and 1080 - 600 = 480. One too large for
    // the screen it mostly covers is shrunk to that screen's size and placed at its corner.
    const Case cases[] = {
        {QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
        {QRect(2000, 100, 1000, 700), QRect(2000, 100, 1000, 700)},
        {QRect(-3000, -3000, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(1500, 900, 800, 600), QRect(1120, 480, 800, 600)},
        // Mostly on the second screen, which is smaller.
        {QRect(2500, 500, 2000, 2000), QRect(1920, 0, 1280, 1024)},
    };
    for (const Case &c : cases) {
        tOptions options;
        options.f_Main__Left = c.Stored.left();
        options.f_Main__Top = c.Stored.top();
        options.f_Main__Width = c.Stored.width();
        options.f_Main__Height = c.Stored.height();
        options.KeepOnScreen(kScreens);
        EXPECT_EQ(
            QRect(options.f_Main__Left, options.f_Main__Top, options.f_Main__Width, options.f_Main__Height),
            c.Kept);
    }
}

TEST_F(OptionsTest, WindowStateIsTakenBackAsStored)
{
    tOptions options;
    // The second call carries a maximised state with a full-screen rectangle. Only the state is
    // taken, and the normal geometry from the first call is kept.
    options.TakeWindowGeometry(QRect(10, 20, 700, 500), 0);
    options.TakeWindowGeometry(QRect(0, 0, 1920, 1080), 2);
    EXPECT_EQ(QRect(options.f_Main__Left, options.f_Main__Top, options.f_Main__Width, options.f_Main__Height),
              QRect(10, 20, 700, 500));
    EXPECT_EQ(options.f_Main__WindowState, 2);

    // Milliseconds become whole minutes: 900000 / 60000 = 15, and back again 15 * 60000 = 900000.
    options.TakeAutosaveInterval(900000);
    EXPECT_EQ(options.e_Autosave__value, 15);
    EXPECT_EQ(options.AutosaveIntervalMs(), 900000);
    // 959999 ms is 15.99 minutes, which is truncated to 15, not rounded up.
    options.TakeAutosaveInterval(959999);
    EXPECT_EQ(options.e_Autosave__value, 15);
}

TEST_F(OptionsTest, PortableModePutsTheFilesBesideTheProgram)
{
    // Reporting the program as running from a removable drive switches to portable mode.
    SetPortable(true);
    tOptions options;
    const QString beside = Path("program") + "/qorCardfile Settings.ini";
    EXPECT_EQ(options.sIniFile, beside);
    EXPECT_EQ(GetSettingsFileName(false), beside);
    // In portable mode the default files location is the program folder itself, with a trailing
    // slash.
    EXPECT_EQ(GetDefaultFilesLocation(), Path("program") + "/");
    EXPECT_EQ(options.e_DefaultLocation__Text, Path("program") + "/");
    options.chb_OpenLast__checked = true;
    ASSERT_TRUE(options.SaveToINI(QString()));
    EXPECT_TRUE(QFile::exists(beside));
    // Portable saves never create the configuration folder.
    EXPECT_FALSE(QFile::exists(Path("config")));

    tOptions again;
    // An empty path reads from the same file beside the program.
    ASSERT_TRUE(again.ReadFromINI(false, QString()));
    EXPECT_TRUE(again.chb_OpenLast__checked);
}

TEST_F(OptionsTest, SettingsFileAndItsFolderAreCreatedWhenAsked)
{
    const QString file = Path("config") + "/qorCardfile/qorCardfile Settings.ini";
    // Asking without creation only computes the name; asking with creation makes the folder and an
    // empty file.
    EXPECT_EQ(GetSettingsFileName(false), file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(GetSettingsFileName(true), file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(GetDefaultFilesLocation(), Path("documents") + "/qorCardfile Files");

    tOptions options;
    // An empty settings file reads successfully and leaves the defaults in place.
    EXPECT_TRUE(options.ReadFromINI(false, QString()));
    EXPECT_EQ(options.e_MRU__value, 5);
    // With sIniFile cleared, a read with an empty path still succeeds and leaves the value 7
    // untouched.
    options.sIniFile.clear();
    options.e_MRU__value = 7;
    EXPECT_TRUE(options.ReadFromINI(false, QString()));
    EXPECT_EQ(options.e_MRU__value, 7);
}

TEST_F(OptionsTest, FactorySettingsAreFoundBesideTheProgram)
{
    const QString factory = Path("program") + "/qorCardfile Default Settings.ini";
    // A missing factory file gives an empty name and reports one error, quoting the path, through
    // the ShowError hook.
    EXPECT_EQ(GetDefaultSettingsFileName(), QString());
    EXPECT_EQ(fErrors, QStringList({"file \"" + factory + "\" not found"}));

    ASSERT_TRUE(QDir().mkpath(Path("program")));
    ASSERT_TRUE(qortest::WriteFileBytes(factory, "[Dial]\ne_DialPrefix__text=0\n"));
    EXPECT_EQ(GetDefaultSettingsFileName(), factory);
    // Once the file exists, no further error is added and the count stays at one.
    EXPECT_EQ(fErrors.size(), 1);
}

TEST_F(OptionsTest, FilesThatCannotBeReadOrWrittenAreReportedAndKeptWhole)
{
    tOptions options;
    // A folder where the file should be cannot be read, so it is not replaced either.
    const QString folder = Path("folder.ini");
    // A directory sits where the file should be. Saving and reading both fail, and the directory
    // survives.
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    EXPECT_FALSE(options.SaveToINI(folder, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(options.ReadFromINI(false, folder, &error));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    ASSERT_TRUE(qortest::WriteFileBytes(Path("plain"), "x"));
    error.clear();
    // A path under a plain file cannot be created, so the save reports why it failed.
    EXPECT_FALSE(options.SaveToINI(Path("plain/settings.ini"), &error));
    EXPECT_FALSE(error.isEmpty());

    // The superuser ignores file permissions, so the read-only case only means something for other
    // users.
    if (geteuid() != 0) {
        const QString readOnly = Path("read-only.ini");
        ASSERT_TRUE(qortest::WriteFileBytes(readOnly, "[Dial]\nx=1\n"));
        QFile::setPermissions(readOnly, QFile::ReadOwner);
        EXPECT_FALSE(options.SaveToINI(readOnly, &error));
        // A failed save leaves the existing file byte for byte as it was.
        EXPECT_EQ(qortest::ReadFileBytes(readOnly), QByteArray("[Dial]\nx=1\n"));
    }
}

TEST_F(OptionsTest, StartMinimizedIsReadAlone)
{
    const QString file = Path("min.ini");
    ASSERT_TRUE(
        qortest::WriteFileBytes(file, "[Window]\nchb_StartMinimized__checked=1\nchb_ShowHints__checked=0\n"));
    tOptions options;
    // Only the start-minimised flag is taken; ShowHints keeps its default true although the file
    // says 0.
    EXPECT_TRUE(options.ReadStartMinimizedFromINI(file));
    EXPECT_TRUE(options.chb_StartMinimized__checked);
    EXPECT_TRUE(options.chb_ShowHints__checked);
    // No file: the field keeps its value.
    EXPECT_TRUE(options.ReadStartMinimizedFromINI(Path("missing.ini")));
    tOptions fresh;
    EXPECT_FALSE(fresh.ReadStartMinimizedFromINI(QString()));
}

namespace {

// Bytes this process has read from files and pipes so far.
qint64 BytesReadSoFar()
{
    // Linux per-process I/O counters, where rchar counts bytes passed through read-like calls,
    // including ones served from cache.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    const qsizetype at = text.indexOf("rchar: ");
    // Skips the 7 characters of "rchar: " and parses up to the line end. Returns -1 when the file
    // or field is missing.
    return at < 0 ? -1 : text.mid(at + 7, text.indexOf('\n', at) - at - 7).toLongLong();
}

} // namespace

// The start-up reads the settings file once: the start-minimised check before the window is made keeps what
// it read for the whole read that follows, unless the file has changed in between.
TEST_F(OptionsTest, TheStartUpReadsTheSettingsFileOnce)
{
    const QString file = Path("start.ini");
    // Padded to at least 1 MiB (1 << 20 bytes) with filler keys of about 70 bytes each, so a full
    // read of the file stands out clearly in the byte counter.
    QByteArray big = "[Window]\nchb_StartMinimized__checked=1\nchb_ShowHints__checked=0\n[Filler]\n";
    while (big.size() < 1 << 20)
        big += "k" + QByteArray::number(big.size()) + "=" + QByteArray(60, 'x') + "\n";
    ASSERT_TRUE(qortest::WriteFileBytes(file, big));
    // Each case does the early start-minimised read, applies Between, then does a full read. The
    // byte counter shows whether the file was read again.
    const struct
    {
        const char *Name;
        std::function<void()> Between; // what happens to the file between the two reads
        bool ReadAgain;
        bool ShowHints; // as the file has it at the second read
    } cases[] = {
        {"unchanged", [] {}, false, false},
        {"rewritten",
         [&] {
             const QByteArray changed =
                 QByteArray(big).replace("Hints__checked=0", "Hints__checked=1") + "more=1\n";
             ASSERT_TRUE(qortest::WriteFileBytes(file, changed));
         },
         true, true},
    };
    for (const auto &c : cases) {
        tOptions options;
        ASSERT_TRUE(options.ReadStartMinimizedFromINI(file)) << c.Name;
        c.Between();
        const qint64 before = BytesReadSoFar();
        ASSERT_GE(before, 0);
        QString error;
        ASSERT_TRUE(options.ReadFromINI(false, file, &error)) << qPrintable(error);
        // A full read of the file costs at least its size in bytes; reusing what the early read
        // kept costs less.
        EXPECT_EQ(BytesReadSoFar() - before >= big.size(), c.ReadAgain) << c.Name;
        EXPECT_EQ(options.chb_ShowHints__checked, c.ShowHints) << c.Name;
        EXPECT_TRUE(options.chb_StartMinimized__checked) << c.Name;
        // Read once, kept no longer: a later read reads the file.
        const qint64 later = BytesReadSoFar();
        ASSERT_TRUE(options.ReadFromINI(false, file, &error));
        // The kept contents serve only one read, so a third read reads the file in full.
        EXPECT_GE(BytesReadSoFar() - later, big.size()) << c.Name;
    }
}

TEST_F(OptionsTest, FontsConvertToAndFromQtFonts)
{
    tOptionsFont font;
    font.Name = "DejaVu Serif";
    font.Size = 12;
    // Bold with strike-out and no italic, to check that each style flag converts separately.
    font.Style = tOptionsFont::Bold | tOptionsFont::StrikeOut;
    font.Color = 255;
    font.CharSet = 238;
    const QFont qfont = ToQFont(font);
    EXPECT_EQ(qfont.family(), "DejaVu Serif");
    EXPECT_EQ(qfont.pointSize(), 12);
    EXPECT_TRUE(qfont.bold());
    EXPECT_FALSE(qfont.italic());
    EXPECT_TRUE(qfont.strikeOut());
    // A QFont carries no colour or character set, so FromQFont takes them from its second
    // argument. From a default tOptionsFont they come out as 1 and -16777208; from font they come
    // out as 238 and 255.
    EXPECT_EQ(FromQFont(qfont, tOptionsFont()), (tOptionsFont{"DejaVu Serif", 1, -16777208, 12, 9}));
    EXPECT_EQ(FromQFont(qfont, font), font);
}

} // namespace
