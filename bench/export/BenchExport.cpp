// Exports a synthetic card file of many cards (20,000 by default) to RTF and to HTML the way File > Export
// does (join and write a card at a time, with the RTF and HTML of the joined document beside it), and, for
// comparison, a small Python writer (card_writer.py) writes the same cards from the same XML as HTML and as
// RTF. Prints the median of several runs in milliseconds, and the peak memory the RTF export adds, card by
// card and through the joined document.
//
//   bench_export [cards] [runs] [--keep FOLDER]   (default 20000 and 3; FOLDER keeps the written files, to
//                                                  compare two builds byte for byte with cmp)
//   bench_export --growth [sizes...]              (one run at each size, default 1000 5000 20000 100000)
//   bench_export --files OUTDIR FILE...           (exports given files into OUTDIR, see ExportFiles)

#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "bench/export/GrowthTable.h"
#include "bench/export/KeepOutputs.h"
#include "cardlogic/CardExport.h"
#include "cardlogic/CardJoin.h"
#include "cardlogic/oCustomStyles.h"
#include "docxml/RichViewXML.h"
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
    double ExportHtml = 0;
    double ExportRtf = 0;
    // The peak resident memory each RTF export added to the process, in MB.
    double RtfPeakMB = 0, JoinedRtfPeakMB = 0;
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
        // No window here: the named styles as the program ships them.
        const TRVStyle shipped = LayoutCustomStyles();
        r.Cards = cards->CardsCount();

        const QString rtf = dir.filePath(QStringLiteral("cards.rtf"));
        const QString html = dir.filePath(QStringLiteral("cards.html"));
        // Memory first, each export alone: memory a step has freed stays with the process and would hide
        // what a later step takes.
        const auto peakMB = [](const std::function<void()> &step) {
            ResetPeak();
            const long before = ResidentKiB();
            step();
            return (PeakSinceResetKiB() - before) / 1024.0;
        };
        r.RtfPeakMB = peakMB([&] { Export_rtf(*cards, shipped, false, true, header, rtf); });
        r.JoinedRtfPeakMB = peakMB([&] { Export_rtf(JoinCards(*cards, shipped, false, true, header), rtf); });
        // File > Export of the cards as RTF, which joins and writes a card at a time.
        r.ExportRtf = MedianMs(runs, [&] { Export_rtf(*cards, shipped, false, true, header, rtf); });

        TRVDocument joined;
        r.Join = MedianMs(runs, [&] { joined = JoinCards(*cards, shipped, false, true, header); });
        r.Items = joined.RVData.ItemCount();
        r.WriteRtf = MedianMs(runs, [&] { Export_rtf(joined, rtf); });
        r.WriteHtml = MedianMs(runs, [&] { Export_html(joined, html); });
        // File > Export of the cards as HTML, which joins and writes a card at a time.
        r.ExportHtml = MedianMs(runs, [&] { Export_html(*cards, shipped, false, true, header, html); });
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
    KeepOutputs(dir.path(), keep, {QStringLiteral("cards.rtf"), QStringLiteral("cards.html")});
    return r;
}

