/*
 * Turns the command-line arguments into a start-up plan. Argument one is the file to open, two is
 * the filter text, and three is the group tab. ChooseStartupFile picks which file to open, and
 * ShowMainWindowAtStart decides whether the window appears or only the tray icon.
 */
#include "app/main/StartupArguments.h"

#include <QDir>
#include <QFileInfo>

tStartupArguments tStartupArguments::Parse(const QStringList &arguments, const QString &startFolder)
{
    tStartupArguments result;
    if (arguments.size() >= 1) {
        const QString &file = arguments.at(0);
        // A relative path is resolved against startFolder and then cleaned: "../a.crd" from
        // "/home/u/docs" becomes "/home/u/a.crd". An empty first argument stays empty, so it is
        // present but names nothing.
        result.FileName = file.isEmpty() ? file : QDir::cleanPath(QDir(startFolder).absoluteFilePath(file));
    }
    if (arguments.size() >= 2)
        result.FilterText = arguments.at(1);
    if (arguments.size() >= 3)
        result.GroupTab = arguments.at(2);
    return result;
}

tStartupFile ChooseStartupFile(const tStartupArguments &arguments, bool openLast,
                               const QStringList &recentFiles)
{
    // The argument wins only when it names an existing regular file. A missing file or a folder
    // falls through to the setting.
    if (arguments.FileName && !arguments.FileName->isEmpty() && QFileInfo(*arguments.FileName).isFile())
        return {tStartupFileAction::OpenArgument, *arguments.FileName};
    if (openLast) {
        // With "open last" on but no recent files, the window stays untitled.
        if (recentFiles.isEmpty())
            return {tStartupFileAction::KeepUntitled, {}};
        return {tStartupFileAction::OpenRecent, recentFiles.first()};
    }
    return {tStartupFileAction::NewFile, {}};
}

bool ShowMainWindowAtStart(bool startMinimized, bool trayAvailable)
{
    // The window is hidden only when starting minimised and a tray exists. Without a tray, hiding
    // would leave nothing to restore from.
    return !startMinimized || !trayAvailable;
}
