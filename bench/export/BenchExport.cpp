// Exports a synthetic card file of many cards (20,000 by default) to RTF and to HTML the way File > Export
// does (join into one document, write it), and, for comparison, a small Python writer (card_writer.py)
// writes the same cards from the same XML as HTML and as RTF. Prints the median of several runs in
// milliseconds.
//
//   bench_export [cards] [runs] [--keep FOLDER]   (default 20000 and 3; FOLDER keeps the written files, to
//                                                  compare two builds byte for byte with cmp)
//   bench_export --growth [sizes...]              (one run at each size, default 1000 5000 20000 100000)

#include "app/main/output/CardExport.h"
#include "app/main/output/CardJoin.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "bench/export/GrowthTable.h"
#include "model/oCrdCardFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

struct tExportRun
{
    int Cards = 0;
    int Items = 0;
    double Join = 0;
    double WriteRtf = 0;
    double WriteHtml = 0;
    double PyHtml = 0;
    double PyRtf = 0;
    double RtfMB = 0, HtmlMB = 0, PyHtmlMB = 0, PyRtfMB = 0;
};

double MB(const QString &path)
{
    return QFileInfo(path).size() / 1048576.0;
}

tExportRun Measure(int cardCount, int runs, const QString &keep)
{
    tExportRun r;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("cards.qorx"));
    if (!WriteSyntheticCardFile(source, cardCount))
        return r;
    {
        tCardFile file;
        if (!file.LoadFromFile(source))
            return r;
        tJoinSource all;
        all.File = &file;
        const std::unique_ptr<TCards> cards = CreateCardsFromJoinType(jtAllCards, all);
        const TRVStyle header = HeaderStyle();
        r.Cards = cards->CardsCount();

        TRVDocument joined;
        r.Join = MedianMs(runs, [&] { joined = JoinCards(*cards, false, true, header); });
        r.Items = joined.RVData.ItemCount();
        const QString rtf = dir.filePath(QStringLiteral("cards.rtf"));
        const QString html = dir.filePath(QStringLiteral("cards.html"));
        r.WriteRtf = MedianMs(runs, [&] { Export_rtf(joined, rtf); });
        r.WriteHtml = MedianMs(runs, [&] { Export_html(joined, html); });
        r.RtfMB = MB(rtf);
        r.HtmlMB = MB(html);
    }

    // The reference: a small streaming writer of the same cards from the same XML (card_writer.py beside
    // this file), whole process, its memory bounded whatever the number of cards.
    // The system's interpreter when there is one: a version manager's wrapper script on the path can take
    // longer to start than the writer takes to run.
    const QString writer = QStringLiteral(QOR_BENCH_EXPORT_DIR "/card_writer.py");
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    const auto python = [&](const char *kind, const QString &out) {
        return MedianMs(runs, [&] {
            QProcess p;
            p.start(interpreter, {writer, QString::fromLatin1(kind), source, out});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                std::printf("card_writer.py %s failed: %s\n", kind, p.readAllStandardError().constData());
        });
    };
    r.PyHtml = python("html", dir.filePath(QStringLiteral("py.html")));
    r.PyRtf = python("rtf", dir.filePath(QStringLiteral("py.rtf")));
    r.PyHtmlMB = MB(dir.filePath(QStringLiteral("py.html")));
    r.PyRtfMB = MB(dir.filePath(QStringLiteral("py.rtf")));
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString &name : {QStringLiteral("cards.rtf"), QStringLiteral("cards.html")}) {
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(dir.filePath(name), QDir(keep).filePath(name));
        }
    }
    return r;
}

void Report(const tExportRun &r)
{
    std::printf("%d cards joined into %d items\n", r.Cards, r.Items);
    std::printf("join (JoinCards):            %9.1f ms\n", r.Join);
    std::printf("RTF export (join + write):   %9.1f ms  (write %.1f ms, %.1f MB)\n", r.Join + r.WriteRtf,
                r.WriteRtf, r.RtfMB);
    std::printf("HTML export (join + write):  %9.1f ms  (write %.1f ms, %.1f MB)\n", r.Join + r.WriteHtml,
                r.WriteHtml, r.HtmlMB);
    std::printf("reference card_writer.py html: %9.1f ms  (%.1f MB)\n", r.PyHtml, r.PyHtmlMB);
    std::printf("reference card_writer.py rtf:  %9.1f ms  (%.1f MB)\n", r.PyRtf, r.PyRtfMB);
    std::printf("ratio HTML export / card_writer.py: %.3f   target <= 1: %s\n",
                (r.Join + r.WriteHtml) / r.PyHtml, r.Join + r.WriteHtml <= r.PyHtml ? "met" : "MISSED");
    std::printf("ratio RTF export / card_writer.py:  %.3f   target <= 1: %s\n",
                (r.Join + r.WriteRtf) / r.PyRtf, r.Join + r.WriteRtf <= r.PyRtf ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--growth") {
        const QList<int> sizes = GrowthSizes(argc, argv, 2);
        std::vector<tGrowthRow> rows = {{"join", {}},
                                        {"write RTF", {}},
                                        {"write HTML", {}},
                                        {"RTF export (join + write)", {}},
                                        {"HTML export (join + write)", {}},
                                        {"reference card_writer.py rtf", {}},
                                        {"reference card_writer.py html", {}}};
        for (const int n : sizes) {
            const tExportRun r = Measure(n, 1, QString());
            Report(r);
            std::fflush(stdout);
            const double figures[] = {
                r.Join,  r.WriteRtf, r.WriteHtml, r.Join + r.WriteRtf, r.Join + r.WriteHtml,
                r.PyRtf, r.PyHtml};
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i].Ms.push_back(figures[i]);
        }
        PrintGrowthTable(sizes, rows);
        return 0;
    }
    QString keep;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            numbers.push_back(std::max(1, QByteArray(argv[i]).toInt()));
    }
    Report(Measure(numbers.size() > 0 ? numbers[0] : 20000, numbers.size() > 1 ? numbers[1] : 3, keep));
    return 0;
}
