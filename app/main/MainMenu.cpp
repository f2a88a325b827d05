#include "app/main/Tf_Main.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// The menu bar and the toolbars, by action name. A menu or toolbar with no working command yet is left out
// rather than shown empty; each command area adds its names here as its commands arrive.

const std::vector<tActionGroupDef> &Tf_Main::MenuTable()
{
    static const std::vector<tActionGroupDef> menus = {
        {"mi_File",
         "&File",
         {"ac_File_New", "ac_File_Open", "ac_File_Save", "ac_File_SaveAs", "-", "ac_File_Protect",
          "ac_File_Properties", "-", "ac_File_Exit"}},
    };
    return menus;
}

const std::vector<tActionGroupDef> &Tf_Main::ToolbarTable()
{
    static const std::vector<tActionGroupDef> toolbars = {
        {"tb_Standard", "Standard", {}},
    };
    return toolbars;
}

void Tf_Main::CreateMenus()
{
    for (const tActionGroupDef &def : MenuTable()) {
        if (def.Items.empty())
            continue;
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.Caption));
        menu->setObjectName(QString::fromLatin1(def.Name));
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
