// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richedit/TRichViewEdit.h"

#include "platform/richedit/RVDocumentBridge.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/RVPageRenderer.h"
#include "platform/richview/RVColor.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <iterator>
#include <map>

using namespace rvedit;

namespace {

// Non-text items are characters whose format has this object type. Their item data is kept in the
// store under the key in PropItemKey.
bool IsObject(const QTextCharFormat &format)
{
    return format.objectType() == RVObjectType;
}

} // namespace

TRichViewEdit::TRichViewEdit(QWidget *parent)
    : QTextEdit(parent)
    , fHandler(nullptr)
{
    // The style exists before the handler is built on the context and before Show writes anything
    // through it.
    fContext.Style = std::make_shared<TRVStyle>();
    fHandler = new TRVObjectHandler(fContext, this);
    setAcceptRichText(true);
    // A run without a break opportunity (a pasted blob, a long link) wraps at the window's edge
    // instead of making one line as wide as the run is long.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRichViewEdit::OnCursorMoved);
    // An empty document is shown at once, so the editor starts with a document it built itself.
    Show(TCustomRVData());
}

TRichViewEdit::~TRichViewEdit() = default;

QString TRichViewEdit::NativeMimeType()
{
    return QStringLiteral("application/x-qorcardfile-richview");
}

std::unique_ptr<TRVDocumentBridge> TRichViewEdit::Bridge() const
{
    // On a dark palette the colours of the stored styles (a maroon header, blue links) are shown so that
    // they read on the page; on a light one they are shown as they are.
    QColor ground;
    const QPalette palette = QGuiApplication::palette();
    // On a dark palette the ground is the document's own colour, or the palette's base colour when
    // the document has none. On a light palette it stays an invalid colour.
    if (rvcolor::IsDarkPalette(palette)) {
        ground = ToQColor(fProperties.Color);
        if (!ground.isValid())
            ground = palette.color(QPalette::Base);
    }
    return std::make_unique<TRVDocumentBridge>(*fContext.Style, fContext.Store, fContext.Zoom, ground);
}

void TRichViewEdit::SetStyle(std::shared_ptr<TRVStyle> style)
{
    if (!style)
        style = std::make_shared<TRVStyle>();
    // The items are read while the old style is still set, so their numbers are read with the
    // numbering they were written in. They are then shown again with the new style.
    TCustomRVData items;
    ReadItems(items);
    fContext.Style = std::move(style);
    fLoading = true;
    Show(items);
    fLoading = false;
}

void TRichViewEdit::Show(const TCustomRVData &items, const TRVTextFeed *feed)
{
    // The caller's loading flag is restored at the end, so a caller that set fLoading around Show
    // keeps it set.
    const bool wasLoading = fLoading;
    fLoading = true;
    // The store and handler are emptied before writing, because the bridge fills the store again
    // for the objects of the new document.
    fContext.Store.Clear();
    fHandler->Reset();
    auto *doc = new QTextDocument(this);
    // Undo is off while the document is filled, so the loaded content is no undoable step. It is
    // turned on once writing is done.
    doc->setUndoRedoEnabled(false);
    {
        // One edit: the cursor then does not look for its place in the line layout after every piece of
        // text it inserts, which for a long paragraph would analyse each of its blocks while writing.
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        const std::unique_ptr<TRVDocumentBridge> bridge = Bridge();
        bridge->SetTextFeed(feed);
        bridge->Write(cursor, items, false);
        cursor.endEditBlock();
    }
    // Making the layout lays the whole text out at once, as one unwrapped line a paragraph, unless the page
    // has no size; the control sets the width of the view when it takes the document, and then lays out only
    // what is seen and the rest in the background.
    doc->setPageSize(QSizeF(0, 0));
    // Objects of RVObjectType in the new document are sized and drawn by this editor's handler.
    doc->documentLayout()->registerHandler(RVObjectType, fHandler);
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    // The text control deletes the document it made itself; ours we delete.
    const QPointer<QTextDocument> old = document();
    setDocument(doc);
    if (old && old->parent() == this)
        delete old.data();
    // Connected only after writing, so the load itself reports no change.
    connect(doc, &QTextDocument::contentsChange, this, &TRichViewEdit::OnContentsChange);
    ApplyDocumentProperties();
    fLoading = wasLoading;
    // Reset to -1 so that OnCursorMoved emits both style signals for the new document, even if the
    // numbers match the old ones.
    fLastTextStyle = fLastParaStyle = -1;
    OnCursorMoved();
    emit DocumentReplaced(doc);
}

void TRichViewEdit::ApplyDocumentProperties()
{
    QTextDocument *doc = document();
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    const double zoom = fContext.Zoom;
    // Margins are stored unzoomed and scaled here: a 20-pixel margin at 150% zoom becomes 30.
    root.setLeftMargin(fProperties.LeftMargin * zoom);
    root.setRightMargin(fProperties.RightMargin * zoom);
    root.setTopMargin(fProperties.TopMargin * zoom);
    root.setBottomMargin(fProperties.BottomMargin * zoom);
    const bool undo = doc->isUndoRedoEnabled();
    // A margin is a property of the document shown, not an edit.
    doc->setUndoRedoEnabled(false);
    doc->rootFrame()->setFrameFormat(root);
    doc->setUndoRedoEnabled(undo);
    QPalette pal = viewport()->palette();
    const QColor color = ToQColor(fProperties.Color);
    // Without a document colour, the viewport's base follows the application palette.
    pal.setColor(QPalette::Base, color.isValid() ? color : QGuiApplication::palette().color(QPalette::Base));
    viewport()->setPalette(pal);
    fBackgroundImage =
        fProperties.BackgroundStyle == bsNoBitmap ? QImage() : fProperties.BackgroundBitmap.ToImage();
    // Tab moves the focus out of the editor unless rvoWantTabs is set.
    setTabChangesFocus(!fProperties.EditorOptions.testFlag(rvoWantTabs));
    UpdateTextWidth();
    viewport()->update();
}

