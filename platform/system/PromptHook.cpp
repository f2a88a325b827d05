/*
 * Keeps one process-wide State behind state(): the queue of helper answers, the queue of dialog
 * answers, what the hook answered and how many prompts found no answer. Tests fill the queues with
 * the Push functions, Intercept and ExecDialog take from the front, and Reset empties everything
 * and drops any forced choice.
 */
#include "platform/system/PromptHook.h"

#include <QDialog>
#include <QGuiApplication>
#include <QQueue>

#include <deque>

namespace PromptHook {

namespace {

struct State
{
    QQueue<Answer> answers;
    QList<Prompt> shown;
    int unansweredPrompts = 0;
    std::deque<DialogAnswer> dialogAnswers;
    QStringList dialogsShown;
    int unansweredDialogs = 0;
    std::optional<bool> forced;
};

// A function-local static, so the state exists from the first call on and lives until the process
// ends.
State &state()
{
    static State s;
    return s;
}

bool PlatformCannotAnswer()
{
    // With no application object there is no platform, so nothing is scripted unless SetScripted
    // forces it.
    if (!QGuiApplication::instance())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

void PushAnswer(const Answer &answer)
{
    state().answers.enqueue(answer);
}

void PushButton(int button)
{
    Answer a;
    a.accepted = true;
    a.button = button;
    PushAnswer(a);
}

void PushText(const QString &text)
{
    Answer a;
    a.accepted = true;
    a.text = text;
    a.texts = QStringList{text};
    PushAnswer(a);
}

void PushCancel()
{
    PushAnswer(Answer{});
}

void SetScripted(bool scripted)
{
    state().forced = scripted;
}

bool IsScripted()
{
    const State &s = state();
    // A forced choice wins over the platform in both directions.
    return s.forced.has_value() ? *s.forced : PlatformCannotAnswer();
}

std::optional<Answer> Intercept(const Prompt &prompt)
{
    if (!IsScripted())
        return std::nullopt;
    State &s = state();
    // Every scripted prompt is recorded, answered or not, so Shown() lists exactly what the user
    // would have seen.
    s.shown.append(prompt);
    if (s.answers.isEmpty()) {
        ++s.unansweredPrompts;
        // Default fields make this a closed prompt: accepted false, button 0, no text.
        Answer closed;
        closed.unanswered = true;
        return closed;
    }
    return s.answers.dequeue();
}

const QList<Prompt> &Shown()
{
    return state().shown;
}

int PendingAnswers()
{
    return int(state().answers.size());
}

int UnansweredPrompts()
{
    return state().unansweredPrompts;
}

void PushDialogAnswer(DialogAnswer answer)
{
    state().dialogAnswers.push_back(std::move(answer));
}

int PendingDialogAnswers()
{
    return int(state().dialogAnswers.size());
}

int UnansweredDialogs()
{
    return state().unansweredDialogs;
}

const QStringList &DialogsShown()
{
    return state().dialogsShown;
}

int ExecDialog(QDialog &dialog)
{
    // A dialog is answered and closed, never minimised or maximised: the window manager gets no such
    // buttons to offer.
    dialog.setWindowFlags(
        (dialog.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    State &s = state();
    // Queued dialog answers are used even when prompts are not scripted; only an empty queue looks
    // at IsScripted.
    if (s.dialogAnswers.empty()) {
        if (!IsScripted())
            return dialog.exec();
        s.dialogsShown.append(dialog.windowTitle());
        ++s.unansweredDialogs;
        // Setting the result keeps dialog.result() in line with the Rejected returned.
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    s.dialogsShown.append(dialog.windowTitle());
    // The answer leaves the queue before it runs, so a dialog it opens takes the next one.
    const DialogAnswer answer = std::move(s.dialogAnswers.front());
    s.dialogAnswers.pop_front();
    // Preset to Rejected, so an answer that hides the dialog without accepting it still counts as
    // cancelled.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    answer(dialog);
    // Rejecting an open dialog hides it and leaves Rejected as its result.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void Reset()
{
    State &s = state();
    s.answers.clear();
    s.shown.clear();
    s.unansweredPrompts = 0;
    s.dialogAnswers.clear();
    s.dialogsShown.clear();
    s.unansweredDialogs = 0;
    s.forced.reset();
}

} // namespace PromptHook
