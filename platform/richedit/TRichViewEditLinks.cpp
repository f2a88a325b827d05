// Links, search and the clipboard of the editor.
#include "platform/richedit/RVDocumentBridge.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

using namespace rvedit;

namespace {

// Documents copied within this program, handed over by a serial number the clipboard carries.
struct TNativeClipboard
{
    quint64 Serial = 0;
    std::shared_ptr<const TRVDocument> Document;
};

TNativeClipboard &NativeClipboard()
{
    static TNativeClipboard clipboard;
    return clipboard;
}

QByteArray NativeToken(quint64 serial)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial);
}

} // namespace

// ---- links

std::optional<TRVLinkInfo> TRichViewEdit::LinkAt(const QPoint &viewportPos) const
{
    const QPointF docPos =
        viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const int near = layout->hitTest(docPos, Qt::FuzzyHit);
    if (near < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(near);
    if (!block.isValid() || !block.layout())
        return std::nullopt;
    const QRectF blockRect = layout->blockBoundingRect(block);
    const QPointF local = docPos - blockRect.topLeft();
    const QTextLayout *tl = block.layout();
    int position = -1;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        if (local.y() < line.y() || local.y() >= line.y() + line.height())
            continue;
        if (local.x() < line.x() || local.x() > line.x() + line.naturalTextWidth())
            return std::nullopt;
        position = block.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        break;
    }
    if (position < 0)
        return std::nullopt;
    const QTextCharFormat f = FormatAt(position);
    const TCustomRVItemInfo *item = fContext.Store.Get(f.property(PropItemKey).toInt());
    TRVLinkInfo link;
    if (f.objectType() == RVObjectType) {
        if (!item || (item->StyleNo() != rvsHotPicture && item->StyleNo() != rvsHotspot))
            return std::nullopt;
    } else {
        const int styleNo = f.property(PropStyleNo).toInt();
        if (!f.hasProperty(PropStyleNo) || !Style().TextStyles.IsValidIndex(styleNo) ||
            !Style().TextStyles[styleNo].Jump)
            return std::nullopt;
        // The whole run of the link's text.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (position >= fr.position() && position < fr.position() + fr.length())
                link.Text = fr.text();
        }
    }
    if (item) {
        link.TagNumber = item->Tag.Number;
        link.Target = !item->Tag.Text.isEmpty() || TagsArePChars() ? item->Tag.Text
                      : item->Tag.Number != 0                      ? QString::number(item->Tag.Number)
                                                                   : QString();
    }
    return link;
}

void TRichViewEdit::ApplyHyperlink(const QString &target)
{
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    std::map<int, int> styles;
    std::map<int, int> keys;
    auto bridge = Bridge();
    MapSelectionFormats([&](QTextCharFormat &f) {
        const int old = std::max(f.property(PropStyleNo).toInt(), 0);
        auto s = styles.find(old);
        if (s == styles.end()) {
            TFontInfo font = Style().TextStyles.IsValidIndex(old) ? Style().TextStyles[old] : TFontInfo();
            font.Jump = true;
            font.Style |= fsUnderline;
            font.Color = clBlue;
            font.JumpCursor = crJump;
            s = styles.emplace(old, FindOrAddTextStyle(font, old)).first;
        }
        const int oldKey = f.property(PropItemKey).toInt();
        auto k = keys.find(oldKey);
        if (k == keys.end()) {
            const TCustomRVItemInfo *proto = fContext.Store.Get(oldKey);
            std::unique_ptr<TCustomRVItemInfo> item =
                proto ? proto->Clone() : std::make_unique<TRVTextItemInfo>();
            item->Tag.Text = target;
            k = keys.emplace(oldKey, fContext.Store.Add(std::move(item))).first;
        }
        f = bridge->TextFormat(s->second, k->second);
        return true;
    });
}

bool TRichViewEdit::JumpAtCaret()
{
    const QTextCursor c = textCursor();
    const QRect r = cursorRect(c);
    std::optional<TRVLinkInfo> link = LinkAt(QPoint(r.left() - 1, r.center().y()));
    if (!link)
        link = LinkAt(QPoint(r.left() + 1, r.center().y()));
    if (!link)
        return false;
    emit Jump(link->Target);
    return true;
}

void TRichViewEdit::SetHoverLink(int start, int end, int styleNo)
{
    QList<ExtraSelection> selections;
    if (start < end && Style().TextStyles.IsValidIndex(styleNo)) {
        const TFontInfo &font = Style().TextStyles[styleNo];
        ExtraSelection hover;
        hover.cursor = QTextCursor(document());
        hover.cursor.setPosition(start);
        hover.cursor.setPosition(end, QTextCursor::KeepAnchor);
        if (ToQColor(font.HoverColor).isValid())
            hover.format.setForeground(ToQColor(font.HoverColor));
        if (ToQColor(font.HoverBackColor).isValid())
            hover.format.setBackground(ToQColor(font.HoverBackColor));
        if (font.HoverEffects.testFlag(rvheUnderline))
            hover.format.setFontUnderline(true);
        if (!hover.format.properties().isEmpty())
            selections.append(hover);
    }
    setExtraSelections(selections);
}

