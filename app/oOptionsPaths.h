#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// Where the settings file, the factory settings and the default card folder live, and the few
// facts about the machine the settings need. The program wires the real answers in at start-up;
// tests point everything at a temporary folder. An empty folder or an unset function means the
// platform's own answer.
struct tSettingsPlaces
{
    QString ProgramFolder;   // the folder of the program file
    QString AppDataFolder;   // the user's configuration folder ($XDG_CONFIG_HOME)
    QString DocumentsFolder; // the user's documents folder
    // Portable mode: settings and the default card folder live beside the program.
    // Unset means "not portable".
    std::function<bool()> IsRunningFromRemovableDrive;
    // Shows an error to the user; unset means a message box.
    std::function<void(const QString &)> ShowError;
    // The usable area of every screen; unset means the screens of the running application.
    std::function<QList<QRect>()> ScreenAreas;
};

void SetSettingsPlaces(const tSettingsPlaces &places);
const tSettingsPlaces &SettingsPlaces();

QString ProgramFolder();
bool IsPortableMode();
QList<QRect> AvailableScreenAreas();

// The settings file: beside the program in portable mode, else
// <config folder>/qorCardfile/qorCardfile Settings.ini. With doCreate an empty file (and its
// folder) is created when missing.
QString GetSettingsFileName(bool doCreate);
// A file the program ships: beside the program (a build tree, a portable copy), else in the installed
// data folder <prefix>/share/qorcardfile next to the program's <prefix>/bin. Empty when neither has it.
QString ProgramDataFile(const QString &name);
// The factory settings beside the program or in its data folder; when that file is missing the user is told
// and the result is empty.
QString GetDefaultSettingsFileName();
// The default card folder: the program's folder (with a trailing "/") in portable mode, else
// <documents>/qorCardfile Files.
QString GetDefaultFilesLocation();
// Creates an empty file at path, with its folder; false when it cannot.
bool CreateEmptyIniFile(const QString &path);
