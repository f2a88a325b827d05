#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QDialog;

// Every modal prompt of the program asks this one hook first: the message boxes, file and folder
// choosers, one-line inputs and the password prompt of the prompt helpers, and every dialog of the
// program, which is run through ExecDialog. When prompts are scripted, the hook answers instead of
// the user and records what would have been shown, so tests drive the program without ever
// blocking in a modal loop.
//
// Prompts are scripted when SetScripted(true) was called, or, unless SetScripted(false) was
// called, whenever the application runs on the "offscreen" or "minimal" platform, where nobody
// could answer a real dialog. A scripted prompt takes the oldest queued answer; when none is
// queued it is answered as if the user had closed it (Escape or the close box) and counted as
// unanswered, so that a test can tell that a prompt came it did not expect.
//
// The helpers' prompts are answered with values (a button, a text), dialogs by acting on them, so
// each kind has its queue: a helper prompt takes the oldest Answer, a dialog the oldest
// DialogAnswer, also when one opens from inside the other.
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
    Prompt() = default;
    Prompt(Kind aKind, QString aCaption, QString aText, QString aDetails = {})
        : kind(aKind)
        , caption(std::move(aCaption))
        , text(std::move(aText))
        , details(std::move(aDetails))
    {}

    Kind kind = Kind::Other;
    QString caption;
    QString text;
    // What the box keeps behind its details button (a program's output), empty when it has none.
    QString details;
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

// Every helper prompt answered by the hook since the last Reset(), oldest first.
const QList<Prompt> &Shown();
// How many queued answers no helper prompt has taken yet.
int PendingAnswers();
// How many helper prompts came with no answer queued (and were taken as closed).
int UnansweredPrompts();

// A dialog's answer gets the dialog shown without a modal loop and acts on it the way a user
// would (types into its fields, clicks its buttons); the dialog's result is what that left, and a
// dialog the answer left open counts as cancelled.
using DialogAnswer = std::function<void(QDialog &)>;
void PushDialogAnswer(DialogAnswer answer);
// How many dialog answers no dialog has taken yet.
int PendingDialogAnswers();
// How many dialogs came with no answer queued while scripted (and were cancelled at once).
int UnansweredDialogs();
// The window titles of the dialogs the hook answered or cancelled since the last Reset(), oldest first.
const QStringList &DialogsShown();

// Runs a dialog: modally as usual, or through the hook when prompts are scripted.
int ExecDialog(QDialog &dialog);

// Forgets both queues, the records and the counts, and returns to the platform-based choice.
void Reset();

} // namespace PromptHook
