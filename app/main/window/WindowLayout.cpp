#include "app/main/window/WindowLayout.h"

#include "app/dialogs/Tf_Options.h"
#include "app/main/base/ActionIcons.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The toolbars of the pop-up menu's "View" submenu, by caption, in its order.
const char *const kToolbarViewOrder[] = {"Standard",  "Edit",   "Insert", "Text",
                                         "Paragraph", "Tables", "Dial",   "Navigation"};

QString PlainCaption(QString text)
{
    // "&&" is a real ampersand, a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

} // namespace

tWindowLayout::tWindowLayout(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{}

tWindowLayout::~tWindowLayout()
{
    qApp->removeEventFilter(this);
}

std::span<const tActionDefFor<tWindowLayout>> tWindowLayout::Table()
{
    using W = tWindowLayout;
    static const tActionDefFor<W> actions[] = {
        {"ac_View_Groups", "Groups", "", "", &W::ac_View_GroupsExecute, true},
        {"ac_View_Header", "Header", "", "", &W::ac_View_HeaderExecute, true},
        {"ac_View_Ruler", "Ruler", "", "", &W::ac_View_RulerExecute, true},
        {"ac_View_StatusBar", "Status Bar", "", "", &W::ac_View_StatusBarExecute, true},
        {"ac_View_Toolbars", "Toolbars ...", "", "Customize Toolbars", &W::ac_View_ToolbarsExecute},
        {"ac_LockToolbars", "Lock Toolbars", "", "Lock Toolbars", &W::ac_LockToolbarsExecute, true},
        {"ac_Tools_StayOnTop", "Stay On Top", "", "", &W::ac_Tools_StayOnTopExecute, true},
        {"ac_CustomizeToolbars", "Customize Toolbars ...", "", "Customize Toolbars",
         &W::ac_CustomizeToolbarsExecute},
        {"ac_CustomizeHeader", "Customize Header ...", "", "Customize Header", &W::ac_CustomizeHeaderExecute},
        {"ac_CustomizeList", "Customize List ...", "", "Customize List", &W::ac_CustomizeListExecute},
        {"ac_CustomizeFilter", "Customize Filter ...", "", "Customize Filter", &W::ac_CustomizeFilterExecute},
        {"ac_CustomizeGroups", "Customize Groups ...", "", "Customize Groups", &W::ac_CustomizeGroupsExecute},
        {"ac_CustomizeCards", "Customize Cards ...", "", "Customize Cards", &W::ac_CustomizeCardsExecute},
    };
    return actions;
}

void tWindowLayout::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tWindowLayout::Create()
{
    // Connected as the menu is first filled, while it is about to show: that showing has its checks set here.
    Window().AddToMenu(QStringLiteral("mi_View"), [this](QMenu *view) {
        connect(view, &QMenu::aboutToShow, this, &tWindowLayout::SyncViewChecks);
        SyncViewChecks();
    });
    ArrangeToolbarRows();
    SetWindowCommandIcons();
    for (QToolBar *toolbar : Toolbars())
        ToolbarItems(toolbar);
    FillOptionsToolbarItems();
    if (QDockWidget *list = Window().ListPanel()) {
        list->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::TopDockWidgetArea);
        fListArea = Window().MainWindow()->dockWidgetArea(list);
        connect(list, &QDockWidget::dockLocationChanged, this, &tWindowLayout::pn_ListDockChanging);
        list->installEventFilter(this);
    }
    SyncViewChecks();
}

// A first start's toolbars stand in rows by purpose, so that none is pushed behind an overflow mark; a layout
// kept in the settings replaces this later. The menu bar holds its own row, so Dial ends the first toolbar
// row.
namespace {

const std::initializer_list<const char *> kToolbarRows[] = {
    {"tb_Standard", "tb_Edit", "tb_Navigation", "tb_Dial"},
    {"tb_Text", "TB_Paragraph", "tb_Insert"},
    {"tb_Tables"},
};

// Room the window manager's frame and the toolbar area's own margins take beside the toolbars.
constexpr int kFrameAllowance = 24;
constexpr int kToolbarSpacing = 6;

} // namespace

