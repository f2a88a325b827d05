#include "bench/cardfile/SyntheticCardFile.h"
#include "model/CardFileContainer.h"
#include "model/RVXMLBase.h"
#include "model/oCrd.h"
#include "platform/zip/TZipMaster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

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

// Resident memory now, from /proc (the peak alone would also count what the load held only briefly).
long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cardCount = args.size() > 1 ? args[1].toInt() : 20000;
    const QString path =
        args.size() > 2 ? args[2] : QDir::temp().filePath(QString("bench_cardfile_%1.qorx").arg(cardCount));
    const QString savedPath = path + ".saved";

    if (!WriteSyntheticCardFile(path, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 fileSize = QFileInfo(path).size();
    std::printf("file            %s\n", qPrintable(path));
    std::printf("cards           %d\n", cardCount);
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
    if (!file.LoadFromFile(path, &error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    const double loadSeconds = Seconds(timer);
    const long afterLoadKiB = PeakKiB();
    const long residentKiB = ResidentKiB();

    timer.restart();
    if (!file.SaveToFile(savedPath, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    const double saveSeconds = Seconds(timer);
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
    std::printf("save            %.3f s   ratio to load %.2f\n", saveSeconds, saveSeconds / loadSeconds);
    std::printf("peak RSS        %.1f MB after load = %.2f x the XML   target <= 2: %s\n",
                afterLoadKiB / 1024.0, afterLoadRatio, met(afterLoadRatio <= 2.0));
    std::printf("resident        %.1f MB after load = %.2f x the XML\n", residentKiB / 1024.0,
                residentKiB * 1024.0 / static_cast<double>(fileSize));
    std::printf("peak RSS        %.1f MB after the save = %.2f x the XML\n", peakKiB / 1024.0, peakRatio);
    std::printf("saved file      %s the loaded file\n", identical ? "identical to" : "DIFFERS from");
    QFile::remove(savedPath);

    // Closing a loaded file: everything the load built is freed again, which must not take long beside the
    // load that built it.
    {
        auto loaded = std::make_unique<tCardFile>();
        timer.restart();
        if (!loaded->LoadFromFile(path, &error)) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
            return 1;
        }
        const double again = Seconds(timer);
        timer.restart();
        loaded.reset();
        const double freeSeconds = Seconds(timer);
        std::printf("free            %.3f s   load %.3f s   ratio %.3f   target <= 0.2: %s\n", freeSeconds,
                    again, freeSeconds / again, met(freeSeconds <= 0.2 * again));
    }

    // The zip container, plain and encrypted, beside Info-ZIP packing the same XML with `zip -6` and reading
    // our archive with `unzip -p`.
    double zipRefSeconds = 0;
    {
        const QString refZip = path + QStringLiteral(".ref.zip");
        QFile::remove(refZip);
        QProcess zipRef;
        timer.restart();
        zipRef.start(QStringLiteral("zip"),
                     {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), refZip, path});
        const bool zipRan = zipRef.waitForFinished(-1) && zipRef.exitCode() == 0;
        zipRefSeconds = Seconds(timer);
        std::printf("\nzip -6 of the XML %.3f s%s, %.1f MB\n", zipRefSeconds, zipRan ? "" : " (zip failed)",
                    QFileInfo(refZip).size() / 1e6);
        QFile::remove(refZip);
    }
    struct Variant
    {
        const char *Name;
        QString Password;
    };
    const Variant variants[] = {{"compressed", QString()}, {"encrypted", QStringLiteral("bench-pass")}};
    std::printf("%-11s %8s %8s %10s %8s %11s %s\n", "container", "size MB", "save s", "/zip -6", "open s",
                "unzip -p s", "save target < 1.5 s");
    for (const Variant &v : variants) {
        const QString zipPath = path + QStringLiteral(".%1.qor").arg(QString::fromLatin1(v.Name));
        TZipMaster zip;
        zip.SetPassword(v.Password);
        zip.SetAddEncrypt(!v.Password.isEmpty());
        timer.restart();
        if (!WriteCardFileContainer(file, zipPath, zip, &error)) {
            std::fprintf(stderr, "zip save failed: %s\n", qPrintable(error));
            return 1;
        }
        const double zipSave = Seconds(timer);

        tCardFile opened;
        timer.restart();
        if (ReadCompressedCardFile(zipPath, v.Password, opened, &error) != tCardFileReadResult::Ok) {
            std::fprintf(stderr, "zip open failed: %s\n", qPrintable(error));
            return 1;
        }
        const double zipOpen = Seconds(timer);
        if (opened.Cards->CardsCount() != file.Cards->CardsCount())
            std::printf("zip open read %d cards instead of %d\n", opened.Cards->CardsCount(),
                        file.Cards->CardsCount());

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
        std::printf("%-11s %8.1f %8.3f %10.2f %8.3f %11.3f%s %s\n", v.Name, QFileInfo(zipPath).size() / 1e6,
                    zipSave, zipSave / zipRefSeconds, zipOpen, unzipSeconds,
                    unzipRan ? "" : " (unzip FAILED)", met(zipSave < 1.5));
        QFile::remove(zipPath);
    }
    return 0;
}
