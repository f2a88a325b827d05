/*
 * Adds a Cancel button to the shared progress window on first use and records a click as a
 * property on that button, which ProgressCancelled reads back. The button is looked up by its
 * object name each time, so it is made once per window and then reused, with its flag cleared on
 * every show.
 */
#include "app/dialogs/ProgressCancel.h"

#include "app/dialogs/Tf_progress.h"

#include <QLayout>
#include <QPushButton>

namespace {

const char *const kCancelled = "cancelled";

QPushButton *CancelButton()
{
    Tf_progress *window = f_progress();
    return window ? window->findChild<QPushButton *>(QStringLiteral("b_Cancel")) : nullptr;
}

} // namespace

void ShowCancellableProgress(const QString &caption, int maximum)
{
    ShowProgress(caption, maximum);
    Tf_progress *window = f_progress();
    if (!window)
        return;
    QPushButton *cancel = CancelButton();
    if (!cancel) {
        cancel = new QPushButton(QStringLiteral("Cancel"), window);
        cancel->setObjectName(QStringLiteral("b_Cancel"));
        // Pinned at its current width so that adding the button and adjustSize do not narrow the
        // window.
        window->setMinimumWidth(window->width());
        window->layout()->addWidget(cancel);
        window->layout()->setAlignment(cancel, Qt::AlignRight);
        QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] {
            cancel->setProperty(kCancelled, true);
            // Disabled once clicked, so the flag stays set until the next ShowCancellableProgress
            // clears it.
            cancel->setEnabled(false);
        });
    }
    cancel->setProperty(kCancelled, false);
    cancel->setEnabled(true);
    cancel->show();
    window->adjustSize();
    window->repaint();
}

bool ProgressCancelled()
{
    const QPushButton *cancel = CancelButton();
    // A hidden button reads as not cancelled even if its flag is still set.
    return cancel && !cancel->isHidden() && cancel->property(kCancelled).toBool();
}
