#pragma once

#include <QString>
#include <QStringList>

class QLabel;

// The program's message boxes: modal, centred on the screen, the caption and icon of their type
// ("Information", "Warning", "Error", "Confirm"). Messages are plain text; "\r" and "\r\n" break
// lines as "\n" does. Every box asks PromptHook first, so tests answer it with
// PromptHook::PushButton(QMessageBox::Ok or QMessageBox::Cancel) and read PromptHook::Shown().

// OK only; the result is the QMessageBox::StandardButton that closed the box.
int ShowInformation(const QString &msg);
int ShowWarning(const QString &msg);
int ShowError(const QString &msg);
// The error box with Details behind a button of its own (another program's output, say), so that the
// message stays one short sentence however much the details hold.
int ShowErrorWithDetails(const QString &msg, const QString &details);

// OK and Cancel: true exactly when OK was chosen. Escape or the close box count as Cancel.
bool ConfirmWarning(const QString &msg);
bool ConfirmInformation(const QString &msg);
bool AskConfirmation(const QString &msg);
// The error box of an operation that may be tried again: Cancel and Retry; true for Retry. The text is
// shown as given.
bool AskRetry(const QString &msg);

// Names (of cards, files) for a message box, one a line: the first few, each cut to a line's length, and
// how many more there are, so that a box naming hundreds of cards still fits the screen with its buttons.
QString NameListForMessage(const QStringList &names);

// A plain box: the text, OK, and the application's name as caption, without an icon.
void ShowPlainMessage(const QString &msg);

// Stock icon identifiers, with the values the icon setters have always used.
constexpr int IDI_APPLICATION = 32512;
constexpr int IDI_HAND = 32513;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_ASTERISK = 32516;

// Puts the desktop style's stock icon with that identifier into the label; an unknown identifier
// clears the label's picture.
void SetSystemIcon(QLabel *image, int id);
void SetInformationIcon(QLabel *image);
void SetWarningIcon(QLabel *image);

// The captions the boxes carry.
QString MessageCaptionInformation();
QString MessageCaptionWarning();
QString MessageCaptionError();
QString MessageCaptionConfirm();