void TRichViewEdit::UpdateTextWidth()
{
    // Keeps the text width between the zoomed minimum and maximum. With MaxTextWidth 600 at 100%
    // and an 800-pixel viewport, lines wrap at 600. A limit of 0 or less is ignored, and otherwise
    // lines follow the widget width.
    const int width = viewport()->width();
    const int maxWidth = int(fProperties.MaxTextWidth * fContext.Zoom);
    const int minWidth = int(fProperties.MinTextWidth * fContext.Zoom);
    if (maxWidth > 0 && width > maxWidth) {
        setLineWrapMode(FixedPixelWidth);
        setLineWrapColumnOrWidth(maxWidth);
    } else if (minWidth > 0 && width < minWidth) {
        setLineWrapMode(FixedPixelWidth);
        setLineWrapColumnOrWidth(minWidth);
    } else if (lineWrapMode() != WidgetWidth) {
        setLineWrapMode(WidgetWidth);
    }
}

void TRichViewEdit::LoadDocument(const TRVDocument &document, const TRVTextFeed &feed)
{
    // The items are validated against the document's own style before that style is copied into
    // the shared one the bridge writes with.
    document.RVData.Validate(document.Style());
    *fContext.Style = document.Style();
    fProperties = document.Properties;
    fLoading = true;
    // An empty feed, as its boolean test reports it, is passed on as no feed.
    Show(document.RVData, feed ? &feed : nullptr);
    fLoading = false;
    // Reset after Show, so the new document starts unmodified and ModifiedChanged fires if the old
    // one was modified.
    SetModified(false);
    AnnounceLoad(document.RVData, feed ? &feed : nullptr);
}

void TRichViewEdit::LoadItems(const TCustomRVData &items)
{
    items.Validate(Style());
    fLoading = true;
    Show(items);
    fLoading = false;
    SetModified(false);
    AnnounceLoad(items);
}

void TRichViewEdit::AnnounceLoad(const TCustomRVData &items, const TRVTextFeed *feed)
{
    // Looking through the texts costs a pass over them; most editors have nobody listening.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TRichViewEdit::Loaded)))
        return;
    const std::unique_ptr<TRVDocumentBridge> bridge = Bridge();
    bridge->SetTextFeed(feed);
    // The bridge's answer for these items is sent with the signal.
    const bool asRead = bridge->ReadsBackTexts(items);
    // The feed can be read through LoadedTextPieces only while Loaded is being emitted. Clearing
    // it afterwards keeps later calls from using a feed that belonged to one load.
    fAnnouncedFeed = feed;
    emit Loaded(items, asRead);
    fAnnouncedFeed = nullptr;
}

void TRichViewEdit::LoadedTextPieces(const TCustomRVItemInfo &item,
                                     const std::function<void(QStringView piece)> &piece) const
{
    // Meant for Loaded handlers. Outside that signal, fAnnouncedFeed is null and the bridge gets
    // no feed.
    const std::unique_ptr<TRVDocumentBridge> bridge = Bridge();
    bridge->SetTextFeed(fAnnouncedFeed);
    bridge->ItemTextPieces(item, piece);
}

void TRichViewEdit::ReloadItems(const TCustomRVData &items)
{
    items.Validate(Style());
    // The selection and scroll are kept as plain numbers and restored after the rebuild;
    // SetSelection clamps them if the new text is shorter. Unlike LoadItems, a reload counts as a
    // change.
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scroll = verticalScrollBar()->value();
    fLoading = true;
    Show(items);
    fLoading = false;
    SetSelection(anchor, position);
    verticalScrollBar()->setValue(scroll);
    SetModified(true);
    emit Changed();
}

void TRichViewEdit::ReadItems(TCustomRVData &out) const
{
    TCustomRVData items;
    // The whole root frame is read back into items through a fresh bridge, built for the current
    // palette and zoom.
    Bridge()->ReadFrame(document()->rootFrame(), items);
    out = std::move(items);
}

TRVDocument TRichViewEdit::Document() const
{
    // The result has its own style object, and the editor's style is copied into it.
    TRVDocument result(true, std::make_shared<TRVStyle>());
    TCustomRVData items;
    ReadItems(items);
    result.Style() = Style();
    result.Properties = fProperties;
    result.RVData = std::move(items);
    return result;
}

TRVDocument TRichViewEdit::SelectionDocument() const
{
    TRVDocument result(true, std::make_shared<TRVStyle>());
    const QTextCursor sel = textCursor();
    if (sel.hasSelection()) {
        // The selection is copied into a scratch document. Its first block first takes the format
        // of the block where the selection starts, so a selection from the middle of a paragraph
        // still reads back with that paragraph's style.
        QTextDocument scratch;
        QTextCursor c(&scratch);
        const QTextBlock first = document()->findBlock(sel.selectionStart());
        c.setBlockFormat(first.blockFormat());
        c.setBlockCharFormat(first.charFormat());
        c.insertFragment(QTextDocumentFragment(sel));
        TCustomRVData items;
        Bridge()->ReadFrame(scratch.rootFrame(), items);
        result.RVData = std::move(items);
    }
    // Without a selection the result has no items, but it still carries the style and properties.
    result.Style() = Style();
    result.Properties = fProperties;
    return result;
}

// The items of the document's first characters up to end, counted as a read of the whole would count them:
// paragraph by paragraph in the document itself, without copying the text out.
int TRichViewEdit::ItemCountUpTo(int end) const
{
    if (end <= 0)
        return 0;
    return Bridge()->CountItems(document()->rootFrame(), end);
}

// The item the character at position belongs to (the last item at the end). The prefix read takes that
// character too, so that a position at the very start of an item counts for that item, not the one before.
int TRichViewEdit::ItemNoAt(int position) const
{
    // The end from the character count: a cursor moved there would lay the document out first.
    return qMax(0, ItemCountUpTo(qMin(position + 1, EndPosition())) - 1);
}

