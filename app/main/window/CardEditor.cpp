#include "app/controls/LinkLabel.h"
#include "app/controls/uGradientPanel.h"
#include "app/main/areas/SpellCommands.h"
#include "app/main/editor/CardBody.h"
#include "app/main/window/Tf_Main.h"
#include "app/oCustomStyles.h"
#include "app/oOptions.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLWalk.h"
#include "platform/richedit/TRVRuler.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFontComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

// The card panel: the body of the shown card moves from its element into the editor in ShowCard and
// back in UpdateCurrentCard. Every load starts from a fresh document (its own style sheet and
// properties), so nothing of one card (background, margins, styles) reaches the next one.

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

// The text of every element below Tag, one line per element holding text: what can still be read of
// a body the document XML refused.
void CollectText(const TXMLTag *tag, QStringList &lines)
{
    VisitDescendants(*tag, [&lines](const TXMLTag &t) {
        const QString text = t.GetValueString();
        if (!text.trimmed().isEmpty())
            lines += text;
        return true;
    });
}

} // namespace

void Tf_Main::CreateCardEditor()
{
    fpn_Card = new TGradientPanel(this);
    fpn_Card->setObjectName(QStringLiteral("pn_Card"));
    auto *layout = new QVBoxLayout(fpn_Card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    fRV_Header = new TRichViewEdit(fpn_Card);
    fRV_Header->setObjectName(QStringLiteral("RV_Header"));
    fRV_Header->setReadOnly(true);
    fRV_Header->setFrameShape(QFrame::NoFrame);
    fRV_Header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fRV_Header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fRV_Header->setFocusPolicy(Qt::NoFocus);
    // pm_Header: the header's own pop-up menu, filled when it opens, so that commands of areas built
    // later are in it.
    fRV_Header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fRV_Header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu pm_Header(this);
        pm_Header.setObjectName(QStringLiteral("pm_Header"));
        FillHeaderPopup(&pm_Header);
        if (!pm_Header.isEmpty())
            pm_Header.exec(fRV_Header->viewport()->mapToGlobal(pos));
    });
    {
        fRV_Header->Style() = LayoutHeaderStyle();
        TRVDocumentProperties &hp = fRV_Header->Properties();
        hp.Color = clInfoBk;
        hp.LeftMargin = hp.RightMargin = hp.TopMargin = hp.BottomMargin = 0;
        fRV_Header->Format();
    }
    layout->addWidget(fRV_Header);

    fRV = new TRichViewEdit(fpn_Card);
    fRVRuler = new TRVRuler(fpn_Card);
    fRVRuler->setObjectName(QStringLiteral("RVRuler"));
    fRVRuler->SetEditor(fRV);
    fRVRuler->setVisible(false);
    layout->addWidget(fRVRuler);
    fRV->setObjectName(QStringLiteral("RV"));
    fRV->setFrameShape(QFrame::NoFrame);
    fRV->LoadDocument(NewEditorDocument());
    fRV->installEventFilter(new tKeyFilter(fRV, [this](QKeyEvent *event) { return RVKeyDown(event); }));
    fRV->PasteHook = [this](const QMimeData &source) { return RVPaste(source); };
    connect(fRV, &TRichViewEdit::Changed, this, &Tf_Main::RVChange);
    // Queued: following a link may load another card into the editor that raised the click.
    connect(fRV, &TRichViewEdit::Jump, this, &Tf_Main::RVJump, Qt::QueuedConnection);
    connect(fRV, &TRichViewEdit::LinkHovered, this, [this](const QString &target) {
        fRV->setToolTip(target.isEmpty() ? QString() : LinkHint(target));
    });
    connect(fRV, &TRichViewEdit::Pasted, this, [this](bool plain) {
        // Plain text may hold addresses; the change the paste made has already gone by.
        if (plain)
            RescanURLSoon();
    });
    connect(fRV, &TRichViewEdit::CurTextStyleChanged, this, &Tf_Main::UpdateFontControls);
    layout->addWidget(fRV, 1);

    flbl_pn_Card = new tLinkLabel(
        QString(), [this] { lbl_pn_CardClick(); }, fpn_Card);
    flbl_pn_Card->setObjectName(QStringLiteral("lbl_pn_Card"));
    flbl_pn_Card->setAlignment(Qt::AlignCenter);
    flbl_pn_Card->setWordWrap(true);
    layout->addWidget(flbl_pn_Card, 1);
    // img_Card: the card picture at the panel's lower right, beside the label while no card is shown.
    fimg_Card = new QLabel(fpn_Card);
    fimg_Card->setObjectName(QStringLiteral("img_Card"));
    fimg_Card->setPixmap(QIcon(QStringLiteral(":/icons/qorcardfile.png")).pixmap(48, 48));
    layout->addWidget(fimg_Card, 0, Qt::AlignRight | Qt::AlignBottom);
    setCentralWidget(fpn_Card);
    // Without a stored layout the list starts as a column beside the card; once the window is laid out,
    // as the dock area only takes a width then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Options().ToolbarLayout.isEmpty())
                resizeDocks({ListPanel()}, {240}, Qt::Horizontal);
        },
        Qt::QueuedConnection);

    // The "Text" toolbar's font boxes.
    auto *tb_Text = addToolBar(QStringLiteral("Text"));
    tb_Text->setObjectName(QStringLiteral("tb_Text"));
    fcb_Font = new QFontComboBox(tb_Text);
    fcb_Font->setObjectName(QStringLiteral("cb_Font"));
    fcb_FontSize = new QComboBox(tb_Text);
    fcb_FontSize->setObjectName(QStringLiteral("cb_FontSize"));
    fcb_FontSize->setEditable(true);
    for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 32})
        fcb_FontSize->addItem(QString::number(size));
    tb_Text->addWidget(fcb_Font);
    tb_Text->addWidget(fcb_FontSize);
    connect(fcb_Font, &QComboBox::textActivated, this, [this](const QString &name) {
        if (!fUpdatingRVtoolbars)
            fRV->ApplyFontName(name);
    });
    connect(fcb_FontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const int size = text.trimmed().toInt(&ok);
        if (!ok || size <= 0) {
            ShowError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            UpdateFontControls();
            return;
        }
        ApplyFontSize(size);
    });

    LoadCardIntoEditor(nullptr);
}