// Each card file exported as File > Export writes it (cards.rtf, cards.html with its pictures, cards.txt,
// and the list-only list.rtf and list.html); a file without cards is taken for a bare card body (a
// document XML file) and written on its own as body.rtf and body.html. Each file gets a folder of its own
// in outDir, so that pictures are numbered alike whatever else is exported; two folders written by two
// builds compare byte for byte with cmp.
int ExportFiles(const QString &outDir, const QStringList &files)
{
    int failures = 0;
    for (const QString &in : files) {
        // Named with its folder too: fixtures of the same name live in different folders.
        const QFileInfo info(in);
        QDir out(QDir(outDir).filePath(info.dir().dirName() + u'-' + info.fileName()));
        out.removeRecursively();
        QDir().mkpath(out.path());
        try {
            tCardFile file;
            if (file.LoadFromFile(in) && file.Cards && file.Cards->CardsCount() > 0) {
                tJoinSource all;
                all.File = &file;
                const std::unique_ptr<TCards> cards = CreateCardsFromJoinType(jtAllCards, all);
                const TRVStyle shipped = LayoutCustomStyles();
                const TRVDocument joined = JoinCards(*cards, shipped, false, true, HeaderStyle());
                Export_rtf(*cards, shipped, false, true, HeaderStyle(),
                           out.filePath(QStringLiteral("cards.rtf")));
                Export_html(*cards, shipped, false, true, HeaderStyle(),
                            out.filePath(QStringLiteral("cards.html")));
                Export_txt(joined, out.filePath(QStringLiteral("cards.txt")));
                Export_rtf(*cards, shipped, true, false, HeaderStyle(),
                           out.filePath(QStringLiteral("list.rtf")));
                Export_html(*cards, shipped, true, false, HeaderStyle(),
                            out.filePath(QStringLiteral("list.html")));
            } else {
                TRVDocument doc;
                TRichViewXML xml;
                xml.SetRootElement(QStringLiteral("qorcardfile"));
                xml.SetEncoding(QStringLiteral("UTF-8"));
                xml.SetRichView(&doc);
                xml.LoadFromFile(in);
                Export_rtf(doc, out.filePath(QStringLiteral("body.rtf")));
                Export_html(doc, out.filePath(QStringLiteral("body.html")));
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(in), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

void Report(const tExportRun &r)
{
    std::printf("%d cards joined into %d items\n", r.Cards, r.Items);
    std::printf("join (JoinCards):            %9.1f ms\n", r.Join);
    std::printf("RTF of the joined document:  %9.1f ms  (write %.1f ms, %.1f MB)\n", r.Join + r.WriteRtf,
                r.WriteRtf, r.RtfMB);
    std::printf("RTF export (card by card):   %9.1f ms\n", r.ExportRtf);
    std::printf("HTML of the joined document: %9.1f ms  (write %.1f ms, %.1f MB)\n", r.Join + r.WriteHtml,
                r.WriteHtml, r.HtmlMB);
    std::printf("HTML export (card by card):  %9.1f ms\n", r.ExportHtml);
    std::printf("reference card_writer.py html: %9.1f ms  (%.1f MB)\n", r.PyHtml, r.PyHtmlMB);
    std::printf("reference card_writer.py rtf:  %9.1f ms  (%.1f MB)\n", r.PyRtf, r.PyRtfMB);
    std::printf("ratio HTML export / card_writer.py: %.3f   target <= 1: %s\n", r.ExportHtml / r.PyHtml,
                r.ExportHtml <= r.PyHtml ? "met" : "MISSED");
    std::printf("ratio RTF export / card_writer.py:  %.3f   target <= 1: %s\n", r.ExportRtf / r.PyRtf,
                r.ExportRtf <= r.PyRtf ? "met" : "MISSED");
    std::printf(
        "peak memory added by the RTF export: card by card %.1f MB, through the joined document %.1f MB "
        "(%.3fx)\n",
        r.RtfPeakMB, r.JoinedRtfPeakMB, r.JoinedRtfPeakMB > 0 ? r.RtfPeakMB / r.JoinedRtfPeakMB : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--files")
        return ExportFiles(app.arguments()[2], app.arguments().mid(3));
    if (argc > 1 && QByteArray(argv[1]) == "--growth") {
        const QList<int> sizes = GrowthSizes(argc, argv, 2);
        std::vector<tGrowthRow> rows = {{"join", {}},
                                        {"write RTF", {}},
                                        {"write HTML", {}},
                                        {"RTF of the joined document", {}},
                                        {"HTML of the joined document", {}},
                                        {"RTF export (card by card)", {}},
                                        {"HTML export (card by card)", {}},
                                        {"reference card_writer.py rtf", {}},
                                        {"reference card_writer.py html", {}}};
        for (const int n : sizes) {
            const tExportRun r = Measure(n, 1, QString());
            Report(r);
            std::fflush(stdout);
            const double figures[] = {
                r.Join,       r.WriteRtf, r.WriteHtml, r.Join + r.WriteRtf, r.Join + r.WriteHtml, r.ExportRtf,
                r.ExportHtml, r.PyRtf,    r.PyHtml};
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i].Ms.push_back(figures[i]);
        }
        PrintGrowthTable(sizes, rows);
        return 0;
    }
    const tBenchArguments arguments = ReadBenchArguments(argc, argv);
    Report(Measure(arguments.Number(0, 20000), arguments.Number(1, 3), arguments.Keep));
    return 0;
}