int TRichViewEdit::EndPosition() const
{
    // characterCount includes the final paragraph separator, so the last caret position is one
    // less.
    return document()->characterCount() - 1;
}

int TRichViewEdit::CaretItemNo() const
{
    // -1 for an empty document, which has no items.
    return IsEmpty() ? -1 : ItemNoAt(textCursor().position());
}

void TRichViewEdit::SetCaretToItem(int itemNo)
{
    if (itemNo < 0 || IsEmpty())
        return;
    // A negative result means the item was not found, and the caret does not move.
    const int position = Bridge()->FirstPositionOfItem(document()->rootFrame(), EndPosition(), itemNo);
    if (position >= 0)
        SetCaretPosition(position);
}

void TRichViewEdit::Clear()
{
    fLoading = true;
    Show(TCustomRVData());
    fLoading = false;
    SetModified(false);
}

void TRichViewEdit::Format()
{
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scroll = verticalScrollBar()->value();
    TCustomRVData items;
    ReadItems(items);
    fLoading = true;
    Show(items);
    fLoading = false;
    SetSelection(anchor, position);
    verticalScrollBar()->setValue(scroll);
}

bool TRichViewEdit::IsEmpty() const
{
    const QTextDocument *doc = document();
    // With only its final separator, the document is empty when its one block is a filler, or when
    // its character format has style number 0 (a missing number also reads as 0).
    if (doc->characterCount() > 1)
        return false;
    const QTextBlock block = doc->begin();
    return block.blockFormat().property(PropFiller).toBool() ||
           block.charFormat().property(PropStyleNo).toInt() == 0;
}

void TRichViewEdit::SetModified(bool modified)
{
    // The document's own flag is always set, but the signal fires only when the value really
    // changes.
    const bool changed = fModified != modified;
    fModified = modified;
    document()->setModified(modified);
    if (changed)
        emit ModifiedChanged(modified);
}

void TRichViewEdit::ClearUndo()
{
    document()->clearUndoRedoStacks();
}

void TRichViewEdit::OnContentsChange(int, int removed, int added)
{
    // Changes made while loading are ignored, as are notices with nothing removed or added.
    if (fLoading || (removed == 0 && added == 0))
        return;
    if (!fModified) {
        fModified = true;
        emit ModifiedChanged(true);
    }
    emit Changed();
}

QTextCharFormat TRichViewEdit::FormatAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    // The fragment that covers position gives the format of the character there. At the block's
    // end no fragment covers it, and the block's character format is used.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (position >= f.position() && position < f.position() + f.length())
            return f.charFormat();
    }
    return block.charFormat();
}

QTextCharFormat TRichViewEdit::TypingFormat() const
{
    QTextCursor c = textCursor();
    // With a selection, the format at its start is used. Without one, QTextCursor gives the format
    // of the character before the caret.
    if (c.hasSelection())
        return FormatAt(c.selectionStart());
    return c.charFormat();
}

int TRichViewEdit::CurTextStyleNo() const
{
    const QTextCharFormat f = TypingFormat();
    int styleNo = f.property(PropStyleNo).toInt();
    // On an object, the text style is the one its item carries, or 0 when the key is unknown.
    if (IsObject(f)) {
        const TCustomRVItemInfo *item = fContext.Store.Get(f.property(PropItemKey).toInt());
        styleNo = item ? item->AssociatedTextStyleNo() : 0;
    }
    // Invalid or missing numbers fall back to style 0.
    return Style().TextStyles.IsValidIndex(styleNo) ? styleNo : 0;
}

int TRichViewEdit::CurParaStyleNo() const
{
    const int paraNo = textCursor().blockFormat().property(PropParaNo).toInt();
    return Style().ParaStyles.IsValidIndex(paraNo) ? paraNo : 0;
}

int TRichViewEdit::CurListNo() const
{
    const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(FirstObject(textCursor().block()));
    // -1 when the caret's block does not start with a marker, or starts with one whose list no
    // longer exists.
    return marker && Style().ListStyles.IsValidIndex(marker->ListNo) ? marker->ListNo : -1;
}

void TRichViewEdit::OnCursorMoved()
{
    const int text = CurTextStyleNo();
    const int para = CurParaStyleNo();
    // Each signal fires only when its number differs from the one last reported.
    if (text != fLastTextStyle) {
        fLastTextStyle = text;
        emit CurTextStyleChanged();
    }
    if (para != fLastParaStyle) {
        fLastParaStyle = para;
        emit CurParaStyleChanged();
    }
}

void TRichViewEdit::PrepareTypingFormat()
{
    QTextCursor c = textCursor();
    const QTextCharFormat f = c.hasSelection() ? FormatAt(c.selectionStart()) : c.charFormat();
    // A plain text format with a valid style number already types correctly. The hasProperty test
    // matters because a missing number reads as 0, which is a valid index.
    if (!IsObject(f) && Style().TextStyles.IsValidIndex(f.property(PropStyleNo).toInt()) &&
        f.hasProperty(PropStyleNo))
        return;
    // Typing next to an object, or where no text style is known: plain text in the style the
    // caret reports.
    const QTextCharFormat text = Bridge()->TextFormat(CurTextStyleNo(), 0);
    // The selection is removed first, so that the format set next applies where the typed text
    // goes.
    if (c.hasSelection()) {
        c.beginEditBlock();
        c.removeSelectedText();
        c.endEditBlock();
    }
    c.setCharFormat(text);
    setTextCursor(c);
}

// ---- positions and selection

int TRichViewEdit::CaretPosition() const
{
    return textCursor().position();
}

void TRichViewEdit::SetCaretPosition(int position)
{
    SetSelection(position, position);
}

