#include "app/main/window/Tf_Main.h"

#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/areas/BookmarkCommands.h"
#include "app/main/areas/DialCommands.h"
#include "app/main/areas/HelpCommands.h"
#include "app/main/areas/ImportCommands.h"
#include "app/main/areas/RecentFiles.h"
#include "app/main/areas/SpellCommands.h"
#include "app/main/areas/oBookmark.h"
#include "app/main/base/DesktopKeys.h"
#include "app/main/base/MenuFill.h"
#include "app/main/editor/EditCommands.h"
#include "app/main/editor/EditorCardFinder.h"
#include "app/main/editor/InsertCommands.h"
#include "app/main/editor/ParagraphCommands.h"
#include "app/main/editor/TableCommands.h"
#include "app/main/editor/TextCommands.h"
#include "app/main/list/CardListView.h"
#include "app/main/output/ExportCommands.h"
#include "app/main/output/PrintCommands.h"
#include "app/main/styles/DefaultFormatting.h"
#include "app/main/styles/StyleCommands.h"
#include "app/main/window/TaskPanel.h"
#include "app/main/window/WindowLayout.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/system/IconReadAhead.h"
#include "platform/system/InstanceChannel.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

static void InitMainResources()
{
    // The icons live in this static library; naming its resource keeps the linker from dropping them.
    Q_INIT_RESOURCE(qorcardfile);
}

Tf_Main::Tf_Main(const tStartupArguments &arguments, QWidget *parent)
    : tMainWindowBase(parent)
    , fStartupArguments(arguments)
{
    setObjectName(QStringLiteral("f_Main"));
    setWindowTitle(QApplication::applicationName());
    // At start-up its picture is decoded on the icon read-ahead's thread, which is then the first to load the
    // toolkit's picture format plugins too; it is taken from there when first drawn.
    setWindowIcon(tIconReadAhead::Instance().LaterIconOfFile(ProgramIconFile(), QSize()));
    // Every dialog and message box of the program shows the program's icon too.
    QApplication::setWindowIcon(windowIcon());
    setMinimumSize(400, 400);
    resize(774, 620);
    SetProgressOwner(this);
    fTaskPanel = AddArea<tTaskPanel>();
    // The Dial toolbar and the bookmarks' drop-down are there before the window layout takes stock of the
    // toolbars.
    fDialCommands = AddArea<tDialCommands>();
    fBookmarkCommands = AddArea<tBookmarkCommands>();
    fWindowLayout = AddArea<tWindowLayout>();
    fImport = AddArea<tImportCommands>();
    fHelpCommands = AddArea<tHelpCommands>();
    fSpelling = AddArea<tSpellCommands>();
    AddArea<tEditCommands>();
    AddArea<tTextCommands>();
    AddArea<tParagraphCommands>();
    AddArea<tInsertCommands>();
    AddArea<tTableCommands>();
    AddArea<tExportCommands>();
    AddArea<tPrintCommands>();
    fStyleCommands = AddArea<tStyleCommands>();
    fDefaultFormatting = AddArea<tDefaultFormatting>();
    connect(fDefaultFormatting, &tDefaultFormatting::DefaultStyleChanged, fStyleCommands,
            &tStyleCommands::SetCustomStyles);
    connect(fStyleCommands, &tStyleCommands::CustomStylesChanged, fDefaultFormatting,
            &tDefaultFormatting::NamedStylesChanged);
    // Last, so that Reopen sits in the File menu below what the other areas put there.
    fRecentFiles = AddArea<tRecentFiles>();
    connect(fRecentFiles, &tRecentFiles::RecentFilesChanged, fTaskPanel, &tTaskPanel::PrepareMRUlabels);
    CreateActions();
    CreateCardList();
    CreateCardEditor();
    CreateCardCommands();
    CreateFilterBox();
    CreateSearchDialogs();
    CreateMenus();
    CreateGroupTabs();
    CreateTrayIcon();
    RV()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RV(), &QWidget::customContextMenuRequested, this, &Tf_Main::RVPopup);
    for (tCommandArea *area : fAreas)
        area->Create();
    // The list's pop-up menu ends with the clipboard's entries, after the bookmarks' ones.
    CreateCardClipboard();
    // Tab goes from the card list to the filter box to the editor, whatever else stands between them.
    setTabOrder(LV(), e_Filter());
    setTabOrder(e_Filter(), RV());
    AddDesktopKeys(fActions, {fGroupTabs.AssignMenu()->menuAction()});
    ReachShortcutsFromTheWholeWindow();
    SetupFileCommands();
    FormCreate();
}

