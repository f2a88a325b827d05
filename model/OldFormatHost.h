#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the old-format readers and writer need from the program around them. The model never
// shows a window itself: the application hands in implementations that use its password
// dialog, message boxes and progress window; tests hand in fakes.

// Asks the user for things and tells the user about failures.
class TOldFormatPrompts
{
public:
    virtual ~TOldFormatPrompts() = default;
    // The password of a protected old file; nothing when the user cancelled.
    virtual std::optional<QString> AskPassword(const QString &fileName) = 0;
    // An error box with the error icon and the OK button.
    virtual void ShowError(const QString &text) = 0;
    // A plain message box.
    virtual void ShowMessage(const QString &text) = 0;
};

// The progress window.
class TOldFormatProgress
{
public:
    virtual ~TOldFormatProgress() = default;
    virtual void Start(const QString &caption, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void Finish() = 0;
};

// The local time as a date-time (days since 30 December 1899, the fraction the time of day).
using TOldFormatClock = std::function<double()>;