void TRichViewEdit::SetSelection(int anchor, int position)
{
    // Both ends are clamped to 0 up to the last character position, so positions saved before a
    // rebuild still give a valid cursor. last is never below 0.
    const int last = std::max(document()->characterCount() - 1, 0);
    QTextCursor c(document());
    c.setPosition(std::clamp(anchor, 0, last));
    c.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

bool TRichViewEdit::SelectionExists() const
{
    return textCursor().hasSelection();
}

QString TRichViewEdit::SelectedText() const
{
    // QTextCursor::selectedText marks paragraph and line breaks with Unicode separators; these
    // become newlines, and object characters are dropped.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    return text;
}

void TRichViewEdit::SelectWordAtCaret()
{
    QTextCursor c = textCursor();
    c.select(QTextCursor::WordUnderCursor);
    setTextCursor(c);
}

void TRichViewEdit::Deselect()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
}

void TRichViewEdit::MoveCaretToStart()
{
    SetCaretPosition(0);
}

void TRichViewEdit::MoveCaretToEnd()
{
    QTextCursor c(document());
    // End is after the last character and before the final separator.
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

bool TRichViewEdit::CaretInTable() const
{
    return textCursor().currentTable() != nullptr;
}

// ---- insertion

void TRichViewEdit::InsertItemsAtCursor(const TCustomRVData &items)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (c.hasSelection())
        c.removeSelectedText();
    // Into a document without items the first paragraph comes with its own style; anywhere else
    // it continues the caret's line.
    const bool empty =
        document()->characterCount() <= 1 && document()->begin().blockFormat().property(PropFiller).toBool();
    Bridge()->Write(c, items, !empty);
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

bool TRichViewEdit::InsertText(const QString &text)
{
    if (isReadOnly() || text.isEmpty())
        return false;
    PrepareTypingFormat();
    QTextCursor c = textCursor();
    QString normalized = text;
    // CR LF and lone CR become LF first, so each break is handled once: "a\r\nb\rc" gives three
    // lines.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Read after PrepareTypingFormat, which has already swapped an object format or unknown format
    // at the caret for plain text in the caret's style.
    const QTextCharFormat format = c.hasSelection() ? FormatAt(c.selectionStart()) : c.charFormat();
    c.beginEditBlock();
    if (c.hasSelection())
        c.removeSelectedText();
    // A long line goes in as the pieces a loaded one is shown in: laying out one block of a megabyte takes
    // time that grows with the square of its length. A block after a line break copies the piece's number,
    // which makes it a paragraph of its own.
    const std::unique_ptr<TRVDocumentBridge> bridge = Bridge();
    // Each line goes through the bridge, and each newline between lines becomes a block in the
    // current block's format. So "a\nb" writes "a", a block, then "b", and a trailing newline
    // leaves an empty last block.
    for (qsizetype start = 0;;) {
        const qsizetype end = normalized.indexOf(QLatin1Char('\n'), start);
        bridge->InsertText(c, normalized.mid(start, end < 0 ? -1 : end - start), format);
        if (end < 0)
            break;
        c.insertBlock(c.blockFormat(), format);
        start = end + 1;
    }
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
    return true;
}

bool TRichViewEdit::InsertItem(std::unique_ptr<TCustomRVItemInfo> item)
{
    // A null item inserts nothing and returns false.
    if (!item)
        return false;
    TCustomRVData items;
    items.AddItem(std::move(item));
    return InsertItems(items);
}

bool TRichViewEdit::InsertItems(const TCustomRVData &items)
{
    if (isReadOnly() || items.ItemCount() == 0)
        return false;
    items.Validate(Style());
    InsertItemsAtCursor(items);
    return true;
}

bool TRichViewEdit::InsertDocument(const TRVDocument &source, TRVStyleMergeMode mode)
{
    if (isReadOnly() || source.RVData.ItemCount() == 0)
        return false;
    // The source is validated against its own style. Its numbers are then renumbered to those the
    // merge gives in this editor's style, and checked again against that style before insertion.
    source.RVData.Validate(source.Style());
    TCustomRVData items = source.RVData;
    const TRVStyleMaps maps = Style().MergeWith(source.Style(), mode);
    RVRenumberItems(items, maps);
    items.Validate(Style());
    InsertItemsAtCursor(items);
    return true;
}

// ---- style operations

std::vector<QTextBlock> TRichViewEdit::SelectedBlocks() const
{
    const QTextCursor c = textCursor();
    std::vector<QTextBlock> blocks;
    // Collects every block from the selection's start to the block holding its end, both included.
    // Without a selection, only the caret's block is collected.
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last)
            break;
    }
    return blocks;
}

