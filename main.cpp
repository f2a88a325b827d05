// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/GreyedIconEngine.h"
#include "app/main/base/ToolbarOverflowStyle.h"
#include "app/main/window/StartupArguments.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptionsPaths.h"
#include "model/ProcessEnd.h"
#include "platform/richedit/HunspellOnDemand.h"
#include "platform/system/FirstPaintReport.h"
#include "platform/system/FontSetUpAhead.h"
#include "platform/system/IconReadAhead.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/LibzipOnDemand.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// Help, version and a wrong command line need no screen: they are answered before the application connects
// to one (without a display it would end the program at once).
std::optional<int> Answered(const tCommandLine &commandLine)
{
    switch (commandLine.Request) {
    case tCommandLineRequest::Help:
    case tCommandLineRequest::Version:
        std::fputs(commandLine.Message.toLocal8Bit().constData(), stdout);
        return 0;
    case tCommandLineRequest::Error:
        std::fputs(commandLine.Message.toLocal8Bit().constData(), stderr);
        return 2;
    case tCommandLineRequest::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> exitCode = Answered(ParseCommandLine(WithoutToolkitOptions(rawArguments))))
        return *exitCode;

    // The fonts are set up on a thread of their own from here on; the main thread's first text waits for
    // them.
    tFontSetUpAhead fontSetUp;

    // The program-wide objects go before the main window, in this order: the style-comparison ignore sets,
    // then Options, which comes after the application's name is set because its folders are named after it.
    // The open card file and its visible list are the window's own.
    QApplication app(argc, argv);
    // The start-up's threads work in the application, so they are over before it goes, however main ends.
    const auto startUpThreadsOver = qScopeGuard([&fontSetUp] {
        fontSetUp.Wait();
        tIconReadAhead::Instance().Finish();
    });
    // Before any widget: each toolbar takes its overflow mark's icon from the style as it is made.
    tToolbarOverflowStyle::Install();
    // The toolbars' pictures are decoded, scaled and greyed on another thread while the window is built, for
    // its first paint; the program's icon first.
    const int toolbarIconSide = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    tIconReadAhead::Instance().SetSizes({QSize(toolbarIconSide, toolbarIconSide)});
    tIconReadAhead::Instance().SetDerive(tGreyedIconEngine::GreyingAhead());
    tIconReadAhead::Instance().Start(Tf_Main::ProgramIconFile());
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qorcardfile.qorcardfile"));

    // The toolkit has taken its own options (-platform, -style, ...) out by now; what is left is ours.
    const tCommandLine commandLine = ParseCommandLine(QApplication::arguments().mid(1));
    if (commandLine.Request == tCommandLineRequest::Error) {
        std::fputs(commandLine.Message.toLocal8Bit().constData(), stderr);
        return 2;
    }

    tSettingsPlaces places;
    // The program's file stays on its drive while it runs: the mount table is read for it once, not each
    // time a folder is named (four times before the window is shown).
    places.IsRunningFromRemovableDrive = [] {
        static const bool removable = IsRunningFromRemovableDrive();
        return removable;
    };
    SetSettingsPlaces(places);

    // Taken before the start-up makes the default card folder current.
    const tStartupArguments arguments = tStartupArguments::Parse(commandLine.Positional, QDir::currentPath());

    const bool startMinimized = Tf_Main::ReadStartMinimizedSetting();
    // The window's first text needs fontconfig read (waited for here) and the toolkit's font database filled,
    // which the thread does while the window is built.
    fontSetUp.FillDatabase();
    Tf_Main f_Main(arguments);
    ReportFirstPaintWhenAsked(f_Main);
    f_Main.ShowAtStart(startMinimized);
    // The archive and spelling libraries are loaded on first use, to keep them out of the time before the
    // window is drawn; they are loaded anyway soon after, so that one missing from the system ends the
    // program at start-up and never in the middle of the user's work (a save, a spelling check). By then the
    // window has been drawn: pictures decoded ahead that it did not take are dropped.
    QTimer::singleShot(500, [] {
        tIconReadAhead::Instance().Finish();
        LoadLibzip();
        LoadHunspell();
    });
    const int exitCode = app.exec();
    // The window's settings and the file are stored by now; what is left is memory the system takes back.
    SetProcessEnding();
    return exitCode;
}
