// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/window/TaskPanel.h"

#include "app/controls/LinkLabel.h"
#include "app/help/HelpViewer.h"
#include "app/main/base/MainWindowLink.h"
#include "platform/richview/RVColor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// The pages in the panel's order; the hidden ones never reach the chooser.
struct tPageDef
{
    // Object name of the slot widget, which gets "_slot" appended in Create.
    const char *Name;
    const char *Caption;
    // A hidden page sits in the stack but never in the chooser; only GoToTask reaches it.
    bool Hidden;
};

// The stack's order; the first entry's slot receives the Getting Started page, and
// PrepareTasksPanel relies on it not being hidden.
constexpr tPageDef kPages[] = {
    {"pg_tasks_GettingStarted", "Getting Started", false},
    {"pg_tasks_AdvancedSearch", "Advanced Search", false},
    {"pg_Styles_tmp", "Styles_tmp", true},
    {"pg_tasks_styles_formatting", "Styles and Formatting", false},
    {"pg_Tasks_CardIcon", "Card Icon", false},
    {"pg_Attributes", "Attributes", true},
    {"pg_tasks_default", "Default Formatting", false},
};

constexpr int kNotebookMinWidth = 160;

} // namespace

tTaskPanel::tTaskPanel(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{}

std::span<const tActionDefFor<tTaskPanel>> tTaskPanel::Table()
{
    static const tActionDefFor<tTaskPanel> actions[] = {
        {"ac_View_TaskPanel", "Task Panel", "", "", &tTaskPanel::ac_View_TaskPanelExecute, true},
        {"ac_MRU_Open", "Open file", "", "", &tTaskPanel::ac_MRU_OpenExecute},
        {"ac_MRU_Delete", "Delete link", "", "", &tTaskPanel::ac_MRU_DeleteExecute},
    };
    return actions;
}

void tTaskPanel::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tTaskPanel::Create()
{
    QMainWindow *main = Window().MainWindow();
    fpn_Task = new QDockWidget(QStringLiteral("Task Panel"), main);
    fpn_Task->setObjectName(QStringLiteral("pn_Task"));
    fpn_Task->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto *body = new QWidget(fpn_Task);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    fcb_Tasks = new QComboBox(body);
    fcb_Tasks->setObjectName(QStringLiteral("cb_Tasks"));
    fcb_Tasks->setToolTip(QStringLiteral("Select Task Panel"));
    layout->addWidget(fcb_Tasks);
    fnotebook_Tasks = new QStackedWidget(body);
    fnotebook_Tasks->setObjectName(QStringLiteral("notebook_Tasks"));
    fnotebook_Tasks->setMinimumWidth(kNotebookMinWidth);
    layout->addWidget(fnotebook_Tasks, 1);
    fpn_Task->setWidget(body);
    main->addDockWidget(Qt::RightDockWidgetArea, fpn_Task);
    // Starts the dock at fPanelWidth; PutPage only widens it from there.
    main->resizeDocks({fpn_Task}, {fPanelWidth}, Qt::Horizontal);

    // Every slot is made empty first, so areas created later fill the slot named by their caption
    // in this fixed order.
    for (const tPageDef &def : kPages) {
        tSlot slot{QString::fromLatin1(def.Name), QString::fromLatin1(def.Caption), def.Hidden, nullptr};
        slot.Page = new QWidget(fnotebook_Tasks);
        slot.Page->setObjectName(slot.Name + QStringLiteral("_slot"));
        auto *slotLayout = new QVBoxLayout(slot.Page);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        fnotebook_Tasks->addWidget(slot.Page);
        fSlots.append(slot);
    }
    CreateGettingStartedPage();
    // Pages that areas added before the stack existed were queued by AddPage. std::exchange
    // empties the queue, so these calls place the pages instead of queueing them again.
    for (auto &[caption, page] : std::exchange(fPending, {})) {
        if (page)
            AddPage(caption, page);
    }
    // Runs after the queued pages because it clears and rebuilds the chooser, which drops the
    // items AddPage added for new slots just above and lists them once.
    PrepareTasksPanel();
    // activated fires only on a choice by the user, so the setCurrentIndex calls in GoToTask and
    // PrepareTasksPanel do not come back here.
    connect(fcb_Tasks, &QComboBox::activated, this, &tTaskPanel::cb_TasksChange);

    QAction *toggle = Window().Action(QStringLiteral("ac_View_TaskPanel"));
    toggle->setChecked(true);
    // Closing the dock by its own button also unchecks the menu action. The blocker keeps
    // setChecked from sending the action's signals on.
    connect(fpn_Task->toggleViewAction(), &QAction::toggled, toggle, [toggle](bool shown) {
        const QSignalBlocker block(toggle);
        toggle->setChecked(shown);
    });
}

// Fills the chooser with the captions of the pages that are not hidden and shows the first page.
void tTaskPanel::PrepareTasksPanel()
{
    fcb_Tasks->clear();
    for (const tSlot &slot : fSlots) {
        if (!slot.Hidden)
            fcb_Tasks->addItem(slot.Caption);
    }
    // Index 0 of the stack and of the chooser are both the first kPages entry, because that entry
    // is not hidden.
    fnotebook_Tasks->setCurrentIndex(0);
    fcb_Tasks->setCurrentIndex(0);
}

void tTaskPanel::cb_TasksChange(int index)
{
    const QString caption = fcb_Tasks->itemText(index);
    // With two pages of one caption the later one wins.
    for (qsizetype i = fSlots.size() - 1; i >= 0; --i) {
        if (fSlots.at(i).Caption == caption) {
            fnotebook_Tasks->setCurrentWidget(fSlots.at(i).Page);
            return;
        }
    }
}

tTaskPanel::tSlot *tTaskPanel::SlotFor(const QString &caption)
{
    for (tSlot &slot : fSlots) {
        if (slot.Caption == caption)
            return &slot;
    }
    return nullptr;
}

// Matches a slot's own widget or any widget inside it, such as a page inside its scroll area. A
// null page matches nothing.
tTaskPanel::tSlot *tTaskPanel::SlotHolding(const QWidget *page)
{
    for (tSlot &slot : fSlots) {
        if (slot.Page == page || (page && slot.Page->isAncestorOf(page)))
            return &slot;
    }
    return nullptr;
}

void tTaskPanel::PutPage(tSlot &slot, QWidget *page)
{
    // Every slot widget gets a QVBoxLayout where it is made, in Create or AddPage.
    auto *layout = static_cast<QVBoxLayout *>(slot.Page->layout());
    // A page replaces whatever the slot held before (the empty page of an area not yet created).
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Putting the same page again: the page is taken out of the old scroll area first, or
            // deleting that area would delete the page with it.
            if (auto *scroll = qobject_cast<QScrollArea *>(old); scroll && scroll->widget() == page)
                scroll->takeWidget();
            if (old != page)
                old->deleteLater();
        }
        // Deletes only the layout item; the widgets were dealt with above.
        delete item;
    }
    // The first window is short: a page taller than the panel scrolls instead of being cut off.
    auto *scroll = new QScrollArea(slot.Page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    layout->addWidget(scroll);
    page->setVisible(true);

    // The panel's width was chosen for short captions in a small font; where the desktop's font makes a page
    // wider, the panel starts as wide as that page so its controls show whole. The user's later width wins.
    // A page may scroll in a short window: its scroll bar takes room beside it too.
    const QMargins margins = fpn_Task->widget()->layout()->contentsMargins();
    // For example, a page needing 190 with margins 2 and 2 and a 16-wide scroll bar needs 210.
    // Against a width of 180 the dock grows to 210, and a later page needing 200 leaves it there.
    // The width only grows.
    const int needed = page->minimumSizeHint().width() + margins.left() + margins.right() +
                       scroll->verticalScrollBar()->sizeHint().width();
    if (needed > fPanelWidth) {
        fPanelWidth = needed;
        Window().MainWindow()->resizeDocks({fpn_Task}, {fPanelWidth}, Qt::Horizontal);
    }
}