bool TRichViewEdit::LinkClickJumps(Qt::KeyboardModifiers modifiers) const
{
    return isReadOnly() || !fProperties.EditorOptions.testFlag(rvoCtrlJumps) ||
           modifiers.testFlag(Qt::ControlModifier);
}

void TRichViewEdit::mousePressEvent(QMouseEvent *event)
{
    fPressPos = event->position().toPoint();
    fPressLink.reset();
    if (event->button() == Qt::LeftButton && LinkClickJumps(event->modifiers()))
        fPressLink = LinkAt(fPressPos);
    QTextEdit::mousePressEvent(event);
}

void TRichViewEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !fPressLink)
        return;
    const std::optional<TRVLinkInfo> link = LinkAt(event->position().toPoint());
    const bool same =
        link && link->Target == fPressLink->Target &&
        (event->position().toPoint() - fPressPos).manhattanLength() < QApplication::startDragDistance();
    fPressLink.reset();
    if (same)
        emit Jump(link->Target);
}

void TRichViewEdit::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    const std::optional<TRVLinkInfo> link = LinkAt(event->position().toPoint());
    const QString target = link ? link->Target : QString();
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (link && event->buttons() == Qt::NoButton) {
        const QPointF docPos =
            event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int position = document()->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
        const QTextBlock block = document()->findBlock(position);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (position >= fr.position() && position <= fr.position() + fr.length()) {
                SetHoverLink(fr.position(), fr.position() + fr.length(),
                             fr.charFormat().property(PropStyleNo).toInt());
                break;
            }
        }
    } else if (!link && !extraSelections().isEmpty()) {
        SetHoverLink(0, 0, -1);
    }
    if (target != fHoverTarget || bool(link) != fHovering) {
        fHoverTarget = target;
        fHovering = bool(link);
        emit LinkHovered(target);
    }
}

void TRichViewEdit::leaveEvent(QEvent *event)
{
    QTextEdit::leaveEvent(event);
    if (!extraSelections().isEmpty())
        SetHoverLink(0, 0, -1);
    if (fHovering) {
        fHovering = false;
        fHoverTarget.clear();
        emit LinkHovered(QString());
    }
}

// ---- search

bool TRichViewEdit::SearchText(const QString &text, const TRVSearchOptions &options)
{
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (options.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (!options.Down)
        flags |= QTextDocument::FindBackward;
    const QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull())
        return false;
    setTextCursor(found);
    ensureCursorVisible();
    return true;
}

bool TRichViewEdit::ReplaceSelection(const QString &text)
{
    QTextCursor c = textCursor();
    if (isReadOnly() || !c.hasSelection())
        return false;
    QTextCharFormat f = FormatAt(c.selectionStart());
    if (f.objectType() == RVObjectType)
        f = Bridge()->TextFormat(CurTextStyleNo(), 0);
    c.beginEditBlock();
    c.insertText(text, f);
    c.endEditBlock();
    setTextCursor(c);
    return true;
}

// ---- clipboard

QMimeData *TRichViewEdit::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return mime;
    mime->setText(SelectedText());
    mime->setHtml(QTextDocumentFragment(c).toHtml());
    TNativeClipboard &native = NativeClipboard();
    native.Document = std::make_shared<const TRVDocument>(SelectionDocument());
    mime->setData(NativeMimeType(), NativeToken(++native.Serial));
    return mime;
}

bool TRichViewEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(NativeMimeType()) || source->hasHtml() || source->hasText() ||
           source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TRichViewEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    if (PasteHook && PasteHook(*source))
        return;
    // What cannot be taken as a document (beyond the model's limits) still comes in as text.
    try {
        const TNativeClipboard &native = NativeClipboard();
        if (source->hasFormat(NativeMimeType()) && native.Document &&
            source->data(NativeMimeType()) == NativeToken(native.Serial)) {
            const std::shared_ptr<const TRVDocument> doc = native.Document;
            InsertDocument(*doc, rvs_merge_SmartMerge);
            emit Pasted(false);
            return;
        }
        if (source->hasHtml()) {
            QTextDocument scratch;
            scratch.setHtml(source->html());
            TCustomRVData items;
            Bridge()->ReadFrame(scratch.rootFrame(), items);
            if (items.ItemCount() > 0) {
                InsertItems(items);
                emit Pasted(false);
                return;
            }
        }
    } catch (const ERichViewError &) {
    }
    if (source->hasText()) {
        InsertText(source->text());
        emit Pasted(true);
        return;
    }
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            auto picture = std::make_unique<TRVGraphicItemInfo>();
            picture->Image = TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
            InsertItem(std::move(picture));
            emit Pasted(false);
        }
    }
}
