#pragma once

// A stand-in for the main window as a command area sees it: it keeps what an area may create or reach
// (the actions, a few menus and toolbars by name, a card file, the place the user is at) and counts the
// places it was asked to go to. Whatever a test does not expect an area to use fails the test when called,
// so a test shows which part of the window an area really needs.

#include "app/main/areas/oBookmark.h"
#include "app/main/base/ActionTable.h"
#include "app/main/base/MainWindowLink.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qortest {

class FakeWindowLink : public tMainWindowLink
{
public:
    FakeWindowLink() = default;

    // A menu or toolbar the area may fill, made on demand and owned by the fake's window.
    QMenu *AddMenu(const QString &name)
    {
        auto *menu = new QMenu(&fWindow);
        menu->setObjectName(name);
        fMenus.insert(name, menu);
        return menu;
    }
    QToolBar *AddToolbar(const QString &name)
    {
        auto *toolbar = new QToolBar(&fWindow);
        toolbar->setObjectName(name);
        fToolbars.insert(name, toolbar);
        return toolbar;
    }

    // Where the user is; SetBookmark records it, GoToBookmark moves it.
    tBookmark Place;
    // The places gone to, in order (a null bookmark goes nowhere and is not listed).
    std::vector<tBookmark> WentTo;

    tCardFile &CardFile() const override { return *fCardFile; }
    const TCards &VisibleCards() const override { return *fVisible; }
    QString CurrentFileName() const override { return {}; }
    TZipMaster &ZipMaster() const override { return *fZip; }
    TCard *CurrentCard() const override { return nullptr; }
    QList<TCard *> SelectedCards() const override { return {}; }
    TRichViewEdit *CardEditor() const override { return nullptr; }
    TRichViewEdit *RV_Header() const override { return nullptr; }
    std::optional<TRVDocument> HeaderDocument() const override { return std::nullopt; }
    void SetHeaderDocument(TRVDocument) override {}
    void StoreCurrentCard() override {}
    void OpenFile(const QString &) override { ADD_FAILURE() << "OpenFile"; }
    void ReloadCurrentCard() override { ADD_FAILURE() << "ReloadCurrentCard"; }
    bool IsReadOnly() const override { return false; }
    void SetModified(bool) override { ADD_FAILURE() << "SetModified"; }
    tCardGroup *CurrentGroup() const override { return nullptr; }
    void ReleaseCard(TCard *) override { ADD_FAILURE() << "ReleaseCard"; }
    tCardGroup *CreateNewGroup(const QString &) override
    {
        ADD_FAILURE() << "CreateNewGroup";
        return nullptr;
    }
    void AddGroupsFromCardfile() override { ADD_FAILURE() << "AddGroupsFromCardfile"; }
    void ShowMergedCards(bool, std::shared_ptr<tCardOrderInMaking>) override
    {
        ADD_FAILURE() << "ShowMergedCards";
    }

    std::unique_ptr<tBookmark> SetBookmark() const override { return std::make_unique<tBookmark>(Place); }
    void GoToBookmark(const tBookmark *aBookmark) override
    {
        if (!aBookmark)
            return;
        Place = *aBookmark;
        WentTo.push_back(*aBookmark);
    }

    QWidget *DialogParent() override { return &fWindow; }
    QMainWindow *MainWindow() override { return &fWindow; }
    QAction *Action(const QString &name) const override { return fActions.Find(name); }
    tActionList &Actions() override { return fActions; }
    QMenu *Menu(const QString &name) const override { return fMenus.value(name); }
    QToolBar *Toolbar(const QString &name) const override { return fToolbars.value(name); }
    void AddTaskPage(const QString &, QWidget *) override { ADD_FAILURE() << "AddTaskPage"; }
    void GoToTask(QWidget *) override { ADD_FAILURE() << "GoToTask"; }
    bool ViewPartVisible(tViewPart) const override { return true; }
    void SetViewPartVisible(tViewPart, bool) override { ADD_FAILURE() << "SetViewPartVisible"; }
    TRVRuler *Ruler() const override { return nullptr; }
    QDockWidget *ListPanel() const override { return nullptr; }
    void ShowOptions(int) override { ADD_FAILURE() << "ShowOptions"; }
    void ShowViewOptions(int) override { ADD_FAILURE() << "ShowViewOptions"; }
    void OpenRecentFile(int) override { ADD_FAILURE() << "OpenRecentFile"; }
    void DeleteRecentFile(int) override { ADD_FAILURE() << "DeleteRecentFile"; }
    Tf_Options *OptionsDialog() override { return nullptr; }
    const TRVStyle &CustomStyles() const override { return Styles; }
    TRVStyle &CustomStyles() override { return Styles; }

    // The named styles the link hands out: the shipped ones, as a new window has them.
    TRVStyle Styles = ShippedStyles();

private:
    static TRVStyle ShippedStyles()
    {
        TRVStyle sheet = LayoutCustomStyles();
        KeepDefaultStyle(sheet);
        return sheet;
    }

    // The file before the list that points into it, and both before the window, which goes first.
    const std::unique_ptr<tCardFile> fCardFile = std::make_unique<tCardFile>();
    const std::unique_ptr<TCards> fVisible = std::make_unique<TCards>(*fCardFile->Cards);
    const std::unique_ptr<TZipMaster> fZip = std::make_unique<TZipMaster>();
    tActionList fActions;
    QMainWindow fWindow;
    QHash<QString, QMenu *> fMenus;
    QHash<QString, QToolBar *> fToolbars;
};

} // namespace qortest
