#include "bench/cardfile/SyntheticCardFile.h"
#include "model/RVXMLBase.h"
#include "model/oCrd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>

// bench_cardfile [CARDS] [FILE]: writes a synthetic card file of CARDS cards (default 20,000) to
// FILE (default in the temporary folder), then in one run times `xmllint --noout` on it, loads it
// (parse and bind cards and groups), saves it again and reports the peak resident memory.
namespace {

double Seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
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
    timer.start();
    QProcess lint;
    lint.start("xmllint", {"--noout", path});
    const bool lintRan = lint.waitForFinished(-1) && lint.exitStatus() == QProcess::NormalExit;
    const double lintSeconds = Seconds(timer);
    if (!lintRan || lint.exitCode() != 0)
        std::printf("xmllint         failed: %s\n", lint.readAllStandardError().left(300).constData());

    tCardFile file;
    QString error;
    timer.restart();
    if (!file.LoadFromFile(path, &error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    const double loadSeconds = Seconds(timer);
    const long afterLoadKiB = PeakKiB();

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
    std::printf("loaded          %d cards, %d groups\n", file.Cards->CardsCount(), file.Groups->Count());
    std::printf("xmllint --noout %.3f s%s\n", lintSeconds, lintRan ? "" : " (did not run)");
    std::printf("load            %.3f s   target <= xmllint: %s\n", loadSeconds,
                loadSeconds <= lintSeconds ? "met" : "MISSED");
    std::printf("save            %.3f s   target <= load: %s\n", saveSeconds,
                saveSeconds <= loadSeconds ? "met" : "MISSED");
    std::printf("peak RSS        %.1f MB after load, %.1f MB overall = %.2f x file size   target < 4x: %s\n",
                afterLoadKiB / 1024.0, peakKiB / 1024.0, peakRatio, peakRatio < 4.0 ? "met" : "MISSED");
    std::printf("saved file      %s the loaded file\n", identical ? "identical to" : "DIFFERS from");
    QFile::remove(savedPath);
    return 0;
}
