#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QMenu;

// The entries of a menu the user has not opened yet: put in when the menu is about to show (a click on its
// title, its Alt+letter key, a right-click for a pop-up menu), or earlier when code asks for them. The menu
// bar's menus and the list's pop-up menu are closed when the window first shows, and filling them was a part
// of making it. A command's keys never depend on it: the window carries them itself.
class tMenuFill : public QObject
{
public:
    // Made right after the menu, so that the filling comes before anything else that watches it show.
    explicit tMenuFill(QMenu *menu);

    // A part of the entries, put in after those added before it; at once when the menu is already filled.
    void Add(std::function<void(QMenu *)> fill);
    // Puts in every part not put in yet; for code about to read or change the entries.
    void Ensure();

private:
    QMenu *fMenu;
    std::vector<std::function<void(QMenu *)>> fPending;
    bool fFilled = false;
};
