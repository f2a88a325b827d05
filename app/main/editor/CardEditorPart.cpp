/*
 * Builds and runs the card panel in the window's centre: a read-only header showing the card's
 * title, the ruler, the rich-text editor, a clickable label and picture for when no card is shown,
 * and the "Text" toolbar's font boxes. LoadCardIntoEditor fills the editor from a card's XML
 * element, or with salvaged text when that element cannot be read. UpdateCurrentCard and UpdateXML
 * write the editor back through StoreCardBody. The header's document is kept in fPendingHeader
 * until the header is shown or RV_Header is asked for. fBackgroundIsDefault, fChangedSinceStore
 * and fCurrentCardDamaged carry state from loading to storing. Create must run before any other
 * call, because every other method uses the widgets it makes.
 */
#include "app/main/editor/CardEditorPart.h"

#include "app/controls/LinkLabel.h"
#include "app/controls/uGradientPanel.h"
#include "app/main/base/FillWhenShown.h"
#include "app/main/base/MainWindowLink.h"
#include "app/main/base/ShownTitle.h"
#include "app/oOptions.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLWalk.h"
#include "model/xmltree/ValuePieces.h"
#include "platform/richedit/TRVRuler.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/system/QORdialogs.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <unordered_map>

namespace {

// The text of every element below Tag, one line per element holding text: what can still be read of
// a body the document XML refused.
void CollectText(const TXMLTag *tag, QStringList &lines)
{
    // Each element with non-blank text adds one line. An element whose text is only spaces adds
    // nothing.
    VisitDescendants(*tag, [&lines](const TXMLTag &t) {
        const QString text = t.GetValueString();
        if (!text.trimmed().isEmpty())
            lines += text;
        return true;
    });
}

} // namespace

tCardEditorPart::tCardEditorPart(tMainWindowLink &window)
    : fWindow(window)
{}

tCardEditorPart::~tCardEditorPart() = default;

void tCardEditorPart::Create(QMainWindow *window, std::function<void()> noCardClicked)
{
    fCardPanel = new TGradientPanel(window);
    fCardPanel->setObjectName(QStringLiteral("pn_Card"));
    auto *layout = new QVBoxLayout(fCardPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header only shows the title: it is read-only, takes no focus and has no scroll bars, so
    // its height alone decides how much of it shows.
    fRV_Header = new TRichViewEdit(fCardPanel);
    fRV_Header->setObjectName(QStringLiteral("RV_Header"));
    fRV_Header->setReadOnly(true);
    fRV_Header->setFrameShape(QFrame::NoFrame);
    fRV_Header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fRV_Header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fRV_Header->setFocusPolicy(Qt::NoFocus);
    fRV_Header->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        fRV_Header->Style() = LayoutHeaderStyle();
        TRVDocumentProperties &hp = fRV_Header->Properties();
        hp.Color = clInfoBk;
        hp.LeftMargin = hp.RightMargin = hp.TopMargin = hp.BottomMargin = 0;
        fRV_Header->Format();
    }
    layout->addWidget(fRV_Header);
    // Runs when the header is filled. It takes the waiting document and leaves fPendingHeader
    // empty, so HeaderDocument and UpdateHeader then read the widget itself.
    fHeaderFill = new tFillWhenShown(fRV_Header, [this] {
        const std::unique_ptr<TRVDocument> document = std::move(fPendingHeader);
        fRV_Header->LoadDocument(*document);
        // The header is fixed at its document's laid-out height plus 2 pixels, so a title that
        // wraps onto more lines makes the header taller.
        fRV_Header->setFixedHeight(int(fRV_Header->document()->size().height()) + 2);
    });

    fRV = new TRichViewEdit(fCardPanel);
    fRVRuler = new TRVRuler(fCardPanel);
    fRVRuler->setObjectName(QStringLiteral("RVRuler"));
    fRVRuler->SetEditor(fRV);
    fRVRuler->setVisible(false);
    layout->addWidget(fRVRuler);
    fRV->setObjectName(QStringLiteral("RV"));
    fRV->setFrameShape(QFrame::NoFrame);
    // The editor starts with an empty document in the window's custom styles, so it holds a valid
    // style sheet before any card is loaded.
    fRV->LoadDocument(NewEditorDocument(fWindow.CustomStyles()));
    layout->addWidget(fRV, 1);

    fNoCardLabel = new tLinkLabel(QString(), std::move(noCardClicked), fCardPanel);
    fNoCardLabel->setObjectName(QStringLiteral("lbl_pn_Card"));
    fNoCardLabel->setAlignment(Qt::AlignCenter);
    fNoCardLabel->setWordWrap(true);
    layout->addWidget(fNoCardLabel, 1);
    // img_Card: the card picture at the panel's lower right, beside the label while no card is shown.
    fCardPicture = new QLabel(fCardPanel);
    fCardPicture->setObjectName(QStringLiteral("img_Card"));
    // The program's icon: the window carries it already, its picture read once.
    fCardPicture->setPixmap(window->windowIcon().pixmap(48, 48));
    layout->addWidget(fCardPicture, 0, Qt::AlignRight | Qt::AlignBottom);
    window->setCentralWidget(fCardPanel);

    // The "Text" toolbar's font boxes. The window layout places the toolbar in its row.
    auto *tb_Text = new QToolBar(QStringLiteral("Text"), window);
    tb_Text->setObjectName(QStringLiteral("tb_Text"));
    fFontBox = new QFontComboBox(tb_Text);
    fFontBox->setObjectName(QStringLiteral("cb_Font"));
    fFontSizeBox = new QComboBox(tb_Text);
    fFontSizeBox->setObjectName(QStringLiteral("cb_FontSize"));
    fFontSizeBox->setEditable(true);
    for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 32})
        fFontSizeBox->addItem(QString::number(size));
    tb_Text->addWidget(fFontBox);
    tb_Text->addWidget(fFontSizeBox);
    // The guard stops these handlers from applying a font while UpdateFontControls is setting the
    // boxes from the caret's style.
    QObject::connect(fFontBox, &QComboBox::textActivated, fRV, [this](const QString &name) {
        if (!fUpdatingRVtoolbars)
            fRV->ApplyFontName(name);
    });
    QObject::connect(fFontSizeBox, &QComboBox::textActivated, fRV, [this](const QString &text) {
        bool ok = false;
        // " 12 " is trimmed and applied as 12. Text such as "abc" or "0" brings up an error, and
        // the boxes are set back to the caret's font.
        const int size = text.trimmed().toInt(&ok);
        if (!ok || size <= 0) {
            ShowError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            UpdateFontControls();
            return;
        }
        ApplyFontSize(size);
    });
}