void TRichViewEdit::MapSelectionFormats(const std::function<bool(QTextCharFormat &)> &change)
{
    if (isReadOnly())
        return;
    QTextCursor sel = textCursor();
    if (!sel.hasSelection()) {
        // Without a selection, only the typing format changes. On an object it starts from plain
        // text in the caret's style, so the object's format is never copied into typed text.
        QTextCharFormat f =
            IsObject(sel.charFormat()) ? Bridge()->TextFormat(CurTextStyleNo(), 0) : sel.charFormat();
        if (change(f)) {
            sel.setCharFormat(f);
            setTextCursor(sel);
        }
        OnCursorMoved();
        return;
    }
    const int start = sel.selectionStart();
    const int end = sel.selectionEnd();
    // All changes are gathered first and applied afterwards, so the walk over blocks and fragments
    // sees a document that is not changing.
    struct Range
    {
        int From;
        int To;
        QTextCharFormat Format;
        bool Block;
    };
    std::vector<Range> ranges;
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        // An empty block inside the selection has no fragment, so its block character format is
        // changed instead.
        if (b.length() == 1 && b.position() >= start && b.position() < end) {
            QTextCharFormat f = b.charFormat();
            if (change(f))
                ranges.push_back({b.position(), b.position(), f, true});
            continue;
        }
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // Each fragment is cut to the selection: a fragment over 5..15 in a selection over
            // 10..30 is changed over 10..15.
            const int from = std::max(fr.position(), start);
            const int to = std::min(fr.position() + fr.length(), end);
            if (from >= to)
                continue;
            QTextCharFormat f = fr.charFormat();
            // An object never gets a text format. A clone with the new text style goes into the
            // store under a new key, and the range gets the clone's object format with that key.
            // An item without a text style (negative) is skipped.
            if (IsObject(f)) {
                // Labels and tabs take the text style as their own.
                const TCustomRVItemInfo *item = fContext.Store.Get(f.property(PropItemKey).toInt());
                if (!item || item->AssociatedTextStyleNo() < 0)
                    continue;
                QTextCharFormat text = Bridge()->TextFormat(item->AssociatedTextStyleNo(), 0);
                if (!change(text))
                    continue;
                std::unique_ptr<TCustomRVItemInfo> copy = item->Clone();
                copy->SetAssociatedTextStyleNo(text.property(PropStyleNo).toInt());
                const QTextCharFormat object = Bridge()->ObjectFormat(*copy, 0);
                const int key = fContext.Store.Add(std::move(copy));
                QTextCharFormat withKey = object;
                withKey.setProperty(PropItemKey, key);
                ranges.push_back({from, to, withKey, false});
                continue;
            }
            if (change(f))
                ranges.push_back({from, to, f, false});
        }
    }
    // When nothing needs changing there is no edit block, and so no undo step.
    if (ranges.empty())
        return;
    QTextCursor c(document());
    c.beginEditBlock();
    for (const Range &r : ranges) {
        c.setPosition(r.From);
        if (r.Block) {
            TRVDocumentBridge::SetBlockCharFormat(c, r.Format);
        } else {
            c.setPosition(r.To, QTextCursor::KeepAnchor);
            c.setCharFormat(r.Format);
        }
    }
    c.endEditBlock();
    OnCursorMoved();
}

void TRichViewEdit::MapSelectionStyles(const std::function<int(int)> &map)
{
    auto bridge = Bridge();
    MapSelectionFormats([&](QTextCharFormat &f) {
        const int old = f.property(PropStyleNo).toInt();
        // An invalid number is mapped as style 0. A result equal to the stored number changes
        // nothing, but a format with no number is always rewritten.
        const int styleNo = map(Style().TextStyles.IsValidIndex(old) ? old : 0);
        if (styleNo == old && f.hasProperty(PropStyleNo))
            return false;
        // The item key is carried over into the rebuilt text format.
        f = bridge->TextFormat(styleNo, f.property(PropItemKey).toInt());
        return true;
    });
}

void TRichViewEdit::MapSelectionParas(const std::function<int(int)> &map)
{
    if (isReadOnly())
        return;
    auto bridge = Bridge();
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock &b : SelectedBlocks()) {
        const QTextBlockFormat old = b.blockFormat();
        const int oldNo = old.property(PropParaNo).toInt();
        // An invalid paragraph number is mapped as 0, and an unchanged number on a block that
        // already has one is skipped.
        const int paraNo = map(Style().ParaStyles.IsValidIndex(oldNo) ? oldNo : 0);
        if (paraNo == oldNo && old.hasProperty(PropParaNo))
            continue;
        // The block format is rebuilt from the style and the block's first object. The page break
        // policy and the filler flag are kept from the old format.
        QTextBlockFormat f = bridge->BlockFormat(paraNo, FirstObject(b));
        f.setPageBreakPolicy(old.pageBreakPolicy());
        if (old.hasProperty(PropFiller))
            f.setProperty(PropFiller, old.property(PropFiller));
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
    OnCursorMoved();
}

int TRichViewEdit::FindOrAddTextStyle(const TFontInfo &font, int baseStyle)
{
    // A style equal in every property is reused. Otherwise a non-standard copy is appended, and
    // its index, the last one, is returned.
    int found = Style().TextStyles.FindSuchStyle(baseStyle, font, RVAllFontInfoProperties);
    if (found < 0) {
        TFontInfo added = font;
        added.Standard = false;
        Style().TextStyles.Add(added);
        found = Style().TextStyles.Count() - 1;
    }
    return found;
}

int TRichViewEdit::FindOrAddParaStyle(const TParaInfo &para, int baseStyle)
{
    int found = Style().ParaStyles.FindSuchStyle(baseStyle, para, RVAllParaInfoProperties);
    if (found < 0) {
        TParaInfo added = para;
        added.Standard = false;
        Style().ParaStyles.Add(added);
        found = Style().ParaStyles.Count() - 1;
    }
    return found;
}

void TRichViewEdit::ApplyTextStyle(int styleNo)
{
    if (!Style().TextStyles.IsValidIndex(styleNo))
        return;
    MapSelectionStyles([styleNo](int) { return styleNo; });
}

void TRichViewEdit::ApplyParaStyle(int paraNo)
{
    if (!Style().ParaStyles.IsValidIndex(paraNo))
        return;
    MapSelectionParas([paraNo](int) { return paraNo; });
}

void TRichViewEdit::ApplyStyleConversion(const std::function<void(TFontInfo &)> &change)
{
    // converted remembers the result for each old style, so each distinct style is converted and
    // looked up once, however many runs use it. For example, three runs of style 4 made bold all
    // get the same new number.
    std::map<int, int> converted;
    MapSelectionStyles([&](int old) {
        auto it = converted.find(old);
        if (it != converted.end())
            return it->second;
        TFontInfo font = Style().TextStyles[old];
        change(font);
        const int styleNo = FindOrAddTextStyle(font, old);
        converted.emplace(old, styleNo);
        return styleNo;
    });
}

