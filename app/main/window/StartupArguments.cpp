/*
 * Turns the program's command line into what the start-up needs. WithoutToolkitOptions drops the
 * options the toolkit reads for itself, ParseCommandLine separates help, version and unknown
 * options from the positional words, and tStartupArguments::Parse reads up to three positional
 * words as a file, a filter text and a group tab. ChooseStartupFile then picks what the first
 * showing opens, and ShowMainWindowAtStart decides whether the window shows. None of these
 * functions keeps state between calls.
 */
#include "app/main/window/StartupArguments.h"

#include "app/help/AppVersion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

tStartupArguments tStartupArguments::Parse(const QStringList &arguments, const QString &startFolder)
{
    tStartupArguments result;
    if (arguments.size() >= 1) {
        const QString &file = arguments.at(0);
        // An empty first word stays empty and still counts as given, and ChooseStartupFile passes
        // it over. Any other word is made absolute against startFolder and cleaned of "." and ".."
        // parts: "notes/../a.crd" started in /home/u becomes /home/u/a.crd.
        result.FileName = file.isEmpty() ? file : QDir::cleanPath(QDir(startFolder).absoluteFilePath(file));
    }
    // An empty second or third word is kept as an empty text, so the optional is set.
    if (arguments.size() >= 2)
        result.FilterText = arguments.at(1);
    if (arguments.size() >= 3)
        result.GroupTab = arguments.at(2);
    return result;
}

tCommandLine ParseCommandLine(const QStringList &arguments)
{
    static const QString usage = QStringLiteral("Usage: qorcardfile [options] [file [filter [group]]]\n"
                                                "Opens a card file, with a filter text and a group tab.\n\n"
                                                "Options:\n"
                                                "  -h, --help     Shows this help and ends.\n"
                                                "  -v, --version  Shows the program's version and ends.\n"
                                                "  --             Ends the options.\n");
    tCommandLine result;
    QString unknown;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // After "--" every word is positional, as is a word without a leading dash and a lone "-".
        // For example, ["-x", "--", "-y"] gives the unknown option "-x" and Positional ["-y"].
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            result.Positional << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            help = true;
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            version = true;
        } else if (unknown.isEmpty()) {
            unknown = argument;
        }
    }
    // When no request word was seen, Request stays Run. Positional is filled in every case, also
    // when help or an error ends the program.
    if (help) {
        result.Request = tCommandLineRequest::Help;
        result.Message = usage;
    } else if (version) {
        result.Request = tCommandLineRequest::Version;
        result.Message = QStringLiteral("qorCardfile %1\n").arg(ProgramVersion());
    } else if (!unknown.isEmpty()) {
        result.Request = tCommandLineRequest::Error;
        result.Message = QStringLiteral("qorcardfile: unknown option '%1'\n\n").arg(unknown) + usage;
    }
    return result;
}

// One or two leading dashes are cut off and the rest is looked up in three lists. A name in
// withValue drops itself and the word after it, a name in alone drops only itself, and a name
// starting with a withEquals prefix drops itself. Every other word is kept. For example,
// ["-platform", "xcb", "--reverse", "a.crd"] gives ["a.crd"]. "--" and "-" leave an empty name,
// which matches nothing, so they stay for ParseCommandLine.
QStringList WithoutToolkitOptions(const QStringList &arguments)
{
    // Those of the application, of the GUI and widget layers and of the X11 platform.
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("icon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("title"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("name"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet")};
    static const QStringList alone = {QStringLiteral("reverse"),     QStringLiteral("widgetcount"),
                                      QStringLiteral("testability"), QStringLiteral("sync"),
                                      QStringLiteral("nograb"),      QStringLiteral("dograb")};
    static const QStringList withEquals = {QStringLiteral("style="), QStringLiteral("stylesheet="),
                                           QStringLiteral("qmljsdebugger=")};
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QStringView name = argument;
        if (name.startsWith(QLatin1String("--")))
            name = name.mid(2);
        else if (name.startsWith(QLatin1Char('-')))
            name = name.mid(1);
        else {
            rest << argument;
            continue;
        }
        if (withValue.contains(name)) {
            // Skips the option's value. When the option is the last word, i passes the end and the
            // loop stops.
            ++i;
            continue;
        }
        if (alone.contains(name))
            continue;
        if (std::any_of(withEquals.begin(), withEquals.end(),
                        [name](const QString &prefix) { return name.startsWith(prefix); }))
            continue;
        rest << argument;
    }
    return rest;
}

tStartupFile ChooseStartupFile(const tStartupArguments &arguments, bool openLast,
                               const QStringList &recentFiles)
{
    // The command-line file wins only when it names an existing regular file. An empty name, a
    // missing file or a folder falls through as if none had been given.
    if (arguments.FileName && !arguments.FileName->isEmpty() && QFileInfo(*arguments.FileName).isFile())
        return {tStartupFileAction::OpenArgument, *arguments.FileName};
    if (openLast) {
        if (recentFiles.isEmpty())
            return {tStartupFileAction::KeepUntitled, {}};
        // With open-last on, the first recent entry is taken as it stands; an empty list keeps the
        // untitled start.
        return {tStartupFileAction::OpenRecent, recentFiles.first()};
    }
    return {tStartupFileAction::NewFile, {}};
}

bool ShowMainWindowAtStart(bool startMinimized, bool trayAvailable)
{
    // False only when starting minimised with a tray. (true, false) gives true, and the window
    // then shows minimised in the task bar.
    return !startMinimized || !trayAvailable;
}
