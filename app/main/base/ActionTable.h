#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

class QAction;
class QObject;
class QWidget;

// Commands are data: each command area of the main window keeps one table of its actions, and menus and
// toolbars list action names. The name is the action's objectName, so tests and settings find an action
// the same way the menus do.

// An owner's table row: the handler is one of the owner's member functions, so the table can be static
// data. Any class can own a table; tActionList binds the row to one owner object when it creates the action.
template <class Owner> struct tActionDefFor
{
    const char *Name;     // "ac_File_Exit"
    const char *Caption;  // with its "&" mnemonic
    const char *Shortcut; // portable key text ("Ctrl+S"), empty for none
    const char *Hint;     // "short|long": the short hint is the tool tip, the long one the status tip
    void (Owner::*Handler)();
    bool Checkable = false;
};

// What triggering an action runs, whoever provides it.
using tActionHandler = std::function<void()>;

// A menu or a toolbar: its object name, its caption and the names of its actions, "-" for a separator.
struct tActionGroupDef
{
    const char *Name;
    const char *Caption;
    std::vector<const char *> Items;
};

inline constexpr const char *kSeparator = "-";

// A menu entry that shows text as it is typed: "&" doubled, so that it marks no mnemonic.
QString EscapeMnemonic(const QString &text);

// The window's actions by their ac_... name, in the order they were made: made from the areas' tables, found
// by name, put into menus and toolbars by name. Each action belongs to the object its table gave as parent;
// the list only finds them.
class tActionList
{
public:
    // Creates the action of one row, owned by parent; triggering it runs handler (when given).
    template <class Owner>
    QAction *Add(const tActionDefFor<Owner> &def, QObject *parent, tActionHandler handler)
    {
        return Add(def.Name, def.Caption, def.Shortcut, def.Hint, def.Checkable, parent, std::move(handler));
    }
    // Creates the actions of an owner's table, each running its handler on owner; owner is their parent.
    template <class Owner> void AddTable(std::span<const tActionDefFor<Owner>> table, Owner *owner)
    {
        for (const tActionDefFor<Owner> &def : table) {
            auto handler = def.Handler;
            Add(def, owner, [owner, handler] { (owner->*handler)(); });
        }
    }
    QAction *Add(const char *name, const char *caption, const char *shortcut, const char *hint,
                 bool checkable, QObject *parent, tActionHandler handler);
    QAction *Find(const QString &name) const;
    QStringList Names() const;

    // Puts the named actions into a menu or toolbar in order. Names that are not known are left out and
    // returned, so that a table naming a missing action shows up in the tests instead of as a dead item.
    QStringList AddTo(QWidget *container, const std::vector<const char *> &items) const;
    // The names AddTo would leave out, without putting anything in.
    QStringList Unknown(const std::vector<const char *> &items) const;

private:
    QHash<QString, QAction *> fActions;
    QStringList fOrder;
};
