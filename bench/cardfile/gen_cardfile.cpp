#include "bench/cardfile/SyntheticCardFile.h"

#include <QCoreApplication>

#include <cstdio>

// gen_cardfile FILE [CARDS] [--short]: writes a synthetic version-4 card file (--short: of cards of short
// lines).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const tSyntheticShape shape = TakeSyntheticShape(args);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: gen_cardfile FILE [CARDS] [--short]\n");
        return 2;
    }
    const int cards = args.size() > 2 ? args[2].toInt() : 20000;
    if (!WriteSyntheticCardFile(args[1], cards, 4, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
