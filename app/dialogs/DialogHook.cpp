/*
 * Keeps the queue of test answers and the count of unanswered dialogs that ExecDialog consults
 * each time it runs a dialog. The queue is a function-local static, made on first use;
 * ClearDialogAnswers empties it and resets the count together.
 */
#include "app/dialogs/DialogHook.h"

#include <QDialog>

#include <deque>

namespace {

std::deque<tDialogAnswer> &Answers()
{
    static std::deque<tDialogAnswer> answers;
    return answers;
}

bool gUnattended = false;
int gUnanswered = 0;

} // namespace

void SetNextDialogAnswer(tDialogAnswer answer)
{
    Answers().push_back(std::move(answer));
}

int PendingDialogAnswers()
{
    return static_cast<int>(Answers().size());
}

void ClearDialogAnswers()
{
    Answers().clear();
    gUnanswered = 0;
}

void SetDialogsUnattended(bool unattended)
{
    gUnattended = unattended;
}

int UnansweredDialogs()
{
    return gUnanswered;
}

int ExecDialog(QDialog &dialog)
{
    // A dialog is answered and closed, never minimised or maximised: the window manager gets no such
    // buttons to offer.
    dialog.setWindowFlags(
        (dialog.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (Answers().empty()) {
        if (!gUnattended)
            return dialog.exec();
        // Counted so that UnansweredDialogs shows a dialog the test did not expect.
        ++gUnanswered;
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // The answer leaves the queue before it runs, so a dialog opened inside it takes the next one.
    const tDialogAnswer answer = std::move(Answers().front());
    Answers().pop_front();
    // Starts as Rejected, so an answer that neither accepts nor closes the dialog yields Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    answer(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}
