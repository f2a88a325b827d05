#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the program is run through ExecDialog, so that a test can answer it in place of a
// user and never block. A queued answer gets the dialog shown without a modal loop and acts on it the way a
// user would (types into its fields, clicks its buttons); the dialog's result is what that left, and a dialog
// the answer left open counts as cancelled. With nothing queued the dialog runs modally as usual.
using tDialogAnswer = std::function<void(QDialog &)>;

// Answers are used first in, first out, one per dialog, also by dialogs opened from inside an answer.
void SetNextDialogAnswer(tDialogAnswer answer);
int PendingDialogAnswers();
void ClearDialogAnswers();

// Unattended (for tests): a dialog with no queued answer is cancelled at once instead of waiting for a
// user, and counted, so that a test can tell that a dialog came it did not expect.
void SetDialogsUnattended(bool unattended);
int UnansweredDialogs();

int ExecDialog(QDialog &dialog);
