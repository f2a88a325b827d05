#include "app/main/areas/SpellCommands.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

// The card panel's wiring: the editor part (CardEditorPart.h) holds the widgets and moves the bodies; the
// window answers the editor's keys, links, pastes and pop-up menus, which reach the whole window.

namespace {

// Hands the editor's key presses to the main window before the editor sees them.
class tKeyFilter : public QObject
{
public:
    tKeyFilter(QObject *parent, std::function<bool(QKeyEvent *)> handler)
        : QObject(parent)
        , fHandler(std::move(handler))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && fHandler(static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent *)> fHandler;
};

} // namespace

std::optional<TRVDocument> Tf_Main::HeaderDocument() const
{
    return fEditor.HeaderDocument();
}

void Tf_Main::SetHeaderDocument(TRVDocument document)
{
    fEditor.SetHeaderDocument(std::move(document));
}

void Tf_Main::CreateCardEditor()
{
    fEditor.Create(this, [this] { lbl_pn_CardClick(); });
    TRichViewEdit *header = RV_Header();
    // pm_Header: the header's own pop-up menu, filled when it opens, so that commands of areas built
    // later are in it.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        QMenu pm_Header(this);
        pm_Header.setObjectName(QStringLiteral("pm_Header"));
        FillHeaderPopup(&pm_Header);
        if (!pm_Header.isEmpty())
            pm_Header.exec(header->viewport()->mapToGlobal(pos));
    });

    TRichViewEdit *rv = RV();
    rv->installEventFilter(new tKeyFilter(rv, [this](QKeyEvent *event) { return RVKeyDown(event); }));
    rv->PasteHook = [this](const QMimeData &source) { return RVPaste(source); };
    connect(rv, &TRichViewEdit::Changed, this, &Tf_Main::RVChange);
    // Queued: following a link may load another card into the editor that raised the click.
    connect(rv, &TRichViewEdit::Jump, this, &Tf_Main::RVJump, Qt::QueuedConnection);
    connect(rv, &TRichViewEdit::LinkHovered, this, [this, rv](const QString &target) {
        rv->setToolTip(target.isEmpty() ? QString() : LinkHint(target));
    });
    connect(rv, &TRichViewEdit::Pasted, this, [this](bool plain) {
        // Plain text may hold addresses; the change the paste made has already gone by.
        if (plain)
            RescanURLSoon();
    });
    connect(rv, &TRichViewEdit::PictureRefused, this, [](const QString &why) {
        ShowError(QStringLiteral("The pasted picture was left out: %1.").arg(why));
    });
    connect(rv, &TRichViewEdit::CurTextStyleChanged, this, &Tf_Main::UpdateFontControls);
    // Without a stored layout the list starts as a column beside the card; once the window is laid out,
    // as the dock area only takes a width then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Options().ToolbarLayout.isEmpty())
                resizeDocks({ListPanel()}, {240}, Qt::Horizontal);
        },
        Qt::QueuedConnection);

    LoadCardIntoEditor(nullptr);
}

void Tf_Main::FillHeaderPopup(QMenu *menu)
{
    for (const char *name : {"ac_CurrStyleToHeader", "-", "ac_CustomizeHeader"})
        InsertRVAction(menu, name);
}

void Tf_Main::RVChange()
{
    if (fEditor.RVChange())
        RescanURLSoon();
}

void Tf_Main::RescanURLSoon()
{
    // After the editor has finished its change: the scan replaces the document it is changing.
    QMetaObject::invokeMethod(
        this,
        [this, card = CurrentCard()] {
            if (CurrentCard() != card)
                return;
            const int caret = RV()->CaretPosition();
            const int scroll = RV()->verticalScrollBar()->value();
            RV()->setUpdatesEnabled(false);
            ScanURL(false, false);
            RV()->verticalScrollBar()->setValue(scroll);
            RV()->SetCaretPosition(caret);
            RV()->setUpdatesEnabled(true);
        },
        Qt::QueuedConnection);
}

bool Tf_Main::RVKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The address just typed becomes a link at the change this key makes.
            fEditor.SetNeedRescanURL();
            return false;
        case Qt::Key_F4:
        case Qt::Key_F6:
            if (QLineEdit *filter = e_Filter())
                filter->setFocus();
            return true;
        default:
            return false;
        }
    }
    // A key the text control claims for itself (Ctrl+E and Ctrl+K move and delete on this desktop) still
    // runs the editor command that has it.
    if (mods & Qt::ControlModifier) {
        const QKeySequence pressed(event->keyCombination());
        for (QAction *action : RV()->actions()) {
            if (action->shortcut() == pressed && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
    }
    if (mods != Qt::ControlModifier)
        return false;
    if (RV()->isReadOnly() && key != Qt::Key_F1)
        return false;
    // The keys run the commands' actions, so that they refuse what the commands refuse.
    const auto run = [this](const char *name) {
        if (QAction *action = Action(QString::fromLatin1(name)); action && action->isEnabled())
            action->trigger();
        return true;
    };
    switch (key) {
    case Qt::Key_1:
        return run("rvActionLineSpacing100");
    case Qt::Key_2:
        return run("rvActionLineSpacing200");
    case Qt::Key_5:
        return run("rvActionLineSpacing150");
    case Qt::Key_D:
        RV()->InsertText(DateTimeText());
        return true;
    case Qt::Key_K:
        // Ahead of the text control, which would take Ctrl+K for deleting to the end of the line.
        return run("rvActionInsertHyperlink");
    case Qt::Key_Comma:
    case Qt::Key_BracketRight:
        return run("rvActionFontShrinkOnePoint");
    case Qt::Key_Period:
    case Qt::Key_BracketLeft:
        return run("rvActionFontGrowOnePoint");
    case Qt::Key_Minus:
        return run("rvActionInsertHLine");
    case Qt::Key_F1:
        LV_ToggleTaskPanel();
        return true;
    default:
        return false;
    }
}

// The editor's pop-up menu: the standard edit commands, and with live spelling the suggestions for the
// word under the mouse.
std::unique_ptr<QMenu> Tf_Main::RVAPopupMenuPopup(const QPoint &pos)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("RVAPopupMenu"));
    const auto insert = [&](const char *name) { InsertRVAction(menu.get(), name); };
    // The editor's own items, with the table's commands while the caret is in a table.
    for (const char *name : {"rvActionCut", "rvActionCopy", "rvActionPaste", "-", "rvActionFontEx",
                             "rvActionParagraph", "rvActionInsertHyperlink"})
        insert(name);
    if (RV()->CaretInTable()) {
        if (QMenu *table = Menu(QStringLiteral("mi_Table"))) {
            insert("-");
            menu->addMenu(table);
        }
    }
    for (const char *name : {"-", "ac_CurrStyleToHeader", "rvActionSelectAll", "-", "rvActionPasteSpecial"})
        insert(name);
    if (Options().chb_LiveSpellChecking__checked && !RV()->isReadOnly()) {
        insert("-");
        fSpelling->MakeSuggestionsMenu(menu.get(), pos);
    }
    return menu;
}

void Tf_Main::InsertRVAction(QMenu *menu, const char *name)
{
    if (qstrcmp(name, kSeparator) == 0) {
        menu->addSeparator();
        return;
    }
    // A command whose area has not been built into this window is left out.
    if (QAction *action = Action(QString::fromLatin1(name)))
        menu->addAction(action);
}

void Tf_Main::RVPopup(const QPoint &pos)
{
    std::unique_ptr<QMenu> menu = RVAPopupMenuPopup(pos);
    menu->exec(RV()->viewport()->mapToGlobal(pos));
}
