// Growth of the inputs that once took quadratic time, each at n and 10n, in CPU seconds of this
// process (user + system, getrusage) so that other work on the machine moves the figures little:
//   groups   opening a card file of n groups in the window (the tab strip, the group menus)
//   import   importing a card file of n groups into the window's empty file
//   cardpaste  pasting cards from a card clipboard file of n groups into the window's empty file
//   title    importing a card file whose one card has a title of n characters
//   paste    pasting n characters of plain text without a blank into the card editor
//   html     pasting HTML of n nested elements into the card editor
//   columns  the text import of a line of n fields (the wizard answered with Finish)
//   oneline  the text import of n bytes of a one-line file that is no text
// For each it prints both figures and the exponent log(t10n / tn) / log(10): 1 is linear, 2 quadratic.
//
//   bench_linear [case] [n]   (every case at its own default n when none is named)

#include "app/main/areas/ImportCommands.h"
#include "app/main/window/Tf_Main.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray CardFileXml(const QByteArray &title, int groups)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\" subversion=\"01\">\n"
        "<cards>\n<card UID=\"c1\" created=\"2026.12.12 15:45:43:978\" "
        "modified=\"2026.12.12 15:45:43:978\" title=\"";
    xml += title;
    xml += "\">\n<style>\n<font fontname=\"Verdana\" name=\"Default\" unicode=\"1\" />\n<para />\n</style>\n"
           "<document>\n<utext>text</utext>\n</document>\n</card>\n</cards>\n<groups>\n";
    for (int i = 0; i < groups; ++i)
        xml += "<group UID=\"g" + QByteArray::number(i) + "\" title=\"Group " + QByteArray::number(i) +
               "\"><member UID=\"c1\" /></group>\n";
    xml += "</groups>\n</qorcardfile>\n";
    return xml;
}

struct tCase
{
    const char *Name;
    long long DefaultN;
    // Prepares the input of size n and returns the work to time, and what to print after it.
    std::function<std::function<QString()>(Tf_Main &, const QTemporaryDir &, long long)> Prepare;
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
    {"groups", 2000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("groups%1.qorx").arg(n));
         WriteFile(path, CardFileXml("Card", int(n)));
         return std::function<QString()>([&window, path] {
             window.OpenFile(path);
             return QStringLiteral("%1 groups").arg(window.CardFile().Groups->Count());
         });
     }},
    {"import", 2000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("import%1.qorx").arg(n));
         WriteFile(path, CardFileXml("Card", int(n)));
         return std::function<QString()>([&window, path] {
             window.ImportCommands()->Import(path, tImportCommands::itByExtension);
             return QStringLiteral("%1 groups").arg(window.CardFile().Groups->Count());
         });
     }},
    {"cardpaste", 2000,
     [](Tf_Main &window, const QTemporaryDir &, long long n) {
         // A card clipboard file holding n groups, as another instance or an older version may leave it.
         WriteFile(window.GetClipboardFileName(), CardFileXml("Card", int(n)));
         // Paste follows the clipboard file at the list's next change; the window was made before the file.
         window.UpdateCardActions();
         return std::function<QString()>([&window] {
             window.Action(QStringLiteral("ac_Card_Paste"))->trigger();
             return QStringLiteral("%1 groups").arg(window.CardFile().Groups->Count());
         });
     }},
    {"title", 100000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         const QString path = dir.filePath(QStringLiteral("title%1.qorx").arg(n));
         WriteFile(path, CardFileXml(QByteArray(qsizetype(n), 'T'), 0));
         return std::function<QString()>([&window, path] {
             window.ImportCommands()->Import(path, tImportCommands::itByExtension);
             return QStringLiteral("%1 cards").arg(window.CardFile().Cards->Count());
         });
     }},
    {"paste", 100000,
     [](Tf_Main &window, const QTemporaryDir &dir, long long n) {
         OpenOneCard(window, dir);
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, data and the private folder the card clipboard lives in, all of this run's own.
    const QTemporaryDir home;
    for (const char *place : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        QDir(home.path()).mkdir(QString::fromLatin1(place));
        QFile::setPermissions(home.filePath(QString::fromLatin1(place)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(place, home.filePath(QString::fromLatin1(place)).toLocal8Bit());
    }
    QApplication app(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    const long long givenN = argc > 2 ? std::stoll(argv[2]) : 0;
    PromptHook::SetScripted(true);
    QTemporaryDir dir;
    std::printf("%-9s %10s %10s %10s %10s %8s\n", "case", "n", "CPU s", "10n", "CPU s", "exponent");
    for (const tCase &c : kCases) {
        if (!only.empty() && only != c.Name)
            continue;
        const long long n = givenN > 0 ? givenN : c.DefaultN;
        double seconds[2] = {};
        QString notes[2];
        for (int k = 0; k < 2; ++k) {
            const long long size = k ? 10 * n : n;
            // A fresh window each time: what the first run left behind costs the second nothing.
            Tf_Main window;
            window.show();
            QCoreApplication::processEvents();
            const std::function<QString()> work = c.Prepare(window, dir, size);
            const double before = CpuSeconds();
            notes[k] = work();
            QCoreApplication::processEvents();
            seconds[k] = CpuSeconds() - before;
            window.SetModified(false);
        }
        const double exponent = seconds[0] > 0 ? std::log10(seconds[1] / seconds[0]) : 0;
        std::printf("%-9s %10lld %10.3f %10lld %10.3f %8.2f   (%s; %s)\n", c.Name, n, seconds[0], 10 * n,
                    seconds[1], exponent, qPrintable(notes[0]), qPrintable(notes[1]));
        std::fflush(stdout);
    }
    return 0;
}
