#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/CardFileContainer.h"
#include "model/ProcessEnd.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/zip/TZipMaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// bench_cardfile process FILE: starts, loads FILE and ends (the whole-process figure below runs this).
// bench_cardfile growth [LARGEST]: the growth table of loading and freeing (see GrowthTable), up to LARGEST
// cards (default 100,000).
// Either form takes --short anywhere: cards of 24 short styled lines (the shape of a user's notes) instead of
// the generator's longer cards.
// bench_cardfile zipsave FILE OUT [PASSWORD]: loads FILE and saves it zipped (and encrypted) as OUT.
// bench_cardfile zipturns [CARDS] [TURNS]: writes a synthetic card file of CARDS cards (default 20,000),
// loads it, then takes TURNS turns (default 7) of its zipped save, its encrypted save, `zip -6` and `zip -6
// -P` of the same XML, the order changing every turn; prints each turn, the medians of wall and CPU seconds
// with their ratios, the entries' compressed sizes beside zip's, the peak memory of the saves and the load
// average.
// bench_cardfile [CARDS] [FILE]: writes a synthetic card file of CARDS cards (default 20,000) to
// FILE (default in the temporary folder), then in one run times `xmllint --stream --noout` on it (and, as
// information, `xmllint --noout`), loads it (parse and bind cards and groups), saves it again, reports the
// peak resident memory, and times freeing a loaded file beside the load that built it. Then the
// zip container: the same cards saved and opened as a compressed card file and as an encrypted one,
// beside `zip -6` packing the same XML and `unzip -p` (Info-ZIP) extracting each archive to nowhere.
// Every figure is printed with the reference tool's figure of the same run and the ratio.
namespace {

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Loads path into file, or says on stderr why it could not.
bool LoadOrSay(tCardFile &file, const QString &path)
{
    QString error;
    if (file.LoadFromFile(path, &error))
        return true;
    std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
    return false;
}

// The compressed size of the card file's entry in an archive, without the traditional encryption's 12-byte
// header, so that entries of plain and encrypted archives, ours and zip's, compare as deflated bytes.
qint64 EntryDeflatedSize(const QString &archive, const QString &password,
                         const QString &entryName = QString::fromLatin1(kCardFileEntryName))
{
    TZipMaster zip;
    zip.SetZipFileName(archive);
    zip.SetPassword(password);
    const int index = zip.IndexOf(entryName);
    if (index < 0)
        return -1;
    return zip.Entries().at(static_cast<std::size_t>(index)).CompressedSize - (password.isEmpty() ? 0 : 12);
}

// Turns of the zipped and encrypted save of a loaded file, taking turns with `zip -6` (and `zip -6 -P`) of
// the same XML, so that a change in the machine's load falls on both sides alike.
int ZipTurns(int cardCount, int turns, tSyntheticShape shape)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_cardfile_zipturns.qorx"));
    if (!WriteSyntheticCardFile(path, cardCount, 4, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 fileSize = QFileInfo(path).size();
    const QByteArray loadBefore = LoadAverage();
    tCardFile file;
    QString error;
    if (!LoadOrSay(file, path))
        return 1;
    std::printf("cards           %d (%s), XML %.1f MB\n", cardCount,
                shape == tSyntheticShape::ShortLines ? "24 short styled lines each"
                                                     : "the generator's long cards",
                fileSize / 1e6);
    const QString password = QStringLiteral("bench-pass");
    struct Side
    {
        const char *Name;
        bool Ours;
        bool Encrypted;
        std::vector<double> Wall, Cpu;
        qint64 Entry = 0;
        double PeakMemory = 0;
    };
    Side sides[] = {{"ours, compressed", true, false, {}, {}},
                    {"ours, encrypted", true, true, {}, {}},
                    {"zip -6", false, false, {}, {}},
                    {"zip -6 -P", false, true, {}, {}}};
    const auto run = [&](Side &side, int turn) {
        const QString out = dir.filePath(QStringLiteral("turn%1-%2.zip").arg(turn).arg(side.Name));
        QFile::remove(out);
        QElapsedTimer timer;
        if (side.Ours) {
            TZipMaster zip;
            zip.SetPassword(side.Encrypted ? password : QString());
            zip.SetAddEncrypt(side.Encrypted);
            ResetPeak();
            const double cpuBefore = CpuSeconds(RUSAGE_SELF);
            timer.start();
            if (!WriteCardFileContainer(file, out, zip, &error)) {
                std::fprintf(stderr, "zip save failed: %s\n", qPrintable(error));
                return false;
            }
            side.Wall.push_back(Seconds(timer));
            side.Cpu.push_back(CpuSeconds(RUSAGE_SELF) - cpuBefore);
            side.PeakMemory =
                std::max(side.PeakMemory, PeakSinceResetKiB() * 1024.0 / static_cast<double>(fileSize));
        } else {
            QStringList arguments{QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j")};
            if (side.Encrypted)
                arguments << QStringLiteral("-P") << password;
            // zip names the entry after the file; a link of the entry's name makes it the one ours has.
            const QString named = dir.filePath(QString::fromLatin1(kCardFileEntryName));
            if (!QFileInfo::exists(named) && !QFile::link(path, named)) {
                std::fprintf(stderr, "cannot link %s\n", qPrintable(named));
                return false;
            }
            QProcess zip;
            const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
            timer.start();
            zip.start(QStringLiteral("zip"), arguments << out << named);
            if (!zip.waitForFinished(-1) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
                std::fprintf(stderr, "zip failed: %s\n", zip.readAllStandardError().left(300).constData());
                return false;
            }
            side.Wall.push_back(Seconds(timer));
            side.Cpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
        }
        side.Entry = EntryDeflatedSize(out, side.Encrypted ? password : QString());
        QFile::remove(out);
        return true;
    };
    std::printf("%5s", "turn");
    for (const Side &side : sides)
        std::printf(" %23s", side.Name);
    std::printf("   (wall s / CPU s)\n");
    for (int turn = 0; turn < turns; ++turn) {
        // Ours first in even turns, zip's first in odd ones.
        const int order[2][4] = {{0, 1, 2, 3}, {2, 3, 0, 1}};
        for (const int i : order[turn % 2])
            if (!run(sides[i], turn))
                return 1;
        std::printf("%5d", turn + 1);
        for (const Side &side : sides)
            std::printf("        %6.3f / %6.3f", side.Wall.back(), side.Cpu.back());
        std::printf("\n");
    }
    std::printf("%5s", "med.");
    for (const Side &side : sides)
        std::printf("        %6.3f / %6.3f", Median(side.Wall), Median(side.Cpu));
    std::printf("\n");
    const auto met = [](bool ok) { return ok ? "met" : "MISSED"; };
    for (int i = 0; i < 2; ++i) {
        const Side &ours = sides[i];
        const Side &theirs = sides[i + 2];
        const double wallRatio = Median(ours.Wall) / Median(theirs.Wall);
        const double cpuRatio = Median(ours.Cpu) / Median(theirs.Cpu);
        std::printf("%-17s wall %.2f x %s, CPU %.2f x   target <= 1: wall %s, CPU %s\n", ours.Name, wallRatio,
                    theirs.Name, cpuRatio, met(wallRatio <= 1), met(cpuRatio <= 1));
        std::printf(
            "%-17s entry %lld bytes, %s's %lld (%.4f x)   target not larger: %s; peak memory %.2f x the "
            "XML   target <= 2.2: %s\n",
            "", static_cast<long long>(ours.Entry), theirs.Name, static_cast<long long>(theirs.Entry),
            static_cast<double>(ours.Entry) / static_cast<double>(theirs.Entry),
            met(ours.Entry <= theirs.Entry), ours.PeakMemory, met(ours.PeakMemory <= 2.2));
    }
    std::printf("load average: %s before, %s after\n", loadBefore.constData(), LoadAverage().constData());
    return 0;
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loading and freeing at 1k, 5k, 20k and 100k cards, with the growth exponent from each size to the next
// (1 is linear): freeing once grew faster than the load that built it.
int GrowthTable(int largest, tSyntheticShape shape)
{
    std::printf("%8s %9s %9s %9s %12s %12s\n", "cards", "load s", "free s", "free/load", "load growth",
                "free growth");
    double lastLoad = 0, lastFree = 0;
    int lastCards = 0;
    // A folder of its own: another run of this benchmark on the machine must not write or remove these files.
    const QTemporaryDir dir;
    for (const int cards : {1000, 5000, 20000, 100000}) {
        if (cards > largest)
            break;
        const QString path = dir.filePath(QString("bench_cardfile_growth_%1.qorx").arg(cards));
        if (!WriteSyntheticCardFile(path, cards, 4, shape)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        auto loaded = std::make_unique<tCardFile>();
        QElapsedTimer timer;
        timer.start();
        if (!LoadOrSay(*loaded, path))
            return 1;
        const double load = Seconds(timer);
        timer.restart();
        loaded.reset();
        const double freed = Seconds(timer);
        QFile::remove(path);
        if (lastCards) {
            const double sizes = std::log(static_cast<double>(cards) / lastCards);
            std::printf("%8d %9.3f %9.3f %9.3f %12.2f %12.2f\n", cards, load, freed, freed / load,
                        std::log(load / lastLoad) / sizes, std::log(freed / lastFree) / sizes);
        } else {
            std::printf("%8d %9.3f %9.3f %9.3f %12s %12s\n", cards, load, freed, freed / load, "", "");
        }
        lastLoad = load;
        lastFree = freed;
        lastCards = cards;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const tSyntheticShape shape = TakeSyntheticShape(args);
    if (args.size() > 2 && args[1] == QLatin1String("process")) {
        // The whole process of the comparison below: start, load, end, leaving the content to the ending
        // process as the program does.
        tCardFile loaded;
        if (!LoadOrSay(loaded, args[2]))
            return 1;
        SetProcessEnding();
        return 0;
    }
    if (args.size() > 3 && args[1] == QLatin1String("zipsave")) {
        // zipsave FILE OUT [PASSWORD]: loads FILE and saves it as a zipped card file OUT (encrypted with
        // PASSWORD when given), to profile the save or to compare what two builds write.
        tCardFile loaded;
        QString error;
        if (!LoadOrSay(loaded, args[2]))
            return 1;
        TZipMaster zip;
        const QString password = args.size() > 4 ? args[4] : QString();
        zip.SetPassword(password);
        zip.SetAddEncrypt(!password.isEmpty());
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        if (!WriteCardFileContainer(loaded, args[3], zip, &error)) {
            std::fprintf(stderr, "zip save failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("zipped save     %.3f s, %.3f CPU-s\n", Seconds(timer),
                    CpuSeconds(RUSAGE_SELF) - cpuBefore);
        return 0;
    }
    if (args.size() > 1 && args[1] == QLatin1String("zipturns"))
        return ZipTurns(args.size() > 2 ? args[2].toInt() : 20000, args.size() > 3 ? args[3].toInt() : 7,
                        shape);
    if (args.size() > 1 && args[1] == QLatin1String("growth"))
        return GrowthTable(args.size() > 2 ? args[2].toInt() : 100000, shape);
    const int cardCount = args.size() > 1 ? args[1].toInt() : 20000;
    const QTemporaryDir dir;
    const QString path =
        args.size() > 2 ? args[2] : dir.filePath(QString("bench_cardfile_%1.qorx").arg(cardCount));
    const QString savedPath = path + ".saved";

    if (!WriteSyntheticCardFile(path, cardCount, 4, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 fileSize = QFileInfo(path).size();
    std::printf("file            %s\n", qPrintable(path));
    std::printf("cards           %d (%s)\n", cardCount,
                shape == tSyntheticShape::ShortLines ? "24 short styled lines each"
                                                     : "the generator's long cards");
    std::printf("file size       %.1f MB\n", fileSize / 1e6);

    QElapsedTimer timer;
    // The parse reference is xmllint's streaming reader: its tree-building mode spends most of its time in
    // malloc on a file like this one, so it says more about the allocator than about parsing.
    auto runLint = [&](const QStringList &lintArgs, bool &ran) {
        timer.restart();
        QProcess lint;
        lint.start("xmllint", lintArgs);
        ran = lint.waitForFinished(-1) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
        const double seconds = Seconds(timer);
        if (!ran)
            std::printf("xmllint         failed: %s\n", lint.readAllStandardError().left(300).constData());
        return seconds;
    };
    timer.start();
    bool lintRan = false;
    const double lintSeconds = runLint({"--stream", "--noout", path}, lintRan);
    bool treeLintRan = false;
    const double treeLintSeconds = runLint({"--noout", path}, treeLintRan);

    tCardFile file;
    QString error;
    timer.restart();
    if (!LoadOrSay(file, path))
        return 1;
    const double loadSeconds = Seconds(timer);
    const long afterLoadKiB = PeakKiB();
    const long residentKiB = ResidentKiB();

    timer.restart();
    if (!file.SaveToFile(savedPath, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    const double saveSeconds = Seconds(timer);

    // A whole process of this program's model, started, loading the file and ending, beside xmllint's.
    double processSeconds = 0;
    bool processRan = false;
    {
        QProcess child;
        timer.restart();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("process"), path});
        processRan =
            child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        processSeconds = Seconds(timer);
    }
    const long peakKiB = PeakKiB();

    const bool identical = [&] {
        QFile a(path), b(savedPath);
        return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    }();

    const double peakRatio = peakKiB * 1024.0 / static_cast<double>(fileSize);
    const double afterLoadRatio = afterLoadKiB * 1024.0 / static_cast<double>(fileSize);
    const auto met = [](bool ok) { return ok ? "met" : "MISSED"; };
    std::printf("loaded          %d cards, %d groups\n", file.Cards->CardsCount(), file.Groups->Count());
    std::printf("load            %.3f s   xmllint --stream --noout %.3f s%s   ratio %.2f   target <= 2: %s\n",
                loadSeconds, lintSeconds, lintRan ? "" : " (did not run)", loadSeconds / lintSeconds,
                met(loadSeconds <= 2 * lintSeconds));
    std::printf("                (information: xmllint --noout, building its tree, %.3f s%s)\n",
                treeLintSeconds, treeLintRan ? "" : " (did not run)");
    std::printf(
        "whole process   %.3f s%s (start, load, end)   xmllint --stream --noout %.3f s   ratio %.2f   "
        "target <= 3: %s\n",
        processSeconds, processRan ? "" : " (FAILED)", lintSeconds, processSeconds / lintSeconds,
        met(processRan && processSeconds <= 3 * lintSeconds));
    std::printf("save            %.3f s   ratio to load %.2f\n", saveSeconds, saveSeconds / loadSeconds);
    std::printf("peak RSS        %.1f MB after load = %.2f x the XML   target <= 2: %s\n",
                afterLoadKiB / 1024.0, afterLoadRatio, met(afterLoadRatio <= 2.0));
    std::printf("resident        %.1f MB after load = %.2f x the XML\n", residentKiB / 1024.0,
                residentKiB * 1024.0 / static_cast<double>(fileSize));
    std::printf("peak RSS        %.1f MB after the save = %.2f x the XML\n", peakKiB / 1024.0, peakRatio);
    std::printf("saved file      %s the loaded file\n", identical ? "identical to" : "DIFFERS from");
    QFile::remove(savedPath);

    // The zip container, plain and encrypted, beside Info-ZIP packing the same XML with `zip -6` and reading
    // our archive with `unzip -p`. A zipped open is held against what it stands for: a plain open of the
    // same XML plus unzip's extraction of it.
    const long residentBeforeZipKiB = ResidentKiB();
    double zipRefSeconds = 0;
    double zipRefCpu = 0;
    qint64 zipRefSize = 0;
    qint64 zipRefEntry = 0;
    {
        const QString refZip = path + QStringLiteral(".ref.zip");
        QFile::remove(refZip);
        QProcess zipRef;
        const double childCpuBefore = CpuSeconds(RUSAGE_CHILDREN);
        timer.restart();
        zipRef.start(QStringLiteral("zip"),
                     {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), refZip, path});
        const bool zipRan = zipRef.waitForFinished(-1) && zipRef.exitCode() == 0;
        zipRefSeconds = Seconds(timer);
        zipRefCpu = CpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
        zipRefSize = QFileInfo(refZip).size();
        zipRefEntry = EntryDeflatedSize(refZip, QString(), QFileInfo(path).fileName());
        std::printf(
            "\nzip -6 of the XML %.3f s%s, %.1f MB; resident before the zipped saves %.2f x the XML\n",
            zipRefSeconds, zipRan ? "" : " (zip failed)", zipRefSize / 1e6,
            residentBeforeZipKiB * 1024.0 / static_cast<double>(fileSize));
        QFile::remove(refZip);
    }
    struct Variant
    {
        const char *Name;
        QString Password;
    };
    const Variant variants[] = {{"compressed", QString()}, {"encrypted", QStringLiteral("bench-pass")}};
    std::printf("%-11s %8s %9s %8s %9s %8s %11s %13s %9s %9s\n", "container", "size MB", "/zip -6", "save s",
                "/zip -6", "open s", "unzip -p s", "/(open+unzip)", "save mem", "open mem");
    bool zipTargetsMet = true;
    // Both saves first, so that each one's peak holds the loaded file alone, not what an open before it left
    // with the element pool for reuse.
    double zipSaves[2] = {};
    double zipSaveCpu[2] = {};
    double saveMemories[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Variant &v = variants[i];
        TZipMaster zip;
        zip.SetPassword(v.Password);
        zip.SetAddEncrypt(!v.Password.isEmpty());
        ResetPeak();
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        timer.restart();
        if (!WriteCardFileContainer(file, path + QStringLiteral(".%1.qor").arg(QString::fromLatin1(v.Name)),
                                    zip, &error)) {
            std::fprintf(stderr, "zip save failed: %s\n", qPrintable(error));
            return 1;
        }
        zipSaves[i] = Seconds(timer);
        zipSaveCpu[i] = CpuSeconds(RUSAGE_SELF) - cpuBefore;
        saveMemories[i] = PeakSinceResetKiB() * 1024.0 / static_cast<double>(fileSize);
    }
    for (int i = 0; i < 2; ++i) {
        const Variant &v = variants[i];
        const QString zipPath = path + QStringLiteral(".%1.qor").arg(QString::fromLatin1(v.Name));
        double zipOpen = 0;
        double openMemory = 0;
        {
            tCardFile opened;
            const long residentBefore = ResidentKiB();
            ResetPeak();
            timer.restart();
            if (ReadCompressedCardFile(zipPath, v.Password, opened, &error) != tCardFileReadResult::Ok) {
                std::fprintf(stderr, "zip open failed: %s\n", qPrintable(error));
                return 1;
            }
            zipOpen = Seconds(timer);
            // What the open added to what the process held already (the loaded file it was saved from).
            openMemory = (PeakSinceResetKiB() - residentBefore) * 1024.0 / static_cast<double>(fileSize);
            if (opened.Cards->CardsCount() != file.Cards->CardsCount())
                std::printf("zip open read %d cards instead of %d\n", opened.Cards->CardsCount(),
                            file.Cards->CardsCount());
        }

        QStringList unzipArgs{QStringLiteral("-p")};
        if (!v.Password.isEmpty())
            unzipArgs << QStringLiteral("-P") << v.Password;
        unzipArgs << zipPath << QString::fromLatin1(kCardFileEntryName);
        QProcess unzip;
        unzip.setStandardOutputFile(QProcess::nullDevice());
        timer.restart();
        unzip.start(QStringLiteral("unzip"), unzipArgs);
        const bool unzipRan =
            unzip.waitForFinished(-1) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
        const double unzipSeconds = Seconds(timer);
        const double sizeRatio = QFileInfo(zipPath).size() / static_cast<double>(zipRefSize);
        const double saveRatio = zipSaves[i] / zipRefSeconds;
        const double openRatio = zipOpen / (loadSeconds + unzipSeconds);
        std::printf("%-11s %8.1f %9.3f %8.3f %9.2f %8.3f %11.3f%s %13.2f %9.2f %9.2f\n", v.Name,
                    QFileInfo(zipPath).size() / 1e6, sizeRatio, zipSaves[i], saveRatio, zipOpen, unzipSeconds,
                    unzipRan ? "" : " (unzip FAILED)", openRatio, saveMemories[i], openMemory);
        const qint64 entry = EntryDeflatedSize(zipPath, v.Password);
        std::printf("%-11s entry %lld bytes deflated, zip -6's %lld (%.4f x)\n", "",
                    static_cast<long long>(entry), static_cast<long long>(zipRefEntry),
                    static_cast<double>(entry) / static_cast<double>(zipRefEntry));
        zipTargetsMet = zipTargetsMet && entry <= zipRefEntry && saveRatio <= 1 && openRatio <= 1.5 &&
                        saveMemories[i] <= 2.2 && openMemory <= 2.2;
        QFile::remove(zipPath);
    }
    // The save deflates on a few threads; on a machine busy with other work the CPU time it takes says more
    // than the wall clock.
    std::printf("CPU seconds     zip -6 %.3f s   compressed save %.3f s (ratio %.2f)   encrypted save %.3f s "
                "(ratio %.2f)\n",
                zipRefCpu, zipSaveCpu[0], zipSaveCpu[0] / zipRefCpu, zipSaveCpu[1],
                zipSaveCpu[1] / zipRefCpu);
    std::printf(
        "targets: entry not larger than zip -6's, save <= 1 x zip -6, open <= 1.5 x (open + unzip -p), "
        "memory around the save and the open <= 2.2 x the XML: %s\n",
        met(zipTargetsMet));
    std::printf(
        "(save mem: the peak resident size during the save, the loaded file included; open mem: what the "
        "peak during the open added to the resident size just before it; both as multiples of the XML)\n");

    // Closing a loaded file: everything the load built is freed again, which must not take long beside the
    // load that built it.
    {
        auto loaded = std::make_unique<tCardFile>();
        timer.restart();
        if (!LoadOrSay(*loaded, path))
            return 1;
        const double again = Seconds(timer);
        timer.restart();
        loaded.reset();
        const double freeSeconds = Seconds(timer);
        std::printf("\nfree            %.3f s   load %.3f s   ratio %.3f   target <= 0.2: %s\n", freeSeconds,
                    again, freeSeconds / again, met(freeSeconds <= 0.2 * again));
    }

    return 0;
}
