#pragma once

// A main window holding a few cards with bodies written the way the program writes them, for the export
// and print tests: actions triggered by name, dialogs answered through the hooks.

#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/oCrdCardFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace cardoutput {

struct tCardSpec
{
    const char *Title;
    QStringList Paragraphs;
};

// Titles chosen to trouble delimited and markup writers; sorted by title they stay in this order.
inline const tCardSpec kCards[] = {
    {"Alpha, \"the first\"", {"alpha one", "alpha two"}},
    {"Beta \u65e5\u672c <b>&amp;", {"beta \u00e9t\u00e9 \u20ac"}},
    {"Gamma", {"gamma line"}},
};

class CardOutputTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Messages are checked by what they say (PromptTexts) and closed as a user who read them would.
        AllowUnansweredPrompts();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MakeWindow();
        Options().cb_SortCards__ItemIndex = 0;
        Options().ac_File_Lock__checked = false;
        for (const tCardSpec &spec : kCards)
            AddCard(QString::fromUtf8(spec.Title), spec.Paragraphs);
        group = window->CardFile().Groups->AddNewGroup(QStringLiteral("Work"));
        group->AddCard(window->CardFile().Cards->GetCard(0));
        group->AddCard(window->CardFile().Cards->GetCard(2));
        window->SetToForm(true);
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->GoToFirstCard();
        window->SetModified(false);
    }

    void TearDown() override
    {
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        window.reset();
        QLocale::setDefault(QLocale::system());
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    // A card whose body is the paragraphs, stored as the document XML writes it.
    TCard *AddCard(const QString &title, const QStringList &paragraphs)
    {
        TCard *card = window->CardFile().Cards->AddNewCard(title);
        TRVDocument doc;
        doc.Style().TextStyles[0].Unicode = true;
        TRVItemList items;
        for (const QString &p : paragraphs)
            items.push_back(std::make_unique<TRVTextItemInfo>(0, p));
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        xml.SaveToXML(card->XMLtag());
        return card;
    }

    QAction *Action(const char *name) const { return window->Action(QString::fromLatin1(name)); }

    void Trigger(const char *name)
    {
        QAction *action = Action(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    void SelectRows(const QList<int> &rows)
    {
        QItemSelectionModel *selection = window->LV()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(window->LVModel()->index(row), QItemSelectionModel::Select);
    }

    // What must never change by exporting or printing: the stored file and the shown card.
    struct tSnapshot
    {
        QByteArray File;
        TRVDocument Shown;
        QString HeaderText;
        TRVStyle EditorStyle;
        bool operator==(const tSnapshot &) const = default;
    };
    tSnapshot Snapshot() const
    {
        return {window->CardFile().SaveToBytes(), window->RV()->Document(),
                window->RV_Header()->toPlainText(), window->RV()->Style()};
    }

    static QString Titles(const QList<int> &indexes)
    {
        QStringList titles;
        for (const int i : indexes)
            titles << QString::fromUtf8(kCards[i].Title);
        return titles.join(u'|');
    }

    QTemporaryDir dir;
    tCardGroup *group = nullptr;
};

} // namespace cardoutput
