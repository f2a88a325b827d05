#include "app/main/Tf_Main.h"
#include "bench/BenchTiming.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

// bench_showcard [MB]: writes a card file of two cards, a short one and one whose text is a single line of
// MB million characters (default 10) without a break opportunity, opens it in the main window (offscreen,
// shown) and times going from the short card to the long one, as arrowing down the list does, in wall
// and processor time. The reference from the same run is the editor widget alone loading and drawing a
// document of that one line.
namespace {

double CpuMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.qorx"));
    {
        tCardFile file;
        file.SetXMLTags();
        for (const auto &[title, text] : {std::pair{QStringLiteral("Short"), QStringLiteral("a few words")},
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
            return 1;
        }
    }
    PromptHook::SetScripted(true);
    Tf_Main window;
    window.resize(1000, 700);
    window.show();
    window.OpenFile(path);
    QCoreApplication::processEvents();
    const int shortRow = window.CardFile().Cards->GetCardIndexByTitle(QStringLiteral("Short"), true);
    const int longRow = 1 - shortRow;
    std::vector<double> walls;
    double cpu = 0;
    for (int run = 0; run < 3; ++run) {
        window.GotoCardInd(shortRow);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const double start = CpuMs();
        window.GotoCardInd(longRow);
        window.repaint();
        QCoreApplication::processEvents();
        walls.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu = CpuMs() - start;
    }
    std::sort(walls.begin(), walls.end());
    const double wall = walls[1];
    TRVDocument shown;
    {
        TRVItemList items;
        items.push_back(std::make_unique<TRVTextItemInfo>(0, QString(mb * 1000000, u'x')));
        shown.ReplaceItems(std::move(items));
    }
    TRichViewEdit edit;
    edit.resize(1000, 600);
    edit.show();
    const double editor = MedianMs(3, [&] {
        edit.LoadDocument(shown);
        edit.repaint();
        QCoreApplication::processEvents();
    });
    std::printf("card of one %d MB line shown in the window: %8.0f ms wall, %8.0f ms processor (last run)\n",
                mb, wall, cpu);
    std::printf("the editor alone loading and drawing it:    %8.0f ms wall\n", editor);
    std::printf("ratio window / editor:                      %8.2f\n", wall / editor);
    return 0;
}