// A null page is ignored. Before Create the page is queued. A caption that matches an existing
// slot, placeholder or not, fills that slot; any other caption appends a new visible slot.
void tTaskPanel::AddPage(const QString &caption, QWidget *page)
{
    if (!page)
        return;
    if (!fnotebook_Tasks) {
        fPending.append({caption, page});
        return;
    }
    tSlot *slot = SlotFor(caption);
    if (!slot) {
        tSlot added{page->objectName(), caption, false, new QWidget(fnotebook_Tasks)};
        added.Page->setObjectName(added.Name + QStringLiteral("_slot"));
        auto *slotLayout = new QVBoxLayout(added.Page);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        fnotebook_Tasks->addWidget(added.Page);
        fSlots.append(added);
        fcb_Tasks->addItem(caption);
        // The pointer into fSlots is used at once, before anything else is appended.
        slot = &fSlots.last();
    }
    PutPage(*slot, page);
}

void tTaskPanel::GoToTask(QWidget *page)
{
    const tSlot *slot = SlotHolding(page);
    if (!slot || !fpn_Task)
        return;
    fpn_Task->show();
    fnotebook_Tasks->setCurrentWidget(slot->Page);
    // A hidden page sets the chooser to -1 (no item), so it shows no caption rather than a wrong
    // one.
    fcb_Tasks->setCurrentIndex(slot->Hidden ? -1 : fcb_Tasks->findText(slot->Caption));
}

