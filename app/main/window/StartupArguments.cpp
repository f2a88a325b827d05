#include "app/main/window/StartupArguments.h"

#include "app/help/AppVersion.h"

#include <QDir>
#include <QFileInfo>

tStartupArguments tStartupArguments::Parse(const QStringList &arguments, const QString &startFolder)
{
    tStartupArguments result;
    if (arguments.size() >= 1) {
        const QString &file = arguments.at(0);
        result.FileName = file.isEmpty() ? file : QDir::cleanPath(QDir(startFolder).absoluteFilePath(file));
    }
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

tStartupFile ChooseStartupFile(const tStartupArguments &arguments, bool openLast,
                               const QStringList &recentFiles)
{
    if (arguments.FileName && !arguments.FileName->isEmpty() && QFileInfo(*arguments.FileName).isFile())
        return {tStartupFileAction::OpenArgument, *arguments.FileName};
    if (openLast) {
        if (recentFiles.isEmpty())
            return {tStartupFileAction::KeepUntitled, {}};
        return {tStartupFileAction::OpenRecent, recentFiles.first()};
    }
    return {tStartupFileAction::NewFile, {}};
}

bool ShowMainWindowAtStart(bool startMinimized, bool trayAvailable)
{
    return !startMinimized || !trayAvailable;
}
