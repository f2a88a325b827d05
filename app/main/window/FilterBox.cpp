#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// From this many cards on, a rebuild takes a good part of a frame: keys that arrive together are taken
// together, and the list follows once they are all in the box.
constexpr int kCoalescedFilterCards = 5000;

// The filter box hands its keys to the main window first; what it does not take is typed as usual.
class tFilterEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    std::function<bool(QKeyEvent *event)> KeyDown;

protected:
    bool event(QEvent *e) override
    {
        // Tab with Ctrl selects group tabs; without this the focus chain would take it first.
        if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && KeyDown && KeyDown(key)) {
                key->accept();
                return true;
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (KeyDown && KeyDown(event)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A settings colour as a screen colour: plain BGR values; system colours and clNone fall back to the
// given colour.
QColor FilterColour(qint32 color, const QColor &fallback)
{
    if (color >= 0 && color != tOptions::clNone && color != 0x20000000)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return fallback;
}

// A Yes/No question in the program's confirmation box.
bool AskYesNo(const QString &msg)
{
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::Confirmation, QStringLiteral("Confirm"), msg}))
        return answer->accepted && answer->button == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), msg,
                    QMessageBox::Yes | QMessageBox::No);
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
    // The filter panel stands above the list, in the list's own panel.
    auto *listLayout = qobject_cast<QVBoxLayout *>(LV()->parentWidget()->layout());
    fpn_Filter = new QWidget(LV()->parentWidget());
    fpn_Filter->setObjectName(QStringLiteral("pn_Filter"));
    auto *layout = new QHBoxLayout(fpn_Filter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *edit = new tFilterEdit(fpn_Filter);
    fe_Filter = edit;
    fe_Filter->setObjectName(QStringLiteral("e_Filter"));
    fe_Filter->setAutoFillBackground(true);
    layout->addWidget(fe_Filter, 1);
    fb_Filter = new QToolButton(fpn_Filter);
    fb_Filter->setObjectName(QStringLiteral("b_Filter"));
    fb_Filter->setDefaultAction(Action(QStringLiteral("ac_ClearFilter")));
    fb_Filter->setText(QStringLiteral("X"));
    layout->addWidget(fb_Filter);
    listLayout->insertWidget(0, fpn_Filter);

    Action(QStringLiteral("ac_ClearFilter"))->setEnabled(false);
    edit->KeyDown = [this](QKeyEvent *event) { return e_FilterKeyDown(event); };
    connect(fe_Filter, &QLineEdit::textChanged, this, [this] { e_FilterChange(); });

    fFilterTimer = new QTimer(this);
    fFilterTimer->setSingleShot(true);
    fFilterTimer->setInterval(0);
    connect(fFilterTimer, &QTimer::timeout, this, [this] { ApplyFilterText(); });
}

void Tf_Main::e_FilterChange()
{
    SetFilterText(fe_Filter->text());
    Action(QStringLiteral("ac_ClearFilter"))->setEnabled(!fe_Filter->text().isEmpty());
    // Keys already waiting in the queue are typed into the box before the timer runs.
    if (fCardFile->Cards->Count() >= kCoalescedFilterCards) {
        fFilterTimer->start();
        return;
    }
    ApplyFilterText();
}

void Tf_Main::FlushFilterText()
{
    if (fFilterTimer->isActive())
        ApplyFilterText();
}

void Tf_Main::ApplyFilterText()
{
    fFilterTimer->stop();
    // A key that leaves the shown card on the selected row leaves the editor as it is, caret included.
    fCardList.SetKeepingShownCard(true);
    const auto kept = qScopeGuard([this] { fCardList.SetKeepingShownCard(false); });
    UpdateList();
    if (!CurrentCard())
        GoToFirstCard();
}

void Tf_Main::SetFilterBoxText(const QString &text)
{
    if (fe_Filter->text() == text) {
        // No change event would come; the list must still follow the text.
        e_FilterChange();
        return;
    }
    fe_Filter->setText(text);
    FlushFilterText();
}

void Tf_Main::ac_ClearFilterExecute()
{
    fe_Filter->clear();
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
    if (!fe_Filter->isVisibleTo(this))
        return;
    activateWindow();
    fe_Filter->setFocus(Qt::ShortcutFocusReason);
    fe_Filter->selectAll();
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
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Tab:
            LV_GoToNextTab(true);
            return true;
        case Qt::Key_D:
            return RunListAction("ac_Edit_InsertDateTime");
        case Qt::Key_F1:
            LV_ToggleTaskPanel();
            return true;
        default:
            return false;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
        LV_GoToNextTab(false);
        return true;
    }
    return false;
}

void Tf_Main::e_FilterEnter()
{
    const QString text = fe_Filter->text();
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

void Tf_Main::ApplyFilterSettings()
{
    const tOptions &o = Options();
    fe_Filter->setFont(ToQFont(o.e_Filter__Font));
    QPalette palette = fe_Filter->palette();
    const QPalette base = QApplication::palette(fe_Filter);
    palette.setColor(QPalette::Base, FilterColour(o.e_Filter__Color, base.color(QPalette::Base)));
    palette.setColor(QPalette::Text, FilterColour(o.e_Filter__Font.Color, base.color(QPalette::Text)));
    fe_Filter->setPalette(palette);
    fFilterColor = o.e_Filter__Color;
    fb_Filter->setVisible(o.b_Filter__Visible);
}

void Tf_Main::TakeFilterSettings()
{
    tOptions &o = Options();
    o.e_Filter__Font = FromQFont(fe_Filter->font(), o.e_Filter__Font);
    o.e_Filter__Color = fFilterColor;
    o.b_Filter__Visible = fb_Filter->isVisibleTo(fpn_Filter);
}