void tCardEditorPart::ApplySettings(const tOptions &o)
{
    const int units = o.RulerUnits;
    // Only a stored value from inches to points is a unit; anything outside that range gives
    // centimetres.
    fRVRuler->SetUnits(units >= ruInches && units <= ruPoints ? TRulerUnits(units) : ruCentimeters);
    // Only the editor's look comes from the settings; a card's own background is applied on load.
    if (fBackgroundIsDefault) {
        fRV->Properties().Color = o.cb_CardBackground__Selected;
        fRV->Format();
    }
    // The header shows only when the settings ask for it and a card is shown.
    fRV_Header->setVisible(o.RV_Header__Visible && fCurrentCard);
}

void tCardEditorPart::LoadCardIntoEditor(TCard *aCard, bool listUpdating)
{
    // These flags belong to the card being loaded, so every load clears them, including a load
    // that shows no card.
    fCurrentCardDamaged = false;
    fChangedSinceStore = false;
    fNeedRescanURL = false;
    if (aCard) {
        TRVDocument doc = NewEditorDocument(fWindow.CustomStyles());
        // Until the card's XML says otherwise, the card is drawn in the settings' colour and
        // counts as having no background of its own.
        doc.Properties.Color = Options().cb_CardBackground__Selected;
        fBackgroundIsDefault = true;
        TXMLTag *element = aCard->XMLtag();
        QString failure;
        if (element) {
            TRichViewXML xml;
            PrepareCardXML(xml, &doc);
            // A long text is decoded from the card's element straight into the editor's document, never
            // held a second time as the item's own text (that would be megabytes more, and the time to
            // fill them).
            std::unordered_map<const TCustomRVItemInfo *, const TXMLTag *> longTexts;
            // Each long text item is recorded with its source node, and the feed below then
            // streams that node's text straight into the editor item by item.
            xml.OnLongText = [&longTexts](TRichViewXML &, const TXMLTag &node,
                                          const TCustomRVItemInfo &item) {
                longTexts.emplace(&item, &node);
                return true;
            };
            const TRVTextFeed feed = [&longTexts](const TCustomRVItemInfo &item,
                                                  const std::function<void(QStringView)> &piece) {
                const auto found = longTexts.find(&item);
                if (found == longTexts.end())
                    return false;
                ValueStringPieces(*found->second, piece);
                return true;
            };
            try {
                doc.Properties.Color = clNone;
                xml.LoadFromXML(element);
                // A card that sets neither a colour nor a background picture still has clNone and
                // bsNoBitmap after loading, and is given the settings' colour instead.
                fBackgroundIsDefault =
                    doc.Properties.Color == clNone && doc.Properties.BackgroundStyle == bsNoBitmap;
                if (fBackgroundIsDefault)
                    doc.Properties.Color = Options().cb_CardBackground__Selected;
                fRV->LoadDocument(doc, feed);
            } catch (const ERichViewXMLError &error) {
                failure = error.Message();
            } catch (const ERichViewError &error) {
                failure = QString::fromUtf8(error.what());
            }
        } else {
            fRV->LoadDocument(doc);
        }
        // A null failure means loading succeeded; any caught error sets a message, even an empty
        // one, and then the salvaged text is shown.
        if (!failure.isNull()) {
            // Shown read-only with what can still be read, and never stored back over the element.
            fCurrentCardDamaged = true;
            fBackgroundIsDefault = true;
            QStringList lines;
            CollectText(element, lines);
            TRVDocument salvage = NewEditorDocument(fWindow.CustomStyles());
            salvage.Properties.Color = Options().cb_CardBackground__Selected;
            // Every line becomes a paragraph of text style 0. With no readable text the salvage
            // document keeps its empty content.
            TRVItemList items;
            for (const QString &line : std::as_const(lines))
                items.push_back(std::make_unique<TRVTextItemInfo>(0, line));
            if (!items.empty())
                salvage.ReplaceItems(std::move(items));
            fRV->LoadDocument(salvage);
            // The error is reported once per card UID for as long as this part exists; showing the
            // card again does not report it again.
            if (!fDamagedReported.contains(aCard->UID())) {
                fDamagedReported += aCard->UID();
                ShowError(
                    QStringLiteral("The text of card \"%1\" cannot be read: %2\r\nIt is shown read-only "
                                   "and is left unchanged in the file.")
                        .arg(aCard->Title(), failure));
            }
        }
        fRV->setVisible(true);
        fNoCardLabel->setVisible(false);
        fCardPicture->setVisible(false);
        fNoCardLabel->clear();
    } else {
        // With no card, the editor gets an empty document and the label takes its place. The label
        // also says that nothing is selected while the header, which would say so, is off.
        fRV->LoadDocument(NewEditorDocument(fWindow.CustomStyles()));
        fRV->setVisible(false);
        fNoCardLabel->setVisible(true);
        fCardPicture->setVisible(true);
        QString text = QStringLiteral("Click here to add a new card ...");
        if (!Options().RV_Header__Visible)
            text.prepend(QStringLiteral("No cards selected.\n"));
        fNoCardLabel->setText(text);
    }
    // When the list is being rebuilt, the header is left as it is for the caller to update.
    if (!listUpdating)
        UpdateHeader(aCard);
    fRV_Header->setVisible(Options().RV_Header__Visible && aCard);
    // Over the empty panel a ruler would measure nothing.
    fRVRuler->setVisible(fRulerWanted && aCard);
    UpdateFontControls();
    fRV->MoveCaretToStart();
}

