/*
 * Implements File > Print, Print Preview and Page Setup, and the two submenus that pick which
 * cards to print. Each command joins the window's cards into a new document through
 * JoinForPrinting, and a TRVPageRenderer draws that document onto a single QPrinter that is
 * created on first use. The join type and the List Only flag live in the options. SubmenuClick
 * writes both of them and mirrors the check into the other submenu, so the two submenus always
 * agree. The page margins move between the options and the printer through ApplyMargins and
 * TakeMargins. CreateActions must run before ApplySettings, because CheckItems dereferences the
 * submenus' List Only actions, and those are null until MakeSubmenu has built them.
 */
#include "app/main/output/PrintCommands.h"

#include "app/dialogs/Tdlg_PageSetup.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/base/MainWindowLink.h"
#include "app/main/output/ExportCommands.h"
#include "app/oOptions.h"
#include "docxml/RVXMLMisc.h"
#include "model/CardFileContainer.h"
#include "platform/io/OwnerOnlyOutput.h"
#include "platform/richedit/RVPageRenderer.h"
#include "platform/richview/RVItem.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// An item's position in this array is the join type it selects, and the same index goes into
// cb_PrintCards__ItemIndex. kJoinCaptions is read with that index too, so both arrays must keep
// the same order and length.
const char *const kJoinItems[] = {"AllCards", "AllGroup", "FilteredCards", "SelectedCards", "SelectedText"};
const char *const kJoinCaptions[] = {"All Cards", "All Group", "Filtered Cards", "Selected Cards",
                                     "Selected Text"};

// The progress bar of a printout: the layout takes the first part of it, the pages the rest, about as
// the time goes.
constexpr int kProgressSteps = 1000;
// Layout fills positions 0 to 300 of 1000 and the pages fill the remaining 700. For example, half
// the layout gives 150, and half the pages give 300 + 350 = 650.
constexpr int kLayoutSteps = 300;

int ProgressPosition(const TRVPrintStep &step)
{
    // A stage with no total counts as complete rather than dividing by zero.
    const double done = step.Total > 0 ? double(step.Done) / step.Total : 1.0;
    if (step.Stage == TRVPrintStep::Layout)
        return int(done * kLayoutSteps);
    return kLayoutSteps + int(done * (kProgressSteps - kLayoutSteps));
}