void TRichViewEdit::ApplyParaConversion(const std::function<void(TParaInfo &)> &change)
{
    // Works the same way for paragraph styles: each old paragraph style is converted once for all
    // the selected blocks that use it.
    std::map<int, int> converted;
    MapSelectionParas([&](int old) {
        auto it = converted.find(old);
        if (it != converted.end())
            return it->second;
        TParaInfo para = Style().ParaStyles[old];
        change(para);
        const int paraNo = FindOrAddParaStyle(para, old);
        converted.emplace(old, paraNo);
        return paraNo;
    });
}

void TRichViewEdit::ApplyFontStyle(TFontStyle style, bool on)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.Style.setFlag(style, on); });
}

void TRichViewEdit::ApplyFontName(const QString &name)
{
    ApplyStyleConversion([&](TFontInfo &f) { f.FontName = name; });
}

void TRichViewEdit::ApplyFontSize(int size)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.Size = std::max(size, 1); });
}

void TRichViewEdit::ApplyFontSizeDelta(int delta)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.Size = std::max(f.Size + delta, 1); });
}

void TRichViewEdit::ApplyTextColor(TColor color)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.Color = color; });
}

void TRichViewEdit::ApplyTextBackColor(TColor color)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.BackColor = color; });
}

void TRichViewEdit::ApplySubSuperScript(TRVSubSuperScriptType type)
{
    ApplyStyleConversion([=](TFontInfo &f) { f.SubSuperScriptType = type; });
}

void TRichViewEdit::ApplyAlignment(TRVAlignment alignment)
{
    ApplyParaConversion([=](TParaInfo &p) { p.Alignment = alignment; });
}

void TRichViewEdit::ApplyLeftIndentDelta(int delta)
{
    ApplyParaConversion([=](TParaInfo &p) { p.LeftIndent = std::max(p.LeftIndent + delta, 0); });
}

void TRichViewEdit::ApplyIndents(int leftIndent, int firstIndent, int rightIndent)
{
    // All three indents are set outright, so every selected paragraph gets these values, whatever
    // it had before.
    ApplyParaConversion([=](TParaInfo &p) {
        p.LeftIndent = leftIndent;
        p.FirstIndent = firstIndent;
        p.RightIndent = rightIndent;
    });
}

void TRichViewEdit::ApplyLineSpacing(int percent)
{
    ApplyParaConversion([=](TParaInfo &p) {
        p.LineSpacingType = rvlsPercent;
        p.LineSpacing = percent;
    });
}

void TRichViewEdit::ApplySpacing(int spaceBefore, int spaceAfter)
{
    ApplyParaConversion([=](TParaInfo &p) {
        p.SpaceBefore = spaceBefore;
        p.SpaceAfter = spaceAfter;
    });
}

void TRichViewEdit::ApplyListStyleInfo(const TRVListInfo &list, int level)
{
    // A list style equal to this one is reused, and otherwise a non-standard copy is added.
    int listNo = Style().ListStyles.FindSuchStyle(0, list);
    if (listNo < 0) {
        TRVListInfo added = list;
        added.Standard = false;
        Style().ListStyles.Add(added);
        listNo = Style().ListStyles.Count() - 1;
    }
    ApplyListStyle(listNo, level);
}

void TRichViewEdit::ApplyListStyle(int listNo, int level)
{
    if (isReadOnly() || !Style().ListStyles.IsValidIndex(listNo))
        return;
    auto bridge = Bridge();
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock &b : SelectedBlocks()) {
        TRVMarkerItemInfo marker(listNo, level);
        // A block that already starts with a marker keeps that marker's other settings, with the
        // list and level replaced. Its old marker character is selected so the insert overwrites
        // it. Otherwise a new marker is put in front of the block's text.
        const QTextCharFormat first = b.length() > 1 ? FormatAt(b.position()) : QTextCharFormat();
        const auto *old = IsObject(first) ? dynamic_cast<const TRVMarkerItemInfo *>(
                                                fContext.Store.Get(first.property(PropItemKey).toInt()))
                                          : nullptr;
        if (old) {
            marker = *old;
            marker.ListNo = listNo;
            marker.Level = level;
        }
        // Each block gets its own copy of the marker under its own store key.
        const int key = fContext.Store.Add(marker);
        c.setPosition(b.position());
        if (old)
            c.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
        c.insertText(QString(QChar::ObjectReplacementCharacter), bridge->ObjectFormat(marker, key));
        // The block format is rebuilt because it depends on the marker that now starts the block.
        RestyleBlock(c, b, *bridge);
    }
    c.endEditBlock();
}

const TCustomRVItemInfo *TRichViewEdit::FirstObject(const QTextBlock &block) const
{
    if (block.length() <= 1)
        return nullptr;
    const QTextCharFormat f = FormatAt(block.position());
    return IsObject(f) ? fContext.Store.Get(f.property(PropItemKey).toInt()) : nullptr;
}

void TRichViewEdit::RestyleBlock(QTextCursor &cursor, const QTextBlock &block,
                                 const TRVDocumentBridge &bridge)
{
    const QTextBlockFormat old = block.blockFormat();
    // The paragraph number stays the same; only the part that depends on the block's first object
    // is worked out again.
    QTextBlockFormat f = bridge.BlockFormat(old.property(PropParaNo).toInt(), FirstObject(block));
    f.setPageBreakPolicy(old.pageBreakPolicy());
    if (old.hasProperty(PropFiller))
        f.setProperty(PropFiller, old.property(PropFiller));
    cursor.setPosition(block.position());
    cursor.setBlockFormat(f);
}

void TRichViewEdit::RemoveListMarkers()
{
    if (isReadOnly())
        return;
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock &b : SelectedBlocks()) {
        if (b.length() <= 1)
            continue;
        const QTextCharFormat first = FormatAt(b.position());
        // Only a leading object whose style number is rvsListMarker is removed.
        if (IsObject(first) && first.property(PropStyleNo).toInt() == rvsListMarker) {
            c.setPosition(b.position());
            c.setPosition(b.position() + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            RestyleBlock(c, b, *Bridge());
        }
    }
    c.endEditBlock();
}

