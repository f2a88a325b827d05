#include "app/dialogs/Tf_Import_txt.h"
#include "app/main/areas/ImportCommands.h"
#include "app/main/window/Tf_Main.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "cardlogic/import/DelimitedText.h"
#include "cardlogic/import/ImportedCard.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrdCardFile.h"
#include "platform/system/PromptHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// bench_textimport [LINES]: writes a delimited text file of LINES lines (default 1,000,000) of
// "name;phone" under a line of field names, then times
//   1. decoding the file and reading every record with the import's reader (one pass),
//   2. the whole import through the wizard (answered with Finish), cards made, the memory they hold and the
//      page faults it took,
//   3. what a user waits for: File > Import of the file in a window with an empty file (the wizard
//      answered with Finish), until the list shows the cards,
// and, as the reference from the same run, python3's csv module reading the same file (every row,
// the way the import needs them: split into fields), as the whole process and as the reading alone. The
// interpreter is the system's own, /usr/bin/python3: the one on the path may be a version manager's
// wrapper that takes seconds to start, which would flatter the comparison.
namespace {

// Prints the fields read and the time of the reading alone in ms: starting python takes seconds on a busy
// machine, which would flatter a comparison with the whole process at small sizes.
const char kInterpreter[] = "/usr/bin/python3";

const char kPython[] = "import csv, sys, time\n"
                       "start = time.perf_counter()\n"
                       "n = 0\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                       "    for row in csv.reader(f, delimiter=';'):\n"
                       "        n += len(row)\n"
                       "print(n, (time.perf_counter() - start) * 1000)\n";

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.csv"));
    {
        QByteArray text = "Name;Phone\n";
        for (int i = 0; i < lines; ++i)
            text += "Person number " + QByteArray::number(i) + ";+49 30 " + QByteArray::number(1000000 + i) +
                    "\n";
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }
    std::printf("%d lines, %.1f MB\n", lines, double(QFile(path).size()) / 1e6);

    qsizetype fields = 0;
    const double read = MedianMs(3, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString text = DecodeTextFile(f.readAll());
        tDelimitedReader reader(text, QLatin1Char(';'), QLatin1Char('"'));
        QStringList record;
        fields = 0;
        while (reader.Next(record))
            fields += record.size();
    });

    QByteArray pythonOut;
    std::vector<double> pythonReads;
    const double python = MedianMs(3, [&] {
        QProcess p;
        p.start(QString::fromLatin1(kInterpreter),
                {QStringLiteral("-c"), QString::fromLatin1(kPython), path});
        p.waitForFinished(-1);
        const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
        pythonOut = out.value(0);
        pythonReads.push_back(out.value(1).toDouble());
    });
    std::sort(pythonReads.begin(), pythonReads.end());
    const double pythonRead = pythonReads[pythonReads.size() / 2];

    PromptHook::SetScripted(true);
    tCardFile file;
    file.SetXMLTags();
    // No window here: the named styles as the program ships them.
    const auto style = CardEditorDefaultStyle(LayoutCustomStyles());
    PromptHook::PushDialogAnswer([](QDialog &d) {
        for (int page = 0; page < 3; ++page)
            d.findChild<QAbstractButton *>(QStringLiteral("b_next"))->click();
    });
    const long residentBefore = ResidentKiB();
    const long faultsBefore = MinorPageFaults();
    QElapsedTimer t;
    t.start();
    const bool imported = LoadCardfile_TXT(file, path, nullptr, nullptr, style);
    const double import = double(t.nsecsElapsed()) / 1e6;
    const long residentAfter = ResidentKiB();
    const long faults = MinorPageFaults() - faultsBefore;

    // The window's import reads the file into a card file of its own first, as above, and then merges it.
    double windowImport = 0;
    double windowCpu = 0;
    int windowCards = 0;
    {
        Tf_Main window;
        window.show();
        QCoreApplication::processEvents();
        PromptHook::PushDialogAnswer([](QDialog &d) {
            for (int page = 0; page < 3; ++page)
                d.findChild<QAbstractButton *>(QStringLiteral("b_next"))->click();
        });
        const double cpuBefore = CpuSeconds();
        t.restart();
        window.ImportCommands()->Import(path, tImportCommands::itByExtension);
        QCoreApplication::processEvents();
        windowImport = double(t.nsecsElapsed()) / 1e6;
        windowCpu = CpuSeconds() - cpuBefore;
        windowCards = window.CardFile().Cards->Count();
        window.SetModified(false);
    }

    std::printf("fields read: ours %lld, python csv (%s) %s\n", static_cast<long long>(fields), kInterpreter,
                pythonOut.isEmpty() ? "DID NOT RUN" : pythonOut.constData());
    std::printf("read every record (decode + one pass): %8.0f ms\n", read);
    std::printf(
        "python3 csv.reader over the same file:  %8.0f ms whole process, %8.0f ms the reading alone\n",
        python, pythonRead);
    std::printf("ratio read / python csv:                %8.2f (process), %8.2f (reading alone)\n",
                read / python, read / pythonRead);
    std::printf("whole import, %d cards made (%s):   %8.0f ms, %.1f us a card\n", file.Cards->CardsCount(),
                imported ? "finished" : "FAILED", import, import * 1000 / std::max(lines, 1));
    std::printf("ratio import / python csv:              %8.2f (process), %8.2f (reading alone)\n",
                import / python, import / pythonRead);
    std::printf("File > Import in a window, %d cards:  %8.0f ms, %.2f CPU-s\n", windowCards, windowImport,
                windowCpu);
    std::printf("ratio window import / python csv:       %8.2f (process), %8.2f (reading alone)\n",
                windowImport / python, windowImport / pythonRead);
    std::printf("memory the imported cards hold:         %8.0f bytes a card\n",
                double(residentAfter - residentBefore) * 1024 / std::max(lines, 1));
    std::printf("page faults during the import:          %8ld (%.1f a thousand cards)\n", faults,
                double(faults) * 1000 / std::max(lines, 1));
    return imported ? 0 : 1;
}
