/*
 * Builds the menu bar and the toolbars from two static tables of action names. Every table entry
 * with items becomes a menu or toolbar. Its object name comes from the entry's Name, so Menu() and
 * Toolbar() can find it later. fActions places the named actions. Any name it does not know is
 * collected in fUnknownActionNames, so a typo in a table shows up there and not as a crash.
 * Because the actions are looked up by name, CreateActions must have run before CreateMenus.
 */
#include "app/main/Tf_Main.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// The menu bar and the toolbars, by action name, in the window's order. A menu or toolbar with no working
// command yet is left out rather than shown empty; each command area adds its names here as its commands
// arrive.

const std::vector<tActionGroupDef> &Tf_Main::MenuTable()
{
    // Built once, on the first call, and kept for the program's life; the returned reference stays
    // valid. In a caption, "&" marks the mnemonic letter, so "F&ormat" opens with Alt+O. In an
    // item list, "-" (and kSeparator) stand between groups of commands.
    static const std::vector<tActionGroupDef> menus = {
        {"mi_File",
         "&File",
         {"ac_File_New", "ac_File_Open", "ac_File_Save", "ac_File_SaveAs", "-", "ac_File_Import",
          "ac_File_Export", "-", "ac_File_PageSetup", "ac_File_PrintPreview", "ac_File_Print", "-",
          "ac_File_Protect", "ac_File_Lock", "ac_File_Properties", "-", "ac_File_Exit"}},
        {"mi_Edit",
         "&Edit",
         {"ac_Edit_Find", "ac_Edit_Replace", "ac_edit_AdvancedSearch", "-", "ac_Bookmark_Back", "-",
          "ac_Edit_InsertDateTime", "ac_Edit_ScanURL"}},
        {"mi_View", "&View", {}},
        {"mi_Card",
         "&Card",
         {"ac_Card_New", "ac_Card_Duplicate", "ac_Card_Rename", "ac_Card_Delete", "-", "ac_Card_Properties",
          "ac_Card_Icon", "ac_Card_RemoveIcon", "ac_Card_ShowIcons", "-", "ac_Navigation_First",
          "ac_Navigation_Previous", "ac_Navigation_Next", "ac_Navigation_Last", "-", "ac_Card_Copy",
          "ac_Card_Cut", "ac_Card_Paste", "ac_Card_SelectAll"}},
        {"mi_Format",
         "F&ormat",
         {"ac_FormatBackground", "-", "ac_FormatPainter", "ac_CurrStyleToHeader", "-", "ac_Format_Styles",
          "ac_Format_Default"}},
        {"mi_Insert", "&Insert", {"ac_Edit_InsertObject", "ac_Edit_InsertHLine"}},
        {"mi_Table", "T&able", {}},
        {"mi_Tools",
         "&Tools",
         {"ac_Tools_Spelling", "ac_Tools_AddDictionary", "-", "ac_Options", "ac_Tools_Flash"}},
        {"mi_Help",
         "&Help",
         {"ac_Help_Contents", "ac_Help_OpenSampleFile", "ac_Help_HomePage", "ac_Help_CheckVersion",
          kSeparator, "ac_Help_About"}},
    };
    return menus;
}

const std::vector<tActionGroupDef> &Tf_Main::ToolbarTable()
{
    // Same layout as the menu table. The captions here have no "&" because toolbar titles take no
    // mnemonic.
    static const std::vector<tActionGroupDef> toolbars = {
        {"tb_Standard",
         "Standard",
         {"ac_Card_New", "ac_File_Lock", "-", "ac_File_PrintPreview", "ac_File_Print", "-",
          "ac_Tools_Spelling", "ac_Options", "ac_Tools_Flash"}},
        {"tb_Navigation",
         "Navigation",
         {"ac_Navigation_First", "ac_Navigation_Previous", "ac_Navigation_Next", "ac_Navigation_Last",
          "ac_Bookmark_Back"}},
        {"tb_Edit", "Edit", {"ac_FormatPainter"}},
        {"tb_Text", "Text", {}},
        {"TB_Paragraph", "Paragraph", {}},
        {"tb_Insert", "Insert", {}},
        {"tb_Tables", "Tables", {}},
    };
    return toolbars;
}

void Tf_Main::CreateMenus()
{
    // The menus appear on the bar in table order, so reordering the table reorders the menu bar.
    for (const tActionGroupDef &def : MenuTable()) {
        if (def.Items.empty())
            continue;
        // Captions are read as UTF-8 and object names as Latin-1. A name must stay identical to
        // the string later passed to Menu() or Toolbar().
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.Caption));
        menu->setObjectName(QString::fromLatin1(def.Name));
        // AddTo returns the names it could not resolve. They are appended here, so the list covers
        // both the menus and the toolbars.
        fUnknownActionNames += fActions.AddTo(menu, def.Items);
    }
    for (const tActionGroupDef &def : ToolbarTable()) {
        if (def.Items.empty())
            continue;
        QToolBar *toolbar = addToolBar(QString::fromUtf8(def.Caption));
        toolbar->setObjectName(QString::fromLatin1(def.Name));
        fUnknownActionNames += fActions.AddTo(toolbar, def.Items);
    }
}
