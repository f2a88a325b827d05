#pragma once

class QWidget;

// The program window a new box or window belongs to: the modal dialog in front, else the active window,
// else the program's visible main window (without one, another visible window of its own); nullptr when
// the program shows none. A box or window given it as parent (or transient parent) is stacked above it by
// the window manager, also when that window stays on top of all others; without one it may open behind
// the program, where nobody can answer it.
QWidget *DialogOwner();
