// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/CardFileLock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qortest {

// The main window shown on the "all" tab with an unlocked, unmodified card file, for tests that type into
// the card editor and check what the saved file holds.
class EditorWindowFixture : public MainWindowFixture
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainWindowFixture::SetUp();
        MakeWindow(false);
        tOptions &o = Options();
        o.ac_File_Lock__checked = false;
        o.DontShowAgain_Lock = true;
        o.chb_AutoShowTablesToolbar__checked = true;
        o.chb_Backup__checked = false;
        window->SetToForm(true);
        window->show();
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->SetModified(false);
    }

    void TearDown() override
    {
        window.reset();
        ReleaseCardFileLock();
        MainWindowFixture::TearDown();
    }

    TRichViewEdit *RV() const { return window->RV(); }

    // Saves the file and reads the card's body back from it, as another program run would.
    TRVDocument SavedBody(const QString &title)
    {
        const QString path = dir.filePath(QStringLiteral("cards.qorx"));
        EXPECT_TRUE(window->SaveFile(path));
        tCardFile copy;
        EXPECT_TRUE(copy.LoadFromFile(path));
        TRVDocument doc;
        TCard *card = copy.Cards->GetCardbyTitle(title);
        EXPECT_NE(card, nullptr) << title.toStdString();
        if (!card)
            return doc;
        // As the card editor reads bodies: link targets are text tags.
        doc.Properties.Options |= rvoTagsArePChars;
        TRichViewXML xml;
        xml.SetRichView(&doc);
        xml.SetLoadTagMode(true);
        xml.LoadFromXML(card->XMLtag());
        return doc;
    }

    QTemporaryDir dir;
};

} // namespace qortest