// The toolbars are made unplaced and put into the window here once: placed where they are made and moved
// into their rows here, each was laid into the window twice.
void tWindowLayout::ArrangeToolbarRows()
{
    QMainWindow *main = Window().MainWindow();
    bool firstRow = true;
    for (const auto &row : kToolbarRows) {
        if (!firstRow)
            main->addToolBarBreak(Qt::TopToolBarArea);
        firstRow = false;
        for (const char *name : row) {
            if (QToolBar *toolbar = Window().Toolbar(QString::fromLatin1(name)))
                main->addToolBar(Qt::TopToolBarArea, toolbar);
        }
    }
    // One that no row names goes at the end rather than lying loose over the window.
    for (QToolBar *toolbar : Toolbars())
        if (main->toolBarArea(toolbar) == Qt::NoToolBarArea)
            main->addToolBar(Qt::TopToolBarArea, toolbar);
}

// At a first start every toolbar is shown whole: the window is made as wide as its widest row of toolbars
// needs, as far as the screen allows, and a row that still does not fit goes on in a row of its own before
// the first toolbar that would be cut.
void tWindowLayout::FitFirstToolbarRows()
{
    QMainWindow *main = Window().MainWindow();
    const auto shownToolbars = [this](const std::initializer_list<const char *> &row) {
        QList<QToolBar *> toolbars;
        for (const char *name : row)
            if (QToolBar *toolbar = Window().Toolbar(QString::fromLatin1(name));
                toolbar && !toolbar->isHidden())
                toolbars << toolbar;
        return toolbars;
    };
    int needed = main->width();
    for (const auto &row : kToolbarRows) {
        int width = 0;
        for (QToolBar *toolbar : shownToolbars(row))
            width += toolbar->sizeHint().width() + kToolbarSpacing;
        needed = qMax(needed, width);
    }
    const QScreen *screen = main->screen();
    const int room = screen ? screen->availableGeometry().width() - kFrameAllowance : needed;
    // A width the user stored is kept; only the built-in first width grows.
    static const int firstWidth = tOptions().f_Main__Width;
    const int width =
        main->width() == firstWidth ? qMax(main->minimumWidth(), qMin(needed, room)) : main->width();
    if (width > main->width())
        main->resize(width, main->height());
    for (const auto &row : kToolbarRows) {
        int used = 0;
        for (QToolBar *toolbar : shownToolbars(row)) {
            const int w = toolbar->sizeHint().width() + kToolbarSpacing;
            if (used > 0 && used + w > width) {
                main->insertToolBarBreak(toolbar);
                used = 0;
            }
            used += w;
        }
    }
}

