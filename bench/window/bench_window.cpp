#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/StartupArguments.h"
#include "app/main/window/Tf_Main.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <vector>

// bench_window [CARDS] [RUNS] [--short]: writes a synthetic card file of CARDS cards (default 100,000;
// --short for cards of 24 short styled lines, the shape of a user's notes) and times, RUNS times each
// (default 3, medians printed), what a user waits for when opening it, beside `xmllint --stream --noout`
// reading the same file in the same turn:
// - start to list: a process started with the file as its argument, through the window's own start-up
//   (the first showing opens it) until the list has drawn its rows, and ending there (the file opens on its
//   default group's tab, as the user would see it);
// - File > Open in a shown offscreen window until the list has drawn its rows;
// - the load alone in this process (parse and bind cards and groups), as bench_cardfile measures it.
// Also prints the peak resident size of the start-to-list process beside the XML's size.
// bench_window process FILE CARDS: the start-to-list process itself.
namespace {

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The window's list drawn with the rows in sight; false unless it lists the cards of the tab the file opens
// on (the synthetic file's default group).
bool ListShown(Tf_Main &window, int cards)
{
    QCoreApplication::processEvents();
    window.LV()->viewport()->repaint();
    const tCardGroup *group = window.CardFile().Groups->GetGroupbyTitle(QStringLiteral("Group 0"));
    const int expected = group && window.CurrentGroup() == group ? group->Count() : cards;
    return expected > 0 && window.VisibleCards().Count() == expected && window.LVModel()->rowCount() > 0;
}

long PeakKiBOfChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    UseHomeOf(home);
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const tSyntheticShape shape = TakeSyntheticShape(args);
    PromptHook::SetScripted(true);

    if (args.size() > 3 && args[1] == QLatin1String("process")) {
        const int cards = args[3].toInt();
        Tf_Main window(tStartupArguments::Parse({args[2]}, QDir::currentPath()));
        window.resize(1000, 700);
        window.show();
        const bool shown = ListShown(window, cards);
        if (!shown)
            std::printf("the started window listed %d of %d cards\n", window.VisibleCards().Count(), cards);
        std::fflush(stdout);
        // What ends the program (freeing the file) is not what the user waits for.
        std::_Exit(shown ? 0 : 1);
    }

    const int cardCount = args.size() > 1 ? args[1].toInt() : 100000;
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 3;
    const QString path = home.filePath(QStringLiteral("bench_window.qorx"));
    if (!WriteSyntheticCardFile(path, cardCount, 4, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 fileSize = QFileInfo(path).size();
    std::printf("cards           %d (%s), %.1f MB of XML, %d runs each, medians\n", cardCount,
                shape == tSyntheticShape::ShortLines ? "24 short styled lines each"
                                                     : "the generator's long cards",
                fileSize / 1e6, runs);

    std::vector<double> lint, process, windowOpen, load;
    bool allRan = true;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        {
            QProcess child;
            timer.start();
            child.start(QStringLiteral("xmllint"),
                        {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
            const bool ran = child.waitForFinished(-1) && child.exitCode() == 0;
            if (!ran)
                std::printf("xmllint failed\n");
            allRan = ran && allRan;
            lint.push_back(Seconds(timer));
        }
        {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            timer.restart();
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("process"), path, QString::number(cardCount)});
            const bool ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
                             child.exitCode() == 0;
            if (!ran)
                std::printf("the start-to-list process failed\n");
            allRan = ran && allRan;
            process.push_back(Seconds(timer));
        }
        {
            Tf_Main window;
            window.resize(1000, 700);
            window.show();
            QCoreApplication::processEvents();
            timer.restart();
            window.OpenFile(path);
            const bool shown = ListShown(window, cardCount);
            if (!shown)
                std::printf("File > Open listed %d of %d cards\n", window.VisibleCards().Count(), cardCount);
            allRan = shown && allRan;
            windowOpen.push_back(Seconds(timer));
            window.SetModified(false);
        }
        {
            auto file = std::make_unique<tCardFile>();
            QString error;
            timer.restart();
            allRan = file->LoadFromFile(path, &error) && allRan;
            load.push_back(Seconds(timer));
        }
    }
    const double reference = Median(lint);
    const auto row = [&](const char *what, double ours, double target) {
        std::printf("%-34s %8.3f s   xmllint --stream --noout %8.3f s   ratio %5.2f   target <= %.1f: %s\n",
                    what, ours, reference, ours / reference, target,
                    ours <= target * reference ? "met" : "MISSED");
    };
    row("start to list (whole process)", Median(process), 2.5);
    row("File > Open until the list shows", Median(windowOpen), 2.5);
    row("load alone, in this process", Median(load), 2.0);
    std::printf("peak RSS of the start-to-list process %.1f MB = %.2f x the XML\n",
                PeakKiBOfChildren() / 1024.0, PeakKiBOfChildren() * 1024.0 / static_cast<double>(fileSize));
    if (!allRan)
        std::printf("SOME RUN FAILED (a tool did not run, or the list did not hold every card)\n");
    return allRan ? 0 : 1;
}
