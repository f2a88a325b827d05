// bench_styles [CARDS]: writes a synthetic card file of CARDS cards (default 20,000), loads it, and times
// applying a named style across all of them the way "to all like selected" in all cards does (each
// body read into a document of its own, its sheet compared, changed bodies stored back), the same
// by name, and Clear Formatting over all cards. The reference is `xmllint --stream --noout` reading the
// same file in the same run: one pass over the same XML by an independent parser.

#include "app/main/CardBody.h"
#include "app/main/StyleCommands.h"
#include "app/oCustomStyles.h"
#include "app/uStylesProperties.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/oCrd.h"
#include "platform/richview/RVItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void Report(const char *what, double seconds, double reference, const tCardRunResult &result)
{
    std::printf("%-28s %7.3f s   %5.2f x xmllint   target <= 3x: %s   %d cards changed\n", what, seconds,
                seconds / reference, seconds <= 3 * reference ? "met" : "MISSED", int(result.Changed.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cardCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QString path = QDir::temp().filePath(QStringLiteral("bench_styles_%1.qorx").arg(cardCount));
    if (!WriteSyntheticCardFile(path, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    const bool lintRan =
        lint.waitForFinished(-1) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    const double lintSeconds = Seconds(timer);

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
        return 1;
    }

    // The reference style: the first text style of the first card, as a caret in it would report.
    TRVDocument first;
    if (!LoadCardBody(*cards.value(0), first, &error)) {
        std::fprintf(stderr, "first card unreadable: %s\n", qPrintable(error));
        return 1;
    }
    const TRVStyle custom = LayoutCustomStyles();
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

    std::printf("cards                        %d (%.1f MB)\n", cardCount, QFile(path).size() / 1e6);
    std::printf("xmllint --stream --noout (reference)  %7.3f s%s\n", lintSeconds,
                lintRan ? "" : " (did not run)");

    // As the command runs it: each card's sheet asked first, the body read only where the sheet changes.
    const auto apply = [&](const tStyleReplacement &how) {
        return ChangeCardBodies(
            cards, [&how](TRVDocument &doc) { return ReplaceMatchingStyles(doc.Style(), how); }, {},
            [&how](TRVStyle &sheet) { return ReplaceMatchingStyles(sheet, how); });
    };
    timer.restart();
    tCardRunResult result = apply(like);
    Report("apply, all like selected", Seconds(timer), lintSeconds, result);

    timer.restart();
    result = apply(like);
    Report("again, nothing to change", Seconds(timer), lintSeconds, result);

    reload();
    timer.restart();
    result = apply(byName);
    Report("apply, all of the same name", Seconds(timer), lintSeconds, result);

    reload();
    timer.restart();
    result = ChangeCardBodies(cards, [](TRVDocument &doc) {
        ClearCardFormatting(doc);
        return true;
    });
    Report("clear formatting", Seconds(timer), lintSeconds, result);
    QFile::remove(path);
    return 0;
}
