/*
 * Builds the command area as a QObject child that keeps the given main window link.
 */
#include "app/main/CommandArea.h"

tCommandArea::tCommandArea(tMainWindowLink &window, QObject *parent)
    : QObject(parent)
    , fWindow(window)
{}
