#pragma once

#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A colour as the settings file stores it: BGR in the low three bytes, system colours negative,
// clNone = 0x1FFFFFFF.
using TColor = qint32;

// A font as the settings file stores it: five keys in the section of the control that uses it.
struct tOptionsFont
{
    enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString Name;
    int CharSet = 1;          // the platform's default character set
    TColor Color = -16777208; // clWindowText
    int Size = 9;             // points
    int Style = 0;            // StyleBit set

    bool operator==(const tOptionsFont &) const = default;
};

// One top-level item of a toolbar whose visibility the user chooses.
struct tToolbarItemVisibility
{
    QString Toolbar;
    QString Item;
    bool Visible = true;

    bool operator==(const tToolbarItemVisibility &) const = default;
};

// Every user setting of the program, with its built-in default, and the settings file.
//
// tOptions is a plain value: it knows nothing of windows. The main window and the options dialog
// move values in and out through free functions of their own (the main window applies a tOptions
// and reads itself back into one). The settings that stand for the main window's current state
// (the "W" keys of the settings table) are read with the field's current value as default, so a
// caller that wants the window's state as fallback reads the window into the fields first.
//
// The settings file also carries state owned by other parts of the main window; tOptions holds it
// as plain data so that one file keeps the whole configuration:
// - the header and named style sheets and the two style-comparison ignore sets, as the key/value
//   lists of their sections, in the layout their owners define; empty when the file lacks the
//   section, in which case the owner keeps its built-in defaults;
// - the recent-file list, the toolbar item visibility and the names of the dictionaries in use;
// - the toolbar and panel layout, as the main window's own saved state (QMainWindow::saveState),
//   stored hexadecimal in the key "f_Main__State" of the section "Layout".
class tOptions
{
public:
    static constexpr TColor clNone = 0x1FFFFFFF;
    static constexpr TColor clInfoBk = -16777192;
    static constexpr TColor clWindowText = -16777208;
    static constexpr TColor clMaroon = 0x80;
    static constexpr TColor clYellow = 0xFFFF;
    static constexpr int MaxRecentFiles = 32;

    // Every field at its built-in default; sIniFile is the settings file's path (not created).
    tOptions();

    // Reads fName, or sIniFile when fName is empty; nothing at all when both are empty.
    // With DlgOnly the window rectangle, the list sizes and the recent files are left alone.
    // A missing file, section or key keeps the field's current value (the sort order alone
    // falls back to its built-in default); values outside their range are brought into it.
    // False, with *error, only when the file exists but cannot be read.
    bool ReadFromINI(bool DlgOnly, const QString &fName, QString *error = nullptr);
    // Writes to fName, or to the settings file (created when missing) when fName is empty.
    // Keys and sections this program does not write stay as they were. False, with *error, when
    // the file cannot be read or written; the file is then unchanged.
    bool SaveToINI(const QString &fName, QString *error = nullptr) const;
    // Reads only "chb_StartMinimized__checked" from fName or sIniFile into its field.
    bool ReadStartMinimizedFromINI(const QString &fName);

    // The window rectangle and the list sizes made to fit the given screens.
    void KeepOnScreen(const QList<QRect> &screens);

    // Pieces of the transfer from the main window that are arithmetic rather than window work.
    // The window's rectangle (0 normal, 1 minimised, 2 maximised): while maximised the rectangle
    // keeps its last values, so the normal one survives; the state is always taken.
    void TakeWindowGeometry(const QRect &rect, int windowState);
    // The autosave timer's interval taken back in whole minutes.
    void TakeAutosaveInterval(int intervalMs);
    // The autosave timer's interval for e_Autosave__value.
    int AutosaveIntervalMs() const;

    // Fields not stored in the file.
    QString sIniFile;
    int ListSize_W_buf = 180;
    int cb_ExportCards__ItemIndex = 0;
    bool chb_ExportListOnly__Checked = false;

    // The stored settings; their defaults, keys and ranges are the settings table (oOptionsTable.h).
    // "Window"
    int f_Main__Left{};
    int f_Main__Top{};
    int f_Main__Width{};
    int f_Main__Height{};
    int f_Main__WindowState{};
    int ListSize_H{};
    int ListSize_W{};
    bool RV_Header__Visible{};
    bool RVRuler__Visible{};
    bool StatusBar__Visible{};
    bool StatusBar_Created__Visible{};
    bool StatusBar_Modified__Visible{};
    bool ac_LockToolbars__checked{};
    bool chb_AutoShowTablesToolbar__checked{};
    bool chb_SystemTray__checked{};
    bool chb_MinimizeOnClosing__checked{};
    bool chb_StartMinimized__checked{};
    bool chb_stayOnTop__checked{};
    bool chb_ShowHints__checked{};

