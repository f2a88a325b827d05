/*
 * Declares the menu bar and the toolbars as tables of action names, with dividers written "-" or
 * kSeparator, and CreateMenus turns those tables into widgets. A menu is not filled on the spot:
 * CreateMenus registers a tMenuFill in fMenuFills under the menu's object name, and the fill
 * callback adds the actions by name, so further callbacks can add entries to the same menu, as the
 * AddToMenu calls for mi_Card and pm_LV do. Toolbars are filled at once, and a toolbar already
 * made with widgets of its own is reused rather than made again. The names neither path finds are
 * gathered in fUnknownActionNames.
 */
#include "app/main/base/MenuFill.h"
#include "app/main/window/Tf_Main.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// The menu bar and the toolbars, by action name, in the window's order. A menu or toolbar with no working
// command yet is left out rather than shown empty; each command area adds its names here as its commands
// arrive.

const std::vector<tActionGroupDef> &Tf_Main::MenuTable()
{
    // The order here is the menu bar's order, and each item list gives its menu's order; an action
    // may stand in several lists, as ac_Edit_InsertDateTime stands in Edit and Insert and
    // rvActionInsertTable in Insert and Table.
    static const std::vector<tActionGroupDef> menus = {
        {"mi_File",
         "&File",
         {"ac_File_New", "ac_File_Open", "ac_File_Save", "ac_File_SaveAs", "-", "ac_File_Import",
          "ac_File_Export", "-", "ac_File_PageSetup", "ac_File_PrintPreview", "ac_File_Print", "-",
          "ac_File_Protect", "ac_File_Lock", "ac_File_Properties", "-", "ac_File_Exit"}},
        {"mi_Edit",
         "&Edit",
         {"rvActionUndo", "rvActionRedo", "-", "rvActionCut", "rvActionCopy", "rvActionPaste",
          "rvActionPasteSpecial", "rvActionSelectAll", "-", "ac_Edit_Find", "ac_Edit_FindNext",
          "ac_Edit_Replace", "ac_edit_AdvancedSearch", "-", "ac_Bookmark_Back", "-", "ac_Edit_InsertDateTime",
          "ac_Edit_ScanURL"}},
        {"mi_View",
         "&View",
         {"ac_View_TaskPanel", "ac_View_Groups", "ac_View_Header", "ac_View_Ruler", "ac_View_StatusBar", "-",
          "ac_View_Toolbars"}},
        {"mi_Card",
         "&Card",
         {"ac_Card_New", "ac_Card_Duplicate", "ac_Card_Rename", "ac_Card_Delete", "-", "ac_Card_Properties",
          "ac_Card_Icon", "ac_Card_RemoveIcon", "ac_Card_ShowIcons", "-", "ac_Navigation_First",
          "ac_Navigation_Previous", "ac_Navigation_Next", "ac_Navigation_Last", "-", "ac_Card_Copy",
          "ac_Card_Cut", "ac_Card_Paste", "ac_Card_SelectAll"}},
        {"mi_Format",
         "F&ormat",
         {"rvActionFontEx",
          "-",
          "rvActionBold",
          "rvActionItalic",
          "rvActionUnderline",
          "rvActionStrikeout",
          "rvActionSubscript",
          "rvActionSuperscript",
          "-",
          "rvActionFontGrowOnePoint",
          "rvActionFontShrinkOnePoint",
          "rvActionFontColor",
          "rvActionFontBackColor",
          "rvActionClearFormat",
          "-",
          "rvActionParagraph",
          "rvActionAlignLeft",
          "rvActionAlignCenter",
          "rvActionAlignRight",
          "rvActionAlignJustify",
          "-",
          "rvActionLineSpacing100",
          "rvActionLineSpacing150",
          "rvActionLineSpacing200",
          "-",
          "rvActionIndentInc",
          "rvActionIndentDec",
          "-",
          "rvActionBullets",
          "rvActionNumbering",
          "rvActionParaList",
          "-",
          "rvActionParaBorder",
          "rvActionFillColor",
          "ac_FormatBackground",
          "-",
          "ac_FormatPainter",
          "ac_CurrStyleToHeader",
          "-",
          "ac_Format_Styles",
          "ac_Format_Default"}},
        {"mi_Insert",
         "&Insert",
         {"rvActionInsertHyperlink", "-", "rvActionInsertPicture", "ac_Edit_InsertObject",
          "rvActionInsertTable", "-", "rvActionInsertHLine", "rvActionInsertPageBreak",
          "ac_Edit_InsertDateTime"}},
        {"mi_Table",
         "T&able",
         {"rvActionInsertTable", "-", "rvActionTableInsertRowsAbove", "rvActionTableInsertRowsBelow",
          "rvActionTableInsertColLeft", "rvActionTableInsertColRight", "-", "rvActionTableDeleteRows",
          "rvActionTableDeleteCols", "rvActionTableDeleteTable", "-", "rvActionTableMergeCells",
          "rvActionTableSplitCells", "-", "rvActionTableCellColor", "rvActionTableCellBorders", "-",
          "rvActionTableProperties"}},
        {"mi_Tools",
         "&Tools",
         {"ac_Tools_Spelling", "ac_Tools_AddDictionary", "-", "ac_Tools_StayOnTop", "-", "ac_Options",
          "ac_Tools_Flash"}},
        {"mi_Help",
         "&Help",
         {"ac_Help_Contents", "ac_Help_OpenSampleFile", "ac_Help_HomePage", "ac_Help_CheckVersion",
          kSeparator, "ac_Help_About"}},
    };
    // The table must outlive this call: each menu's fill callback holds a reference to its item
    // list and reads it whenever the menu is filled.
    return menus;
}

