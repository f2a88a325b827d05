#pragma once

#include <QString>

// The program's own version, as the about box shows it and the update check compares it.
QString ProgramVersion();     // "4.0.0"
QString ProgramVersionDate(); // "(2026.12.12)": the release date in brackets
QString ProgramProductName(); // "qorCardfile"