void Tf_Main::FillHeaderPopup(QMenu *menu)
{
    for (const char *name : {"ac_CurrStyleToHeader", "-", "ac_CustomizeHeader"})
        InsertRVAction(menu, name);
}

void Tf_Main::ApplyEditorSettings()
{
    const int units = Options().RulerUnits;
    fRVRuler->SetUnits(units >= ruInches && units <= ruPoints ? TRulerUnits(units) : ruCentimeters);
    // Only the editor's look comes from the settings; a card's own background is applied on load.
    if (fBackgroundIsDefault) {
        fRV->Properties().Color = Options().cb_CardBackground__Selected;
        fRV->Format();
    }
    fRV_Header->setVisible(Options().RV_Header__Visible && fCurrentCard);
}

void Tf_Main::LoadCardIntoEditor(TCard *aCard)
{
    fCurrentCardDamaged = false;
    fChangedSinceStore = false;
    fNeedRescanURL = false;
    if (aCard) {
        TRVDocument doc = NewEditorDocument();
        doc.Properties.Color = Options().cb_CardBackground__Selected;
        fBackgroundIsDefault = true;
        TXMLTag *element = aCard->XMLtag();
        QString failure;
        if (element) {
            TRichViewXML xml;
            PrepareCardXML(xml, &doc);
            try {
                doc.Properties.Color = clNone;
                xml.LoadFromXML(element);
                fBackgroundIsDefault =
                    doc.Properties.Color == clNone && doc.Properties.BackgroundStyle == bsNoBitmap;
                if (fBackgroundIsDefault)
                    doc.Properties.Color = Options().cb_CardBackground__Selected;
                fRV->LoadDocument(doc);
            } catch (const ERichViewXMLError &error) {
                failure = error.Message();
            } catch (const ERichViewError &error) {
                failure = QString::fromUtf8(error.what());
            }
        } else {
            fRV->LoadDocument(doc);
        }
        if (!failure.isNull()) {
            // Shown read-only with what can still be read, and never stored back over the element.
            fCurrentCardDamaged = true;
            fBackgroundIsDefault = true;
            QStringList lines;
            CollectText(element, lines);
            TRVDocument salvage = NewEditorDocument();
            salvage.Properties.Color = Options().cb_CardBackground__Selected;
            TRVItemList items;
            for (const QString &line : std::as_const(lines))
                items.push_back(std::make_unique<TRVTextItemInfo>(0, line));
            if (!items.empty())
                salvage.ReplaceItems(std::move(items));
            fRV->LoadDocument(salvage);
            if (!fDamagedReported.contains(aCard->UID())) {
                fDamagedReported += aCard->UID();
                ShowError(
                    QStringLiteral("The text of card \"%1\" cannot be read: %2\r\nIt is shown read-only "
                                   "and is left unchanged in the file.")
                        .arg(aCard->Title(), failure));
            }
        }
        fRV->setVisible(true);
        flbl_pn_Card->setVisible(false);
        fimg_Card->setVisible(false);
        flbl_pn_Card->clear();
    } else {
        fRV->LoadDocument(NewEditorDocument());
        fRV->setVisible(false);
        flbl_pn_Card->setVisible(true);
        fimg_Card->setVisible(true);
        QString text = QStringLiteral("Click here to add a new card ...");
        if (!Options().RV_Header__Visible)
            text.prepend(QStringLiteral("No cards selected.\n"));
        flbl_pn_Card->setText(text);
    }
    if (!LV_Updating())
        UpdateHeader(aCard);
    fRV_Header->setVisible(Options().RV_Header__Visible && aCard);
    // Over the empty panel a ruler would measure nothing.
    fRVRuler->setVisible(fRulerWanted && aCard);
    UpdateFontControls();
    fRV->MoveCaretToStart();
}