void tCardEditorPart::UpdateCurrentCard()
{
    // A damaged card is never written back, so the unreadable element in the file stays as it was.
    if (!fRV || !fRV->Modified() || fCurrentCardDamaged)
        return;
    if (!fCurrentCard)
        return;
    // The editor's changed flag stays up until another card is loaded; only a store that carries a change
    // renews the modification time, so a time the user set in Card Properties after the last typing stays.
    if (fChangedSinceStore)
        fCurrentCard->SetModifiedNow();
    // UpdateXML runs even without a new change since the last store, so the element always matches
    // the editor. Only the time stamp and the file's modified flag depend on fChangedSinceStore.
    UpdateXML(fCurrentCard);
    if (fChangedSinceStore)
        fWindow.SetModified(true);
    fChangedSinceStore = false;
}

void tCardEditorPart::UpdateXML(TCard *aCard)
{
    if (!aCard || !aCard->XMLtag())
        return;
    // A copy is stored with unused styles removed, so styles that were used once and then dropped
    // do not pile up in the card's element.
    TRVDocument doc = fRV->Document();
    doc.DeleteUnusedStyles();
    // The settings' card colour only stands in for a card without a background of its own.
    if (fBackgroundIsDefault && doc.Properties.BackgroundStyle == bsNoBitmap &&
        doc.Properties.Color == Options().cb_CardBackground__Selected)
        doc.Properties.Color = clNone;
    // A failed write leaves the stored body as it was.
    QString error;
    // Should the write fail, the card's element stays as it was and the user sees the error.
    if (!StoreCardBody(*aCard, std::move(doc), &error))
        ShowError(error);
}

