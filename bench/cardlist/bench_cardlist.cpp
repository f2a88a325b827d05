#include "app/dialogs/TFindReplaceDialog.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/AdvancedSearch.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "bench/cardfile/SyntheticCardFile.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// bench_cardlist [CARDS] [RUNS]: writes a synthetic card file of CARDS cards (default 20,000), opens it
// in the main window on the offscreen platform and times the card list there:
// - typing "Card number 1999" into the filter box key by key, each key until the list is rebuilt and
//   drawn, and deleting it again with Backspace, beside the same titles in Qt's own QSortFilterProxyModel
//   and QListView typed the same way;
// - UpdateList with and without a filter text, on the tab of all cards and on a group's tab, in each
//   sort order; a full scroll through the list page by page; Select All;
// - Find of a text that is in no card, beside `grep -c -F -i` of the same text in the card file;
// - the advanced search for it, beside reading and searching every card body.
// Each figure is the median of RUNS runs (default 9) unless it says otherwise.
namespace {

constexpr const char *kTyped = "Card number 1999";

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

template <typename F> double TimeMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(Ms(t));
    }
    return Median(times);
}

struct tTyping
{
    double MedianMs = 0;
    double WorstMs = 0;
    int WorstKey = 0; // 1 for the first key typed
    // The slowest key of the text, each key taken as the median of its runs: a key that is slow every time,
    // where WorstMs may be one run's hiccup of the machine.
    double SlowestKeyMedianMs = 0;
    int RowsAtEnd = 0;
    // Deleting the text again with Backspace, a key at a time: the list grows back.
    double DeleteMedianMs = 0;
    double DeleteWorstMs = 0;
};

// Types kTyped into edit one key at a time, each key followed by everything it sets off (the rebuild
// waiting in the event loop included) and the drawing of the list; then deletes it again the same way.
tTyping TypeKeys(QLineEdit *edit, QAbstractItemView *view, int runs)
{
    std::vector<double> keys;
    std::vector<double> deletes;
    tTyping result;
    const QString typed = QString::fromLatin1(kTyped);
    for (int run = 0; run < runs; ++run) {
        edit->clear();
        QCoreApplication::processEvents();
        for (const QChar c : typed) {
            QElapsedTimer t;
            t.start();
            edit->insert(QString(c));
            QCoreApplication::processEvents();
            view->viewport()->repaint();
            const double ms = Ms(t);
            if (ms > result.WorstMs) {
                result.WorstMs = ms;
                result.WorstKey = static_cast<int>(keys.size() % typed.size()) + 1;
            }
            keys.push_back(ms);
        }
        result.RowsAtEnd = view->model()->rowCount();
        while (!edit->text().isEmpty()) {
            QElapsedTimer t;
            t.start();
            edit->backspace();
            QCoreApplication::processEvents();
            view->viewport()->repaint();
            deletes.push_back(Ms(t));
        }
    }
    edit->clear();
    QCoreApplication::processEvents();
    result.MedianMs = Median(keys);
    for (qsizetype k = 0; k < typed.size(); ++k) {
        std::vector<double> runsOfKey;
        for (std::size_t i = static_cast<std::size_t>(k); i < keys.size();
             i += static_cast<std::size_t>(typed.size()))
            runsOfKey.push_back(keys[i]);
        result.SlowestKeyMedianMs = std::max(result.SlowestKeyMedianMs, Median(runsOfKey));
    }
    result.DeleteMedianMs = Median(deletes);
    result.DeleteWorstMs = *std::max_element(deletes.begin(), deletes.end());
    return result;
}