void tTaskPanel::ToggleTaskPanel()
{
    if (fpn_Task)
        fpn_Task->setVisible(fpn_Task->isHidden());
}

// Follows the checked state the menu action has already taken when it fires.
void tTaskPanel::ac_View_TaskPanelExecute()
{
    if (fpn_Task)
        fpn_Task->setVisible(Window().Action(QStringLiteral("ac_View_TaskPanel"))->isChecked());
}

QWidget *tTaskPanel::ActivePage() const
{
    return fnotebook_Tasks ? fnotebook_Tasks->currentWidget() : nullptr;
}

QString tTaskPanel::ActivePageCaption() const
{
    for (const tSlot &slot : fSlots) {
        if (slot.Page == ActivePage())
            return slot.Caption;
    }
    // Empty before Create, when no slot exists.
    return {};
}

QWidget *tTaskPanel::pg_tasks_GettingStarted() const
{
    // The page lives inside the first slot's scroll area, so it is looked up by name among that
    // slot's descendants.
    return fSlots.isEmpty()
               ? nullptr
               : fSlots.first().Page->findChild<QWidget *>(QStringLiteral("pg_tasks_GettingStarted"));
}

QVBoxLayout *tTaskPanel::GettingStartedSection(const QString &title) const
{
    for (const auto &[sectionTitle, layout] : fSections) {
        if (sectionTitle == title)
            return layout;
    }
    return nullptr;
}

QLabel *tTaskPanel::AddLink(QVBoxLayout *section, const QString &name, const QString &caption,
                            const QString &actionName)
{
    auto *link = new tLinkLabel(
        caption,
        [this, actionName] {
            // The action is looked up at click time, so a link works for an action made after the
            // page. A missing or disabled action makes the click do nothing.
            if (QAction *action = Window().Action(actionName); action && action->isEnabled())
                action->trigger();
        },
        section->parentWidget());
    link->setObjectName(name);
    section->addWidget(link);
    return link;
}

