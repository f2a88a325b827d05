#include "app/main/window/Tf_Main.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

// bench_showcard [MB]: writes a card file of two cards, a short one (first in the list) and one whose text is
// a single line of MB million characters (default 10) without a break opportunity, and measures in fresh
// processes
//   - the main window (offscreen, shown) going from the short card to the long one, as arrowing down the
//     list does: wall time until it is drawn, and the memory it takes (resident growth, and the peak);
//   - typing a key at the caret of the long card, until it is drawn (median of several keys);
// and, as the reference from the same run, a plain QTextEdit of the same size given the same characters
// (setPlainText) and the same keys. The card editor shows a paragraph longer than 4096 characters as
// blocks of that size; the reference gets the text in lines of that size too, as a QTextEdit given the
// unbroken line needs minutes for one megabyte (its line breaking is quadratic in a run without a break
// opportunity). Each side runs three times; the medians are compared.
// bench_showcard --write PATH MB only writes the card file; --window PATH and --plain MB run one side;
// --resave PATH SHOWN TYPED saves the file after showing every card, and again after typing into each (to
// compare with another build's bytes).
namespace {

constexpr int kKeys = 5;

struct tFigures
{
    double OpenMs = 0;
    double KeyMs = 0;
    long HeldKiB = 0;
    long PeakKiB = 0;
};

// Shows the text (show), then types keys into editor, each drawn before the next.
template <typename Show> tFigures Measure(QWidget &top, QTextEdit *&editor, Show show)
{
    QCoreApplication::processEvents();
    // What earlier work freed but the allocator still holds is not counted as held before.
    malloc_trim(0);
    const long before = ResidentKiB();
    ResetPeak();
    tFigures result;
    QElapsedTimer timer;
    timer.start();
    show();
    top.repaint();
    QCoreApplication::processEvents();
    result.OpenMs = double(timer.nsecsElapsed()) / 1e6;
    result.HeldKiB = ResidentKiB() - before;
    result.PeakKiB = PeakSinceResetKiB() - before;
    editor->setFocus();
    const int charactersBefore = editor->document()->characterCount();
    result.KeyMs = MedianMs(kKeys, [&] {
        QTest::keyClick(editor, Qt::Key_A);
        editor->viewport()->repaint();
        QCoreApplication::processEvents();
    });
    if (editor->document()->characterCount() != charactersBefore + kKeys)
        std::fprintf(stderr, "the keys did not reach the editor\n");
    return result;
}

// The file open in a shown window of a fixed size, every question answered by script.
void OpenInWindow(Tf_Main &window, const QString &path)
{
    PromptHook::SetScripted(true);
    window.resize(1000, 700);
    window.show();
    window.OpenFile(path);
    QCoreApplication::processEvents();
}

int RunWindow(const QString &path)
{
    Tf_Main window;
    OpenInWindow(window, path);
    const int shortRow = window.CardFile().Cards->GetCardIndexByTitle(QStringLiteral("A short card"), true);
    window.GotoCardInd(shortRow);
    QTextEdit *editor = window.findChild<TRichViewEdit *>(QStringLiteral("RV"));
    const tFigures f = Measure(window, editor, [&] { window.GotoCardInd(1 - shortRow); });
    std::printf("%f %f %ld %ld\n", f.OpenMs, f.KeyMs, f.HeldKiB, f.PeakKiB);
    return 0;
}

// Shows every card of the file in list order and saves it as Shown; then types "z" at the end of every card
// and saves it as Typed: the bytes to compare with another build's.
int RunResave(const QString &path, const QString &shown, const QString &typed)
{
    Tf_Main window;
    OpenInWindow(window, path);
    auto *editor = window.findChild<TRichViewEdit *>(QStringLiteral("RV"));
    for (const bool type : {false, true}) {
        for (int row = 0; window.GotoCardInd(row); ++row) {
            QCoreApplication::processEvents();
            if (type && !editor->isReadOnly()) {
                editor->setFocus();
                QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(editor, Qt::Key_Z);
            }
        }
        window.GotoCardInd(0);
        if (!window.SaveFile(type ? typed : shown))
            return 1;
    }
    return 0;
}

int RunPlain(int mb)
{
    QString text;
    for (qsizetype left = mb * 1000000; left > 0; left -= 4096)
        text +=
            QString(std::min<qsizetype>(left, 4096), u'x') + (left > 4096 ? QStringLiteral("\n") : QString());
    QWidget top;
    top.resize(760, 600);
    auto *edit = new QTextEdit(&top);
    edit->resize(top.size());
    top.show();
    QTextEdit *editor = edit;
    const tFigures f = Measure(top, editor, [&] { edit->setPlainText(text); });
    std::printf("%f %f %ld %ld\n", f.OpenMs, f.KeyMs, f.HeldKiB, f.PeakKiB);
    return 0;
}

bool WriteCardFile(const QString &path, int mb)
{
    tCardFile file;
    file.SetXMLTags();
    for (const auto &[title, text] :
         {std::pair{QStringLiteral("A short card"), QStringLiteral("a few words")},
          std::pair{QStringLiteral("Long"), QString(mb * 1000000, u'x')}}) {
        TCard *card = file.Cards->AddNewCard(title);
        TRVDocument doc;
        doc.Properties.Options |= rvoTagsArePChars;
        TRVItemList items;
        items.push_back(std::make_unique<TRVTextItemInfo>(0, text));
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
    }
    QString error;
    if (!file.SaveToFile(path, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

// Runs this program again in the given mode and reads back its figures.
bool RunChild(const QStringList &arguments, tFigures &out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    if (values.size() != 4)
        return false;
    out = {values[0].toDouble(), values[1].toDouble(), values[2].toLong(), values[3].toLong()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--window"))
        return RunWindow(args[2]);
    if (args.size() > 2 && args[1] == QLatin1String("--plain"))
        return RunPlain(args[2].toInt());
    if (args.size() > 4 && args[1] == QLatin1String("--resave"))
        return RunResave(args[2], args[3], args[4]);
    // Only writes the card file, for profiling the window on it (--window PATH).
    if (args.size() > 3 && args[1] == QLatin1String("--write"))
        return WriteCardFile(args[2], args[3].toInt()) ? 0 : 1;

    const int mb = args.size() > 1 ? args[1].toInt() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.qorx"));
    if (!WriteCardFile(path, mb))
        return 1;
    std::vector<tFigures> window, plain;
    for (int run = 0; run < 3; ++run) {
        tFigures w, p;
        if (!RunChild({QStringLiteral("--window"), path}, w) ||
            !RunChild({QStringLiteral("--plain"), QString::number(mb)}, p)) {
            std::fprintf(stderr, "a measuring run failed\n");
            return 1;
        }
        window.push_back(w);
        plain.push_back(p);
    }
    const auto median = [](const std::vector<tFigures> &runs, auto field) {
        std::vector<double> values;
        for (const tFigures &f : runs)
            values.push_back(double(f.*field));
        return Median(values);
    };
    std::printf("a card of one %d MB line, medians of 3 runs each (fresh processes)\n", mb);
    std::printf("%-34s %12s %12s %8s\n", "", "window", "QTextEdit", "ratio");
    const auto row = [&](const char *name, auto field, double scale, const char *unit) {
        const double w = median(window, field) * scale;
        const double p = median(plain, field) * scale;
        std::printf("%-34s %9.0f %-2s %9.0f %-2s %8.2f\n", name, w, unit, p, unit, p > 0 ? w / p : 0.0);
    };
    row("open (shown and drawn)", &tFigures::OpenMs, 1.0, "ms");
    row("typing a key (drawn), median", &tFigures::KeyMs, 1.0, "ms");
    row("memory held after showing", &tFigures::HeldKiB, 1.0 / 1024, "MB");
    row("memory peak while showing", &tFigures::PeakKiB, 1.0 / 1024, "MB");
    return 0;
}