const std::vector<tActionGroupDef> &Tf_Main::ToolbarTable()
{
    // Same form as the menu table, with each name becoming the toolbar's object name exactly as
    // written; the order gives the toolbars' creation order.
    static const std::vector<tActionGroupDef> toolbars = {
        {"tb_Standard",
         "Standard",
         {"ac_File_New", "ac_File_Open", "ac_File_Save", "-", "ac_Card_New", "ac_File_Lock", "-",
          "ac_File_PrintPreview", "ac_File_Print", "-", "ac_Tools_Spelling", "ac_Options", "ac_Tools_Flash"}},
        {"tb_Navigation",
         "Navigation",
         {"ac_Navigation_First", "ac_Navigation_Previous", "ac_Navigation_Next", "ac_Navigation_Last",
          "ac_Bookmark_Back"}},
        {"tb_Edit",
         "Edit",
         {"rvActionUndo", "rvActionRedo", "-", "rvActionCut", "rvActionCopy", "rvActionPaste", "-",
          "ac_FormatPainter"}},
        {"tb_Text",
         "Text",
         {"rvActionBold", "rvActionItalic", "rvActionUnderline", "rvActionStrikeout", "-",
          "rvActionFontColor", "rvActionFontBackColor", "-", "rvActionFontGrowOnePoint",
          "rvActionFontShrinkOnePoint", "rvActionSubscript", "rvActionSuperscript"}},
        {"TB_Paragraph",
         "Paragraph",
         {"rvActionAlignLeft", "rvActionAlignCenter", "rvActionAlignRight", "rvActionAlignJustify", "-",
          "rvActionLineSpacing100", "rvActionLineSpacing150", "rvActionLineSpacing200", "-",
          "rvActionIndentDec", "rvActionIndentInc", "-", "rvActionBullets", "rvActionNumbering", "-",
          "rvActionParaBorder", "rvActionFillColor"}},
        {"tb_Insert",
         "Insert",
         {"rvActionInsertHyperlink", "rvActionInsertPicture", "rvActionInsertTable", "rvActionInsertHLine",
          "rvActionInsertPageBreak", "ac_Edit_InsertDateTime"}},
        {"tb_Tables",
         "Tables",
         {"rvActionInsertTable", "-", "rvActionTableInsertRowsAbove", "rvActionTableInsertRowsBelow",
          "rvActionTableInsertColLeft", "rvActionTableInsertColRight", "-", "rvActionTableDeleteRows",
          "rvActionTableDeleteCols", "rvActionTableDeleteTable", "-", "rvActionTableMergeCells",
          "rvActionTableSplitCells", "-", "rvActionTableCellColor", "rvActionTableCellBorders",
          "rvActionTableProperties"}},
    };
    // Static like the menu table, so repeated calls return the same vectors without rebuilding
    // them.
    return toolbars;
}

void Tf_Main::CreateMenus()
{
    for (const tActionGroupDef &def : MenuTable()) {
        // A menu with no items gets no entry in the menu bar at all, so it is never shown empty.
        if (def.Items.empty())
            continue;
        // Captions are read as UTF-8 and names as Latin-1; the ampersand in a caption marks its
        // keyboard mnemonic.
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.Caption));
        menu->setObjectName(QString::fromLatin1(def.Name));
        auto *fill = new tMenuFill(menu);
        // Keyed by the menu's object name, such as "mi_Card", which is the name other code uses to
        // add to that menu later.
        fMenuFills.insert(menu->objectName(), fill);
        // Collected here because the AddTo inside the fill callback below drops its result, so the
        // menu's unknown names are not reported a second time.
        fUnknownActionNames += fActions.Unknown(def.Items);
        // The callback captures a reference into the static table, not a copy, and is handed the
        // menu being filled each time it runs.
        fill->Add([this, &items = def.Items](QMenu *filled) { fActions.AddTo(filled, items); });
    }
    for (const tActionGroupDef &def : ToolbarTable()) {
        if (def.Items.empty())
            continue;
        // A toolbar that holds widgets of its own (the font boxes of "Text") already exists. The window
        // layout places every toolbar in its rows.
        QToolBar *toolbar = Toolbar(QString::fromLatin1(def.Name));
        // Only a toolbar not yet made is created here, parented to the window so it lives as long
        // as the window does.
        if (!toolbar) {
            toolbar = new QToolBar(QString::fromUtf8(def.Caption), this);
            toolbar->setObjectName(QString::fromLatin1(def.Name));
        }
        // Toolbars are filled immediately, unlike menus, and AddTo's unknown names are collected
        // on the same line.
        fUnknownActionNames += fActions.AddTo(toolbar, def.Items);
    }
}
