// Growth of the inputs that once took quadratic time, each at n and 10n, in CPU seconds of the process that
// does the work (user + system, getrusage) so that other work on the machine moves the figures little, and
// its peak resident size while it works. Each size runs in a fresh process of its own, so that neither
// figure carries what an earlier run left behind.
//   groups   opening a card file of n groups in the window (the tab strip, the group menus)
//   import   importing a card file of n groups into the window's empty file
//   cardpaste  pasting cards from a card clipboard file of n groups into the window's empty file
//   groups-small, import-small, cardpaste-small  the same with the smallest groups a file holds: a title
//            alone, 27 bytes a group, where the cases above give each group a UID, a longer title and a
//            member
//   title    importing a card file whose one card has a title of n characters
//   paste    pasting n characters of plain text without a blank into the card editor
//   html     pasting HTML of n nested elements into the card editor
//   columns  the text import of a line of n fields (the wizard answered with Finish)
//   oneline  the text import of n bytes of a one-line file that is no text
// For each it prints the input's bytes, both figures and the exponent log(t10n / tn) / log(10): 1 is
// linear, 2 quadratic. For the card files, `xmllint --stream --noout` reading the same file is the reference
// from the same run.
//
//   bench_linear [case] [n]   (every case at its own default n when none is named)
//   bench_linear --one case n keep   (one size in this process, what the table runs for each of its sizes;
//                                     the card file read is moved to keep)

#include "app/main/areas/ImportCommands.h"
#include "app/main/window/Tf_Main.h"
#include "bench/BenchHome.h"
#include "bench/BenchMemory.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The size of the input the case gave its work, and the card file it wrote, if any.
qint64 gInputBytes = 0;
QString gInputCardFile;

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    gInputBytes = bytes.size();
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

enum class tGroupShape { Member, Small };

QByteArray CardFileXml(const QByteArray &title, int groups, tGroupShape shape = tGroupShape::Member)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\" subversion=\"01\">\n"
        "<cards>\n<card UID=\"c1\" created=\"2026.12.12 15:45:43:978\" "
        "modified=\"2026.12.12 15:45:43:978\" title=\"";
    xml += title;
    xml += "\">\n<style>\n<font fontname=\"Verdana\" name=\"Default\" unicode=\"1\" />\n<para />\n</style>\n"
           "<document>\n<utext>text</utext>\n</document>\n</card>\n</cards>\n<groups>\n";
    if (shape == tGroupShape::Small) {
        // The number written into room of its own: a million appends of temporaries took longer than the
        // open they prepare.
        xml.reserve(xml.size() + qsizetype(groups) * 28 + 64);
        char line[64];
        for (int i = 0; i < groups; ++i)
            xml.append(line, std::snprintf(line, sizeof line, "<group title=\"G%07d\" />\n", i));
    } else {
        for (int i = 0; i < groups; ++i)
            xml += "<group UID=\"g" + QByteArray::number(i) + "\" title=\"Group " + QByteArray::number(i) +
                   "\"><member UID=\"c1\" /></group>\n";
    }
    xml += "</groups>\n</qorcardfile>\n";
    return xml;
}

using tPrepare = std::function<std::function<QString()>(Tf_Main &, const QTemporaryDir &, long long)>;

QString GroupCount(Tf_Main &window)
{
    return QStringLiteral("%1 groups").arg(window.CardFile().Groups->Count());
}

enum class tReadBy { Open, Import };

tPrepare ReadGroups(tGroupShape shape, tReadBy by)
{
    return [shape, by](Tf_Main &window, const QTemporaryDir &dir, long long n) {
        const QString path = dir.filePath(
            (by == tReadBy::Open ? QStringLiteral("groups%1.qorx") : QStringLiteral("import%1.qorx")).arg(n));
        WriteFile(path, CardFileXml("Card", int(n), shape));
        gInputCardFile = path;
        return std::function<QString()>([&window, path, by] {
            if (by == tReadBy::Open)
                window.OpenFile(path);
            else
                window.ImportCommands()->Import(path, tImportCommands::itByExtension);
            return GroupCount(window);
        });
    };
}

tPrepare PasteGroups(tGroupShape shape)
{
    return [shape](Tf_Main &window, const QTemporaryDir &, long long n) {
        // A card clipboard file holding n groups, as another instance or an older version may leave it.
        WriteFile(window.GetClipboardFileName(), CardFileXml("Card", int(n), shape));
        gInputCardFile = window.GetClipboardFileName();
        // Paste follows the clipboard file at the list's next change; the window was made before the file.
        window.UpdateCardActions();
        return std::function<QString()>([&window] {
            window.Action(QStringLiteral("ac_Card_Paste"))->trigger();
            return GroupCount(window);
        });
    };
}

