// bench_exit [CARDS]: File > Exit the way the program runs it (the window closes, the event loop ends, the
// window goes away), on the offscreen platform, timed from the command to the window being gone: first
// with no file open (the reference), then with a synthetic card file of CARDS cards (default 20,000) open
// and its content freed element by element, then the same with the content left to the ending process as
// the program's main() does. Also the load of that file, for scale.

#include "app/main/window/Tf_Main.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/ProcessEnd.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct tExit
{
    double OpenMs = 0;
    double ExitMs = 0;
};

tExit TimeExit(const QString &file)
{
    tExit result;
    auto *window = new Tf_Main;
    window->show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    if (!file.isEmpty()) {
        t.start();
        window->OpenFile(file);
        result.OpenMs = Ms(t);
    }
    t.start();
    window->Action(QStringLiteral("ac_File_Exit"))->trigger();
    QCoreApplication::processEvents();
    delete window;
    result.ExitMs = Ms(t);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int cardCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const QString source = home.filePath(QStringLiteral("cards.qorx"));
    if (!WriteSyntheticCardFile(source, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }
    PromptHook::SetScripted(true);

    TimeExit(QString()); // the first window pays for loading fonts, icons and the like
    const tExit empty = TimeExit(QString());
    const tExit freed = TimeExit(source);
    SetProcessEnding();
    const tExit left = TimeExit(source);

    std::printf("cards                                   %d\n", cardCount);
    std::printf("Exit with no file (reference)           %9.1f ms\n", empty.ExitMs);
    std::printf("Exit, the file freed element by element %9.1f ms   %6.2f x   (open took %.1f ms)\n",
                freed.ExitMs, freed.ExitMs / empty.ExitMs, freed.OpenMs);
    std::printf("Exit, the file left to the system       %9.1f ms   %6.2f x   target <= 1.5x: %s\n",
                left.ExitMs, left.ExitMs / empty.ExitMs,
                left.ExitMs <= 1.5 * empty.ExitMs ? "met" : "MISSED");
    return 0;
}
