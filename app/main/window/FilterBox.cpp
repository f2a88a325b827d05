#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/system/DialogOwner.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// From this many cards on, a rebuild takes a good part of a frame: keys that arrive together are taken
// together, and the list follows once they are all in the box.
constexpr int kCoalescedFilterCards = 5000;

// A Yes/No question in the program's confirmation box.
bool AskYesNo(const QString &msg)
{
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::Confirmation, QStringLiteral("Confirm"), msg}))
        return answer->accepted && answer->button == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), msg, QMessageBox::Yes | QMessageBox::No,
                    DialogOwner());
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

std::span<const tActionDef> Tf_Main::FilterActions()
{
    static const tActionDef actions[] = {
        {"ac_ClearFilter", "Clear Filter", "", "Clear Filter", &Tf_Main::ac_ClearFilterExecute},
        {"ac_FocusFilter", "Focus Filter", "F4", "Focus Filter", &Tf_Main::FocusFilter},
        {"ac_FocusList", "Focus List", "F8", "Focus List", &Tf_Main::FocusList},
    };
    return actions;
}

void Tf_Main::CreateFilterBox()
{
    QAction *clear = Action(QStringLiteral("ac_ClearFilter"));
    fFilterBox.Create(this, qobject_cast<QVBoxLayout *>(LV()->parentWidget()->layout()), clear,
                      [this](QKeyEvent *event) { return e_FilterKeyDown(event); });
    clear->setEnabled(false);
    connect(e_Filter(), &QLineEdit::textChanged, this, [this] { e_FilterChange(); });
    connect(fFilterBox.Timer(), &QTimer::timeout, this, [this] { ApplyFilterText(); });
}

void Tf_Main::e_FilterChange()
{
    SetFilterText(e_Filter()->text());
    Action(QStringLiteral("ac_ClearFilter"))->setEnabled(!e_Filter()->text().isEmpty());
    // Keys already waiting in the queue are typed into the box before the timer runs.
    if (fCardFile->Cards->Count() >= kCoalescedFilterCards) {
        fFilterBox.Timer()->start();
        return;
    }
    ApplyFilterText();
}

void Tf_Main::FlushFilterText()
{
    if (fFilterBox.Timer()->isActive())
        ApplyFilterText();
}

void Tf_Main::ApplyFilterText()
{
    fFilterBox.Timer()->stop();
    // A key that leaves the shown card on the selected row leaves the editor as it is, caret included.
    fCardList.SetKeepingShownCard(true);
    const auto kept = qScopeGuard([this] { fCardList.SetKeepingShownCard(false); });
    UpdateList();
    if (!CurrentCard())
        GoToFirstCard();
}

void Tf_Main::SetFilterBoxText(const QString &text)
{
    if (e_Filter()->text() == text) {
        // No change event would come; the list must still follow the text.
        e_FilterChange();
        return;
    }
    e_Filter()->setText(text);
    FlushFilterText();
}

void Tf_Main::ac_ClearFilterExecute()
{
    e_Filter()->clear();
    FlushFilterText();
    GoToFirstCard();
    FocusFilter();
}

void Tf_Main::ClearFilter()
{
    ac_ClearFilterExecute();
}

void Tf_Main::FocusFilter()
{
    if (!e_Filter()->isVisibleTo(this))
        return;
    activateWindow();
    e_Filter()->setFocus(Qt::ShortcutFocusReason);
    e_Filter()->selectAll();
}

void Tf_Main::FocusList()
{
    activateWindow();
    LV()->setFocus(Qt::ShortcutFocusReason);
}

void Tf_Main::FocusListIfNotEmpty()
{
    if (LV()->model()->rowCount() > 0)
        FocusList();
}

bool Tf_Main::e_FilterKeyDown(QKeyEvent *event)
{
    if (ListPanelKeyDown(event))
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Escape:
            ClearFilter();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter and Down act on the list of the text in the box, not on one a key behind.
            FlushFilterText();
            e_FilterEnter();
            return true;
        case Qt::Key_Down:
        case Qt::Key_F6:
            FlushFilterText();
            FocusListIfNotEmpty();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_D)
        return RunListAction("ac_Edit_InsertDateTime");
    return false;
}

void Tf_Main::e_FilterEnter()
{
    const QString text = e_Filter()->text();
    // In read-only mode no card is added: the offer is not even made.
    if (text.isEmpty() || LV()->model()->rowCount() > 0 || IsReadOnly()) {
        FocusList();
        return;
    }
    if (!AskYesNo(QStringLiteral("Add Card \"") + text + QStringLiteral("\"?")))
        return;
    ClearFilter();
    AddCardFromFilter(text);
}

void Tf_Main::AddCardFromFilter(const QString &title)
{
    AddNewCard(title);
}
