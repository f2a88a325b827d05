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
#include <sys/resource.h>

// bench_cardfile [CARDS] [FILE]: writes a synthetic card file of CARDS cards (default 20,000) to
// FILE (default in the temporary folder), then in one run times `xmllint --noout` on it, loads it
// (parse and bind cards and groups), saves it again and reports the peak resident memory. Then the
// zip container: the same cards saved and opened as a compressed card file and as an encrypted one,
// each beside `unzip -p` (Info-ZIP) extracting the same archive to nowhere.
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

    // The zip container, plain and encrypted, beside Info-ZIP reading the same archive.
    struct Variant
    {
        const char *Name;
        QString Password;
    };
    const Variant variants[] = {{"compressed", QString()}, {"encrypted", QStringLiteral("bench-pass")}};
    std::printf("\n%-11s %10s %9s %9s %11s\n", "container", "size MB", "save s", "open s", "unzip -p s");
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
        std::printf("%-11s %10.1f %9.3f %9.3f %11.3f%s\n", v.Name, QFileInfo(zipPath).size() / 1e6, zipSave,
                    zipOpen, unzipSeconds, unzipRan ? "" : " (unzip failed)");
        QFile::remove(zipPath);
    }
    return 0;
}
