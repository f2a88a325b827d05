#pragma once

#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"

#include <QMainWindow>

#include <memory>

// The card file a main window shows and its visible list (the cards that pass the selected group tab and the
// filter, in the chosen order: a view over the file's cards that never owns, creates or loads cards). Opening
// a file loads into the same tCardFile, so both live exactly as long as their window.
class tOpenCardFile
{
protected:
    // Declared in this order so that the list, which points into the file's cards, goes first.
    const std::unique_ptr<tCardFile> fCardFile = std::make_unique<tCardFile>();
    const std::unique_ptr<TCards> fVisibleCards = std::make_unique<TCards>(*fCardFile->Cards);
};

// The main window's base: the card file comes before QMainWindow among the bases, so it is made before any of
// the window's widgets and command areas and destroyed only after QMainWindow has deleted the last of them;
// whatever a child still does on its way out finds the file and the list in place. QMainWindow stays the
// first QObject base, as the window's meta-object needs.
class tMainWindowBase : protected tOpenCardFile, public QMainWindow
{
public:
    using QMainWindow::QMainWindow;
};
