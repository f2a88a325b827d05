#pragma once

#include "model/OldFormatHost.h"

class QWidget;

// The old-format readers' prompts and progress, as the program shows them: the password dialog,
// the message boxes and the progress window.

class TAppOldFormatPrompts : public TOldFormatPrompts
{
public:
    explicit TAppOldFormatPrompts(QWidget *parent)
        : fParent(parent)
    {}
    std::optional<QString> AskPassword(const QString &fileName) override;
    void ShowError(const QString &text) override;
    void ShowMessage(const QString &text) override;

private:
    QWidget *fParent;
};

class TAppOldFormatProgress : public TOldFormatProgress
{
public:
    TAppOldFormatProgress() = default;
    TAppOldFormatProgress(const TAppOldFormatProgress &) = delete;
    TAppOldFormatProgress &operator=(const TAppOldFormatProgress &) = delete;
    // The window never stays up after the work that started it, whatever way that work ended.
    ~TAppOldFormatProgress() override;
    void Start(const QString &caption, int maximum) override;
    void SetPosition(int position) override;
    void Finish() override;

private:
    bool fShowing = false;
};
