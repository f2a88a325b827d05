#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

// resave_cardfile OUTDIR FILE...: loads each file twice and writes what the program would save:
// as a bare XML document (OUTDIR/NAME.tree) and, when it opens as one, as a card file
// (OUTDIR/NAME.card). Comparing two such folders made by different builds (cmp) shows whether a
// change to the element tree altered a single saved byte.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: resave_cardfile OUTDIR FILE...\n");
        return 2;
    }
    const QString outDir = args[1];
    int failures = 0;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString in = args[i];
        const QString base = outDir + QLatin1Char('/') + QFileInfo(in).fileName();
        QString error;
        TXMLTree tree(QString{});
        if (!tree.LoadFromFile(in, &error) ||
            !tree.SaveToFile(base + QStringLiteral(".tree"), false, &error)) {
            std::fprintf(stderr, "%s: tree: %s\n", qPrintable(in), qPrintable(error));
            ++failures;
        }
        tCardFile file;
        if (!file.LoadFromFile(in, &error)) {
            std::printf("%s: not opened as a card file (%s)\n", qPrintable(in), qPrintable(error));
            continue;
        }
        if (!file.SaveToFile(base + QStringLiteral(".card"), &error)) {
            std::fprintf(stderr, "%s: card: %s\n", qPrintable(in), qPrintable(error));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
