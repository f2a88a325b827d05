/*
 * Forwards the old-format readers' password request, error and plain messages, and progress to the
 * program's own password dialog, message boxes and progress window.
 */
#include "app/import/OldFormatHost.h"

#include "app/dialogs/Tf_Password.h"
#include "app/dialogs/Tf_progress.h"
#include "platform/system/QORdialogs.h"

std::optional<QString> TAppOldFormatPrompts::AskPassword(const QString &fileName)
{
    return Tf_Password::Ask(fParent, fileName);
}

void TAppOldFormatPrompts::ShowError(const QString &text)
{
    ::ShowError(text);
}

void TAppOldFormatPrompts::ShowMessage(const QString &text)
{
    ShowPlainMessage(text);
}

TAppOldFormatProgress::~TAppOldFormatProgress()
{
    Finish();
}

void TAppOldFormatProgress::Start(const QString &caption, int maximum)
{
    ShowProgress(caption, maximum);
    fShowing = true;
}

void TAppOldFormatProgress::SetPosition(int position)
{
    SetProgress(position);
}

void TAppOldFormatProgress::Finish()
{
    // fShowing lets Finish be called again, by the destructor after an explicit Finish, and only
    // the first call after Start reaches HideProgress.
    if (!fShowing)
        return;
    fShowing = false;
    HideProgress();
}
