// bench_styles [CARDS]: writes a synthetic card file of CARDS cards (default 20,000), loads it, and times
// applying a named style across all of them the way "to all like selected" in all cards does (each
// body read into a document of its own, its sheet compared, changed bodies stored back), the same
// by name, and Clear Formatting over all cards. The reference is `xmllint --stream --noout` reading the
// same file in the same run (the fastest of three runs): one pass over the same XML by an independent parser.
//
// bench_styles CARDS OUTDIR: the same, and the file as each operation left it saved into OUTDIR
// (like.qorx, again.qorx, byname.qorx, clear.qorx), so that two builds' results can be compared with cmp.
//
// bench_styles growth [LARGEST]: the same at 1k, 5k, 20k and 100k cards (up to LARGEST), each ratio from
// its own run, with the growth exponent of each operation from one size to the next (1 is linear).

#include "app/main/styles/StyleCommands.h"
#include "app/uStylesProperties.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "platform/richview/RVItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void Report(bool print, const char *what, double seconds, double reference, const tCardRunResult &result)
{
    if (!print)
        return;
    std::printf("%-28s %7.3f s   %5.2f x xmllint   target <= 3x: %s   %d cards changed\n", what, seconds,
                seconds / reference, seconds <= 3 * reference ? "met" : "MISSED", int(result.Changed.size()));
}

// What one run at one size measured, in seconds.
struct tTimes
{
    double Lint = 0, Like = 0, Again = 0, ByName = 0, Clear = 0;
};

// Writes a file of CardCount cards, times the reference and each operation on it; Print says whether to
// print each figure as it comes; with OutDir, the file as each operation left it is saved there. False when
// a file could not be written or read.
bool Measure(int cardCount, bool print, tTimes &times, const QString &outDir = {})
{
    // A folder of its own: another run of this benchmark on the machine must not write or remove this file.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_styles_%1.qorx").arg(cardCount));
    if (!WriteSyntheticCardFile(path, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }

    // The fastest of three runs: on a shared machine one run of the reference may catch a busy moment, and a
    // reference that comes out slow makes every ratio look better than it is.
    QElapsedTimer timer;
    bool lintRan = true;
    double lintSeconds = 0;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
        lintRan = lintRan && lint.waitForFinished(-1) && lint.exitStatus() == QProcess::NormalExit &&
                  lint.exitCode() == 0;
        const double seconds = Seconds(timer);
        lintSeconds = run == 0 ? seconds : std::min(lintSeconds, seconds);
    }
    times.Lint = lintSeconds;

    // Each run starts from the file as written, so that every run has the same work to do.
    tCardFile file;
    QString error;
    QList<TCard *> cards;
    const auto reload = [&] {
        cards.clear();
        if (!file.LoadFromFile(path, &error))
            return false;
        for (int i = 0; i < file.Cards->Count(); ++i)
            cards << file.Cards->GetCard(i);
        return true;
    };
    if (!reload()) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return false;
    }

    // No window here: the named styles as the program ships them.
    const TRVStyle custom = LayoutCustomStyles();
    // The reference style: the first text style of the first card, as a caret in it would report.
    TRVDocument first;
    if (!LoadCardBody(*cards.value(0), custom, first, &error)) {
        std::fprintf(stderr, "first card unreadable: %s\n", qPrintable(error));
        return false;
    }
    tStyleReplacement like{saoLikeSelected,
                           true,
                           true,
                           first.Style().TextStyles[0],
                           first.Style().ParaStyles[0],
                           custom.TextStyles[1],
                           custom.ParaStyles[1],
                           DefaultSameTextProperties(),
                           DefaultSameParaProperties()};
    tStyleReplacement byName = like;
    byName.Object = saoSameName;
    byName.NewText.StyleName = first.Style().TextStyles[0].StyleName;
    byName.NewPara.StyleName = first.Style().ParaStyles[0].StyleName;

    if (print) {
        std::printf("cards                        %d (%.1f MB)\n", cardCount, QFile(path).size() / 1e6);
        std::printf("xmllint --stream --noout (reference, fastest of 3)  %7.3f s%s\n", lintSeconds,
                    lintRan ? "" : " (did not run)");
    }

    bool saved = true;
    const auto save = [&](const char *name) {
        if (outDir.isEmpty())
            return;
        QString saveError;
        if (!file.SaveToFile(QDir(outDir).filePath(QString::fromLatin1(name)), &saveError)) {
            std::fprintf(stderr, "cannot save %s: %s\n", name, qPrintable(saveError));
            saved = false;
        }
    };

    // As the command runs it: each card's sheet asked first, the body read only where the sheet changes.
    const auto apply = [&](const tStyleReplacement &how) {
        return ChangeCardBodies(
            cards, custom, [&how](TRVDocument &doc) { return ReplaceMatchingStyles(doc.Style(), how); }, {},
            [&how](TRVStyle &sheet) { return ReplaceMatchingStyles(sheet, how); });
    };
    timer.restart();
    tCardRunResult result = apply(like);
    times.Like = Seconds(timer);
    Report(print, "apply, all like selected", times.Like, lintSeconds, result);
    save("like.qorx");

    timer.restart();
    result = apply(like);
    times.Again = Seconds(timer);
    Report(print, "again, nothing to change", times.Again, lintSeconds, result);
    save("again.qorx");

    if (!reload()) {
        std::fprintf(stderr, "reload failed: %s\n", qPrintable(error));
        return false;
    }
    timer.restart();
    result = apply(byName);
    times.ByName = Seconds(timer);
    Report(print, "apply, all of the same name", times.ByName, lintSeconds, result);
    save("byname.qorx");

    if (!reload()) {
        std::fprintf(stderr, "reload failed: %s\n", qPrintable(error));
        return false;
    }
    timer.restart();
    result = ChangeCardBodies(
        cards, custom, [&custom](TRVDocument &doc) { return ClearCardFormattingChanges(doc, custom); });
    times.Clear = Seconds(timer);
    Report(print, "clear formatting", times.Clear, lintSeconds, result);
    save("clear.qorx");
    return saved;
}

