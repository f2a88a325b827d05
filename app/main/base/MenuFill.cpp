/*
 * Holds off filling a menu until it is about to show or Ensure is called. Parts queued by Add run
 * once, in the order they were added; Add after that fills at once.
 */
#include "app/main/base/MenuFill.h"

#include <QMenu>

tMenuFill::tMenuFill(QMenu *menu)
    : QObject(menu)
    , fMenu(menu)
{
    connect(menu, &QMenu::aboutToShow, this, &tMenuFill::Ensure);
}

void tMenuFill::Add(std::function<void(QMenu *)> fill)
{
    if (fFilled)
        fill(fMenu);
    else
        fPending.push_back(std::move(fill));
}

void tMenuFill::Ensure()
{
    // Marked first: a part may ask for the entries again.
    fFilled = true;
    const std::vector<std::function<void(QMenu *)>> pending = std::exchange(fPending, {});
    for (const std::function<void(QMenu *)> &fill : pending)
        fill(fMenu);
}
