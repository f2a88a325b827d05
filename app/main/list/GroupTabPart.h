#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <utility>

class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QWidget;
class TMCTabSet;
class tCardGroup;
class tOptions;

// The main window's group tabs: the panel pn_Groups with the strip ts_Groups beside the card list, the
// group header lbl_GroupHeader, the strip's pop-up menu pm_Groups and the two menus that mirror the group
// tabs (mi_Card_AssignToGroup on the list's pop-up menu, mi_GoToGroup under Card > Groups), and which tab
// the list shows. It makes and holds these and knows which tab is which; the window puts the actions into
// the menus and wires the strip's events to its commands, as they reach the card file and the list.
//
// The strip holds "all", the shown special tabs and one tab per group, whose data is the group; titles are
// compared against that data, so a caption edited in place does not rename its group.
class tGroupTabPart
{
public:
    // The special tabs' captions; "all" and "ungrouped" show cards, choosing "new..." makes a group.
    static QString TabAll() { return QStringLiteral("all"); }
    static QString TabNew() { return QStringLiteral("new..."); }
    static QString TabUngrouped() { return QStringLiteral("ungrouped"); }
    static bool IsSpecialTab(const QString &caption);

    // The panel goes into listPanel beside its widget, the strip showing "all" alone; the menus are empty.
    void Create(QMainWindow *window, QDockWidget *listPanel);
    // mi_GoToGroup, empty, at the end of groupsMenu.
    QMenu *AddGoToMenu(QMenu *groupsMenu);

    TMCTabSet *Strip() const { return fStrip; }
    QWidget *Panel() const { return fPanel; }
    QLabel *Header() const { return fHeader; }
    QMenu *PopupMenu() const { return fPopupMenu; }
    QMenu *AssignMenu() const { return fAssignMenu; }
    QMenu *GoToMenu() const { return fGoToMenu; }

    // The tab the list shows: "all", "ungrouped" or a group's tab with its group (nullptr for the others).
    void SetSelectedTab(const QString &caption, tCardGroup *group);
    const QString &SelectedTabCaption() const { return fSelectedTabCaption; }
    tCardGroup *CurrentGroup() const { return fCurrentGroup; }

    // While quiet, selecting a tab changes the strip only: the caller rebuilds the list itself.
    bool Quiet() const { return fQuiet; }
    class tQuiet
    {
    public:
        explicit tQuiet(tGroupTabPart &part)
            : fPart(part)
        {
            fPart.fQuiet = true;
        }
        ~tQuiet() { fPart.fQuiet = false; }
        tQuiet(const tQuiet &) = delete;
        tQuiet &operator=(const tQuiet &) = delete;

    private:
        tGroupTabPart &fPart;
    };

    // Which tab is which.
    bool IsGroupTab(int index) const;
    int SpecialTabIndex(const QString &caption) const; // a group of the same title is not it; -1 for none
    QString CurrentTab() const;
    bool IsGroupSelected() const;
    tCardGroup *CurrentTabGroup() const;                  // the group of the strip's tab, nullptr for none
    tCardGroup *GroupOfTab(const QString &caption) const; // letter case ignored
    QString TabAt(const QPoint &pos) const;               // empty where there is no tab
    tCardGroup *GroupAt(const QPoint &pos) const;         // nullptr where there is no group tab
    QStringList GroupTitles() const;                      // the group tabs' groups' titles, in tab order
    void SelectTab(const QString &caption);               // nothing when there is no such tab
    void SelectAllTab();                                  // "all", or the first tab when it is hidden
    void SelectGroupTab(const tCardGroup *group);         // nothing when the group has no tab
    int NextTabIndex(bool forward) const;                 // round, passing "new..." over
    bool CanMove(int from, int to) const;                 // special tabs stay where they are

    // Tabs and menu entries come and go with their groups. A group's menu entries keep its title in their
    // data and show it with "&" doubled; the caller connects the two entries AddGroup returns.
    std::pair<QAction *, QAction *> AddGroup(tCardGroup *group);
    // Room on the strip for this many more tabs, before many groups are added.
    void ReserveTabs(std::size_t more);
    void RemoveGroupTab(const tCardGroup *group);
    void RemoveGroupFromMenus(const QString &title);
    void RenameGroupInMenus(const QString &oldTitle, const QString &newTitle);
    void UpdateAssignMenu(); // the shown group cannot be assigned to
    // Shows or hides a special tab; true when the hidden tab was the selected one.
    bool ShowSpecialTab(const QString &caption, bool shown);

    // The header at the top of host names the shown group and its description; hidden without a group.
    void UpdateHeader(QWidget *host);
    // A strip beside the list is as wide as its tabs need, with room for the scroll buttons when they do not
    // fit.
    void FitPanel();

    // The strip's side, font and visibility from the options and back.
    void ApplySettings(const tOptions &o);
    void TakeSettings(tOptions &o) const;

private:
    void AddGroupTab(tCardGroup *group);

    QWidget *fPanel = nullptr;
    TMCTabSet *fStrip = nullptr;
    QLabel *fHeader = nullptr;
    QMenu *fPopupMenu = nullptr;
    QMenu *fAssignMenu = nullptr;
    QMenu *fGoToMenu = nullptr;
    QString fSelectedTabCaption = TabAll();
    tCardGroup *fCurrentGroup = nullptr;
    bool fQuiet = false;
};
