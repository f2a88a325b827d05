// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrdCards.h"

namespace qortest {

// Shows Window over its untitled file with the cards "First" and "Second", all listed, with neither the file
// lock nor backups: a window to press keys on as a user does.
inline void ShowWithTwoCards(Tf_Main &window)
{
    tOptions &o = Options();
    o.ac_File_Lock__checked = false;
    o.chb_Backup__checked = false;
    window.SetToForm(true);
    window.show();
    for (const char *title : {"First", "Second"})
        window.CardFile().Cards->AddNewCard(QString::fromUtf8(title));
    window.SetSelectedTab(QStringLiteral("all"), nullptr);
    window.UpdateList();
}

} // namespace qortest