void PrintRatio(const char *what, double ours, double reference, const char *referenceName)
{
    std::printf("%-40s %9.2f ms   %s %9.2f ms   ratio %.2f\n", what, ours, referenceName, reference,
                reference > 0 ? ours / reference : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    UseHomeOf(home);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cardCount = args.size() > 1 ? args[1].toInt() : 20000;
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 9;
    PromptHook::SetScripted(true);

    const QString path = home.filePath(QStringLiteral("bench_cardlist.qorx"));
    if (!WriteSyntheticCardFile(path, cardCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    Tf_Main window;
    window.resize(900, 700);
    window.show();
    // The first show starts the window's own file; the benchmark's file is opened after it.
    QCoreApplication::processEvents();
    QElapsedTimer openTimer;
    openTimer.start();
    window.OpenFile(path);
    QCoreApplication::processEvents();
    const double openMs = Ms(openTimer);
    window.SetSelectedTab(QStringLiteral("all"), nullptr);
    window.UpdateList();
    if (window.CardFile().Cards->Count() != cardCount || window.VisibleCards().Count() != cardCount) {
        std::fprintf(stderr, "the list holds %d of %d cards\n", window.VisibleCards().Count(), cardCount);
        return 1;
    }
    std::printf("cards                         %d (all listed)\n", cardCount);
    std::printf("runs (median)                 %d\n", runs);
    std::printf("open in the window            %.0f ms\n\n", openMs);

    // Typing into the filter box, beside Qt's own filtering list over the same titles.
    QStringList titles;
    for (const TCards::Entry &e : window.CardFile().Cards->List())
        titles.append(e.Card->Title());
    QStringListModel referenceSource(titles);
    QSortFilterProxyModel referenceFilter;
    referenceFilter.setSourceModel(&referenceSource);
    referenceFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    referenceFilter.setSortCaseSensitivity(Qt::CaseInsensitive);
    referenceFilter.setSortLocaleAware(true);
    referenceFilter.sort(0);
    QWidget referenceWindow;
    referenceWindow.resize(300, 700);
    auto *referenceEdit = new QLineEdit(&referenceWindow);
    auto *referenceView = new QListView(&referenceWindow);
    referenceView->setGeometry(0, 30, 300, 670);
    referenceView->setUniformItemSizes(true);
    referenceView->setModel(&referenceFilter);
    QObject::connect(referenceEdit, &QLineEdit::textChanged, &referenceFilter,
                     &QSortFilterProxyModel::setFilterFixedString);
    referenceWindow.show();
    QCoreApplication::processEvents();

    const tTyping ours = TypeKeys(window.e_Filter(), window.LV(), runs);
    const tTyping reference = TypeKeys(referenceEdit, referenceView, runs);
    std::printf("typing \"%s\", a key until the list is drawn (%d keys x %d runs):\n", kTyped,
                static_cast<int>(qstrlen(kTyped)), runs);
    PrintRatio("  median key", ours.MedianMs, reference.MedianMs, "QSortFilterProxyModel");
    PrintRatio("  worst key", ours.WorstMs, reference.WorstMs, "QSortFilterProxyModel");
    PrintRatio("  slowest key, median of its runs", ours.SlowestKeyMedianMs, reference.SlowestKeyMedianMs,
               "QSortFilterProxyModel");
    PrintRatio("  median Backspace", ours.DeleteMedianMs, reference.DeleteMedianMs, "QSortFilterProxyModel");
    PrintRatio("  worst Backspace", ours.DeleteWorstMs, reference.DeleteWorstMs, "QSortFilterProxyModel");
    std::printf("  worst key: key %d (\"%s\"), reference key %d\n", ours.WorstKey,
                qPrintable(QString::fromLatin1(kTyped).left(ours.WorstKey)), reference.WorstKey);
    std::printf("  rows after the last key: %d (reference %d); target <= %s ms a key\n\n", ours.RowsAtEnd,
                reference.RowsAtEnd, cardCount > 50000 ? "50" : "16");
    referenceWindow.hide();

    const char *const sortActions[] = {"ac_SortbyTitle", "ac_SortByCreated", "ac_SortByModified",
                                       "ac_SortByIcons"};
    struct Case
    {
        const char *Name;
        const char *Filter;
        bool Group;
    };
    const Case cases[] = {
        {"all, no filter", "", false},
        {"all, filter \"card\"", "card", false},
        {"all, filter \"an\"", "an", false},
        {"group, filter \"an\"", "an", true},
    };
    for (const Case &c : cases) {
        window.SetSelectedTab(c.Group ? QStringLiteral("Group 3") : QStringLiteral("all"),
                              c.Group ? window.CardFile().Groups->GetGroup(3) : nullptr);
        window.SetFilterText(QString::fromLatin1(c.Filter));
        for (int order = 0; order < 4; ++order) {
            window.Action(QString::fromLatin1(sortActions[order]))->trigger();
            window.UpdateList();
            window.GoToFirstCard();
            const double ms = TimeMs(runs, [&] { window.UpdateList(); });
            // The same with the view's layout of the new rows and the drawing of the visible ones.
            const double shownMs = TimeMs(runs, [&] {
                window.UpdateList();
                window.LV()->doItemsLayout();
                window.LV()->viewport()->repaint();
            });
            std::printf("UpdateList %-24s sort %d: %7.2f ms, drawn %7.2f ms  (%d rows)\n", c.Name, order, ms,
                        shownMs, window.VisibleCards().Count());
        }
    }

    window.SetSelectedTab(QStringLiteral("all"), nullptr);
    window.SetFilterText(QString());
    window.Action(QStringLiteral("ac_SortbyTitle"))->trigger();
    window.UpdateList();
    window.GoToFirstCard();

    tCardListView *lv = window.LV();
    QScrollBar *bar = lv->verticalScrollBar();
    int pages = 0;
    const double scrollMs = TimeMs(qMin(runs, 3), [&] {
        pages = 0;
        bar->setValue(0);
        for (;;) {
            lv->viewport()->repaint();
            ++pages;
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
        }
    });
    std::printf("full scroll, %d pages drawn:   %8.2f ms  (%.3f ms a page)\n", pages, scrollMs,
                scrollMs / pages);

    const double selectAllMs = TimeMs(runs, [&] {
        window.GoToFirstCard();
        window.Action(QStringLiteral("ac_Card_SelectAll"))->trigger();
        window.UpdateStatusBar();
        window.UpdateCardActions();
    });
    std::printf("Select All and status:         %8.2f ms\n", selectAllMs);
    window.GoToFirstCard();

    // Find of a text in no card: the whole walk, beside grep reading the file for it.
    const QString missing = QStringLiteral("zebra quokka");
    window.Action(QStringLiteral("ac_Edit_Find"))->trigger();
    window.dlg_Find()->SetFindText(missing);
    QElapsedTimer findTimer;
    findTimer.start();
    window.dlg_Find()->FindNextButton()->click();
    const double findMs = Ms(findTimer);
    window.dlg_Find()->close();
    QProcess grep;
    QElapsedTimer grepTimer;
    grepTimer.start();
    grep.start(QStringLiteral("grep"),
               {QStringLiteral("-c"), QStringLiteral("-F"), QStringLiteral("-i"), missing, path});
    grep.waitForFinished(-1);
    const double grepMs = Ms(grepTimer);
    std::printf("\n");
    PrintRatio("Find of a text in no card", findMs, grepMs, "grep -c -F -i");
    std::printf("  target < 1000 ms; grep counted %s line(s)\n",
                grep.readAllStandardOutput().trimmed().constData());

    // The advanced search for two terms in no card, on the whole file; beside it, reading every body and
    // searching it, as a search that loads each card's text must.
    tAdvancedSearchSettings settings;
    settings.SearchFor = missing;
    tCardGroup results(nullptr, QStringLiteral("results"));
    std::vector<TCard *> cards;
    for (const TCards::Entry &e : window.CardFile().Cards->List())
        cards.push_back(e.Card);
    QElapsedTimer advancedTimer;
    advancedTimer.start();
    tAdvancedSearch(settings).Run(cards, results, [] { return std::vector<TCard *>(); });
    const double advancedMs = Ms(advancedTimer);
    const int bodies = qMin(static_cast<int>(cards.size()), 2000);
    QElapsedTimer bodyTimer;
    bodyTimer.start();
    int found = 0;
    const tAdvancedSearch byBody(settings);
    for (int i = 0; i < bodies; ++i) {
        const QString body = tAdvancedSearch::CardBodyText(cards[static_cast<std::size_t>(i)]);
        found += byBody.SearchInCardText(body, QStringLiteral("zebra")) ||
                 byBody.SearchInCardText(body, QStringLiteral("quokka"));
    }
    const double bodyMs = Ms(bodyTimer) * static_cast<double>(cards.size()) / bodies;
    PrintRatio("Advanced search, two terms in no card", advancedMs, bodyMs, "every body read");
    std::printf("  (every body read: %d bodies timed, scaled to %d cards; %d found)\n", bodies,
                static_cast<int>(cards.size()), found);
    return 0;
}