struct tCase
{
    const char *Name;
    long long DefaultN;
    // Prepares the input of size n and returns the work to time, and what to print after it.
    tPrepare Prepare;
};

void Paste(Tf_Main &window, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    window.CardEditor()->setFocus();
    window.CardEditor()->paste();
}

void OpenOneCard(Tf_Main &window, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("one.qorx"));
    WriteFile(path, CardFileXml("Card", 0));
    window.OpenFile(path);
    window.GotoCardInd(0);
}

QString EditorLength(Tf_Main &window)
{
    return QStringLiteral("%1 characters in the editor")
        .arg(window.CardEditor()->document()->characterCount());
}

// The text wizard answered with Finish from its first page.
void AnswerTextWizard()
{
    PromptHook::PushDialogAnswer([](QDialog &d) {
        for (int i = 0; i < 3; ++i)
            d.findChild<QPushButton *>(QStringLiteral("b_next"))->click();
    });
}

const tCase kCases[] = {
    {"groups", 2000, ReadGroups(tGroupShape::Member, tReadBy::Open)},
    {"import", 2000, ReadGroups(tGroupShape::Member, tReadBy::Import)},
    {"cardpaste", 2000, PasteGroups(tGroupShape::Member)},
    {"groups-small", 100000, ReadGroups(tGroupShape::Small, tReadBy::Open)},
    {"import-small", 100000, ReadGroups(tGroupShape::Small, tReadBy::Import)},
    {"cardpaste-small", 100000, PasteGroups(tGroupShape::Small)},
    {"title", 100000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("title%1.qorx").arg(n));
         WriteFile(path, CardFileXml(QByteArray(qsizetype(n), 'T'), 0));
         gInputCardFile = path;
         return std::function<QString()>([&window, path] {
             window.ImportCommands()->Import(path, tImportCommands::itByExtension);
             return QStringLiteral("%1 cards").arg(window.CardFile().Cards->Count());
         });
     }},
    {"paste", 100000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         OpenOneCard(window, dir);
         gInputBytes = n;
         return std::function<QString()>([&window, n] {
             auto *data = new QMimeData;
             data->setText(QString(qsizetype(n), u'x'));
             Paste(window, data);
             return EditorLength(window);
         });
     }},
    {"html", 20000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         OpenOneCard(window, dir);
         return std::function<QString()>([&window, n] {
             QString html = QStringLiteral("<html><body>");
             for (long long i = 0; i < n; ++i)
                 html += QStringLiteral("<b>");
             html += u'x';
             for (long long i = 0; i < n; ++i)
                 html += QStringLiteral("</b>");
             html += QStringLiteral("</body></html>");
             gInputBytes = html.size();
             auto *data = new QMimeData;
             data->setHtml(html);
             data->setText(QStringLiteral("x"));
             Paste(window, data);
             return EditorLength(window);
         });
     }},
    {"columns", 100000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("columns%1.csv").arg(n));
         QByteArray text;
         for (int line = 0; line < 2; ++line) {
             for (long long i = 0; i < n; ++i)
                 text += (i ? ";f" : "f") + QByteArray::number(i);
             text += '\n';
         }
         WriteFile(path, text);
         return std::function<QString()>([&window, path] {
             AnswerTextWizard();
             window.ImportCommands()->Import(path, tImportCommands::itText);
             return QStringLiteral("%1 cards").arg(window.CardFile().Cards->Count());
         });
     }},
    {"oneline", 1000000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("oneline%1.bin").arg(n));
         QByteArray bytes(qsizetype(n), '\0');
         quint32 x = 12345;
         for (char &c : bytes) {
             x = x * 1103515245u + 12345u;
             c = char(x >> 24);
             if (c == '\n' || c == '\r')
                 c = 0;
         }
         WriteFile(path, bytes);
         return std::function<QString()>([&window, path] {
             AnswerTextWizard();
             window.ImportCommands()->Import(path, tImportCommands::itText);
             return QStringLiteral("%1 cards").arg(window.CardFile().Cards->Count());
         });
     }},
};

