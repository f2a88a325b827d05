#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QObject;
class QWidget;
class Tf_Main;

// Commands are data: each command area of the main window keeps one table of its actions, and menus and
// toolbars list action names. The name is the action's objectName, so tests and settings find an action
// the same way the menus do.

using tActionHandler = void (Tf_Main::*)();

struct tActionDef
{
    const char *Name;     // "ac_File_Exit"
    const char *Caption;  // with its "&" mnemonic
    const char *Shortcut; // portable key text ("Ctrl+S"), empty for none
    const char *Hint;     // "short|long": the short hint is the tool tip, the long one the status tip
    tActionHandler Handler;
    bool Checkable = false;
};

// A menu or a toolbar: its object name, its caption and the names of its actions, "-" for a separator.
struct tActionGroupDef
{
    const char *Name;
    const char *Caption;
    std::vector<const char *> Items;
};

inline constexpr const char *kSeparator = "-";

class tActionList
{
public:
    // Creates the action of one table row, owned by parent; the caller connects the handler.
    QAction *Add(const tActionDef &def, QObject *parent);
    QAction *Find(const QString &name) const;
    QStringList Names() const;

    // Puts the named actions into a menu or toolbar in order. Names that are not known are left out and
    // returned, so that a table naming a missing action shows up in the tests instead of as a dead item.
    QStringList AddTo(QWidget *container, const std::vector<const char *> &items) const;

private:
    QHash<QString, QAction *> fActions;
    QStringList fOrder;
};
