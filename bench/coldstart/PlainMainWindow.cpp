// A second reference for bench_coldstart: a main window with the kinds of parts the real program shows at
// start (a menu bar, four toolbars of theme icons, some of them disabled, a font box, a tab strip, a filter
// box, a list, a text view with a link, a docked panel of labels and a status bar message), each built
// the plainest way Qt offers. It tells how much of the start-up any window of that look costs, beside
// the bare QMainWindow that draws no text at all.
#include "platform/system/FirstPaintReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFontComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kToolbarIcons = 70;
constexpr int kMenuItems = 12;

QStringList ActionIconNames()
{
    QStringList names;
    for (const QString &path : QIcon::themeSearchPaths()) {
        const QDir dir(path + QStringLiteral("/oxygen/base/22x22/actions"));
        for (const QString &file : dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            names.append(file.chopped(4));
            if (names.size() == kToolbarIcons)
                return names;
        }
    }
    return names;
}

QWidget *ListSide()
{
    auto *side = new QWidget;
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QTabBar;
    tabs->setShape(QTabBar::RoundedWest);
    for (const char *caption : {"all", "ungrouped", "new..."})
        tabs->addTab(QString::fromLatin1(caption));
    layout->addWidget(tabs);
    auto *filter = new QLineEdit;
    layout->addWidget(filter);
    layout->addWidget(new QPushButton(QStringLiteral("Clear Filter")));
    auto *list = new QListView;
    list->setModel(new QStringListModel(list));
    layout->addWidget(list);
    return side;
}

QDockWidget *Panel()
{
    auto *dock = new QDockWidget(QStringLiteral("Task Panel"));
    auto *inside = new QWidget;
    auto *layout = new QVBoxLayout(inside);
    auto *pages = new QComboBox;
    pages->addItems({QStringLiteral("Getting Started"), QStringLiteral("Search"), QStringLiteral("Styles")});
    layout->addWidget(pages);
    for (const char *text : {"<b>Documentation</b>", "<a href='a'>Users Guide</a>",
                             "<a href='b'>What is New</a>", "<b>Recent Files</b>", "<b>Getting Started</b>",
                             "<a href='c'>Create a New File</a>", "<a href='d'>Open Sample File</a>"})
        layout->addWidget(new QLabel(QString::fromLatin1(text)));
    layout->addStretch();
    dock->setWidget(inside);
    return dock;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QIcon::setThemeName(QStringLiteral("oxygen"));
    QMainWindow window;
    window.resize(774, 620);

    for (const char *title :
         {"&File", "&Edit", "&View", "&Card", "F&ormat", "&Insert", "&Table", "&Tools", "&Help"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int item = 0; item < kMenuItems; ++item)
            menu->addAction(QStringLiteral("Command %1").arg(item));
    }

    const QStringList icons = ActionIconNames();
    QToolBar *toolbar = nullptr;
    for (int i = 0; i < icons.size(); ++i) {
        if (i % (kToolbarIcons / 4 + 1) == 0) {
            if (toolbar)
                window.addToolBarBreak();
            toolbar = window.addToolBar(QStringLiteral("Toolbar %1").arg(i));
            if (i != 0 && i < kToolbarIcons / 2) {
                toolbar->addWidget(new QFontComboBox);
                toolbar->addWidget(new QComboBox);
            }
        }
        QAction *action = toolbar->addAction(QIcon::fromTheme(icons[i]), icons[i]);
        action->setEnabled(i % 2 == 0);
    }

    auto *split = new QSplitter;
    split->addWidget(ListSide());
    auto *card = new QTextBrowser;
    card->setHtml(QStringLiteral("<p align='center'><a href='new'>Click here to add a new card ...</a></p>"));
    split->addWidget(card);
    window.setCentralWidget(split);
    window.addDockWidget(Qt::RightDockWidgetArea, Panel());
    window.statusBar()->showMessage(QStringLiteral("No File Opened"));

    ReportFirstPaintWhenAsked(window);
    window.show();
    return app.exec();
}