// Each operation's ratio to the reference at 1k, 5k, 20k and 100k cards, and its growth exponent from
// the size before, taken from the ratios (the reference grows linearly) so that a busy machine at one
// size does not show as growth: above about 1.15 the operation grows faster than the file.
int GrowthTable(int largest)
{
    std::printf("%8s %9s | %-22s | %-22s | %-22s | %-22s\n", "cards", "xmllint s", "like selected s  x  gr",
                "nothing to change", "same name", "clear formatting");
    tTimes last;
    int lastCards = 0;
    for (const int cards : {1000, 5000, 20000, 100000}) {
        if (cards > largest)
            break;
        tTimes now;
        if (!Measure(cards, false, now))
            return 1;
        const double sizes = lastCards ? std::log(static_cast<double>(cards) / lastCards) : 0;
        const auto cell = [&](double seconds, double before) {
            char text[64];
            const double growth =
                lastCards ? 1 + std::log((seconds / now.Lint) / (before / last.Lint)) / sizes : 0;
            if (lastCards)
                std::snprintf(text, sizeof text, "%6.3f %5.2fx %5.2f%s", seconds, seconds / now.Lint, growth,
                              growth > 1.15 ? "!" : " ");
            else
                std::snprintf(text, sizeof text, "%6.3f %5.2fx", seconds, seconds / now.Lint);
            return std::string(text);
        };
        std::printf("%8d %9.3f | %-22s | %-22s | %-22s | %-22s\n", cards, now.Lint,
                    cell(now.Like, last.Like).c_str(), cell(now.Again, last.Again).c_str(),
                    cell(now.ByName, last.ByName).c_str(), cell(now.Clear, last.Clear).c_str());
        std::fflush(stdout);
        last = now;
        lastCards = cards;
    }
    std::printf("(seconds, ratio to xmllint --stream --noout of the same file in the same run, the fastest "
                "of three, growth exponent "
                "from the size before against xmllint's; ! marks superlinear)\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "growth")
        return GrowthTable(argc > 2 ? std::atoi(argv[2]) : 100000);
    const int cardCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    tTimes times;
    return Measure(cardCount, true, times, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString()) ? 0 : 1;
}