void Tf_Main::UpdateCurrentCard()
{
    if (!fRV || !fRV->Modified() || fCurrentCardDamaged)
        return;
    if (!fCurrentCard)
        return;
    // The editor's changed flag stays up until another card is loaded; only a store that carries a change
    // renews the modification time, so a time the user set in Card Properties after the last typing stays.
    if (fChangedSinceStore)
        fCurrentCard->SetModifiedNow();
    UpdateXML(fCurrentCard);
    if (fChangedSinceStore)
        SetModified(true);
    fChangedSinceStore = false;
}

void Tf_Main::UpdateXML(TCard *aCard)
{
    TXMLTag *element = aCard ? aCard->XMLtag() : nullptr;
    if (!element)
        return;
    TRVDocument doc = fRV->Document();
    doc.DeleteUnusedStyles();
    // The settings' card colour only stands in for a card without a background of its own.
    if (fBackgroundIsDefault && doc.Properties.BackgroundStyle == bsNoBitmap &&
        doc.Properties.Color == Options().cb_CardBackground__Selected)
        doc.Properties.Color = clNone;
    // Written beside the card first, so that a failed write leaves the stored body as it was.
    TXMLTree scratch(QStringLiteral("UTF-8"));
    TXMLTag *body = scratch.Items.AddTag("card", &scratch, &scratch);
    TRichViewXML xml;
    PrepareCardXML(xml, &doc);
    try {
        xml.SaveToXML(body);
    } catch (const ERichViewXMLError &error) {
        ShowError(error.Message());
        return;
    }
    element->Items.Clear();
    while (!body->Items.IsEmpty())
        element->Items.AddTagObject(body->Items.Extract(0), element);
    aCard->CleanUp();
}

void Tf_Main::UpdateHeader(TCard *aCard)
{
    TRVDocument doc(true, std::make_shared<TRVStyle>(fRV_Header->Style()));
    doc.Properties = fRV_Header->Properties();
    TRVItemList items;
    items.push_back(
        std::make_unique<TRVTextItemInfo>(0, aCard ? aCard->Title() : QStringLiteral("no card selected")));
    doc.ReplaceItems(std::move(items));
    FitHeaderMargins(doc);
    fRV_Header->LoadDocument(doc);
    fRV_Header->setFixedHeight(int(fRV_Header->document()->size().height()) + 2);
}

void Tf_Main::UpdateFontControls()
{
    if (!fcb_Font)
        return;
    fUpdatingRVtoolbars = true;
    const int styleNo = fRV->CurTextStyleNo();
    if (fRV->Style().TextStyles.IsValidIndex(styleNo)) {
        const TFontInfo &font = fRV->Style().TextStyles[styleNo];
        fcb_Font->setCurrentText(font.FontName);
        fcb_FontSize->setCurrentText(QString::number(font.Size));
    }
    fUpdatingRVtoolbars = false;
}

void Tf_Main::ApplyFontSize(int Value)
{
    if (!fUpdatingRVtoolbars)
        fRV->ApplyFontSize(Value);
}

void Tf_Main::LV_FocusEditor()
{
    if (fRV->isVisible() && fRV->isEnabled())
        fRV->setFocus();
}

void Tf_Main::RVChange()
{
    if (fRV->Modified()) {
        fChangedSinceStore = true;
        SetModified(true);
    }
    if (fNeedRescanURL) {
        fNeedRescanURL = false;
        RescanURLSoon();
    }
}

void Tf_Main::RescanURLSoon()
{
    // After the editor has finished its change: the scan replaces the document it is changing.
    QMetaObject::invokeMethod(
        this,
        [this, card = fCurrentCard] {
            if (fCurrentCard != card)
                return;
            const int caret = fRV->CaretPosition();
            const int scroll = fRV->verticalScrollBar()->value();
            fRV->setUpdatesEnabled(false);
            ScanURL(false, false);
            fRV->verticalScrollBar()->setValue(scroll);
            fRV->SetCaretPosition(caret);
            fRV->setUpdatesEnabled(true);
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
            fNeedRescanURL = true;
            return false;
        case Qt::Key_F4:
        case Qt::Key_F6:
            if (QLineEdit *filter = findChild<QLineEdit *>(QStringLiteral("e_Filter")))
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
        for (QAction *action : fRV->actions()) {
            if (action->shortcut() == pressed && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
    }
    if (mods != Qt::ControlModifier)
        return false;
    if (fRV->isReadOnly() && key != Qt::Key_F1)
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
        fRV->InsertText(DateTimeText());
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
    if (fRV->CaretInTable()) {
        if (QMenu *table = Menu(QStringLiteral("mi_Table"))) {
            insert("-");
            menu->addMenu(table);
        }
    }
    for (const char *name : {"-", "ac_CurrStyleToHeader", "rvActionSelectAll", "-", "rvActionPasteSpecial"})
        insert(name);
    if (Options().chb_LiveSpellChecking__checked && !fRV->isReadOnly()) {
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
    menu->exec(fRV->viewport()->mapToGlobal(pos));
}
