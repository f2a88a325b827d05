#pragma once

class QWidget;

// When the environment sets QOR_REPORT_FIRST_PAINT, the program writes "painted" on a line of its standard
// output once the window has been painted for the first time, and ends there and then. Start-up can then be
// timed from outside, from the process starting to the moment a user would see the window. Without the
// variable this does nothing.
void ReportFirstPaintWhenAsked(QWidget &window);