const TRVMarkerItemInfo *TRichViewEdit::ListMarker(const QTextBlock &block) const
{
    const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(FirstObject(block));
    return marker && Style().ListStyles.IsValidIndex(marker->ListNo) ? marker : nullptr;
}

bool TRichViewEdit::BeforeListMarker(const QTextCursor &c) const
{
    // True only for a caret with no selection at the very start of a block whose first character
    // is a valid list marker.
    return !c.hasSelection() && c.position() == c.block().position() && ListMarker(c.block());
}

void TRichViewEdit::ReplaceListMarker(QTextCursor &cursor, const QTextBlock &block,
                                      const TRVMarkerItemInfo *marker)
{
    auto bridge = Bridge();
    // The block's first character is taken to be the marker. It is overwritten with a new marker
    // object, or deleted when marker is null.
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
    if (marker)
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          bridge->ObjectFormat(*marker, fContext.Store.Add(*marker)));
    else
        cursor.removeSelectedText();
    RestyleBlock(cursor, block, *bridge);
}

bool TRichViewEdit::ListKey(QKeyEvent *event)
{
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    const TRVMarkerItemInfo *found = ListMarker(block);
    // Handled only inside one list item: the selection must lie within the caret's block, not
    // counting its separator.
    if (!found || c.selectionStart() < block.position() ||
        c.selectionEnd() > block.position() + block.length() - 1)
        return false;
    // Copied before the edits below replace the block's marker character.
    const TRVMarkerItemInfo marker = *found;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // The marker is the block's first character; a caret before it is still at the item's start.
    const bool atStart = !c.hasSelection() && c.position() <= block.position() + 1;
    // The length counts the marker and the separator, so 2 means the item has no text.
    const bool isEmpty = block.length() <= 2;

    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        c.beginEditBlock();
        if (isEmpty) {
            // Enter on an empty item is how a list is left.
            ReplaceListMarker(c, block, nullptr);
        } else {
            c.removeSelectedText();
            // The split point is kept after the marker, so a caret in front of it still leaves the
            // marker in this item.
            c.setPosition(std::max(c.position(), block.position() + 1));
            // The new block takes this block's format, and plain text in the caret's style.
            c.insertBlock(block.blockFormat(), Bridge()->TextFormat(CurTextStyleNo(), 0));
            // The next item of the same list and level; it counts on from the one before.
            TRVMarkerItemInfo next = marker;
            next.Reset = false;
            const QTextBlock added = c.block();
            c.setPosition(added.position());
            c.insertText(QString(QChar::ObjectReplacementCharacter),
                         Bridge()->ObjectFormat(next, fContext.Store.Add(next)));
            RestyleBlock(c, added, *Bridge());
            // The caret ends after the new marker, at the start of the new item's text.
            c.setPosition(added.position() + 1);
        }
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return true;
    }
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier && atStart) {
        c.beginEditBlock();
        ReplaceListMarker(c, block, nullptr);
        c.endEditBlock();
        // The caret goes to the block's start, where the marker was.
        c.setPosition(block.position());
        setTextCursor(c);
        return true;
    }
    const bool deeper = key == Qt::Key_Tab && mods == Qt::NoModifier;
    const bool shallower = (key == Qt::Key_Backtab || key == Qt::Key_Tab) && mods == Qt::ShiftModifier;
    const int levels = int(Style().ListStyles[marker.ListNo].Levels.size());
    // Tab and Shift+Tab change the level only at the item's start and only in a list with more
    // than one level. The level is clamped, and the key is still used up when it cannot move, for
    // example Tab at the deepest level.
    if ((deeper || shallower) && atStart && levels > 1) {
        TRVMarkerItemInfo moved = marker;
        moved.Level = std::clamp(marker.Level + (deeper ? 1 : -1), 0, levels - 1);
        if (moved.Level != marker.Level) {
            c.beginEditBlock();
            ReplaceListMarker(c, block, &moved);
            c.endEditBlock();
            c.setPosition(block.position() + 1);
            setTextCursor(c);
        }
        return true;
    }
    return false;
}

void TRichViewEdit::DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles)
{
    // The cleanup works on a copy. If the style did not change, nothing is rebuilt. Otherwise the
    // renumbered items are shown with the smaller style, and the selection and scroll are
    // restored.
    TRVDocument doc = Document();
    doc.DeleteUnusedStyles(textStyles, paraStyles, listStyles);
    if (doc.Style() == Style())
        return;
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scroll = verticalScrollBar()->value();
    *fContext.Style = doc.Style();
    fLoading = true;
    Show(doc.RVData);
    fLoading = false;
    SetSelection(anchor, position);
    verticalScrollBar()->setValue(scroll);
}

void TRichViewEdit::SetZoomPercent(int percent)
{
    // Clamped to 10 up to 500. Format then rebuilds the document, so sizes and margins use the new
    // factor.
    percent = std::clamp(percent, 10, 500);
    if (percent == ZoomPercent())
        return;
    fContext.Zoom = percent / 100.0;
    Format();
}

// ---- events

