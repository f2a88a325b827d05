#include "platform/system/PromptHook.h"

#include <QGuiApplication>
#include <QQueue>

namespace PromptHook {

namespace {

struct State
{
    QQueue<Answer> answers;
    QList<Prompt> shown;
    std::optional<bool> forced;
};

State &state()
{
    static State s;
    return s;
}

bool PlatformCannotAnswer()
{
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
    return s.forced.has_value() ? *s.forced : PlatformCannotAnswer();
}

std::optional<Answer> Intercept(const Prompt &prompt)
{
    if (!IsScripted())
        return std::nullopt;
    State &s = state();
    s.shown.append(prompt);
    if (s.answers.isEmpty()) {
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

void Reset()
{
    State &s = state();
    s.answers.clear();
    s.shown.clear();
    s.forced.reset();
}

} // namespace PromptHook
