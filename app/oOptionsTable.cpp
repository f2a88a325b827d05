/*
 * Builds, once, the table that describes every settings-file key: its section, key, tOptions field
 * name, type, built-in default, read range, flags and an accessor into tOptions. The Int, Colour,
 * Bool and Text helpers each fill a tSettingDef with only the accessor for its type, and
 * AddFontKeys adds five rows per font. SettingsTable hands out the single shared table.
 * SettingDefaultText and SettingValueText turn a row's default or current value into the text the
 * file holds, so a caller can handle each key from its row alone.
 */
#include "app/oOptionsTable.h"

#include "app/oOptionsFont.h"
#include "app/oOptionsPaths.h"

namespace {

using IntRef = int &(*)(tOptions &);
using BoolRef = bool &(*)(tOptions &);
using TextRef = QString &(*)(tOptions &);

// Only IntRef is set. The default range is Any with bounds 0..0, so no bounds check applies unless
// a range is passed.
tSettingDef Int(const char *section, const char *key, const char *field, IntRef ref, int def,
                unsigned flags = sfNone, tSettingRange range = tSettingRange::Any, int min = 0, int max = 0)
{
    return {section, key,     field,  tSettingType::Integer, def, nullptr, range, min, max, flags,
            ref,     nullptr, nullptr};
}

// Colours are read and written through the same int accessor as integers, and are never
// range-checked.
tSettingDef Colour(const char *section, const char *key, const char *field, IntRef ref, int def,
                   unsigned flags = sfNone)
{
    return {section, key,     field,  tSettingType::Colour, def, nullptr, tSettingRange::Any, 0, 0, flags,
            ref,     nullptr, nullptr};
}

tSettingDef Bool(const char *section, const char *key, const char *field, BoolRef ref, bool def,
                 unsigned flags = sfNone)
{
    // The bool default is stored in the int Default as 1 or 0, so SettingDefaultText prints "1" or
    // "0", matching SettingValueText.
    return {
        section, key, field,  tSettingType::Boolean, def ? 1 : 0, nullptr, tSettingRange::Any, 0, 0, flags,
        nullptr, ref, nullptr};
}

tSettingDef Text(const char *section, const char *key, const char *field, TextRef ref, const char *def,
                 unsigned flags = sfNone)
{
    // def may be nullptr when a flag such as sfFilesLocation or sfPlatformFont supplies the
    // default instead; the int Default is unused here.
    return {section, key,     field, tSettingType::String, 0, def, tSettingRange::Any, 0, 0, flags,
            nullptr, nullptr, ref};
}

// The field's name as text and an accessor for it.
#define FIELD(x)                                                                                             \
#x, [](tOptions & o) -> auto &                                                                           \
    {                                                                                                        \
        return o.x;                                                                                          \
    }

// The five keys of a font, in the order the file lists them.
template <tOptionsFont tOptions::*Font>
void AddFontKeys(std::vector<tSettingDef> &table, const char *section, const char *const fieldNames[5],
                 int size, int style, TColor colour, unsigned sizeFlags)
{
    // The name row always carries sfPlatformFont, so its default is the platform font's family.
    // Each lambda captures nothing and reaches the font through the template's member pointer,
    // which lets it convert to the plain function pointer the row stores.
    table.push_back(Text(
        section, "FontName", fieldNames[0], [](tOptions &o) -> QString & { return (o.*Font).Name; }, nullptr,
        sfPlatformFont));
    // The character set defaults to 1 and is clamped to 0..255 on reading.
    table.push_back(Int(
        section, "FontCharSet", fieldNames[1], [](tOptions &o) -> int & { return (o.*Font).CharSet; }, 1,
        sfNone, tSettingRange::Clamp, 0, 255));
    table.push_back(Colour(
        section, "FontColor", fieldNames[2], [](tOptions &o) -> int & { return (o.*Font).Color; }, colour));
    // sizeFlags decides whether the size default is the platform font's size (sfPlatformFont) or
    // the given size. The range clamps a stored 0 to 1 and a stored 2000 to 1638.
    table.push_back(Int(
        section, "FontSize", fieldNames[3], [](tOptions &o) -> int & { return (o.*Font).Size; }, size,
        sizeFlags, tSettingRange::Clamp, 1, 1638));
    table.push_back(Int(
        section, "FontStyle", fieldNames[4], [](tOptions &o) -> int & { return (o.*Font).Style; }, style));
}

// Rows are pushed grouped by section in the order the file is written, so moving a row changes
// where its key lands in the file.
std::vector<tSettingDef> BuildTable()
{
    // W marks rows whose first-run value comes from the window's initial state; G adds sfGeometry,
    // which leaves those rows out of dialog-only reads.
    constexpr unsigned W = sfWindowState;
    constexpr unsigned G = sfGeometry | sfWindowState;
    constexpr auto Clamp = tSettingRange::Clamp;
    std::vector<tSettingDef> t;

    // Position is clamped to the signed 16-bit range, so a stored 40000 becomes 32767.
    t.push_back(Int("Window", "f_Main__Left", FIELD(f_Main__Left), 0, G, Clamp, -32768, 32767));
    t.push_back(Int("Window", "f_Main__Top", FIELD(f_Main__Top), 0, G, Clamp, -32768, 32767));
    // A stored width of 100 is raised to 160; a height below 120 becomes 120.
    t.push_back(Int("Window", "f_Main__Width", FIELD(f_Main__Width), 774, G, Clamp, 160, 32767));
    t.push_back(Int("Window", "f_Main__Height", FIELD(f_Main__Height), 620, G, Clamp, 120, 32767));
    // With DefaultOutside, a stored 5 keeps the field's current value instead of becoming 2.
    t.push_back(Int("Window", "f_Main__WindowState", FIELD(f_Main__WindowState), 0, G,
                    tSettingRange::DefaultOutside, 0, 2));
    t.push_back(Int("Window", "ListSize_H", FIELD(ListSize_H), 120, sfGeometry, Clamp, 0, 32767));
    t.push_back(Int("Window", "ListSize_W", FIELD(ListSize_W), 180, sfGeometry, Clamp, 0, 32767));
    // The key and the field differ in case here; the file holds the key, and Field keeps the
    // tOptions name.
    t.push_back(Bool("Window", "rv_Header__Visible", FIELD(RV_Header__Visible), true, W));
    t.push_back(Bool("Window", "RVRuler__Visible", FIELD(RVRuler__Visible), true, W));
    t.push_back(Bool("Window", "StatusBar__Visible", FIELD(StatusBar__Visible), true, W));
    // With no flags, the first-run value is simply the built-in true.
    t.push_back(Bool("Window", "StatusBar_Created__Visible", FIELD(StatusBar_Created__Visible), true));
    t.push_back(Bool("Window", "StatusBar_Modified__Visible", FIELD(StatusBar_Modified__Visible), true));
    t.push_back(Bool("Window", "ac_LockToolbars__checked", FIELD(ac_LockToolbars__checked), false, W));
    t.push_back(Bool("Window", "chb_AutoShowTablesToolbar__checked",
                     FIELD(chb_AutoShowTablesToolbar__checked), true));
    t.push_back(Bool("Window", "chb_SystemTray__checked", FIELD(chb_SystemTray__checked), false));
    t.push_back(
        Bool("Window", "chb_MinimizeOnClosing__checked", FIELD(chb_MinimizeOnClosing__checked), false));
    t.push_back(Bool("Window", "chb_StartMinimized__checked", FIELD(chb_StartMinimized__checked), false));
    t.push_back(Bool("Window", "chb_stayOnTop__checked", FIELD(chb_stayOnTop__checked), false));
    t.push_back(Bool("Window", "chb_ShowHints__checked", FIELD(chb_ShowHints__checked), true));

    t.push_back(
        Int("General", "cb_SortCards__ItemIndex", FIELD(cb_SortCards__ItemIndex), 0, sfBuiltInOnRead));
    t.push_back(Bool("General", "chb_OpenLast__checked", FIELD(chb_OpenLast__checked), false));
    t.push_back(
        Int("General", "e_MRU__value", FIELD(e_MRU__value), 5, sfNone, Clamp, 0, tOptions::MaxRecentFiles));
    t.push_back(Bool("General", "chb_AutoSave__checked", FIELD(chb_AutoSave__checked), false, W));
    // The timer runs in milliseconds: at least one minute, and few enough to fit its interval.
    t.push_back(Int("General", "e_AutoSave__value", FIELD(e_Autosave__value), 10, sfNone, Clamp, 1, 120));
    // The key's spelling differs from the field name; only the key appears in the file.
    t.push_back(Bool("General", "chb_Backup_checked", FIELD(chb_Backup__checked), true));
    // There is no text default: sfFilesLocation makes the default GetDefaultFilesLocation(), and
    // sfEmptyIsDefault makes an empty value read from the file give that same location.
    t.push_back(Text("General", "e_DefaultLocation__Text", FIELD(e_DefaultLocation__Text), nullptr,
                     sfFilesLocation | sfEmptyIsDefault));
    t.push_back(Text("General", "e_BackupLocation__Text", FIELD(e_BackupLocation__Text), ""));
    // Default -1 with range Any, so negative values are kept as read.
    t.push_back(Int("General", "DefaultCardIcon", FIELD(DefaultCardIcon), -1));
    t.push_back(Int("General", "RulerUnits", FIELD(RulerUnits), 1));
    // clNone is a tOptions colour constant stored through the int accessor like any other colour.
    t.push_back(Colour("General", "cb_CardBackground__Selected", FIELD(cb_CardBackground__Selected),
                       tOptions::clNone));
    t.push_back(
        Bool("General", "chb_FilterWholeWords__checked", FIELD(chb_FilterWholeWords__checked), false));
    t.push_back(Bool("General", "chb_FilterFromStart__checked", FIELD(chb_FilterFromStart__checked), false));

    t.push_back(Bool("List", "chb_LV_Gridlines__checked", FIELD(chb_LV_Gridlines__checked), false, W));
    t.push_back(Bool("List", "chb_LV_Columns__checked", FIELD(chb_LV_Columns__checked), false, W));
    t.push_back(Bool("List", "ac_Card_ShowIcons__checked", FIELD(ac_Card_ShowIcons__checked), false, W));
    // The key "Color" appears again under Filter; the section keeps the two apart.
    t.push_back(Colour("List", "Color", FIELD(LV__Color), tOptions::clInfoBk, W));
    t.push_back(Bool("List", "pn_List__ShowCaption", FIELD(pn_List__ShowCaption), false, W));
    static const char *listFont[5] = {"LV__Font.Name", "LV__Font.CharSet", "LV__Font.Color", "LV__Font.Size",
                                      "LV__Font.Style"};
    // The List font passes sfPlatformFont for its size, so the 9 stored in Default is not used by
    // SettingDefaultText; the platform size is used instead.
    AddFontKeys<&tOptions::LV__Font>(t, "List", listFont, 9, 0, tOptions::clWindowText, sfPlatformFont);

    // Key prefix ts_ and field prefix pn_ differ; the file uses the key.
    t.push_back(Bool("Groups", "ts_Groups__Visible", FIELD(pn_Groups__Visible), true, W));
    t.push_back(
        Bool("Groups", "ac_Groups_ShowNewTab__checked", FIELD(ac_Groups_ShowNewTab__checked), true, W));
    t.push_back(Bool("Groups", "ac_Groups_ShowUngroupedTab__checked",
                     FIELD(ac_Groups_ShowUngroupedTab__checked), true, W));
    // The field carries a d_ prefix that the key lacks.
    t.push_back(Int("Groups", "gb_StartGroup_ItemIndex", FIELD(d_gb_StartGroup_ItemIndex), 0));
    t.push_back(Text("Groups", "cb_StartupGroup__text", FIELD(cb_StartupGroup__text), ""));
    t.push_back(Text("Groups", "LastUsedGroup", FIELD(LastUsedGroup), "", W));
    t.push_back(Int("Groups", "d_cb_Groups_Position__ItemIndex", FIELD(d_cb_Groups_Position__ItemIndex), 0));
    static const char *groupsFont[5] = {"ts_Groups__Font.Name", "ts_Groups__Font.CharSet",
                                        "ts_Groups__Font.Color", "ts_Groups__Font.Size",
                                        "ts_Groups__Font.Style"};
    AddFontKeys<&tOptions::ts_Groups__Font>(t, "Groups", groupsFont, 9, 0, tOptions::clWindowText,
                                            sfPlatformFont);

    static const char *filterFont[5] = {"e_Filter__Font.Name", "e_Filter__Font.CharSet",
                                        "e_Filter__Font.Color", "e_Filter__Font.Size",
                                        "e_Filter__Font.Style"};
    // The Filter font passes sfNone for its size, so its default stays 8 pt, bold and yellow,
    // while its name still defaults to the platform family.
    AddFontKeys<&tOptions::e_Filter__Font>(t, "Filter", filterFont, 8, tOptionsFont::Bold, tOptions::clYellow,
                                           sfNone);
    t.push_back(Colour("Filter", "Color", FIELD(e_Filter__Color), tOptions::clMaroon, W));
    t.push_back(Bool("Filter", "b_Filter__Visible", FIELD(b_Filter__Visible), true, W));

    t.push_back(Int("Print", "cb_PrintCards__ItemIndex", FIELD(cb_PrintCards__ItemIndex), 3));
    t.push_back(Bool("Print", "chb_PrintListOnly__Checked", FIELD(chb_PrintListOnly__Checked), false));
    t.push_back(Bool("Print", "chb_PageBreaks__checked", FIELD(chb_PageBreaks__checked), false));
    t.push_back(
        Bool("Print", "chb_export_PageBreaks__checked", FIELD(chb_export_PageBreaks__checked), false));
    t.push_back(Int("Print", "RVPrint__BottomMarginMM", FIELD(RVPrint__BottomMarginMM), 20));
    t.push_back(Int("Print", "RVPrint__LeftMarginMM", FIELD(RVPrint__LeftMarginMM), 20));
    t.push_back(Int("Print", "RVPrint__RightMarginMM", FIELD(RVPrint__RightMarginMM), 20));
    t.push_back(Int("Print", "RVPrint__TopMarginMM", FIELD(RVPrint__TopMarginMM), 20));

    t.push_back(Text("Dial", "e_Modem__Text", FIELD(e_Modem__Text), "Default"));
    // Attempts are clamped to 1..1000, and the row carries the window-state flag.
    t.push_back(Int("Dial", "Modem__MaxAttempts", FIELD(Modem__MaxAttempts), 3, W, Clamp, 1, 1000));
    t.push_back(
        Bool("Dial", "chb_DetectPhNrFromTitle__checked", FIELD(chb_DetectPhNrFromTitle__checked), false));
    // The minimum autodial length is clamped to 2..16.
    t.push_back(Int("Dial", "e_Autodial_Min__Value", FIELD(e_Autodial_Min__Value), 6, sfNone, Clamp, 2, 16));
    t.push_back(Text("Dial", "e_AutodialPrefix__Text", FIELD(e_Autodial_Prefix__Text), ""));
    t.push_back(Bool("Dial", "chb_savephonenr__checked", FIELD(chb_savephonenr__checked), true));
    t.push_back(Bool("Dial", "chb_AltDial__checked", FIELD(chb_AltDial__checked), false));
    t.push_back(Bool("Dial", "chb_DialLetters__checked", FIELD(chb_DialLetters__checked), true));
    t.push_back(Text("Dial", "e_DialPrefix__text", FIELD(e_DialPrefix__text), ""));

    t.push_back(Bool("Protection", "ac_File_Lock__checked", FIELD(ac_File_Lock__checked), false, W));
    t.push_back(Text("Advanced", "cb_DTformat__text", FIELD(cb_DTformat__text), "Long Date"));
    t.push_back(Bool("DontShowAgain", "File_Lock", FIELD(DontShowAgain_Lock), false));
    t.push_back(
        Bool("Proofing", "chb_LiveSpellChecking__checked", FIELD(chb_LiveSpellChecking__checked), false));
    return t;
}

#undef FIELD

} // namespace

