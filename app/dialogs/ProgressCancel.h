#pragma once

#include <QString>

// The progress window (Tf_progress.h) with a Cancel button, for an operation that can stop half way: it
// asks ProgressCancelled after SetProgress and stops at a point where what it did is whole. The window is
// hidden with HideProgress as always.
void ShowCancellableProgress(const QString &caption, int maximum);
// True once the Cancel button of the window showing has been clicked.
bool ProgressCancelled();