void tTaskPanel::CreateGettingStartedPage()
{
    // Made without a parent; setWidget in PutPage gives it the scroll area as parent.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pg_tasks_GettingStarted"));
    auto *layout = new QVBoxLayout(page);
    const auto addSection = [&](const QString &title) {
        auto *heading = new QLabel(title, page);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        auto *section = new QVBoxLayout;
        section->setContentsMargins(8, 0, 0, 8);
        layout->addLayout(section);
        fSections.append({title, section});
        return section;
    };
    QVBoxLayout *documentation = addSection(QStringLiteral("Documentation"));
    AddLink(documentation, QStringLiteral("lbl_UserGuide"), QStringLiteral("Users Guide"),
            QStringLiteral("ac_Help_Contents"));
    auto *whatIsNew = new tLinkLabel(
        QStringLiteral("What is New"), [] { ShowHelpTopic(QStringLiteral("what_is_new")); }, page);
    whatIsNew->setObjectName(QStringLiteral("lbl_WhatIsNew"));
    documentation->addWidget(whatIsNew);
    AddLink(documentation, QStringLiteral("lbl_HomePage"), QStringLiteral("qorCardfile Home Page"),
            QStringLiteral("ac_Help_HomePage"));
    CreateMRULabels(addSection(QStringLiteral("Recent Files")));
    QVBoxLayout *start = addSection(QStringLiteral("Getting Started"));
    AddLink(start, QStringLiteral("lbl_NewFile"), QStringLiteral("Create a New File"),
            QStringLiteral("ac_File_New"));
    AddLink(start, QStringLiteral("lbl_OpenSample"), QStringLiteral("Open Sample File"),
            QStringLiteral("ac_Help_OpenSampleFile"));
    layout->addStretch(1);
    // fSlots is filled in Create before this runs, so its first slot exists.
    PutPage(fSlots.first(), page);
}

void tTaskPanel::CreateMRULabels(QVBoxLayout *section)
{
    // One menu serves all five labels; PopupMRU records which label opened it.
    fpm_MRU = new QMenu(section->parentWidget());
    fpm_MRU->setObjectName(QStringLiteral("pm_MRU"));
    fpm_MRU->addAction(Window().Action(QStringLiteral("ac_MRU_Open")));
    fpm_MRU->addAction(Window().Action(QStringLiteral("ac_MRU_Delete")));
    for (int i = 0; i < 5; ++i) {
        auto *label = new tLinkLabel(
            QString(), [this, i] { Window().OpenRecentFile(i); }, section->parentWidget());
        // Names run from lbl_MRU_00 to lbl_MRU_04.
        label->setObjectName(QStringLiteral("lbl_MRU_%1").arg(i, 2, 10, QLatin1Char('0')));
        // Plain text, so a file name is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, i, label](const QPoint &pos) { PopupMRU(i, label->mapToGlobal(pos)); });
        label->hide();
        section->addWidget(label);
        fMRULabels.append(label);
    }
}

// With three recent files, labels 0 to 2 show file names with the full path as tooltip, and labels
// 3 and 4 are cleared and hidden. Entries past the fifth are not shown.
void tTaskPanel::PrepareMRUlabels(const QStringList &recentFiles)
{
    for (int i = 0; i < fMRULabels.size(); ++i) {
        QLabel *label = fMRULabels.at(i);
        const bool shown = i < recentFiles.size();
        label->setText(shown ? QFileInfo(recentFiles.at(i)).fileName() : QString());
        label->setToolTip(shown ? QDir::toNativeSeparators(recentFiles.at(i)) : QString());
        label->setVisible(shown);
    }
}

void tTaskPanel::PopupMRU(int i, const QPoint &globalPos)
{
    // The two menu actions take no argument, so they read the label index from here.
    fMRUPopupLabel = i;
    fpm_MRU->popup(globalPos);
}

void tTaskPanel::ac_MRU_OpenExecute()
{
    // A negative index means no label has been chosen.
    if (fMRUPopupLabel >= 0)
        Window().OpenRecentFile(fMRUPopupLabel);
}

void tTaskPanel::ac_MRU_DeleteExecute()
{
    if (fMRUPopupLabel >= 0)
        Window().DeleteRecentFile(fMRUPopupLabel);
}
