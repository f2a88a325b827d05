/*
 * Declares Tf_Main's USB Flash drive action and opens the Tf_flash dialog, with the main window as
 * parent, through ExecDialog.
 */
#include "app/dialogs/DialogHook.h"
#include "app/dialogs/Tf_flash.h"
#include "app/main/Tf_Main.h"

std::span<const tActionDef> Tf_Main::UsbActions()
{
    static const tActionDef actions[] = {
        {"ac_Tools_Flash", "&Flash drive", "", "USB Flash drive", &Tf_Main::ac_Tools_FlashExecute},
    };
    return actions;
}

void Tf_Main::ac_Tools_FlashExecute()
{
    Tf_flash f_flash(this);
    ExecDialog(f_flash);
}