TRichViewEdit *tCardEditorPart::RV_Header() const
{
    // Filling first means the caller gets a widget that already holds any header document waiting
    // for it.
    if (fHeaderFill)
        fHeaderFill->Ensure();
    return fRV_Header;
}

TRVDocument tCardEditorPart::HeaderDocument() const
{
    // A document waiting to be shown is newer than what the widget holds.
    return fPendingHeader ? *fPendingHeader : fRV_Header->Document();
}

void tCardEditorPart::SetHeaderDocument(TRVDocument document)
{
    // The document waits here until the header is filled; a later call replaces one that has not
    // been shown yet.
    fPendingHeader = std::make_unique<TRVDocument>(std::move(document));
    fHeaderFill->MarkChanged();
}

void tCardEditorPart::UpdateHeader(TCard *aCard)
{
    // The style and properties are taken from the latest header document, waiting or shown, so
    // several updates made while the header is hidden all start from the same look.
    TRVDocument doc(
        true, std::make_shared<TRVStyle>(fPendingHeader ? fPendingHeader->Style() : fRV_Header->Style()));
    doc.Properties = fPendingHeader ? fPendingHeader->Properties : fRV_Header->Properties();
    TRVItemList items;
    // The title goes through ShownTitle, so a very long title is cut to kShownTitleChars
    // characters plus an ellipsis before it is laid out.
    items.push_back(std::make_unique<TRVTextItemInfo>(0, aCard ? ShownTitle(aCard->Title())
                                                               : QStringLiteral("no card selected")));
    doc.ReplaceItems(std::move(items));
    FitHeaderMargins(doc);
    SetHeaderDocument(std::move(doc));
}

void tCardEditorPart::UpdateFontControls()
{
    if (!fFontBox)
        return;
    // The boxes are set only when the caret's text style number is valid in the editor's sheet;
    // otherwise they keep what they showed.
    fUpdatingRVtoolbars = true;
    const int styleNo = fRV->CurTextStyleNo();
    if (fRV->Style().TextStyles.IsValidIndex(styleNo)) {
        const TFontInfo &font = fRV->Style().TextStyles[styleNo];
        fFontBox->setCurrentText(font.FontName);
        fFontSizeBox->setCurrentText(QString::number(font.Size));
    }
    fUpdatingRVtoolbars = false;
}

void tCardEditorPart::ApplyFontSize(int Value)
{
    if (!fUpdatingRVtoolbars)
        fRV->ApplyFontSize(Value);
}

void tCardEditorPart::FocusEditor()
{
    // A hidden or disabled editor is not focused; with no card shown the editor is hidden.
    if (fRV->isVisible() && fRV->isEnabled())
        fRV->setFocus();
}

// Called when the editor reports a change. It marks the card for a time stamp and the file as
// modified only if the editor's flag is set. It also returns whether a URL rescan was asked for,
// and clears that request so each request is reported once.
bool tCardEditorPart::RVChange()
{
    if (fRV->Modified()) {
        fChangedSinceStore = true;
        fWindow.SetModified(true);
    }
    const bool rescan = fNeedRescanURL;
    fNeedRescanURL = false;
    return rescan;
}

void tCardEditorPart::SetBackgroundToCurrentCard(TColor color)
{
    fRV->Properties().Color = color;
    fRV->Properties().BackgroundStyle = bsNoBitmap;
    fRV->Format();
    // The card's own colour now counts as a change, so UpdateCurrentCard time-stamps it, and as
    // the card's own background, so UpdateXML saves it instead of clearing it.
    fRV->SetModified(true);
    fChangedSinceStore = true;
    fBackgroundIsDefault = false;
}

void tCardEditorPart::SetHeaderVisible(bool visible)
{
    fRV_Header->setVisible(visible && fCurrentCard);
}

void tCardEditorPart::SetRulerWanted(bool wanted)
{
    fRulerWanted = wanted;
    // The wish is kept for later loads, but the ruler shows now only while the editor is not
    // hidden, which in LoadCardIntoEditor means a card is shown.
    fRVRuler->setVisible(wanted && !fRV->isHidden());
}