    // "General"
    int cb_SortCards__ItemIndex{};
    bool chb_OpenLast__checked{};
    int e_MRU__value{};
    bool chb_AutoSave__checked{};
    int e_Autosave__value{};
    bool chb_Backup__checked{};
    QString e_DefaultLocation__Text;
    QString e_BackupLocation__Text;
    int DefaultCardIcon{};
    int RulerUnits{};
    TColor cb_CardBackground__Selected{};
    bool chb_FilterWholeWords__checked{};
    bool chb_FilterFromStart__checked{};

    // "List"
    bool chb_LV_Gridlines__checked{};
    bool chb_LV_Columns__checked{};
    bool ac_Card_ShowIcons__checked{};
    TColor LV__Color{};
    bool pn_List__ShowCaption{};
    tOptionsFont LV__Font;

    // "Groups"
    bool pn_Groups__Visible{};
    bool ac_Groups_ShowNewTab__checked{};
    bool ac_Groups_ShowUngroupedTab__checked{};
    int d_gb_StartGroup_ItemIndex{};
    QString cb_StartupGroup__text;
    QString LastUsedGroup;
    int d_cb_Groups_Position__ItemIndex{};
    tOptionsFont ts_Groups__Font;

    // "Filter"
    tOptionsFont e_Filter__Font;
    TColor e_Filter__Color{};
    bool b_Filter__Visible{};

    // "Print"
    int cb_PrintCards__ItemIndex{};
    bool chb_PrintListOnly__Checked{};
    bool chb_PageBreaks__checked{};
    bool chb_export_PageBreaks__checked{};
    int RVPrint__BottomMarginMM{};
    int RVPrint__LeftMarginMM{};
    int RVPrint__RightMarginMM{};
    int RVPrint__TopMarginMM{};

    // "Dial"
    QString e_Modem__Text{};
    int Modem__MaxAttempts{};
    bool chb_DetectPhNrFromTitle__checked{};
    int e_Autodial_Min__Value{};
    QString e_Autodial_Prefix__Text;
    bool chb_savephonenr__checked{};
    bool chb_AltDial__checked{};
    bool chb_DialLetters__checked{};
    QString e_DialPrefix__text;

    // "Protection", "Advanced", "DontShowAgain", "Proofing"
    bool ac_File_Lock__checked{};
    QString cb_DTformat__text{};
    bool DontShowAgain_Lock{};
    bool chb_LiveSpellChecking__checked{};

    // State of other parts of the main window kept in the same file (see above).
    std::optional<tIniKeyValues> HeaderStyle;        // "Header_Style"
    std::optional<tIniKeyValues> CustomStyles;       // "Custom_Styles"
    std::optional<tIniKeyValues> SameTextProperties; // "SameTextProperties"
    std::optional<tIniKeyValues> SameParaProperties; // "SameParaProperties"
    QStringList RecentFiles;                         // "MRU", the most recent first
    // The items whose visibility is read and written, in toolbar and item order; reading sets
    // Visible for the items listed here and keeps it where the file has no key.
    QList<tToolbarItemVisibility> ToolbarItems;
    QStringList Dictionaries; // "Dictionaries": the names of the dictionaries in use
    // Whether Dictionaries is the user's choice, also when it is empty: the section is in the file. A file
    // without it (a first start) leaves the choice to the start-up, which takes the user's language.
    bool DictionariesChosen = false;
    QByteArray ToolbarLayout; // "Layout": QMainWindow::saveState of the main window

private:
    // The settings file as ReadStartMinimizedFromINI read it just before the window is made, kept for the
    // ReadFromINI of the start-up while the file is still the one read then: it is read once a start. Saving
    // renames a new file over it, so every save tells, whatever the clock's grain.
    struct tReadAhead
    {
        QString Name;
        std::vector<qint64> Stamp; // where the file lies, its size and its change times
        tIniFile Ini;
    };
    std::optional<tReadAhead> fReadAhead;

    void ReadWindowSideState(const tIniFile &ini, bool DlgOnly);
    void WriteWindowSideState(tIniFile &ini) const;
};

// The toolbars of the main window whose items the settings file lists, in their order.
const QStringList &OptionsToolbarNames();

// The program-wide settings, created with the built-in defaults on first use.
tOptions &Options();