// A layout stored on a wider screen (or in a wider window) may put more toolbars in a row than this window
// holds, and the last of them would sit behind overflow marks: a row that does not fit goes on in a row of
// its own before the first toolbar that would be cut. The rows are read from where the toolbars stand.
void tWindowLayout::ReflowStoredToolbarRows()
{
    QMainWindow *main = Window().MainWindow();
    int width = main->width();
    if (const QScreen *screen = main->screen())
        width = qMin(width, screen->availableGeometry().width() - kFrameAllowance);
    if (QLayout *layout = main->layout())
        layout->activate();
    QList<QToolBar *> shown;
    for (QToolBar *toolbar : Toolbars())
        if (!toolbar->isHidden() && main->toolBarArea(toolbar) == Qt::TopToolBarArea)
            shown << toolbar;
    std::sort(shown.begin(), shown.end(), [](const QToolBar *a, const QToolBar *b) {
        const QPoint pa = a->geometry().topLeft();
        const QPoint pb = b->geometry().topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    int rowTop = -1;
    int used = 0;
    for (QToolBar *toolbar : shown) {
        if (toolbar->geometry().y() != rowTop) {
            rowTop = toolbar->geometry().y();
            used = 0;
        }
        const int w = toolbar->sizeHint().width() + kToolbarSpacing;
        if (used > 0 && used + w > width) {
            main->insertToolBarBreak(toolbar);
            used = 0;
        }
        used += w;
    }
}

// The file, card and navigation commands the window keeps for itself; without an icon a toolbar button shows
// its caption, and the Standard row would not fit a first start's window.
void tWindowLayout::SetWindowCommandIcons()
{
    static const tActionIcon icons[] = {
        {"ac_File_New", "document-new"},
        {"ac_File_Open", "document-open"},
        {"ac_File_Save", "document-save"},
        {"ac_Card_New", "list-add"},
        {"ac_File_Lock", "object-locked"},
        {"ac_File_PrintPreview", "document-print-preview"},
        {"ac_File_Print", "document-print"},
        {"ac_Tools_Spelling", "tools-check-spelling"},
        {"ac_Options", "configure|preferences-system"},
        {"ac_Tools_Flash", "drive-removable-media|media-flash"},
        {"ac_Navigation_First", "go-first"},
        {"ac_Navigation_Previous", "go-previous"},
        {"ac_Navigation_Next", "go-next"},
        {"ac_Navigation_Last", "go-last"},
        {"ac_Bookmark_Back", "go-previous-view|go-jump"},
        {"ac_Dial", "call-start|phone"},
    };
    for (const auto &icon : icons) {
        QAction *action = Window().Action(QString::fromLatin1(icon.Action));
        if (action && action->icon().isNull())
            SetActionIcon(action, icon.Theme);
    }
}

// The View menu's checks show what is on screen now, however it got there.
void tWindowLayout::SyncViewChecks()
{
    const struct
    {
        const char *Name;
        tViewPart Part;
    } parts[] = {
        {"ac_View_Groups", tViewPart::Groups},
        {"ac_View_Header", tViewPart::Header},
        {"ac_View_Ruler", tViewPart::Ruler},
        {"ac_View_StatusBar", tViewPart::StatusBar},
    };
    for (const auto &p : parts) {
        if (QAction *action = Window().Action(QString::fromLatin1(p.Name)))
            action->setChecked(Window().ViewPartVisible(p.Part));
    }
}

void tWindowLayout::ac_View_GroupsExecute()
{
    Window().SetViewPartVisible(tViewPart::Groups,
                                Window().Action(QStringLiteral("ac_View_Groups"))->isChecked());
}

void tWindowLayout::ac_View_HeaderExecute()
{
    Window().SetViewPartVisible(tViewPart::Header,
                                Window().Action(QStringLiteral("ac_View_Header"))->isChecked());
}

void tWindowLayout::ac_View_RulerExecute()
{
    Window().SetViewPartVisible(tViewPart::Ruler,
                                Window().Action(QStringLiteral("ac_View_Ruler"))->isChecked());
}

void tWindowLayout::ac_View_StatusBarExecute()
{
    Window().SetViewPartVisible(tViewPart::StatusBar,
                                Window().Action(QStringLiteral("ac_View_StatusBar"))->isChecked());
}

void tWindowLayout::ac_View_ToolbarsExecute()
{
    ac_CustomizeToolbarsExecute();
}

void tWindowLayout::ac_LockToolbarsExecute()
{
    const bool locked = Window().Action(QStringLiteral("ac_LockToolbars"))->isChecked();
    for (QToolBar *toolbar : Toolbars())
        toolbar->setMovable(!locked);
}

void tWindowLayout::ac_Tools_StayOnTopExecute()
{
    QMainWindow *main = Window().MainWindow();
    const bool onTop = Window().Action(QStringLiteral("ac_Tools_StayOnTop"))->isChecked();
    if (main->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag hides the window and may give it a new frame: put it back where it was.
    const bool visible = main->isVisible();
    const QRect normal = main->normalGeometry();
    const QRect now = main->geometry();
    const Qt::WindowStates state = main->windowState();
    main->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    main->setGeometry(state == Qt::WindowNoState ? now : normal);
    main->setWindowState(state);
    if (visible)
        main->show();
}

void tWindowLayout::ac_CustomizeToolbarsExecute()
{
    Window().ShowOptions(Tf_Options::pgToolbars);
}

void tWindowLayout::ac_CustomizeHeaderExecute()
{
    Window().ShowViewOptions(Tf_Options::vpHeader);
}

void tWindowLayout::ac_CustomizeListExecute()
{
    Window().ShowViewOptions(Tf_Options::vpList);
}

void tWindowLayout::ac_CustomizeFilterExecute()
{
    Window().ShowViewOptions(Tf_Options::vpFilter);
}

void tWindowLayout::ac_CustomizeGroupsExecute()
{
    Window().ShowViewOptions(Tf_Options::vpGroups);
}

void tWindowLayout::ac_CustomizeCardsExecute()
{
    Window().ShowViewOptions(Tf_Options::vpCard);
}

TRulerUnits tWindowLayout::RulerUnitsFromInt(int ruUnit)
{
    switch (ruUnit) {
    case 0:
        return ruInches;
    case 2:
        return ruMillimeters;
    case 3:
        return ruPicas;
    case 4:
        return ruPixels;
    case 5:
        return ruPoints;
    default:
        return ruCentimeters;
    }
}

int tWindowLayout::RulerUnitsToInt(TRulerUnits units)
{
    switch (units) {
    case ruInches:
        return 0;
    case ruMillimeters:
        return 2;
    case ruPicas:
        return 3;
    case ruPixels:
        return 4;
    case ruPoints:
        return 5;
    default:
        return 1;
    }
}

void tWindowLayout::SetRulerUnits(int ruUnit)
{
    if (TRVRuler *ruler = Window().Ruler())
        ruler->SetUnits(RulerUnitsFromInt(ruUnit));
}

int tWindowLayout::GetRulerUnitsInt() const
{
    const TRVRuler *ruler = Window().Ruler();
    return ruler ? RulerUnitsToInt(ruler->Units()) : 1;
}

QList<QToolBar *> tWindowLayout::Toolbars() const
{
    return Window().MainWindow()->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QAction *> &tWindowLayout::ToolbarItems(QToolBar *toolbar)
{
    auto it = fToolbarItems.find(toolbar);
    if (it == fToolbarItems.end())
        it = fToolbarItems.insert(toolbar, toolbar->actions());
    return *it;
}

QAction *tWindowLayout::ToolbarItem(QToolBar *toolbar, const QString &item)
{
    for (QAction *action : ToolbarItems(toolbar)) {
        if (!action->isSeparator() && action->objectName() == item)
            return action;
    }
    return nullptr;
}

// The items the settings file keeps a visibility for: every named item of every toolbar the file knows,
// in the file's toolbar order. A visibility read before (a second window, a test) is kept.
void tWindowLayout::FillOptionsToolbarItems()
{
    QList<tToolbarItemVisibility> items;
    const QList<tToolbarItemVisibility> before = Options().ToolbarItems;
    for (const QString &name : OptionsToolbarNames()) {
        QToolBar *toolbar = Window().Toolbar(name);
        if (!toolbar)
            continue;
        for (QAction *action : ToolbarItems(toolbar)) {
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            tToolbarItemVisibility item{name, action->objectName(), toolbar->actions().contains(action)};
            for (const tToolbarItemVisibility &old : before) {
                if (old.Toolbar == item.Toolbar && old.Item == item.Item)
                    item.Visible = old.Visible;
            }
            items.append(item);
        }
    }
    Options().ToolbarItems = items;
}

bool tWindowLayout::ToolbarItemVisible(const QString &toolbar, const QString &item)
{
    QToolBar *bar = Window().Toolbar(toolbar);
    QAction *action = bar ? ToolbarItem(bar, item) : nullptr;
    return action && bar->actions().contains(action);
}

void tWindowLayout::SetToolbarItemVisible(const QString &toolbar, const QString &item, bool visible)
{
    QToolBar *bar = Window().Toolbar(toolbar);
    QAction *action = bar ? ToolbarItem(bar, item) : nullptr;
    if (!action || bar->actions().contains(action) == visible)
        return;
    // The action itself stays visible: it also stands in menus. Only this toolbar drops or takes it.
    if (!visible) {
        bar->removeAction(action);
        return;
    }
    const QList<QAction *> &all = ToolbarItems(bar);
    const QList<QAction *> shown = bar->actions();
    QAction *before = nullptr;
    for (qsizetype i = all.indexOf(action) + 1; i < all.size() && !before; ++i) {
        if (shown.contains(all.at(i)))
            before = all.at(i);
    }
    bar->insertAction(before, action);
}

void tWindowLayout::SetToolbarVisible(const QString &toolbar, bool visible)
{
    if (QToolBar *bar = Window().Toolbar(toolbar))
        bar->setVisible(visible);
}

QList<tOptionsToolbar> tWindowLayout::OptionsToolbars()
{
    QList<tOptionsToolbar> result;
    for (QToolBar *bar : Toolbars()) {
        tOptionsToolbar toolbar{bar->objectName(), bar->windowTitle(), !bar->isHidden(), {}};
        const QList<QAction *> shown = bar->actions();
        for (QAction *action : ToolbarItems(bar)) {
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            toolbar.Items.append(
                {action->objectName(), PlainCaption(action->text()), action->icon(), shown.contains(action)});
        }
        result.append(toolbar);
    }
    return result;
}

QMenu *tWindowLayout::CreateToolbarsMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pm_Toolbars"));
    menu->addAction(Window().Action(QStringLiteral("ac_LockToolbars")));
    menu->addAction(Window().Action(QStringLiteral("ac_CustomizeToolbars")));
    menu->addSeparator();
    QMenu *view = menu->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mi_Toolbars_View"));
    for (const char *caption : kToolbarViewOrder) {
        for (QToolBar *bar : Toolbars()) {
            if (bar->windowTitle() == QLatin1String(caption)) {
                QAction *toggle = bar->toggleViewAction();
                toggle->setText(bar->windowTitle());
                view->addAction(toggle);
            }
        }
    }
    return menu;
}

void tWindowLayout::pn_ListDockChanging(Qt::DockWidgetArea area)
{
    fListArea = area;
    // The dock lays the panel out in its new place after this signal; the remembered size goes on top of
    // that, and the sizes the layout hands out on the way are nobody's choice.
    fListSizePending = true;
    QTimer::singleShot(0, this, [this] {
        fListSizePending = false;
        QDockWidget *list = Window().ListPanel();
        const tOptions &o = Options();
        if (fListArea == Qt::TopDockWidgetArea)
            Window().MainWindow()->resizeDocks({list}, {o.ListSize_H}, Qt::Vertical);
        else
            Window().MainWindow()->resizeDocks({list}, {o.ListSize_W}, Qt::Horizontal);
    });
}

void tWindowLayout::pn_ListResize()
{
    QDockWidget *list = Window().ListPanel();
    // Before the window is on screen the layout hands out sizes of its own; those are nobody's choice.
    if (!list || list->isFloating() || fListSizePending || !Window().MainWindow()->isVisible())
        return;
    tOptions &o = Options();
    const Qt::DockWidgetArea area = Window().MainWindow()->dockWidgetArea(list);
    if (area != fListArea)
        return; // on its way to another dock; that dock's size comes next
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        o.ListSize_W = list->width();
    else if (area == Qt::TopDockWidgetArea)
        o.ListSize_H = list->height();
}

void tWindowLayout::ApplyListPanelWidth(int width)
{
    QDockWidget *list = Window().ListPanel();
    if (!list || list->isFloating())
        return;
    const Qt::DockWidgetArea area = Window().MainWindow()->dockWidgetArea(list);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        Window().MainWindow()->resizeDocks({list}, {width}, Qt::Horizontal);
}

bool tWindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !fShowHints)
        return true;
    // Read once the layout has settled: a panel on its way to another dock is resized while still counted in
    // the old one.
    if (event->type() == QEvent::Resize && watched == Window().ListPanel())
        QTimer::singleShot(0, this, &tWindowLayout::pn_ListResize);
    return tCommandArea::eventFilter(watched, event);
}

void tWindowLayout::ApplySettings(bool DlgOnly)
{
    const tOptions &o = Options();
    Window().SetViewPartVisible(tViewPart::Ruler, o.RVRuler__Visible);
    Window().SetViewPartVisible(tViewPart::StatusBar, o.StatusBar__Visible);
    // Set the checks without triggering (that would toggle them), then run what the commands do.
    Window().Action(QStringLiteral("ac_LockToolbars"))->setChecked(o.ac_LockToolbars__checked);
    ac_LockToolbarsExecute();
    for (const tToolbarItemVisibility &item : o.ToolbarItems)
        SetToolbarItemVisible(item.Toolbar, item.Item, item.Visible);
    // A stored layout is the user's; without one (the first start) the toolbars are fitted to the screen.
    if (!DlgOnly && o.ToolbarLayout.isEmpty())
        FitFirstToolbarRows();
    // Once the window has its size on this screen.
    if (!DlgOnly && !o.ToolbarLayout.isEmpty())
        QMetaObject::invokeMethod(this, &tWindowLayout::ReflowStoredToolbarRows, Qt::QueuedConnection);
    Window().Action(QStringLiteral("ac_Tools_StayOnTop"))->setChecked(o.chb_stayOnTop__checked);
    ac_Tools_StayOnTopExecute();
    SetRulerUnits(o.RulerUnits);
    // Tool tips everywhere in the program follow the setting; the filter sees every widget's tip first.
    fShowHints = o.chb_ShowHints__checked;
    if (fShowHints)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
    ApplyListPanelWidth(o.ListSize_W_buf);
    SyncViewChecks();
}

void tWindowLayout::TakeSettings()
{
    tOptions &o = Options();
    o.RVRuler__Visible = Window().ViewPartVisible(tViewPart::Ruler);
    o.StatusBar__Visible = Window().ViewPartVisible(tViewPart::StatusBar);
    o.ac_LockToolbars__checked = Window().Action(QStringLiteral("ac_LockToolbars"))->isChecked();
    o.chb_stayOnTop__checked = Window().Action(QStringLiteral("ac_Tools_StayOnTop"))->isChecked();
    o.RulerUnits = GetRulerUnitsInt();
    for (tToolbarItemVisibility &item : o.ToolbarItems)
        item.Visible = ToolbarItemVisible(item.Toolbar, item.Item);
    // The width the panel has now is the one an OK of the options dialog must keep.
    o.ListSize_W_buf = o.ListSize_W;
}
