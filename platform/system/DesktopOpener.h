#pragma once

#include <QString>
#include <QUrl>

// Hands an address to the desktop's opener, xdg-open, which starts the program the desktop has for it (the
// browser, the mail program, the phone program for "tel:"). The opener is run and watched: the desktop
// toolkit would count a started opener as success, though the opener may then fail to find a program.
// When the opener ends with a failure, the program's error box shows Failure's text ("%1" becomes the
// address), with xdg-open's own words behind its details button. False, and nothing shown, when the opener
// could not be started. Without a desktop (the offscreen platform) only the handlers the program registered
// with QDesktopServices open anything.
bool OpenWithDesktop(const QUrl &url, const QString &failure);
