/*
 * Keeps a reference to the window link, so the link must outlive the area.
 */
#include "app/main/base/CommandArea.h"

tCommandArea::tCommandArea(tMainWindowLink &window, QObject *parent)
    : QObject(parent)
    , fWindow(window)
{}
