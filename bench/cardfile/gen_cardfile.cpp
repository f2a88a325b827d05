#include "bench/cardfile/SyntheticCardFile.h"

#include <QCoreApplication>

#include <cstdio>

// gen_cardfile FILE [CARDS]: writes a synthetic version-4 card file.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: gen_cardfile FILE [CARDS]\n");
        return 2;
    }
    const int cards = args.size() > 2 ? args[2].toInt() : 20000;
    if (!WriteSyntheticCardFile(args[1], cards)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
