#pragma once

// What the X server and the window manager say about the program's windows, asked with the X utilities
// (xprop, xwininfo) rather than through Qt, so that a test sees the desktop as the user does and not as the
// program believes it to be.

#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <optional>

namespace qortest::desktop {

// The part of the screen the window manager leaves to windows (_NET_WORKAREA of the first desktop).
QRect WorkArea();

// The whole window as the user sees it, the window manager's frame included; nothing until the window
// manager has framed the window (_NET_FRAME_EXTENTS) and it is shown.
std::optional<QRect> FrameOnScreen(WId window);

// The program's top-level windows that the window manager manages, from the bottom of the stack to the top
// (_NET_CLIENT_LIST_STACKING).
QList<WId> StackingOrder();

// Waits until the window manager has framed and shown Window and its frame has stopped moving (the program
// may still move it once it knows the frame); the frame then, or nothing after a few seconds.
std::optional<QRect> SettledFrame(QWidget &window);

// Waits until the window manager lists Window in its stacking order; false after a few seconds.
bool WaitUntilStacked(QWidget &window);

// Whether Upper lies above Lower in the window manager's stacking order (both must be listed).
bool IsStackedAbove(QWidget &upper, QWidget &lower);

} // namespace qortest::desktop
