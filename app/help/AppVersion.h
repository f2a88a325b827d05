#pragma once

#include <QString>

// The program's own version, as the about box shows it and the update check compares it.
QString ProgramVersion();     // "4.1.08"
QString ProgramVersionDate(); // "(2011.11.19)": the release date in brackets
QString ProgramProductName(); // "qorCardfile"
