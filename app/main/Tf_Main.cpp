/*
 * Builds the main window and answers the lookups its command areas rely on. The constructor runs a
 * fixed sequence. Command areas are registered first. Then all actions are made from the tables,
 * then the list, editor, dialogs, menus, tabs and tray are built, and then each area's own Create
 * runs. Window-wide shortcuts, the file commands and FormCreate come last. Later steps look up
 * earlier ones by name, so the order matters. The accessors below answer by name lookup on
 * actions, menus and toolbars, or straight from fields.
 */
#include "app/main/Tf_Main.h"

#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/CardFinder.h"
#include "app/main/DefaultFormatting.h"
#include "app/main/EditorEditCommands.h"
#include "app/main/ExportCommands.h"
#include "app/main/HelpCommands.h"
#include "app/main/ImportCommands.h"
#include "app/main/InsertCommands.h"
#include "app/main/ParagraphCommands.h"
#include "app/main/PrintCommands.h"
#include "app/main/SpellCommands.h"
#include "app/main/StyleCommands.h"
#include "app/main/TableCommands.h"
#include "app/main/TextCommands.h"
#include "app/main/oBookmark.h"
#include "model/oCrd.h"
#include "platform/system/InstanceChannel.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

static void InitMainResources()
{
    // The icons live in this static library; naming its resource keeps the linker from dropping them.
    Q_INIT_RESOURCE(qorcardfile);
}

Tf_Main::Tf_Main(const tStartupArguments &arguments, QWidget *parent)
    : QMainWindow(parent)
    , fStartupArguments(arguments)
{
    // Called first, so the icon path at setWindowIcon already resolves from the resource.
    InitMainResources();
    setObjectName(QStringLiteral("f_Main"));
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(QIcon(QStringLiteral(":/icons/qorcardfile.png")));
    setMinimumSize(400, 400);
    resize(774, 620);
    // Progress windows get this window as their owner from here on.
    SetProgressOwner(this);
    // Areas are registered before CreateActions, which loops over fAreas to let each one add its
    // actions.
    fImport = AddArea<tImportCommands>();
    fHelpCommands = AddArea<tHelpCommands>();
    fSpelling = AddArea<tSpellCommands>();
    fEditCommands = AddArea<tEditCommands>();
    fTextCommands = AddArea<tTextCommands>();
    fParagraphCommands = AddArea<tParagraphCommands>();
    fInsertCommands = AddArea<tInsertCommands>();
    fTableCommands = AddArea<tTableCommands>();
    fExportCommands = AddArea<tExportCommands>();
    fPrintCommands = AddArea<tPrintCommands>();
    fStyleCommands = AddArea<tStyleCommands>();
    fDefaultFormatting = AddArea<tDefaultFormatting>();
    // A change of the default style is passed on to the style commands' custom style list.
    connect(fDefaultFormatting, &tDefaultFormatting::DefaultStyleChanged, fStyleCommands,
            &tStyleCommands::SetCustomStyles);
    // Actions must exist before CreateMenus, because the menu and toolbar tables refer to actions
    // only by name.
    CreateActions();
    CreateCardList();
    CreateCardEditor();
    CreateCardCommands();
    CreateFilterBox();
    CreateSearchDialogs();
    CreateMenus();
    CreateDialToolbar();
    CreateGroupTabs();
    CreateBookmarkMenus();
    CreateCardClipboard();
    CreateTrayIcon();
    CreateOptionsDialog();
    fRV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fRV, &QWidget::customContextMenuRequested, this, &Tf_Main::RVPopup);
    // Each area's Create runs after the shared widgets, dialogs and menus exist, so it can reach
    // them through the window.
    for (tCommandArea *area : fAreas)
        area->Create();
    // Runs after every area has added its actions, so their shortcuts are included.
    ReachShortcutsFromTheWholeWindow();
    SetupFileCommands();
    FormCreate();
}

Tf_Main::~Tf_Main() = default;

void Tf_Main::CreateActions()
{
    // The tables are added in this order. Each AddTable call connects its entries' handlers to
    // this window.
    for (const std::span<const tActionDef> table : {
             FileActions(),
             CardListActions(),
             CardActions(),
             ToolsActions(),
             GroupActions(),
             EditActions(),
             FilterActions(),
             SearchActions(),
             BookmarkActions(),
             ClipboardActions(),
             DialActions(),
         }) {
        fActions.AddTable(table, this);
    }
    for (tCommandArea *area : fAreas)
        area->CreateActions(fActions);
}

// A shortcut works only where its action is placed: commands that sit on no menu, or only on the list's or
// the editor's own menus, would answer their keys in those widgets alone. The window carries them all.
void Tf_Main::ReachShortcutsFromTheWholeWindow()
{
    for (const QString &name : fActions.Names()) {
        QAction *action = fActions.Find(name);
        // Only actions with a shortcut are attached to the window. Actions without a key need not
        // be reachable outside their menus.
        if (action && !action->shortcut().isEmpty())
            addAction(action);
    }
    // The menu action of the card's group-assignment submenu is attached as well.
    addAction(fmi_Card_AssignToGroup->menuAction());
}

QAction *Tf_Main::Action(const QString &name) const
{
    return fActions.Find(name);
}

QMenu *Tf_Main::Menu(const QString &name) const
{
    // FindDirectChildrenOnly limits the search to the menus directly under the bar, so a submenu's
    // name is not found. Returns nullptr when nothing matches.
    return menuBar()->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

QToolBar *Tf_Main::Toolbar(const QString &name) const
{
    return findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
}

Tf_Options *Tf_Main::OptionsDialog() const
{
    return f_Options;
}

tCardFile &Tf_Main::CardFile() const
{
    // Dereferences CurrentCardFile without a check, so the caller relies on a card file being
    // open.
    return *CurrentCardFile;
}

bool Tf_Main::IsReadOnly() const
{
    // Read-only follows the checked state of the File Lock action. Without that action it is
    // always false.
    const QAction *lock = Action(QStringLiteral("ac_File_Lock"));
    return lock && lock->isChecked();
}

void Tf_Main::StoreCurrentCard()
{
    // Forwards to the card list's UpdateCurrentCard, which writes the editor's content into the
    // shown card.
    UpdateCurrentCard();
}

QStringList Tf_Main::ActionNames() const
{
    return fActions.Names();
}

void Tf_Main::SetStatus(tStatus status)
{
    // Only stores the value. Nothing else is updated or notified here.
    fStatus = status;
}

void Tf_Main::SetMinimizeOnClosing(bool value)
{
    fMinimizeOnClosing = value;
}
