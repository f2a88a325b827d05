#include "platform/system/FirstPaintReport.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// The first paint of any of the window's widgets starts one pass that paints the whole window; the report
// waits until that pass is over.
class tFirstPaintWatch : public QObject
{
public:
    explicit tFirstPaintWatch(QWidget &window)
        : QObject(&window)
        , fWindow(window)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
            static_cast<QWidget *>(watched)->window() != &fWindow)
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            // Only the start-up is being timed: the end of the program is not.
            std::_Exit(0);
        });
        return false;
    }

private:
    QWidget &fWindow;
};

} // namespace

void ReportFirstPaintWhenAsked(QWidget &window)
{
    if (!qEnvironmentVariableIsSet("QOR_REPORT_FIRST_PAINT"))
        return;
    qApp->installEventFilter(new tFirstPaintWatch(window));
}
