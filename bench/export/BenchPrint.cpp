// Prints a synthetic card file of many cards (1,000 by default), each card on a page of its own, to a PDF
// file the way File > Print does (join, lay out in steps with a progress report, draw every page), and
// prints the same joined cards with Qt's own QTextDocument::print from their HTML page for comparison.
// Median of several runs in ms, with the steps of our printout: join (before the print dialog), building
// the laid-out document, the layout, the pages.
//
//   bench_print [cards] [runs] [--keep FOLDER] [--short]   (default 1000 and 3; FOLDER keeps both PDF files;
//                                                          --short: cards of 24 short styled lines)
//   bench_print --growth [sizes...]              (one run at each size, default 1000 5000 20000 100000)

#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "bench/export/GrowthTable.h"
#include "bench/export/KeepOutputs.h"
#include "cardlogic/CardJoin.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrdCardFile.h"
#include "platform/richedit/RVPageRenderer.h"
#include "platform/richview/RVHTMLWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void ToPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct tPrintRun
{
    int Cards = 0;
    int Pages = 0;
    double PdfMB = 0;
    double Join = 0;   // JoinCards, before the print dialog
    double Build = 0;  // the renderer's document
    double Layout = 0; // the layout, in steps
    double Draw = 0;   // the pages
    double Print() const { return Build + Layout + Draw; }
    double Qt = 0; // the reference: QTextDocument::setHtml + print
};

tPrintRun Measure(int cardCount, int runs, const QString &keep, tSyntheticShape shape = tSyntheticShape::Long)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("cards.qorx"));
    tPrintRun result;
    if (!WriteSyntheticCardFile(source, cardCount, 4, shape))
        return result;
    tCardFile file;
    if (!file.LoadFromFile(source))
        return result;
    tJoinSource all;
    all.File = &file;
    const std::unique_ptr<TCards> cards = CreateCardsFromJoinType(jtAllCards, all);
    result.Cards = cards->CardsCount();
    TRVStyle header;
    header.ParaStyles[0].Border.Style = rvbDouble;
    // No window here: the named styles as the program ships them.
    const TRVStyle shipped = LayoutCustomStyles();

    TRVDocument joined;
    result.Join = MedianMs(runs, [&] { joined = JoinCards(*cards, shipped, false, true, header); });

    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    std::vector<double> build, layout, draw;
    for (int run = 0; run < runs; ++run) {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, ours);
        QElapsedTimer timer;
        timer.start();
        TRVPageRenderer renderer(joined);
        build.push_back(Ms(timer));
        timer.restart();
        double laidOut = -1;
        renderer.Print(printer, [&](const TRVPrintStep &step) {
            if (step.Stage == TRVPrintStep::Pages && laidOut < 0)
                laidOut = Ms(timer);
            return true;
        });
        layout.push_back(laidOut);
        draw.push_back(Ms(timer) - laidOut);
        result.Pages = renderer.PageCount();
    }
    result.Build = Median(build);
    result.Layout = Median(layout);
    result.Draw = Median(draw);
    result.PdfMB = QFileInfo(ours).size() / 1048576.0;

    std::vector<TRVHTMLImage> images;
    const QByteArray html =
        RVGetHTML(joined.RVData, joined.Style(), TRVHTMLOptions(), &images, &joined.Properties);
    const QString theirs = dir.filePath(QStringLiteral("qt.pdf"));
    result.Qt = MedianMs(runs, [&] {
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(html));
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, theirs);
        doc.print(&printer);
    });
    KeepOutputs(dir.path(), keep, {QStringLiteral("ours.pdf"), QStringLiteral("qt.pdf")});
    return result;
}

void Report(const tPrintRun &r)
{
    std::printf("%d cards, %d pages, %.1f MB\n", r.Cards, r.Pages, r.PdfMB);
    std::printf("  join (JoinCards, before the dialog): %9.1f ms\n", r.Join);
    std::printf("  build the printed document:          %9.1f ms\n", r.Build);
    std::printf("  layout (in steps):                   %9.1f ms\n", r.Layout);
    std::printf("  pages:                               %9.1f ms\n", r.Draw);
    std::printf("print to PDF (TRVPageRenderer):        %9.1f ms\n", r.Print());
    std::printf("reference QTextDocument::print (same cards as HTML, setHtml included): %9.1f ms\n", r.Qt);
    std::printf("ratio ours / Qt: %.3f   target <= 1.5: %s\n", r.Print() / r.Qt,
                r.Print() <= 1.5 * r.Qt ? "met" : "MISSED");
    std::printf("ratio with the join / Qt (information): %.3f\n", (r.Join + r.Print()) / r.Qt);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--growth") {
        const QList<int> sizes = GrowthSizes(argc, argv, 2);
        std::vector<tGrowthRow> rows = {
            {"join", {}},  {"build the printed document", {}}, {"layout", {}},
            {"pages", {}}, {"print (build+layout+pages)", {}}, {"reference QTextDocument::print", {}}};
        for (const int n : sizes) {
            const tPrintRun r = Measure(n, 1, QString());
            Report(r);
            std::fflush(stdout);
            const double figures[] = {r.Join, r.Build, r.Layout, r.Draw, r.Print(), r.Qt};
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i].Ms.push_back(figures[i]);
        }
        PrintGrowthTable(sizes, rows);
        return 0;
    }
    const tBenchArguments arguments = ReadBenchArguments(argc, argv);
    Report(Measure(arguments.Number(0, 1000), arguments.Number(1, 3), arguments.Keep,
                   arguments.Short ? tSyntheticShape::ShortLines : tSyntheticShape::Long));
    return 0;
}
