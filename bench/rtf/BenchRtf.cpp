// Writes and reads a card body of about one megabyte of RTF (formatted runs, accented and
// Cyrillic text, links, lists and small tables), and reads the same file with unrtf and pandoc for
// comparison. Prints the median of several runs in milliseconds.
//
//   bench_rtf [kilobytes] [runs]   (default 1024 and 5)

#include "bench/BenchTiming.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVRTFWriter.h"
#include "platform/richview/RVTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds one Unicode text run; with newPara false, SetSameAsPrev makes the run continue the
// previous item's paragraph instead of starting a new one.
std::unique_ptr<TCustomRVItemInfo> Text(int style, const QString &text, int para, bool newPara)
{
    auto item = std::make_unique<TRVTextItemInfo>(style, text);
    item->ItemOptions |= rvioUnicode;
    item->ParaNo = para;
    item->SetSameAsPrev(!newPara);
    return item;
}

TRVDocument MakeDocument(qint64 bytes)
{
    static const char *const words[] = {
        "Adresse", "Telefon", "Stra\u00dfe",  "meeting", "notes",
        "order",   "invoice", "caf\xc3\xa9",  "Monday",  "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
        "call",    "back",    "\xe2\x82\xac", "price",   "delivery"};
    TRVDocument doc;
    TRVStyle &s = doc.Style();
    TFontInfo bold;
    bold.Style = fsBold;
    s.TextStyles.Add(bold);
    TFontInfo jump;
    jump.Jump = true;
    jump.Color = clBlue;
    s.TextStyles.Add(jump);
    TFontInfo big;
    big.Size = 14;
    big.FontName = "Times New Roman";
    big.Color = clMaroon;
    s.TextStyles.Add(big);
    TParaInfo indented;
    indented.LeftIndent = 24;
    indented.SpaceAfter = 6;
    s.ParaStyles.Add(indented);
    TRVListInfo list;
    TRVListLevel level;
    level.ListType = rvlstDecimal;
    level.FormatString = "%0:s.";
    list.Levels = {level};
    s.ListStyles.Add(list);

    // A fixed seed makes every run of the benchmark build the same document, so timings from
    // different builds compare like with like.
    QRandomGenerator random(42);
    TRVItemList items;
    qint64 size = 0;
    // size is only an estimate: each run adds its character count plus 30, and each table adds
    // 800. The loop stops once the estimate reaches bytes, so the document can overshoot by one
    // paragraph.
    for (int para = 0; size < bytes; ++para) {
        // Paragraphs 3, 7, 11 and so on use paragraph style 1; the rest use style 0.
        const int paraNo = para % 4 == 3 ? 1 : 0;
        // Paragraphs 39, 79 and so on become a 2×3 table, and each cell holds one text item that
        // starts its own paragraph.
        if (para % 40 == 39) {
            auto table = std::make_unique<TRVTableItemInfo>(2, 3);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    table->Cells(r, c)->AddItem(Text(0, QString("cell %1 %2").arg(r).arg(c), 0, true));
            items.push_back(std::move(table));
            size += 800;
            continue;
        }
        bool first = true;
        // Paragraphs whose index ends in 7, 8 or 9 start with a list marker, so their first text
        // run continues the marker's paragraph.
        if (para % 10 >= 7) {
            auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
            marker->ParaNo = paraNo;
            items.push_back(std::move(marker));
            first = false;
        }
        // Each paragraph gets 2 to 7 runs, and each run has 3 to 14 words, each followed by a
        // space.
        const int runs = 2 + static_cast<int>(random.bounded(6));
        for (int r = 0; r < runs; ++r) {
            QString run;
            const int count = 3 + static_cast<int>(random.bounded(12));
            for (int w = 0; w < count; ++w)
                run += QString::fromUtf8(words[random.bounded(static_cast<int>(std::size(words)))]) + u' ';
            // Even-numbered runs use plain style 0; odd-numbered runs pick text style 1, 2 or 3 at
            // random.
            const int style = r % 2 == 0 ? 0 : 1 + static_cast<int>(random.bounded(3));
            items.push_back(Text(style, run, paraNo, first));
            // Runs in style 2, the jump style, carry a link target in their tag.
            if (style == 2)
                items.back()->Tag.Text = QString("https://example.org/%1").arg(para);
            first = false;
            size += run.size() + 30;
        }
    }
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 kilobytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    // With the default of 1024, the size estimate stops at 1024 * 1024 * 7 / 10 = 734003.
    const TRVDocument doc = MakeDocument(kilobytes * 1024 * 7 / 10);
    QByteArray rtf;
    // rtf keeps the output of the last write, and the reader and the external tools below use that
    // same output.
    const double write = MedianMs(runs, [&] { rtf = RVSaveRTF(doc); });
    int itemCount = 0;
    // Each run loads into a fresh document, and itemCount keeps the count from the last run.
    const double read = MedianMs(runs, [&] {
        TRVDocument copy;
        RVLoadRTF(copy, rtf);
        itemCount = copy.RVData.ItemCount();
    });
    std::printf("RTF body: %.0f KB, %d items (%d read back)\n", rtf.size() / 1024.0, doc.RVData.ItemCount(),
                itemCount);
    std::printf("write (RVSaveRTF):         %8.1f ms\n", write);
    std::printf("read  (RVLoadRTF):         %8.1f ms\n", read);

    QTemporaryDir dir;
    const QString path = dir.filePath("body.rtf");
    QFile file(path);
    // If the file cannot be written in full, the program exits with code 1 before timing the
    // external tools.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return 1;
    file.close();
    const struct
    {
        const char *Label;
        const char *Program;
        QStringList Arguments;
    } peers[] = {{"unrtf --text", "unrtf", {"--text", path}},
                 {"pandoc -f rtf -t plain", "pandoc", {"-f", "rtf", "-t", "plain", path}}};
    for (const auto &peer : peers) {
        // A tool that is not on the path is reported and skipped, so a missing tool does not fail
        // the benchmark.
        if (QStandardPaths::findExecutable(peer.Program).isEmpty()) {
            std::printf("%-26s not installed\n", peer.Label);
            continue;
        }
        // Each timing covers the whole process: start, reading and conversion. waitForFinished(-1)
        // waits with no timeout, and the output is read and then discarded.
        const double ms = MedianMs(runs, [&] {
            QProcess p;
            p.start(peer.Program, peer.Arguments);
            p.waitForFinished(-1);
            p.readAllStandardOutput();
        });
        std::printf("%-26s %8.1f ms (whole process)\n", peer.Label, ms);
    }
    return 0;
}
