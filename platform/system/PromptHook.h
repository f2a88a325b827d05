#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every modal prompt of the program (message boxes, file and folder choosers, one-line inputs,
// the password dialog) asks this hook first. When prompts are scripted, the hook answers instead
// of the user and records what would have been shown, so tests drive the program without ever
// blocking in a modal loop.
//
// Prompts are scripted when SetScripted(true) was called, or, unless SetScripted(false) was
// called, whenever the application runs on the "offscreen" or "minimal" platform, where nobody
// could answer a real dialog. A scripted prompt takes the oldest queued answer; when none is
// queued it is answered as if the user had closed it (Escape or the close box).
namespace PromptHook {

enum class Kind {
    Information,
    Warning,
    Error,
    Confirmation,
    Plain,
    OpenFile,
    SaveFile,
    Folder,
    Input,
    Password,
    Other,
};

// What a prompt shows, as recorded by the hook.
struct Prompt
{
    Kind kind = Kind::Other;
    QString caption;
    QString text;
};

// How the prompt is answered. For message boxes `button` is the QMessageBox::StandardButton
// chosen; choosers and inputs take `text` (or `texts` for several files) when `accepted`.
struct Answer
{
    bool accepted = false;
    int button = 0;
    QString text;
    QStringList texts;
    // Set by the hook when no answer was queued and the prompt was treated as closed.
    bool unanswered = false;
};

// Queue one answer for the next prompt.
void PushAnswer(const Answer &answer);
// Shorthands: a message-box button (QMessageBox::Ok, QMessageBox::Cancel, ...), an accepted text
// (a chosen path, typed text or password), or a cancelled prompt.
void PushButton(int button);
void PushText(const QString &text);
void PushCancel();

// Forces scripted prompts on or off; Reset() returns to the platform-based choice.
void SetScripted(bool scripted);
bool IsScripted();

// Called by the prompt helpers before they show anything: nothing when the prompt must really be
// shown, otherwise the answer to use (also recorded in Shown()).
std::optional<Answer> Intercept(const Prompt &prompt);

// Every prompt answered by the hook since the last Reset(), oldest first.
const QList<Prompt> &Shown();
// How many queued answers no prompt has taken yet.
int PendingAnswers();
// Forgets the queue and the record and returns to the platform-based choice.
void Reset();

} // namespace PromptHook
