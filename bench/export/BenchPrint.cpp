// Prints a synthetic card file of many cards (1,000 by default), each card on a page of its own, to a PDF
// file the way File > Print does (join, lay out, draw every page), and prints the same joined cards with
// Qt's own QTextDocument::print from their HTML page for comparison. Median of several runs in ms.
//
//   bench_print [cards] [runs]   (default 1000 and 3)

#include "app/main/CardJoin.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/oCrdCardFile.h"
#include "platform/richedit/RVPageRenderer.h"
#include "platform/richview/RVHTMLWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void ToPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cardCount = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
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
    TRVStyle header;
    header.ParaStyles[0].Border.Style = rvbDouble;
    const TRVDocument joined = JoinCards(*cards, false, true, header);

    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    int pages = 0;
    const double print = MedianMs(runs, [&] {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, ours);
        TRVPageRenderer renderer(joined);
        renderer.Print(printer);
        pages = renderer.PageCount();
    });
    std::printf("%d cards, %d pages, %.1f MB\n", cards->CardsCount(), pages,
                QFileInfo(ours).size() / 1048576.0);
    std::printf("print to PDF (TRVPageRenderer):   %9.1f ms\n", print);

    std::vector<TRVHTMLImage> images;
    const QByteArray html =
        RVGetHTML(joined.RVData, joined.Style(), TRVHTMLOptions(), &images, &joined.Properties);
    const QString theirs = dir.filePath(QStringLiteral("qt.pdf"));
    const double qt = MedianMs(runs, [&] {
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(html));
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, theirs);
        doc.print(&printer);
    });
    std::printf("QTextDocument::print (same cards as HTML): %9.1f ms\n", qt);
    std::printf("ratio ours / Qt: %.3f\n", print / qt);
    return 0;
}