// Built on the first call as a function-local static, which C++ initialises exactly once, even
// across threads. The reference stays valid for the program's lifetime, and rows keep BuildTable's
// order.
const std::vector<tSettingDef> &SettingsTable()
{
    static const std::vector<tSettingDef> table = BuildTable();
    return table;
}

QString SettingDefaultText(const tSettingDef &def)
{
    // Flags are checked before the type: a files-location row wins first, then a platform-font
    // row.
    if (def.Flags & sfFilesLocation)
        return GetDefaultFilesLocation();
    if (def.Flags & sfPlatformFont) {
        const tOptionsFont font = PlatformDefaultFont();
        // The platform-font name row gives the family and the size row gives the size. With a 10.4
        // pt platform font, the LV FontSize row returns "10", not its stored 9.
        return def.Type == tSettingType::String ? font.Name : QString::number(font.Size);
    }
    if (def.Type == tSettingType::String)
        return QString::fromUtf8(def.DefaultText);
    // Integer, Boolean and Colour rows give Default in decimal; a true bool gives "1".
    return QString::number(def.Default);
}

QString SettingValueText(const tSettingDef &def, const tOptions &options)
{
    // The row accessors take a mutable tOptions, so const is removed here only to read through
    // them.
    tOptions &o = const_cast<tOptions &>(options);
    switch (def.Type) {
    case tSettingType::String:
        return def.TextRef(o);
    case tSettingType::Boolean:
        return def.BoolRef(o) ? QStringLiteral("1") : QStringLiteral("0");
    case tSettingType::Integer:
    case tSettingType::Colour:
        // Integer and Colour rows leave the switch and are read through IntRef below, so a colour
        // is written as a decimal integer.
        break;
    }
    return QString::number(def.IntRef(o));
}