void TRichViewEdit::keyPressEvent(QKeyEvent *event)
{
    // Only Home with Shift or keypad modifiers takes this path; Ctrl+Home and others go the usual
    // way.
    if (event->key() == Qt::Key_Home && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        QTextEdit::keyPressEvent(event);
        // An item's text starts after its marker, so Home stops there as it does in every editor.
        QTextCursor c = textCursor();
        const QTextBlock block = c.block();
        // After the base class's Home, a caret left at the block's start in front of a marker
        // moves past it. With Shift, the selection is extended there.
        if (c.position() == block.position() && ListMarker(block)) {
            c.setPosition(block.position() + 1, event->modifiers().testFlag(Qt::ShiftModifier)
                                                    ? QTextCursor::KeepAnchor
                                                    : QTextCursor::MoveAnchor);
            setTextCursor(c);
        }
        return;
    }
    if (!isReadOnly()) {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // With rvoDoNotWantReturns, Return is ignored, so it goes on to the parent widget.
        if (isReturn && fProperties.EditorOptions.testFlag(rvoDoNotWantReturns)) {
            event->ignore();
            return;
        }
        const bool wantTabs = fProperties.EditorOptions.testFlag(rvoWantTabs);
        const bool isTab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        // Without rvoWantTabs, Tab keys skip table and list handling and go on to the default
        // handling.
        if ((wantTabs || !isTab) && (TableKey(event) || ListKey(event))) {
            event->accept();
            return;
        }
        // Tab is an item of its own, as the document model keeps tabs; in a table cell, where Tab
        // moves between cells, Ctrl+Tab types one.
        const Qt::KeyboardModifiers tabMods = CaretInTable() ? Qt::ControlModifier : Qt::NoModifier;
        if (event->key() == Qt::Key_Tab && event->modifiers() == tabMods && wantTabs) {
            auto tab = std::make_unique<TRVTabItemInfo>();
            tab->TextStyleNo = CurTextStyleNo();
            InsertItem(std::move(tab));
            event->accept();
            return;
        }
        // Where Tab types a tab, Shift+Tab must not take the caret out of the editor either: left
        // unhandled it would reach the window, which moves the focus on.
        const bool backtab = event->key() == Qt::Key_Backtab ||
                             (event->key() == Qt::Key_Tab && event->modifiers().testFlag(Qt::ShiftModifier));
        if (backtab && wantTabs) {
            event->accept();
            return;
        }
        // Printable text first gets a plain typing format, so a character typed next to an object
        // is not written in the object's format.
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            PrepareTypingFormat();
    }
    MoveCaretByKey(event);
}

void TRichViewEdit::MoveCaretByKey(QKeyEvent *event)
{
    static constexpr QKeySequence::StandardKey moves[] = {
        QKeySequence::MoveToPreviousChar,    QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousWord,    QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousLine,    QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousPage,    QKeySequence::MoveToNextPage,
        QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
    };
    const QTextCursor before = textCursor();
    QTextEdit::keyPressEvent(event);
    // Only caret-moving keys are corrected. For any other key, the base class's handling stands.
    if (std::none_of(std::begin(moves), std::end(moves), [event](auto move) { return event->matches(move); }))
        return;
    // An item's marker is its block's first character, and the caret before it stands outside the item's
    // text: what is typed there goes in front of the bullet. Word processors never stop there.
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    if (!BeforeListMarker(c))
        return;
    if (!before.hasSelection() && before.position() == block.position() + 1) {
        // Going back from the start of the item's text: the same key once more, from before the marker, so
        // Left reaches the end of the paragraph before and Ctrl+Left the start of its last word.
        QTextEdit::keyPressEvent(event);
        if (textCursor().position() != block.position())
            return;
        // Nothing comes before the item (the start of the card or of a table cell): the caret stays.
    }
    // In all other cases, a caret that lands in front of a marker is moved after it, so Right or
    // Down into a list item ends up at its text.
    c.setPosition(block.position() + 1);
    setTextCursor(c);
}

void TRichViewEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Committed input-method text is typed like keys, so the typing format is prepared in the same
    // way.
    if (!isReadOnly() && !event->commitString().isEmpty())
        PrepareTypingFormat();
    QTextEdit::inputMethodEvent(event);
}

void TRichViewEdit::paintEvent(QPaintEvent *event)
{
    if (!fBackgroundImage.isNull()) {
        QPainter p(viewport());
        const QRect area = viewport()->rect();
        const QSize size = fBackgroundImage.size();
        switch (fProperties.BackgroundStyle) {
        case bsStretched:
            p.drawImage(area, fBackgroundImage);
            break;
        case bsTiled:
            p.drawTiledPixmap(area, QPixmap::fromImage(fBackgroundImage));
            break;
        case bsTiledAndScrolled:
            // Offsetting the tiles by the scroll position, modulo the image size, makes them move
            // with the text. The max with 1 keeps an empty image from dividing by zero.
            p.drawTiledPixmap(area, QPixmap::fromImage(fBackgroundImage),
                              QPoint(horizontalScrollBar()->value() % std::max(size.width(), 1),
                                     verticalScrollBar()->value() % std::max(size.height(), 1)));
            break;
        case bsCentered:
            p.drawImage(area.center() - QPoint(size.width() / 2, size.height() / 2), fBackgroundImage);
            break;
        case bsTopLeft:
            p.drawImage(area.topLeft(), fBackgroundImage);
            break;
        case bsTopRight:
            p.drawImage(QPoint(area.right() - size.width(), area.top()), fBackgroundImage);
            break;
        case bsBottomLeft:
            p.drawImage(QPoint(area.left(), area.bottom() - size.height()), fBackgroundImage);
            break;
        case bsBottomRight:
            p.drawImage(QPoint(area.right() - size.width(), area.bottom() - size.height()), fBackgroundImage);
            break;
        case bsNoBitmap:
            break;
        }
    }
    QTextEdit::paintEvent(event);
    // Paragraph borders are drawn last, over the text.
    PaintParagraphBorders(event->rect());
}

void TRichViewEdit::PaintParagraphBorders(const QRect &area)
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPainter p(viewport());
    // The painter is shifted by the scroll offset and the dirty rectangle moved the other way, so
    // borders are drawn in document coordinates.
    p.translate(-scroll);
    RVPaintParagraphBorders(p, *document(), Style(), fContext.Zoom, QRectF(area).translated(scroll));
}

void TRichViewEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The wrap limits depend on the viewport width, so they are checked again on every resize.
    UpdateTextWidth();
}
