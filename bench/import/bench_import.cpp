#include "app/main/areas/ImportCommands.h"
#include "app/main/window/Tf_Main.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

// bench_import [CARDS]: writes a synthetic plain card file of CARDS cards (default 20,000) in ten
// groups, then times on the offscreen platform
//   1. importing it into an empty file (every card new),
//   2. importing it again into the file now holding those cards (every title a duplicate, the
//      dialog answered once with "Add as new card" and "Do the same"),
//   3. importing a delimited text file of CARDS lines through the wizard,
// and, as the reference from the same run, xmllint parsing the same card file and the program
// reading it as an open would.
namespace {

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cardCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.qorx"));
    if (!WriteSyntheticCardFile(source, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }
    const QString csv = dir.filePath(QStringLiteral("source.csv"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("Name;Phone;City;Notes\n");
        for (int i = 0; i < cardCount; ++i)
            f.write(QStringLiteral("Person %1;+49 30 %2;Berlin;Met at www.example.com/%1\n")
                        .arg(i)
                        .arg(100000 + i)
                        .toUtf8());
    }
    PromptHook::SetScripted(true);

    Tf_Main window;
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    window.ImportCommands()->Import(source, tImportCommands::itByExtension);
    const double intoEmpty = Ms(t);
    const int afterFirst = window.CardFile().Cards->Count();

    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("rg_3"))->click();
        d.findChild<QCheckBox *>(QStringLiteral("chb_DoTheSame"))->click();
        d.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    t.restart();
    window.ImportCommands()->Import(source, tImportCommands::itByExtension);
    const double duplicates = Ms(t);
    const int afterSecond = window.CardFile().Cards->Count();

    PromptHook::PushDialogAnswer([](QDialog &d) {
        for (int i = 0; i < 3; ++i)
            d.findChild<QPushButton *>(QStringLiteral("b_next"))->click();
    });
    t.restart();
    window.ImportCommands()->Import(csv, tImportCommands::itByExtension);
    const double text = Ms(t);
    const int afterText = window.CardFile().Cards->Count();

    tCardFile reread;
    t.restart();
    const bool readOk = ReadPlainCardFile(source, reread);
    const double openMs = Ms(t);

    QProcess xmllint;
    t.restart();
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), source});
    const bool lintOk = xmllint.waitForFinished(600000) && xmllint.exitCode() == 0;
    const double lintMs = Ms(t);

    std::printf("cards in the source                    %d (%lld bytes)\n", cardCount,
                static_cast<long long>(QFile(source).size()));
    std::printf("import into an empty file:             %9.1f ms  (%d cards)\n", intoEmpty, afterFirst);
    std::printf("import again, all duplicates, as new:  %9.1f ms  (%d cards)\n", duplicates, afterSecond);
    std::printf("import of %d text lines (wizard):   %9.1f ms  (%d cards)\n", cardCount, text, afterText);
    std::printf("program's own read of the source:      %9.1f ms%s\n", openMs, readOk ? "" : " (failed)");
    std::printf("reference: xmllint --stream --noout:   %9.1f ms%s\n", lintMs, lintOk ? "" : " (failed)");
    if (lintMs > 0)
        std::printf("ratio import into empty / xmllint:     %9.2f\n", intoEmpty / lintMs);
    if (openMs > 0)
        std::printf("ratio import into empty / own read:    %9.2f\n", intoEmpty / openMs);
    if (intoEmpty > 0)
        std::printf("ratio duplicates as new / into empty:  %9.2f   target <= 2: %s\n",
                    duplicates / intoEmpty, duplicates <= 2 * intoEmpty ? "met" : "MISSED");
    window.SetModified(false);
    return 0;
}
