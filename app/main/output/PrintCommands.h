#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <QList>

#include <memory>
#include <span>

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;
class TRVDocument;

// File > Print, Print Preview and Page Setup. The cards to print (a join type), titles only and page
// breaks come from the settings; the print and preview submenus (in the File menu and on the Standard
// toolbar's drop-down buttons) choose the cards and start their command in one click, and always show
// the settings' choice, in step with each other. The page margins live in the settings, in millimetres.
//
// The document printed is the joined cards, handed to the printer explicitly; the card editor and the
// shown card are never touched.
class tPrintCommands : public tCommandArea
{
    Q_OBJECT

public:
    tPrintCommands(tMainWindowLink &window, QObject *parent = nullptr);
    ~tPrintCommands() override;

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;

    void ToPrint();
    void ToPrintPreview();
    // The printer the commands print with (its margins are the settings').
    QPrinter &Printer();
    // The submenus: Print's and Print Preview's.
    QMenu *PrintMenu() const { return fPrintMenu; }
    QMenu *PreviewMenu() const { return fPreviewMenu; }

private:
    static std::span<const tActionDefFor<tPrintCommands>> Table();
    void ac_File_PrintExecute() { ToPrint(); }
    void ac_File_PrintPreviewExecute() { ToPrintPreview(); }
    void ac_File_PageSetupExecute();
    // One submenu: five join-type items in one exclusive group, a separator, "List Only".
    struct tSubmenu
    {
        QMenu *Menu = nullptr;
        QList<QAction *> JoinItems;
        QAction *ListOnly = nullptr;
    };
    tSubmenu MakeSubmenu(const char *prefix);
    void SubmenuClick(tSubmenu &own, tSubmenu &other, QAction *item, bool preview);
    void CheckItems();
    void ApplyMargins();
    void TakeMargins();
    std::unique_ptr<TRVDocument> JoinForPrinting();

    QMenu *fPrintMenu = nullptr;
    QMenu *fPreviewMenu = nullptr;
    tSubmenu fPrint;
    tSubmenu fPreview;
    std::unique_ptr<QPrinter> fPrinter;
};
