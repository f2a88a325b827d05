// Stores and extracts one large card-file-like XML entry, compressed and encrypted, and reads
// the same archive with Info-ZIP's `unzip -p` for comparison (and stores the same bytes with
// Info-ZIP's `zip -6`). Prints seconds.
//
//   bench_zip [megabytes]   (default 80)

#include "platform/zip/TZipMaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Card-like XML with a limited vocabulary, so it compresses about as well as real card files.
QByteArray MakeXml(qint64 bytes)
{
    static const char *const words[] = {"Adresse", "Telefon", "Stra\u00dfe",  "meeting", "notes",
                                        "order",   "invoice", "caf\xc3\xa9",  "Monday",  "project",
                                        "call",    "back",    "\xe2\x82\xac", "price",   "delivery"};
    QRandomGenerator random(42);
    QByteArray xml;
    xml.reserve(bytes + 4096);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\"><cards>\n";
    for (int card = 0; xml.size() < bytes; ++card) {
        xml += "<card title=\"Card " + QByteArray::number(card) + "\" uid=\"" +
               QByteArray::number(random.generate64(), 16) + "\"><document><p style=\"0\">";
        const int count = 20 + static_cast<int>(random.bounded(60));
        for (int w = 0; w < count; ++w) {
            xml += words[random.bounded(static_cast<int>(std::size(words)))];
            xml += w % 9 == 8 ? "</p><p style=\"1\">" : " ";
        }
        xml += QByteArray::number(random.bounded(100000)) + "</p></document></card>\n";
    }
    xml += "</cards><groups/></qorcardfile>\n";
    return xml;
}

double Seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Info-ZIP's zip storing the same bytes (from a file in folder), for comparison with our store.
double ZipSeconds(const QString &folder, const QString &password)
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-6")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    arguments << QStringLiteral("peer.zip") << QStringLiteral("qorfile4.xml");
    QFile::remove(folder + QStringLiteral("/peer.zip"));
    QProcess zip;
    zip.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    zip.start(QStringLiteral("zip"), arguments);
    if (!zip.waitForStarted() || !zip.waitForFinished(600000) || zip.exitCode() != 0)
        return -1;
    return Seconds(timer);
}

double UnzipSeconds(const QString &archive, const QString &password)
{
    QStringList arguments{QStringLiteral("-p")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    arguments << archive << QStringLiteral("qorfile4.xml");
    QProcess unzip;
    unzip.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    unzip.start(QStringLiteral("unzip"), arguments);
    if (!unzip.waitForStarted() || !unzip.waitForFinished(600000) || unzip.exitCode() != 0)
        return -1;
    return Seconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 80;
    QTemporaryDir dir;
    const QByteArray xml = MakeXml(megabytes * 1024 * 1024);
    std::printf("entry qorfile4.xml: %.1f MB\n", static_cast<double>(xml.size()) / (1024.0 * 1024.0));
    {
        QFile peerInput(dir.filePath(QStringLiteral("qorfile4.xml")));
        if (!peerInput.open(QIODevice::WriteOnly) || peerInput.write(xml) != xml.size())
            return 1;
    }
    std::printf("%-10s %10s %10s %10s %10s %10s %12s\n", "archive", "store s", "zip s", "extract s", "test s",
                "unzip -p s", "archive MB");

    for (const QString &password : {QString(), QStringLiteral("bench password")}) {
        const QString path =
            dir.filePath(password.isEmpty() ? QStringLiteral("plain.qor") : QStringLiteral("locked.qor"));
        TZipMaster zip;
        zip.SetZipFileName(path);
        zip.SetPassword(password);
        zip.SetAddEncrypt(!password.isEmpty());

        QElapsedTimer timer;
        timer.start();
        if (!zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), xml, TZipWriteMode::Replace)) {
            std::fprintf(stderr, "store failed: %s\n", qPrintable(zip.ErrorMessage()));
            return 1;
        }
        const double store = Seconds(timer);

        TZipMaster reader;
        reader.SetZipFileName(path);
        reader.SetPassword(password);
        QByteArray data;
        timer.start();
        if (!reader.ExtractFileToStream(QStringLiteral("qorfile4.xml"), data) || data != xml) {
            std::fprintf(stderr, "extract failed: %s\n", qPrintable(reader.ErrorMessage()));
            return 1;
        }
        const double extract = Seconds(timer);
        data = QByteArray();

        timer.start();
        const int tested = reader.TestAll();
        const double test = Seconds(timer);
        if (tested != 1) {
            std::fprintf(stderr, "test failed: %s\n", qPrintable(reader.ErrorMessage()));
            return 1;
        }

        const double unzip = UnzipSeconds(path, password);
        const double peerStore = ZipSeconds(dir.path(), password);
        std::printf("%-10s %10.3f %10.3f %10.3f %10.3f %10.3f %12.1f\n",
                    password.isEmpty() ? "plain" : "encrypted", store, peerStore, extract, test, unzip,
                    static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0));
    }
    return 0;
}
