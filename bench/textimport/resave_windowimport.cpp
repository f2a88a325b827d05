#include "app/main/areas/ImportCommands.h"
#include "app/main/window/Tf_Main.h"
#include "bench/textimport/ResaveRun.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/system/PromptHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cstdio>

// resave_windowimport [--locale NAME] OUTDIR FILE...: what File > Import in a window makes of each file,
// to compare two builds byte for byte. Each file is imported into an empty file and then once more into the
// same window, every duplicate answered with one solution of the "Duplicated cards" dialog (rename, keep
// most recent, overwrite, skip, add as new; each with "add to group" and "do the same"). For each solution
// it writes the card file (OUTDIR/NAME.SOLUTION.xml) and the list's rows in each of the four sort orders
// with the selected rows after the import (OUTDIR/NAME.SOLUTION.rows). Delimited text goes through the
// wizard left at the choices it guesses. The clock is fixed and identifiers are numbered in the order they
// first stand in the file, so two builds that make the same file write the same bytes: compare the folders
// with cmp.
namespace {

void Click(QDialog &d, const char *name)
{
    if (auto *button = d.findChild<QAbstractButton *>(QString::fromLatin1(name)))
        button->click();
}

void AnswerWizard()
{
    PromptHook::PushDialogAnswer([](QDialog &d) {
        Click(d, "b_next");
        if (auto *first = d.findChild<QCheckBox *>(QStringLiteral("chb_FirstRow"));
            first && first->isChecked())
            Click(d, "b_next");
        Click(d, "b_next");
    });
}

void AnswerMerge(int solution)
{
    PromptHook::PushDialogAnswer([solution](QDialog &d) {
        if (solution < 0)
            Click(d, "chb_Rename");
        else
            Click(d, QStringLiteral("rg_%1").arg(solution).toLatin1().constData());
        if (auto *group = d.findChild<QCheckBox *>(QStringLiteral("chb_AddToGroup"));
            group && group->isEnabled() && !group->isChecked())
            group->click();
        Click(d, "chb_DoTheSame");
        Click(d, "b_Ok");
    });
}

// Card and group identifiers are drawn at random: each becomes its number of first appearance.
QByteArray NumberIdentifiers(const QByteArray &xml)
{
    static const QRegularExpression uid(
        QStringLiteral("[a-z][0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    const QString text = QString::fromUtf8(xml);
    QHash<QString, int> numbers;
    QString out;
    qsizetype from = 0;
    for (auto it = uid.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const auto found = numbers.constFind(m.captured());
        const int n = found != numbers.cend() ? *found : int(numbers.size());
        numbers.insert(m.captured(), n);
        out += QStringLiteral("uid%1").arg(n);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool ImportTwiceAndSave(const QString &in, const QString &base, int solution)
{
    Tf_Main window;
    window.show();
    QCoreApplication::processEvents();
    const bool text = tImportCommands::FileTypeByExtension(in) == tImportCommands::itText;
    for (int round = 0; round < 2; ++round) {
        if (text)
            AnswerWizard();
        if (round == 1)
            AnswerMerge(solution);
        window.ImportCommands()->Import(in, tImportCommands::itByExtension);
        QCoreApplication::processEvents();
    }
    QByteArray rows = "selected:";
    for (const TCard *card : window.SelectedCards())
        rows += ' ' + card->Title().toUtf8();
    rows += '\n';
    for (int order = 0; order < 4; ++order) {
        window.SortList(order);
        rows += "order " + QByteArray::number(order) + ":\n";
        for (int row = 0; const TCard *card = window.GetCardFromList(row); ++row)
            rows += card->Title().toUtf8() + '\n';
    }
    const QString xml = base + QStringLiteral(".xml");
    QString error;
    const bool saved = window.CardFile().SaveToFile(xml, &error);
    window.SetModified(false);
    QFile f(xml);
    if (!saved || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(xml), qPrintable(error));
        return false;
    }
    const QByteArray saveBytes = NumberIdentifiers(f.readAll());
    f.close();
    return Write(xml, saveBytes) && Write(base + QStringLiteral(".rows"), rows);
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--locale")) {
        QLocale::setDefault(QLocale(args[2]));
        args.remove(1, 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: resave_windowimport [--locale NAME] OUTDIR FILE...\n");
        return 2;
    }
    return ResaveEach(args, [](const QString &in, const QString &base) {
        int failures = 0;
        for (int solution = -1; solution < 4; ++solution)
            if (!ImportTwiceAndSave(in, base + QLatin1Char('.') + QString::number(solution + 1), solution))
                ++failures;
        return failures;
    });
}