Tf_Main::~Tf_Main() = default;

QString Tf_Main::ProgramIconFile()
{
    InitMainResources();
    return QStringLiteral(":/icons/qorcardfile.png");
}

void Tf_Main::CreateActions()
{
    for (const std::span<const tActionDef> table : {
             FileActions(),
             CardListActions(),
             CardActions(),
             ToolsActions(),
             GroupActions(),
             EditActions(),
             FilterActions(),
             SearchActions(),
             ClipboardActions(),
         }) {
        fActions.AddTable(table, this);
    }
    for (tCommandArea *area : fAreas)
        area->CreateActions(fActions);
}

// A shortcut works only where its action is placed: commands that sit on no menu, or only on the list's or
// the editor's own menus, would answer their keys in those widgets alone. The window carries them all,
// except a key two commands share (Select All of the list and of the editor): on the window both would
// answer it and Qt would run neither, so each keeps it where its own widget has the focus.
void Tf_Main::ReachShortcutsFromTheWholeWindow()
{
    QHash<QKeySequence, int> owners;
    for (const QString &name : fActions.Names())
        if (QAction *action = fActions.Find(name))
            for (const QKeySequence &key : action->shortcuts())
                ++owners[key];
    for (const QString &name : fActions.Names()) {
        QAction *action = fActions.Find(name);
        if (!action || action->shortcut().isEmpty())
            continue;
        const QList<QKeySequence> keys = action->shortcuts();
        if (std::any_of(keys.begin(), keys.end(), [&](const QKeySequence &key) { return owners[key] > 1; }))
            continue;
        addAction(action);
    }
    addAction(fGroupTabs.AssignMenu()->menuAction());
}

QAction *Tf_Main::Action(const QString &name) const
{
    return fActions.Find(name);
}

QMenu *Tf_Main::Menu(const QString &name) const
{
    QMenu *list = fCardList.PopupMenu();
    QMenu *menu = list && name == list->objectName()
                      ? list
                      : menuBar()->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
    if (tMenuFill *fill = fMenuFills.value(name))
        fill->Ensure();
    return menu;
}

void Tf_Main::AddToMenu(const QString &name, std::function<void(QMenu *)> add)
{
    if (tMenuFill *fill = fMenuFills.value(name))
        fill->Add(std::move(add));
    else
        tMainWindowLink::AddToMenu(name, std::move(add));
}

QToolBar *Tf_Main::Toolbar(const QString &name) const
{
    return findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
}

const TRVStyle &Tf_Main::CustomStyles() const
{
    return fStyleCommands->CustomStyles();
}

TRVStyle &Tf_Main::CustomStyles()
{
    return fStyleCommands->CustomStyles();
}

Tf_Options *Tf_Main::OptionsDialog()
{
    if (!fOptionsDialog)
        CreateOptionsDialog();
    return fOptionsDialog;
}

void Tf_Main::AddTaskPage(const QString &caption, QWidget *page)
{
    fTaskPanel->AddPage(caption, page);
}

void Tf_Main::GoToTask(QWidget *page)
{
    fTaskPanel->GoToTask(page);
}

bool Tf_Main::ViewPartVisible(tViewPart part) const
{
    switch (part) {
    case tViewPart::Groups:
        return !fGroupTabs.Panel()->isHidden();
    case tViewPart::Header:
        return Options().RV_Header__Visible;
    case tViewPart::Ruler:
        return fEditor.RulerWanted();
    case tViewPart::StatusBar:
        return !statusBar()->isHidden();
    }
    return false;
}

void Tf_Main::SetViewPartVisible(tViewPart part, bool visible)
{
    switch (part) {
    case tViewPart::Groups:
        fGroupTabs.Panel()->setVisible(visible);
        // Cards of a tab nobody can see would stay filtered out with no way back.
        if (!visible)
            GoToAllGroups();
        break;
    case tViewPart::Header:
        Options().RV_Header__Visible = visible;
        fEditor.SetHeaderVisible(visible);
        break;
    case tViewPart::Ruler:
        fEditor.SetRulerWanted(visible);
        break;
    case tViewPart::StatusBar:
        statusBar()->setVisible(visible);
        break;
    }
}

QMenu *Tf_Main::createPopupMenu()
{
    return fWindowLayout->CreateToolbarsMenu(this);
}

QStringList Tf_Main::ActionNames() const
{
    return fActions.Names();
}

void Tf_Main::SetStatus(tStatus status)
{
    fStatus = status;
}

void Tf_Main::SetMinimizeOnClosing(bool value)
{
    fMinimizeOnClosing = value;
}