// One size of one case in this process: prints "RESULT cpu-seconds peak-KiB input-bytes card-file note",
// the card file the case read (if any) moved to keep for the reference.
int RunOne(const tCase &c, long long n, const QString &keep)
{
    QTemporaryDir dir;
    Tf_Main window;
    window.show();
    QCoreApplication::processEvents();
    const std::function<QString()> work = c.Prepare(window, dir, n);
    // The peak from here on: the input written above is not the work's.
    ResetPeak();
    const double before = CpuSeconds();
    const QString note = work();
    QCoreApplication::processEvents();
    const double seconds = CpuSeconds() - before;
    const long peak = PeakSinceResetKiB();
    window.SetModified(false);
    const bool kept = !gInputCardFile.isEmpty() && QFile::rename(gInputCardFile, keep);
    std::printf("RESULT %.3f %ld %lld %s %s\n", seconds, peak, gInputBytes, kept ? "kept" : "-",
                qPrintable(note));
    std::fflush(stdout);
    return 0;
}

struct tResult
{
    bool Ok = false;
    double Seconds = 0;
    double PeakMB = 0;
    qint64 Bytes = 0;
    double LintSeconds = -1; // xmllint --stream --noout on the same card file, CPU seconds
    QString Note;
};

tResult RunChild(const char *name, long long n)
{
    tResult r;
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("input.xml"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--one"), QString::fromLatin1(name), QString::number(n), file});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return r;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 5)
            return r;
        r.Seconds = f[1].toDouble();
        r.PeakMB = f[2].toDouble() / 1024.0;
        r.Bytes = f[3].toLongLong();
        r.Note = QString::fromUtf8(
            line.mid(f[0].size() + f[1].size() + f[2].size() + f[3].size() + f[4].size() + 5));
        r.Ok = true;
        if (f[4] == "kept") {
            const double lintBefore = CpuSeconds(RUSAGE_CHILDREN);
            QProcess lint;
            lint.start(QStringLiteral("xmllint"),
                       {QStringLiteral("--stream"), QStringLiteral("--noout"), file});
            if (lint.waitForFinished(-1) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
                r.LintSeconds = CpuSeconds(RUSAGE_CHILDREN) - lintBefore;
        }
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool one = argc > 4 && std::string(argv[1]) == "--one";
    // Settings, data and the private folder the card clipboard lives in, all of this run's own.
    const QTemporaryDir home;
    if (one)
        UseHomeOf(home);
    QApplication app(argc, argv);
    if (one) {
        PromptHook::SetScripted(true);
        for (const tCase &c : kCases)
            if (std::string(argv[2]) == c.Name)
                return RunOne(c, std::stoll(argv[3]), QString::fromLocal8Bit(argv[4]));
        std::fprintf(stderr, "no case %s\n", argv[2]);
        return 2;
    }
    const std::string only = argc > 1 ? argv[1] : "";
    const long long givenN = argc > 2 ? std::stoll(argv[2]) : 0;
    std::printf("%-15s %9s %11s %8s %8s %9s %11s %8s %8s %8s\n", "case", "n", "bytes", "CPU s", "peak MB",
                "10n", "bytes", "CPU s", "peak MB", "exponent");
    for (const tCase &c : kCases) {
        if (!only.empty() && only != c.Name)
            continue;
        const long long n = givenN > 0 ? givenN : c.DefaultN;
        const tResult r[2] = {RunChild(c.Name, n), RunChild(c.Name, 10 * n)};
        if (!r[0].Ok || !r[1].Ok) {
            std::printf("%-15s failed\n", c.Name);
            continue;
        }
        const double exponent = r[0].Seconds > 0 ? std::log10(r[1].Seconds / r[0].Seconds) : 0;
        std::printf("%-15s %9lld %11lld %8.3f %8.1f %9lld %11lld %8.3f %8.1f %8.2f   (%s; %s)\n", c.Name, n,
                    r[0].Bytes, r[0].Seconds, r[0].PeakMB, 10 * n, r[1].Bytes, r[1].Seconds, r[1].PeakMB,
                    exponent, qPrintable(r[0].Note), qPrintable(r[1].Note));
        if (r[0].LintSeconds >= 0 && r[1].LintSeconds >= 0)
            std::printf("%-15s %9s %11s %8.3f %8s %9s %11s %8.3f %8s   ratio %.1f / %.1f\n", "  xmllint", "",
                        "", r[0].LintSeconds, "", "", "", r[1].LintSeconds, "",
                        r[0].LintSeconds > 0 ? r[0].Seconds / r[0].LintSeconds : 0,
                        r[1].LintSeconds > 0 ? r[1].Seconds / r[1].LintSeconds : 0);
        std::fflush(stdout);
    }
    return 0;
}
