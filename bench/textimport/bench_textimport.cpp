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
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// bench_textimport [LINES [PAIRS]] [--no-window]: writes a delimited text file of LINES lines (default
// 1,000,000) of "name;phone" under a line of field names, then times
//   1. decoding the file and reading every record with the import's reader (one pass, in this process),
//   2. the whole import through the wizard (answered with Finish): reading the file and making its cards,
//   each
//      time in a fresh process of this program (so that no run finds memory an earlier one freed), with the
//      CPU time it took (every thread, user + system), the memory the cards hold and the page faults,
//   3. what a user waits for: File > Import of the file in a window with an empty file (the wizard
//      answered with Finish), until the list shows the cards, each time in a fresh process too (left out
//      with --no-window),
// and, as the reference, python3's csv module reading the same file (every row, the way the import needs
// them: split into fields), as the whole process and as the reading alone, in wall and CPU time. The import,
// python and the window take turns, PAIRS times (default 7), so that a change in the machine's load falls on
// each; the medians and the load average are printed. CPU time is what load moves least. The interpreter is
// the system's own, /usr/bin/python3: the one on the path may be a version manager's wrapper that takes
// seconds to start, which would flatter the comparison.
namespace {

const char kInterpreter[] = "/usr/bin/python3";

// Prints the fields read, and the wall and CPU time of the reading alone in ms: starting python takes a
// while on a busy machine, which would flatter a comparison with the whole process at small sizes.
const char kPython[] = "import csv, sys, time\n"
                       "start = time.perf_counter()\n"
                       "cpu = time.process_time()\n"
                       "n = 0\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                       "    for row in csv.reader(f, delimiter=';'):\n"
                       "        n += len(row)\n"
                       "print(n, (time.perf_counter() - start) * 1000, (time.process_time() - cpu) * 1000)\n";

// The options that make this program a child doing one import: alone, or File > Import in a window.
const char kImportOnce[] = "--import-once";
const char kWindowOnce[] = "--window-once";

double CpuMs(int Who)
{
    return CpuSeconds(Who) * 1e3;
}

void AnswerWizardWithFinish()
{
    PromptHook::PushDialogAnswer([](QDialog &d) {
        for (int page = 0; page < 3; ++page)
            d.findChild<QAbstractButton *>(QStringLiteral("b_next"))->click();
    });
}

// The child's part: one import of Path, its figures on one line: wall ms, CPU ms, cards, bytes the cards
// hold a card, page faults. It ends without freeing the cards, which nobody waits for.
int ImportOnce(const QString &Path)
{
    PromptHook::SetScripted(true);
    tCardFile file;
    file.SetXMLTags();
    // No window here: the named styles as the program ships them.
    const auto style = CardEditorDefaultStyle(LayoutCustomStyles());
    AnswerWizardWithFinish();
    const long residentBefore = ResidentKiB();
    const long faultsBefore = MinorPageFaults();
    const double cpuBefore = CpuMs(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    const bool imported = LoadCardfile_TXT(file, Path, nullptr, nullptr, style);
    const double wall = double(t.nsecsElapsed()) / 1e6;
    const double cpu = CpuMs(RUSAGE_SELF) - cpuBefore;
    const long faults = MinorPageFaults() - faultsBefore;
    const int cards = file.Cards->CardsCount();
    const double bytesACard = double(ResidentKiB() - residentBefore) * 1024 / std::max(cards, 1);
    std::printf("%.3f %.3f %d %.1f %ld\n", wall, cpu, imported ? cards : -1, bytesACard, faults);
    std::fflush(stdout);
    _exit(imported ? 0 : 1);
}

struct tWindowImport
{
    double Wall = 0; // ms
    double Cpu = 0;  // ms, every thread
    int Cards = 0;
};

// File > Import of Path in a shown window with an empty file, the wizard answered with Finish, until the list
// shows the cards.
tWindowImport WindowImport(const QString &Path)
{
    PromptHook::SetScripted(true);
    Tf_Main mainWindow;
    mainWindow.show();
    QCoreApplication::processEvents();
    AnswerWizardWithFinish();
    tWindowImport figures;
    const double cpuBefore = CpuMs(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    mainWindow.ImportCommands()->Import(Path, tImportCommands::itByExtension);
    QCoreApplication::processEvents();
    figures.Wall = double(t.nsecsElapsed()) / 1e6;
    figures.Cpu = CpuMs(RUSAGE_SELF) - cpuBefore;
    figures.Cards = mainWindow.CardFile().Cards->Count();
    mainWindow.SetModified(false);
    return figures;
}

// The child's part for the window: its figures on one line: wall ms, CPU ms, cards in the file.
int WindowImportOnce(const QString &Path)
{
    const tWindowImport figures = WindowImport(Path);
    std::printf("%.3f %.3f %d\n", figures.Wall, figures.Cpu, figures.Cards);
    std::fflush(stdout);
    // Without freeing the cards, which nobody waits for.
    _exit(0);
}

struct tRun
{
    double Wall = 0;
    double Cpu = 0;
    QList<QByteArray> Out;
};

// Runs Program with Args to its end: wall and CPU time (its every thread, user + system) and its output's
// words.
tRun RunChild(const QString &Program, const QStringList &Args)
{
    tRun run;
    const double cpuBefore = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(Program, Args);
    p.waitForFinished(-1);
    run.Wall = double(t.nsecsElapsed()) / 1e6;
    run.Cpu = CpuMs(RUSAGE_CHILDREN) - cpuBefore;
    run.Out = p.readAllStandardOutput().simplified().split(' ');
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String(kImportOnce))
        return ImportOnce(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String(kWindowOnce))
        return WindowImportOnce(args[1]);
    const bool window = !args.removeAll(QStringLiteral("--no-window"));
    const int lines = args.size() > 0 ? args[0].toInt() : 1000000;
    const int pairs = std::max(1, args.size() > 1 ? args[1].toInt() : 7);
    const QByteArray loadBefore = LoadAverage();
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

    // Turns: the import, then python, PAIRS times.
    std::vector<double> importWall, importCpu, importProcessWall, importProcessCpu, pythonWall, pythonCpu,
        pythonReadWall, pythonReadCpu, windowWall, windowCpu;
    int windowCards = -1;
    QByteArray pythonFields = "DID NOT RUN";
    int cards = -1;
    double bytesACard = 0;
    long faults = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        const tRun ours = RunChild(app.applicationFilePath(), {QLatin1String(kImportOnce), path});
        if (ours.Out.size() == 5) {
            importWall.push_back(ours.Out[0].toDouble());
            importCpu.push_back(ours.Out[1].toDouble());
            cards = ours.Out[2].toInt();
            bytesACard = ours.Out[3].toDouble();
            faults = ours.Out[4].toLong();
            importProcessWall.push_back(ours.Wall);
            importProcessCpu.push_back(ours.Cpu);
        }
        const tRun python = RunChild(QString::fromLatin1(kInterpreter),
                                     {QStringLiteral("-c"), QString::fromLatin1(kPython), path});
        if (python.Out.size() == 3) {
            pythonFields = python.Out[0];
            pythonWall.push_back(python.Wall);
            pythonCpu.push_back(python.Cpu);
            pythonReadWall.push_back(python.Out[1].toDouble());
            pythonReadCpu.push_back(python.Out[2].toDouble());
        }
        // The window's import reads the file into a card file of its own first, as above, and then merges it.
        if (window) {
            const tRun inWindow = RunChild(app.applicationFilePath(), {QLatin1String(kWindowOnce), path});
            if (inWindow.Out.size() == 3) {
                windowWall.push_back(inWindow.Out[0].toDouble());
                windowCpu.push_back(inWindow.Out[1].toDouble());
                windowCards = inWindow.Out[2].toInt();
            }
        }
    }
    const double import = Median(importWall), cpu = Median(importCpu), python = Median(pythonWall),
                 pythonCpuMs = Median(pythonCpu), pythonRead = Median(pythonReadWall),
                 pythonReadCpuMs = Median(pythonReadCpu);
    // As earlier versions of this benchmark measured it: once, in this process, after the turns (it finds the
    // memory the reading above freed).
    const tWindowImport inThisProcess = window ? WindowImport(path) : tWindowImport();

    std::printf("load average: %s before, %s after\n", loadBefore.constData(), LoadAverage().constData());
    std::printf("fields read: ours %lld, python csv (%s) %s\n", static_cast<long long>(fields), kInterpreter,
                pythonFields.constData());
    std::printf("read every record (decode + one pass):  %8.0f ms\n", read);
    std::printf("medians of %d turns each, the import and python taking turns:\n", pairs);
    std::printf(
        "python3 csv.reader over the same file:  %8.0f ms whole process, %8.0f ms the reading alone\n",
        python, pythonRead);
    std::printf(
        "                              CPU time: %8.0f ms whole process, %8.0f ms the reading alone\n",
        pythonCpuMs, pythonReadCpuMs);
    std::printf("ratio read / python csv:                %8.2f (process), %8.2f (reading alone)\n",
                read / python, read / pythonRead);
    std::printf("whole import, %d cards made (%s):   %8.0f ms, %.2f us a card\n", cards,
                cards >= 0 ? "finished" : "FAILED", import, import * 1000 / std::max(lines, 1));
    std::printf(
        "                              CPU time: %8.0f ms (the importing process: %.0f ms wall, %.0f ms "
        "CPU)\n",
        cpu, Median(importProcessWall), Median(importProcessCpu));
    std::printf("ratio import / python csv:              %8.2f (process), %8.2f (reading alone)\n",
                import / python, import / pythonRead);
    std::printf("ratio import / python csv, CPU time:    %8.2f (process), %8.2f (reading alone)\n",
                cpu / pythonCpuMs, cpu / pythonReadCpuMs);
    std::printf("each turn, import / python process, wall ms:");
    for (std::size_t i = 0; i < importWall.size() && i < pythonWall.size(); ++i)
        std::printf(" %.0f/%.0f", importWall[i], pythonWall[i]);
    std::printf("\n");
    if (window) {
        const double windowImport = Median(windowWall);
        std::printf("File > Import in a window, %d cards:  %8.0f ms, %.2f CPU-s (each in a fresh process)\n",
                    windowCards, windowImport, Median(windowCpu) / 1000);
        std::printf("ratio window import / python csv:       %8.2f (process), %8.2f (reading alone)\n",
                    windowImport / python, windowImport / pythonRead);
        std::printf("ratio window import / python csv, CPU:  %8.2f (process)\n",
                    Median(windowCpu) / pythonCpuMs);
        std::printf(
            "File > Import in a window in this process:  %8.0f ms, %.2f CPU-s, ratio %.2f (process)\n",
            inThisProcess.Wall, inThisProcess.Cpu / 1000, inThisProcess.Wall / python);
        std::printf("each turn, window import / python process, wall ms:");
        for (std::size_t i = 0; i < windowWall.size() && i < pythonWall.size(); ++i)
            std::printf(" %.0f/%.0f", windowWall[i], pythonWall[i]);
        std::printf("\n");
    }
    std::printf("memory the imported cards hold:         %8.0f bytes a card\n", bytesACard);
    std::printf("page faults during the import:          %8ld (%.1f a thousand cards)\n", faults,
                double(faults) * 1000 / std::max(lines, 1));
    return cards == lines && (!window || windowCards == lines) ? 0 : 1;
}
