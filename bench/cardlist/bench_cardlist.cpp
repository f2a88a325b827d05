#include "app/main/CardListModel.h"
#include "app/main/CardListView.h"
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrd.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// bench_cardlist [CARDS] [RUNS]: fills the open card file with CARDS cards (default 20,000) in ten groups,
// then times the card list on the offscreen platform: UpdateList with and without a filter text, on the
// tab of all cards and on a group's tab, in each sort order; a full scroll through the list page by page,
// drawing every page; Select All. Each figure is the median of RUNS runs (default 9).
namespace {

const char *const kWords[] = {"apple",   "banana",  "cherry",   "delta",  "echo",   "fox",
                              "garden",  "harbour", "island",   "jungle", "kettle", "lantern",
                              "meeting", "north",   "orange",   "phone",  "quartz", "river",
                              "summer",  "table",   "umbrella", "violet", "winter", "yellow"};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double TimeMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

void FillCardFile(int count)
{
    QRandomGenerator random(7);
    const int words = static_cast<int>(std::size(kWords));
    std::vector<tCardGroup *> groups;
    for (int g = 0; g < 10; ++g)
        groups.push_back(CurrentCardFile->Groups->AddNewGroup(QStringLiteral("Group %1").arg(g)));
    for (int i = 0; i < count; ++i) {
        QString title = QString::fromLatin1(kWords[random.bounded(words)]);
        title[0] = title[0].toUpper();
        title += QLatin1Char(' ') + QString::fromLatin1(kWords[random.bounded(words)]) + QLatin1Char(' ') +
                 QString::number(i);
        TCard *card = CurrentCardFile->Cards->AddNewCard(title);
        const QString day = QStringLiteral("20%1.%2.%3 10:%4:00:000")
                                .arg(10 + random.bounded(15))
                                .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))
                                .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
        card->SetCreatedAt(day);
        card->SetModifiedAt(day);
        card->SetIconID(random.bounded(14) - 1);
        if (random.bounded(3) == 0)
            groups[static_cast<std::size_t>(random.bounded(10))]->AddCard(card);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cardCount = args.size() > 1 ? args[1].toInt() : 20000;
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 9;

    FillCardFile(cardCount);
    Tf_Main window;
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    std::printf("cards                         %d\n", cardCount);
    std::printf("runs (median)                 %d\n", runs);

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
        {"all, filter \"an\"", "an", false},
        {"all, filter \"summer\" (words)", "summer", false},
        {"group, filter \"an\"", "an", true},
    };
    for (const Case &c : cases) {
        window.SetSelectedTab(c.Group ? QStringLiteral("Group 3") : QStringLiteral("all"),
                              c.Group ? CurrentCardFile->Groups->GetGroup(3) : nullptr);
        window.SetFilterText(QString::fromLatin1(c.Filter));
        for (int order = 0; order < 4; ++order) {
            window.Action(QString::fromLatin1(sortActions[order]))->trigger();
            window.GoToFirstCard();
            const double ms = TimeMs(runs, [&] { window.UpdateList(); });
            // The same with the view's layout of the new rows and the drawing of the visible ones.
            const double shownMs = TimeMs(runs, [&] {
                window.UpdateList();
                window.LV()->doItemsLayout();
                window.LV()->viewport()->repaint();
            });
            std::printf("UpdateList %-28s sort %d: %7.2f ms, drawn %7.2f ms  (%d rows)\n", c.Name, order, ms,
                        shownMs, VisibleCards->Count());
        }
    }

    window.SetSelectedTab(QStringLiteral("all"), nullptr);
    window.SetFilterText(QString());
    window.Action(QStringLiteral("ac_SortbyTitle"))->trigger();
    window.UpdateList();
    window.GoToFirstCard();

    tCardListView *lv = window.LV();
    for (const bool columns : {true, false}) {
        lv->SetColumnLayout(columns);
        const double layoutMs = TimeMs(runs, [&] {
            window.UpdateList();
            lv->doItemsLayout();
            lv->viewport()->repaint();
        });
        std::printf("UpdateList, %s layout, drawn: %8.2f ms\n", columns ? "column" : "report", layoutMs);
    }
    QScrollBar *bar = lv->verticalScrollBar();
    int pages = 0;
    const double scrollMs = TimeMs(runs, [&] {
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

    const double sortKeepMs = TimeMs(runs, [&] {
        window.Action(QStringLiteral("ac_SortByCreated"))->trigger();
        window.Action(QStringLiteral("ac_SortbyTitle"))->trigger();
    });
    std::printf("two sorts keeping a selection of all rows: %8.2f ms\n", sortKeepMs);
    return 0;
}
