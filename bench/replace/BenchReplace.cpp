// bench_replace [CARDS] [RUNS]: writes a synthetic card file of CARDS cards (default 20,000), loads it, and
// times Replace All of a word found in nearly every card ("budget" -> "BUDGET", letter case ignored) the
// way the replace dialog runs it over the cards behind the shown one: each card's stored text asked first
// whether it may hold the word, then its stored body changed. Beside it, through a document of its own for
// every card (what a card whose match runs over two text runs takes), as information. The reference is
// `sed s/budget/BUDGET/g` over the same XML in the same run, output to nowhere. Each figure is the median
// of RUNS runs (default 3), each on a fresh load.

#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/CardReplace.h"
#include "cardlogic/oCustomStyles.h"
#include "model/CardText.h"
#include "model/oCrd.h"
#include "platform/richview/RVItem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct tRun
{
    double Seconds = 0;
    long Replaced = 0;
};

template <class Change> tRun TimeOverCards(const QString &path, int runs, Change change)
{
    std::vector<double> times;
    long replaced = 0;
    for (int i = 0; i < runs; ++i) {
        auto file = std::make_unique<tCardFile>();
        if (!file->LoadFromFile(path)) {
            std::fprintf(stderr, "load failed\n");
            std::exit(1);
        }
        QElapsedTimer timer;
        timer.start();
        replaced = 0;
        const TCards &cards = *file->Cards;
        for (int n = 0; n < cards.Count(); ++n) {
            TCard &card = *cards.GetCard(n);
            if (CardMayContainText(card, QStringLiteral("budget")))
                replaced += change(card);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], replaced};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cardCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // A folder of its own: another run of this benchmark on the machine must not write or remove this file.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_replace_%1.qorx").arg(cardCount));
    if (!WriteSyntheticCardFile(path, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double sedMs = MedianMs(runs, [&] {
        QProcess sed;
        sed.setStandardOutputFile(QProcess::nullDevice());
        sed.start(QStringLiteral("sed"), {QStringLiteral("s/budget/BUDGET/g"), path});
        if (!sed.waitForFinished(-1) || sed.exitCode() != 0)
            std::fprintf(stderr, "sed failed\n");
    });
    const double sed = sedMs / 1000;

    const TRVReplaceRule rule{QStringLiteral("budget"), QStringLiteral("BUDGET"), false, false};
    // No window here: the named styles as the program ships them.
    const TRVStyle shipped = LayoutCustomStyles();
    const tRun stored =
        TimeOverCards(path, runs, [&](TCard &card) { return ReplaceInCardBody(card, rule, shipped).Count; });
    const tRun viaDocument = TimeOverCards(path, runs, [&](TCard &card) {
        TRVDocument doc;
        if (!LoadCardBody(card, shipped, doc))
            return 0;
        const int n = RVReplaceText(doc.RVData, doc.Style(), rule);
        if (n > 0) {
            doc.DeleteUnusedStyles();
            StoreCardBody(card, doc);
        }
        return n;
    });

    std::printf("cards                     %d\n", cardCount);
    std::printf("sed s/budget/BUDGET/g     %7.3f s\n", sed);
    std::printf("Replace All               %7.3f s   %6.2f x sed   %ld replaced   target <= 10x: %s\n",
                stored.Seconds, stored.Seconds / sed, stored.Replaced,
                stored.Seconds <= 10 * sed ? "met" : "MISSED");
    std::printf("  through documents       %7.3f s   %6.2f x sed   %ld replaced (information)\n",
                viaDocument.Seconds, viaDocument.Seconds / sed, viaDocument.Replaced);
    return 0;
}