// Shows the wait cursor for as long as the object lives, and restores it on every way out of the
// scope, including an exception.
struct tWaitCursor
{
    tWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~tWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

tPrintCommands::tPrintCommands(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{}

tPrintCommands::~tPrintCommands() = default;

std::span<const tActionDefFor<tPrintCommands>> tPrintCommands::Table()
{
    // "&Print" and "Print Pre&view": "P&rint" would share its letter with "&Read-only mode".
    static const tActionDefFor<tPrintCommands> table[] = {
        {"ac_File_Print", "&Print...", "Ctrl+P", "Print", &tPrintCommands::ac_File_PrintExecute},
        {"ac_File_PrintPreview", "Print Pre&view...", "Ctrl+F2", "Print Preview",
         &tPrintCommands::ac_File_PrintPreviewExecute},
        {"ac_File_PageSetup", "Pa&ge Setup...", "", "Page Setup", &tPrintCommands::ac_File_PageSetupExecute},
    };
    // The span refers to the function's static array, so it stays valid after the return.
    return table;
}

tPrintCommands::tSubmenu tPrintCommands::MakeSubmenu(const char *prefix)
{
    tSubmenu sub;
    // The menu is parented to the main window, and the group is parented to the menu, so the group
    // is destroyed with the menu.
    sub.Menu = new QMenu(Window().MainWindow());
    auto *group = new QActionGroup(sub.Menu);
    group->setExclusive(true);
    for (std::size_t i = 0; i < std::size(kJoinItems); ++i) {
        QAction *item = sub.Menu->addAction(QString::fromLatin1(kJoinCaptions[i]));
        // Gives names such as "mi_print_AllCards" or, with the prefix "PP", "mi_PP_SelectedText".
        item->setObjectName(
            QStringLiteral("mi_%1_%2").arg(QLatin1String(prefix), QLatin1String(kJoinItems[i])));
        item->setCheckable(true);
        group->addAction(item);
        sub.JoinItems << item;
    }
    sub.Menu->addSeparator();
    sub.ListOnly = sub.Menu->addAction(QStringLiteral("List Only"));
    sub.ListOnly->setObjectName(QStringLiteral("mi_%1_ListOnly").arg(QLatin1String(prefix)));
    sub.ListOnly->setCheckable(true);
    return sub;
}

void tPrintCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
    // Each command gets its own submenu. Only the object-name prefix differs between the two.
    fPrint = MakeSubmenu("print");
    fPreview = MakeSubmenu("PP");
    fPrintMenu = fPrint.Menu;
    fPreviewMenu = fPreview.Menu;
    fPrintMenu->setObjectName(QStringLiteral("pm_Print"));
    fPreviewMenu->setObjectName(QStringLiteral("pm_PrintPreview"));
    // Every item calls SubmenuClick with its own submenu first. Passing the List Only action along
    // lets SubmenuClick tell it apart from the join items.
    for (QAction *item : fPrint.JoinItems + QList<QAction *>{fPrint.ListOnly})
        connect(item, &QAction::triggered, this,
                [this, item] { SubmenuClick(fPrint, fPreview, item, false); });
    for (QAction *item : fPreview.JoinItems + QList<QAction *>{fPreview.ListOnly})
        connect(item, &QAction::triggered, this,
                [this, item] { SubmenuClick(fPreview, fPrint, item, true); });
    // The File menu shows each command with its submenu.
    actions.Find(QStringLiteral("ac_File_Print"))->setMenu(fPrintMenu);
    actions.Find(QStringLiteral("ac_File_PrintPreview"))->setMenu(fPreviewMenu);
    // Checks the items the options already hold before either menu is shown.
    CheckItems();
}

void tPrintCommands::Create()
{
    // On the Standard toolbar each command is a button that runs it, with its submenu beside it.
    if (QToolBar *toolbar = Window().Toolbar(QStringLiteral("tb_Standard"))) {
        for (const auto &[name, button] : {std::pair{"ac_File_Print", "bac_File_Print"},
                                           std::pair{"ac_File_PrintPreview", "bac_File_PrintPreview"}}) {
            QAction *action = Window().Action(QString::fromLatin1(name));
            // If the action has no widget on this toolbar, the result is null and the button is
            // left as it is.
            if (auto *tool = qobject_cast<QToolButton *>(toolbar->widgetForAction(action))) {
                tool->setObjectName(QString::fromLatin1(button));
                // With this mode, the button's main part runs the action and its arrow opens the
                // menu attached in CreateActions.
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
}

void tPrintCommands::CheckItems()
{
    const tOptions &o = Options();
    for (tSubmenu *sub : {&fPrint, &fPreview}) {
        // Only the item whose index equals the stored join type is checked. If the stored index is
        // outside 0 to 4, no item is checked.
        for (int i = 0; i < sub->JoinItems.size(); ++i)
            sub->JoinItems[i]->setChecked(i == o.cb_PrintCards__ItemIndex);
        sub->ListOnly->setChecked(o.chb_PrintListOnly__Checked);
    }
}

void tPrintCommands::SubmenuClick(tSubmenu &own, tSubmenu &other, QAction *item, bool preview)
{
    // Returns -1 for the List Only item, which leaves the join type as it was.
    const qsizetype position = own.JoinItems.indexOf(item);
    if (position >= 0) {
        // Checking the matching item in the other submenu's exclusive group unchecks that group's
        // previous choice. Qt has already checked the clicked item in its own group.
        other.JoinItems[position]->setChecked(true);
        Options().cb_PrintCards__ItemIndex = int(position);
    }
    // A List Only click has already toggled the action before this handler runs. A join-item click
    // copies the unchanged flag, which does no harm.
    Options().chb_PrintListOnly__Checked = own.ListOnly->isChecked();
    other.ListOnly->setChecked(own.ListOnly->isChecked());
    if (preview)
        ToPrintPreview();
    else
        ToPrint();
}

void tPrintCommands::ApplySettings(bool DlgOnly)
{
    (void)DlgOnly;
    // The submenus are refreshed first, then the printer's margins, if a printer exists yet.
    CheckItems();
    ApplyMargins();
}

void tPrintCommands::TakeSettings()
{
    TakeMargins();
}

QPrinter &tPrintCommands::Printer()
{
    if (!fPrinter) {
        // Created lazily. The new printer takes the options' margins straight away, because
        // ApplyMargins does nothing while there is no printer.
        fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplyMargins();
    }
    return *fPrinter;
}

void tPrintCommands::ApplyMargins()
{
    // While there is no printer, the margins stay only in the options, and they are applied when
    // Printer() creates it.
    if (!fPrinter)
        return;
    const tOptions &o = Options();
    fPrinter->setPageMargins(QMarginsF(o.RVPrint__LeftMarginMM, o.RVPrint__TopMarginMM,
                                       o.RVPrint__RightMarginMM, o.RVPrint__BottomMarginMM),
                             QPageLayout::Millimeter);
}

void tPrintCommands::TakeMargins()
{
    if (!fPrinter)
        return;
    const QMarginsF m = fPrinter->pageLayout().margins(QPageLayout::Millimeter);
    tOptions &o = Options();
    // Rounds to whole millimetres, so 12.7 mm is stored as 13.
    o.RVPrint__LeftMarginMM = int(std::lround(m.left()));
    o.RVPrint__TopMarginMM = int(std::lround(m.top()));
    o.RVPrint__RightMarginMM = int(std::lround(m.right()));
    o.RVPrint__BottomMarginMM = int(std::lround(m.bottom()));
}

std::unique_ptr<TRVDocument> tPrintCommands::JoinForPrinting()
{
    Window().StoreCurrentCard();
    const tOptions &o = Options();
    const bool listOnly = o.chb_PrintListOnly__Checked;
    try {
        // The wait cursor is declared inside the try block, so it is restored before any error
        // message below is shown.
        tWaitCursor wait;
        // Page breaks are asked for only when whole cards are printed, never with List Only.
        return std::make_unique<TRVDocument>(JoinCardsOfWindow(Window(), o.cb_PrintCards__ItemIndex, listOnly,
                                                               o.chb_PageBreaks__checked && !listOnly));
    } catch (const ERichViewXMLError &error) {
        ShowError(error.Message());
    } catch (const ERichViewError &error) {
        ShowError(error.Message());
    }
    // A null result means the error has already been shown, so callers just return.
    return nullptr;
}

void tPrintCommands::ToPrint()
{
    // The document is declared before the renderer, so it is destroyed after the renderer.
    const std::unique_ptr<TRVDocument> doc = JoinForPrinting();
    if (!doc)
        return;
    TRVPageRenderer renderer(*doc);
    QPrintDialog dialog(&Printer(), Window().DialogParent());
    dialog.setObjectName(QStringLiteral("dlg_Print"));
    // If the dialog is cancelled, nothing is printed.
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return;
    TRVPrintOutcome outcome = TRVPrintOutcome::Printed;
    {
        // A file printed to (and the spool file the print system is handed) holds the cards in the clear: as
        // private as the card file they come from.
        const tOwnerOnlyOutput privateOutput(
            Printer().outputFileName(), IsPrivateCardFile(Window().CurrentFileName(), Window().ZipMaster()));
        tWaitCursor wait;
        ShowProgress(QStringLiteral("Printing"), kProgressSteps);
        AllowProgressCancel();
        // The guard hides the progress bar even if Print throws.
        const auto hide = qScopeGuard([] { HideProgress(); });
        QElapsedTimer sinceShown;
        // The callback returns false to stop printing. The first call always updates the progress
        // bar, because the timer has not been started yet.
        outcome = renderer.Print(Printer(), [&sinceShown](const TRVPrintStep &step) {
            // The window is brought up to date a few times a second, not at every page.
            if (sinceShown.isValid() && sinceShown.elapsed() < 100)
                return !ProgressCancelled();
            sinceShown.start();
            SetProgress(ProgressPosition(step));
            return !ProgressCancelled();
        });
    }
    // Cancel needs no word: the pages before it were printed, and a PDF file begun is gone again.
    if (outcome == TRVPrintOutcome::Failed)
        ShowError(QStringLiteral("The cards cannot be printed."));
}

void tPrintCommands::ToPrintPreview()
{
    const std::unique_ptr<TRVDocument> doc = JoinForPrinting();
    if (!doc)
        return;
    TRVPageRenderer renderer(*doc);
    QPrintPreviewDialog dialog(&Printer(), Window().DialogParent());
    dialog.setObjectName(QStringLiteral("dlg_PrintPreview"));
    // The preview can ask for pages many times, and each request redraws the whole document. The
    // lambda captures the renderer by reference, which is safe because the dialog runs modally
    // inside the renderer's lifetime.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&renderer](QPrinter *printer) { renderer.Print(*printer); });
    PromptHook::ExecDialog(dialog);
    // The preview's own page setup may have changed the margins.
    TakeMargins();
}

void tPrintCommands::ac_File_PageSetupExecute()
{
    Tdlg_PageSetup dialog(Printer().pageLayout(), Window().DialogParent());
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return;
    // The new layout goes to the printer first, and then its margins are copied back into the
    // options.
    Printer().setPageLayout(dialog.Layout());
    TakeMargins();
}
