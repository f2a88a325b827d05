#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QTimer;

namespace Ui {
class Tf_progress;
}

// The progress window of a long operation: a tool window without system buttons, centred on its owner,
// with one bar. It shows without a modal loop of its own, but while it is up it takes the input of the
// whole application, so that the pending messages its callers let run (SetProgress) can only reach it:
// no command of the main window can change the file underneath the operation.
class Tf_progress : public QWidget
{
    Q_OBJECT

public:
    explicit Tf_progress(QWidget *owner);
    ~Tf_progress() override;

    QProgressBar *Progress() const;
    QTimer *Timer() const;
    QPushButton *CancelButton() const;
    // Whether Cancel was pressed since the window was last shown.
    bool Cancelled() const { return fCancelled; }
    // Shows or hides Cancel, and forgets an earlier press.
    void SetCancellable(bool cancellable);

    // One tick of busy mode: the bar creeps forward by its step and starts again from the minimum.
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Tf_progress> ui;
    QTimer *fTimer = nullptr;
    bool fCancelled = false;
};

// The progress routines, one window at a time. They are plain routines so that the code of a long operation
// needs no window of its own; the card model reaches them through the progress reporter the application gives
// it. Call ShowProgress, then either SetProgress inside a counted loop or StartProgressTimer before one long
// call, and HideProgress on every exit path.

// Shows the window with the caption and a bar from 0 to maximum (0 when negative). A window already showing
// is taken over by the new operation rather than left behind.
void ShowProgress(const QString &caption, int maximum);
// Sets the bar when the position lies within its range, and lets pending messages run while the window shows.
void SetProgress(int position);
// Busy mode for one long call: the bar advances once a second.
void StartProgressTimer();
void HideProgress();
// Offers Cancel in the window showing now (ShowProgress takes it away again); ProgressCancelled tells
// whether it was pressed. A press reaches the program while SetProgress lets events run.
void AllowProgressCancel();
bool ProgressCancelled();

// The progress window in busy mode for the length of one long call, hidden on every way out.
class tTimedProgress
{
public:
    explicit tTimedProgress(const QString &caption)
    {
        ShowProgress(caption, 100);
        StartProgressTimer();
    }
    ~tTimedProgress() { HideProgress(); }
    tTimedProgress(const tTimedProgress &) = delete;
    tTimedProgress &operator=(const tTimedProgress &) = delete;
};

// The window showing now, or nullptr.
Tf_progress *f_progress();
bool IsProgressShowing();

// The main window registers itself: progress windows belong to it while none of the program's windows is
// in front to own them (see DialogOwner), as before it is first shown.
void SetProgressOwner(QWidget *owner);

// Runs work once no progress window shows: at once when none does, else from the event loop after
// HideProgress. Timed work that must not run under an operation (autosave) waits this way.
void RunWhenProgressHidden(QObject *context, std::function<void()> work);
