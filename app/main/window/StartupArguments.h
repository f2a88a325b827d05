#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line: up to three arguments, each optional and taken in order; more are ignored.
struct tStartupArguments
{
    std::optional<QString> FileName;   // a card file to open, as an absolute path
    std::optional<QString> FilterText; // the initial text of the filter box
    std::optional<QString> GroupTab;   // the name of the group tab to select

    // arguments: without the program name. The start-up later makes the default card folder current, so a
    // relative file name is resolved here, against the folder the program was started in.
    static tStartupArguments Parse(const QStringList &arguments, const QString &startFolder);
};

// What the command line asks for besides the three arguments: the help text, the version, or nothing (run
// the program). Options are words beginning with "-"; "--" ends them, so a filter text may begin with "-".
enum class tCommandLineRequest { Run, Help, Version, Error };

struct tCommandLine
{
    tCommandLineRequest Request = tCommandLineRequest::Run;
    QString Message;        // the text to print for Help, Version and Error
    QStringList Positional; // the arguments for tStartupArguments::Parse
};

// arguments: without the program name. --help (-h) wins over --version (-v), both over an unknown option,
// wherever they stand before "--".
tCommandLine ParseCommandLine(const QStringList &arguments);

// arguments without the options the toolkit takes for itself when the application starts (-platform NAME,
// -style=NAME, -reverse, ..., also written with two dashes), so that the command line can be answered before
// the application is made, which needs a display.
QStringList WithoutToolkitOptions(const QStringList &arguments);

enum class tStartupFileAction {
    OpenArgument, // the file named on the command line
    OpenRecent,   // the most recent file
    KeepUntitled, // open-last is on but the recent list is empty: the untitled state of the start stays
    NewFile,      // the New command
};

struct tStartupFile
{
    tStartupFileAction Action;
    QString FileName;

    bool operator==(const tStartupFile &) const = default;
};

// Which file the first showing of the main window opens. A command-line file that does not exist is passed
// over, and the start goes on as without one.
tStartupFile ChooseStartupFile(const tStartupArguments &arguments, bool openLast,
                               const QStringList &recentFiles);

// Whether the main window shows at start. Without a system tray a hidden window could not be brought back,
// so then it always shows.
bool ShowMainWindowAtStart(bool startMinimized, bool trayAvailable);
