#include "app/dialogs/Tf_progress.h"

#include "platform/system/DialogOwner.h"
#include "ui_Tf_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <vector>

namespace {

QPointer<Tf_progress> gProgress;
QPointer<QWidget> gOwner;

struct tWaitingWork
{
    QPointer<QObject> Context;
    std::function<void()> Work;
};

std::vector<tWaitingWork> &WaitingWork()
{
    static std::vector<tWaitingWork> work;
    return work;
}

void CentreOn(QWidget *window, QWidget *owner)
{
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *screen = window->screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void RunWaitingWork()
{
    std::vector<tWaitingWork> work;
    work.swap(WaitingWork());
    for (tWaitingWork &w : work) {
        if (!w.Context)
            continue;
        // Each piece runs from the event loop, outside the exit path of the operation that hid the window.
        QTimer::singleShot(0, w.Context.data(), std::move(w.Work));
    }
}

} // namespace

Tf_progress::Tf_progress(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::Tf_progress>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->Progress->setRange(0, 100);
    fTimer = new QTimer(this);
    fTimer->setObjectName(QStringLiteral("Timer"));
    fTimer->setInterval(1000);
    connect(fTimer, &QTimer::timeout, this, &Tf_progress::TimerTimer);
    // Only operations that can stop halfway offer Cancel (AllowProgressCancel).
    ui->b_Cancel->hide();
    connect(ui->b_Cancel, &QPushButton::clicked, this, [this] { fCancelled = true; });
}

Tf_progress::~Tf_progress() = default;

QProgressBar *Tf_progress::Progress() const
{
    return ui->Progress;
}

QTimer *Tf_progress::Timer() const
{
    return fTimer;
}

QPushButton *Tf_progress::CancelButton() const
{
    return ui->b_Cancel;
}

void Tf_progress::SetCancellable(bool cancellable)
{
    fCancelled = false;
    ui->b_Cancel->setVisible(cancellable);
}

void Tf_progress::TimerTimer()
{
    QProgressBar *bar = ui->Progress;
    if (bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
    else
        bar->setValue(bar->minimum());
}

void Tf_progress::closeEvent(QCloseEvent *event)
{
    // Only HideProgress ends the window; Alt+F4 must not take it away from a running operation.
    event->ignore();
}

void ShowProgress(const QString &caption, int maximum)
{
    if (!gProgress) {
        // Owned, the window is kept above its owner by the window manager, also above a main window that
        // stays on top of all others, and goes with it; without an owner it may open behind, where nobody
        // can see it or press Cancel. The owner is the window the work started from (a dialog in front of
        // the main window, as the flash drive's wizard) so that the dialog cannot hide it either; the main
        // window registered, which need not be active, while no window of the program shows yet.
        QWidget *owner = DialogOwner();
        gProgress = new Tf_progress(owner ? owner : gOwner.data());
    }
    Tf_progress *window = gProgress;
    window->Timer()->stop();
    window->SetCancellable(false);
    window->setWindowTitle(caption);
    QProgressBar *bar = window->Progress();
    bar->setRange(0, qMax(0, maximum));
    bar->setValue(0);
    // Placed before it shows, so that the window manager takes the place it is given: shown without one, a
    // small tool window is put where the window manager finds room (openbox: beside or below the owner, off
    // the window the user is looking at), and the move after showing raced with that. Once the frame is
    // known the window is centred again, frame and all.
    if (!window->isVisible())
        CentreOn(window, window->parentWidget());
    window->show();
    CentreOn(window, window->parentWidget());
    window->repaint();
    // A window just shown is drawn only once the window system has mapped it; before a blocking call
    // nothing else would let that happen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetProgress(int position)
{
    if (!gProgress)
        return;
    QProgressBar *bar = gProgress->Progress();
    if (position >= bar->minimum() && position <= bar->maximum())
        bar->setValue(position);
    QCoreApplication::processEvents();
}

void StartProgressTimer()
{
    if (gProgress)
        gProgress->Timer()->start();
}

void AllowProgressCancel()
{
    if (gProgress)
        gProgress->SetCancellable(true);
}

bool ProgressCancelled()
{
    return gProgress && gProgress->Cancelled();
}

void HideProgress()
{
    const QPointer<QWidget> owner = gProgress ? gProgress->parentWidget() : nullptr;
    delete gProgress.data();
    gProgress = nullptr;
    // The window manager may have given the focus back to the owner while this modal window was up, when
    // the prompt before it closed; Qt takes no focus for a window a modal one blocks, and no later event
    // would tell it, so the owner's keys (its shortcuts, its menus) stayed dead. Ask for the focus again.
    if (owner && owner->isVisible() && !QApplication::activeWindow())
        owner->activateWindow();
    RunWaitingWork();
}

Tf_progress *f_progress()
{
    return gProgress.data();
}

bool IsProgressShowing()
{
    return !gProgress.isNull();
}

void SetProgressOwner(QWidget *owner)
{
    gOwner = owner;
}

void RunWhenProgressHidden(QObject *context, std::function<void()> work)
{
    if (!gProgress) {
        work();
        return;
    }
    WaitingWork().push_back({context, std::move(work)});
}
