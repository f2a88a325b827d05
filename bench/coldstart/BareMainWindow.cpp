// The reference for bench_coldstart: the least a Qt Widgets program does to show a main window, reporting
// its first paint the same way the real program does.
#include "platform/system/FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(774, 620);
    ReportFirstPaintWhenAsked(window);
    window.show();
    return app.exec();
}
