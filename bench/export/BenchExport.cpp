// Exports a synthetic card file of many cards (20,000 by default) to RTF and to HTML the way File > Export
// does (join into one document, write it), and, for comparison, a small Python writer (card_writer.py)
// writes the same cards from the same XML as HTML and as RTF. Prints the median of several runs in
// milliseconds.
//
//   bench_export [cards] [runs]   (default 20000 and 3)

#include "app/main/CardExport.h"
#include "app/main/CardJoin.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/oCrdCardFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

TRVStyle HeaderStyle()
{
    TRVStyle header;
    header.TextStyles[0].StyleName = QStringLiteral("Card Header");
    header.TextStyles[0].FontName = QStringLiteral("Arial");
    header.TextStyles[0].Size = 12;
    header.ParaStyles[0].StyleName = QStringLiteral("Card Header");
    header.ParaStyles[0].Border.Style = rvbDouble;
    return header;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cardCount = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20000;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 3;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("cards.qorx"));
    if (!WriteSyntheticCardFile(source, cardCount))
        return 1;
    tCardFile file;
    if (!file.LoadFromFile(source))
        return 1;
    tJoinSource all;
    all.File = &file;
    const std::unique_ptr<TCards> cards = CreateCardsFromJoinType(jtAllCards, all);
    const TRVStyle header = HeaderStyle();

    TRVDocument joined;
    const double join = MedianMs(runs, [&] { joined = JoinCards(*cards, false, true, header); });
    const QString rtf = dir.filePath(QStringLiteral("cards.rtf"));
    const QString html = dir.filePath(QStringLiteral("cards.html"));
    const double writeRtf = MedianMs(runs, [&] { Export_rtf(joined, rtf); });
    const double writeHtml = MedianMs(runs, [&] { Export_html(joined, html); });
    std::printf("%d cards joined into %d items\n", cards->CardsCount(), joined.RVData.ItemCount());
    std::printf("join (JoinCards):            %9.1f ms\n", join);
    std::printf("RTF export (join + write):   %9.1f ms  (%.1f MB)\n", join + writeRtf,
                QFileInfo(rtf).size() / 1048576.0);
    std::printf("HTML export (join + write):  %9.1f ms  (%.1f MB)\n", join + writeHtml,
                QFileInfo(html).size() / 1048576.0);

    // The reference: a small streaming writer of the same cards from the same XML (card_writer.py beside
    // this file), whole process, its memory bounded whatever the number of cards.
    const QString writer = QStringLiteral(QOR_BENCH_EXPORT_DIR "/card_writer.py");
    const auto python = [&](const char *kind, const QString &out) {
        return MedianMs(runs, [&] {
            QProcess p;
            p.start(QStringLiteral("python3"), {writer, QString::fromLatin1(kind), source, out});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                std::printf("card_writer.py %s failed: %s\n", kind, p.readAllStandardError().constData());
        });
    };
    const double pyHtml = python("html", dir.filePath(QStringLiteral("py.html")));
    const double pyRtf = python("rtf", dir.filePath(QStringLiteral("py.rtf")));
    std::printf("reference card_writer.py html: %9.1f ms  (%.1f MB)\n", pyHtml,
                QFileInfo(dir.filePath(QStringLiteral("py.html"))).size() / 1048576.0);
    std::printf("reference card_writer.py rtf:  %9.1f ms  (%.1f MB)\n", pyRtf,
                QFileInfo(dir.filePath(QStringLiteral("py.rtf"))).size() / 1048576.0);
    std::printf("ratio HTML export / card_writer.py: %.3f   target <= 1: %s\n", (join + writeHtml) / pyHtml,
                join + writeHtml <= pyHtml ? "met" : "MISSED");
    std::printf("ratio RTF export / card_writer.py:  %.3f   target <= 1: %s\n", (join + writeRtf) / pyRtf,
                join + writeRtf <= pyRtf ? "met" : "MISSED");
    return 0;
}
