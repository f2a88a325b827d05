// bench_coldstart [RUNS [PROGRAM]]: the wall-clock time from starting the program (no file named, a fresh
// settings folder, the offscreen platform) to its main window having been painted, beside a bare QMainWindow
// program built with the bench (the reference), each RUNS times (default 9) taking turns after one unmeasured
// start of each. Prints both medians and the ratio. A window with the kinds of parts the program shows at
// start, built the plainest way, is timed in the same turns and printed beside them. PROGRAM, another build
// of qorcardfile (with the files it ships beside it), is timed in the same turns as a further column, to
// compare two builds in one run.

#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// One start with its own home, settings, data, cache and runtime folders, so nothing is left from an
// earlier start and no earlier instance is found.
std::optional<double> TimeStart(const QString &program)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QDir dir(home.path());
    for (const char *sub : {"config", "data", "cache", "runtime", "cwd"})
        dir.mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QOR_REPORT_FIRST_PAINT"), QStringLiteral("1"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.filePath(QStringLiteral("cwd")));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    QByteArray output;
    while (!output.contains("painted\n")) {
        if (!process.waitForReadyRead(60000))
            break;
        output += process.readAllStandardOutput();
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(60000);
    if (!output.contains("painted\n")) {
        std::fprintf(stderr, "%s did not report its first paint\n", qPrintable(program));
        return std::nullopt;
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QString program = QStringLiteral(QOR_PROGRAM);
    const QString bare = QStringLiteral(QOR_BARE_PROGRAM);
    const QString plain = QStringLiteral(QOR_PLAIN_PROGRAM);
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const QByteArray loadBefore = LoadAverage();
    // The first start of each reads the libraries from the disk; the later ones find them cached.
    if (!TimeStart(program) || !TimeStart(bare) || !TimeStart(plain) ||
        (!other.isEmpty() && !TimeStart(other)))
        return 1;
    std::vector<double> programMs;
    std::vector<double> bareMs;
    std::vector<double> plainMs;
    std::vector<double> otherMs;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> p = TimeStart(program);
        const std::optional<double> b = TimeStart(bare);
        const std::optional<double> w = TimeStart(plain);
        if (!p || !b || !w)
            return 1;
        programMs.push_back(*p);
        bareMs.push_back(*b);
        plainMs.push_back(*w);
        if (!other.isEmpty()) {
            const std::optional<double> o = TimeStart(other);
            if (!o)
                return 1;
            otherMs.push_back(*o);
        }
    }
    std::printf(
        "start to the first painted window, median of %d starts (offscreen, fresh settings, no file)\n",
        runs);
    std::printf("  qorcardfile       %8.1f ms  (fastest %.1f)\n", Median(programMs),
                *std::min_element(programMs.begin(), programMs.end()));
    std::printf("  bare QMainWindow  %8.1f ms  (fastest %.1f)\n", Median(bareMs),
                *std::min_element(bareMs.begin(), bareMs.end()));
    std::printf("  ratio             %8.2fx\n", Median(programMs) / Median(bareMs));
    std::printf(
        "  plain window      %8.1f ms  (fastest %.1f), %.2fx the bare program; qorcardfile %.2fx it\n",
        Median(plainMs), *std::min_element(plainMs.begin(), plainMs.end()), Median(plainMs) / Median(bareMs),
        Median(programMs) / Median(plainMs));
    if (!otherMs.empty()) {
        std::printf("  %s\n    %8.1f ms  (fastest %.1f), ratio to the bare program %.2fx\n",
                    qPrintable(other), Median(otherMs), *std::min_element(otherMs.begin(), otherMs.end()),
                    Median(otherMs) / Median(bareMs));
    }
    std::printf("load average: %s before, %s after\n", loadBefore.constData(), LoadAverage().constData());
    return 0;
}
