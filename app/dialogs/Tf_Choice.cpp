#include "app/dialogs/Tf_Choice.h"

#include "platform/system/PromptHook.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

// Shows a label over a list of entries and returns the row the user picks. OK and a double click
// on an entry both accept. Choose wraps construction and a run through PromptHook and returns -1
// on cancel.
Tf_Choice::Tf_Choice(const QString &caption, const QString &label, const QStringList &entries, int current,
                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("f_Choice"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(label, this);
    layout->addWidget(text);
    flb_Items = new QListWidget(this);
    flb_Items->setObjectName(QStringLiteral("lb_Items"));
    flb_Items->addItems(entries);
    // The start row is clamped into the list, so 7 with three entries selects row 2 and -5 selects
    // row 0; with no entries the row 0 asked for does not exist, no row becomes current and
    // Chosen() gives -1, just as a cancel does.
    flb_Items->setCurrentRow(std::clamp(current, 0, std::max(int(entries.size()) - 1, 0)));
    // Lets the mnemonic in the label text move focus to the list.
    text->setBuddy(flb_Items);
    layout->addWidget(flb_Items);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click makes the clicked entry current before accepting, so Chosen() returns that
    // entry.
    connect(flb_Items, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int Tf_Choice::Chosen() const
{
    return flb_Items->currentRow();
}

int Tf_Choice::Choose(QWidget *parent, const QString &caption, const QString &label,
                      const QStringList &entries, int current)
{
    Tf_Choice dialog(caption, label, entries, current, parent);
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return -1;
    return dialog.Chosen();
}
