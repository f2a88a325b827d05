// Links, search and the clipboard of the editor.
#include "platform/richedit/RVDocumentBridge.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVHTMLWriter.h"
#include "platform/richview/RVPictureCheck.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVRTFWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <map>

using namespace rvedit;

namespace {

// Documents copied within this program, handed over by a serial number the clipboard carries.
struct TNativeClipboard
{
    // Counts copies made in this process. Each copy increments it, so only the token of the latest
    // copy matches what is stored here.
    quint64 Serial = 0;
    // The selection as it was at the latest copy. It is shared, so a paste in progress keeps its
    // copy alive even if another copy replaces it meanwhile.
    std::shared_ptr<const TRVDocument> Document;
};

// A function-local static, created on first use and shared by every editor in the process.
TNativeClipboard &NativeClipboard()
{
    static TNativeClipboard clipboard;
    return clipboard;
}

// The token joins the process id and the serial, for example pid 4242 and serial 7 give "4242:7".
// Clipboard data from another process, or from an earlier copy in this one, therefore never
// matches the stored document.
QByteArray NativeToken(quint64 serial)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial);
}

// Qt's HTML reader looks at every element's ancestors, so its time grows with the elements times their
// depth: past this depth a paste takes the clipboard's plain text instead.
constexpr int kMaxPastedHtmlDepth = 1000;

// Whether the elements of Html nest deeper than Limit, counted from its tags alone: elements that never
// hold others or that the next of their kind closes (a paragraph, a list item, a cell) are not counted.
bool NestsDeeperThan(QStringView html, int limit)
{
    // Void elements and elements closed implicitly by their next sibling. A name in this list
    // neither raises nor lowers the depth.
    static const char16_t *const flat[] = {u"br",    u"img",   u"hr",   u"input", u"meta",   u"link",
                                           u"col",   u"area",  u"base", u"wbr",   u"source", u"embed",
                                           u"param", u"track", u"p",    u"li",    u"td",     u"th",
                                           u"tr",    u"dt",    u"dd",   u"option"};
    int depth = 0;
    const qsizetype n = html.size();
    // Visits each '<' that has at least one character after it. When a tag is counted, the scan
    // resumes after that tag's '>'.
    for (qsizetype i = html.indexOf(u'<'); i >= 0 && i + 1 < n; i = html.indexOf(u'<', i + 1)) {
        const bool closing = html[i + 1] == u'/';
        qsizetype nameStart = i + (closing ? 2 : 1);
        // Skips a '<' not followed by a letter, such as "<!--", "<!DOCTYPE" or a bare "a < b" in
        // text, so they never count as elements.
        if (nameStart >= n || !html[nameStart].isLetter())
            continue;
        qsizetype nameEnd = nameStart;
        // The name runs over letters and digits, so "h1" is one name.
        while (nameEnd < n && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QStringView name = html.sliced(nameStart, nameEnd - nameStart);
        if (std::any_of(std::begin(flat), std::end(flat), [&](const char16_t *f) {
                return name.compare(QStringView(f), Qt::CaseInsensitive) == 0;
            }))
            continue;
        // A tag with no closing '>' ends the scan, and the answer is then false.
        const qsizetype close = html.indexOf(u'>', nameEnd);
        if (close < 0)
            break;
        // A closing tag lowers the depth but never below zero, so stray closers cannot offset
        // later openings. A self-closing "<x/>" is not counted. Example with limit 1:
        // "<div><span>" reaches depth 2, which exceeds 1, so the result is true.
        if (closing)
            depth = qMax(0, depth - 1);
        else if (html[close - 1] != u'/' && ++depth > limit)
            return true;
        i = close;
    }
    return false;
}

} // namespace

// ---- links

std::optional<TRVLinkInfo> TRichViewEdit::LinkAt(const QPoint &viewportPos) const
{
    // Adds the scroll offsets to turn viewport coordinates into document coordinates, which is
    // what the layout's hit test expects.
    const QPointF docPos =
        viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // FuzzyHit returns the nearest position even for a point outside any text. The line check
    // below narrows this to a character that is really under the point.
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
    // Finds the line whose vertical extent holds the point. A point left or right of that line's
    // text gives no link, so blank space after a short line never picks up its last character.
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        if (local.y() < line.y() || local.y() >= line.y() + line.height())
            continue;
        if (local.x() < line.x() || local.x() > line.x() + line.naturalTextWidth())
            return std::nullopt;
        position = block.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        break;
    }
    // The point is inside the block but between or around its lines, for example in paragraph
    // spacing.
    if (position < 0)
        return std::nullopt;
    const QTextCharFormat f = FormatAt(position);
    // A missing or unknown key gives no item. That is allowed for text links, but it rules out an
    // object link.
    const TCustomRVItemInfo *item = fContext.Store.Get(f.property(PropItemKey).toInt());
    TRVLinkInfo link;
    // Among embedded objects, only hot pictures and hotspots count as links.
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
    // Target is the tag text if it is non-empty or if tags are strings. Otherwise it is the tag
    // number when that is non-zero, or else empty. Example: text "", number 12, tags not strings
    // gives "12".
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
    // These caches map each old style to its link style and each old item key to its new key. Each
    // distinct style and item is converted once, and fragments that shared one still share the
    // result.
    std::map<int, int> styles;
    std::map<int, int> keys;
    auto bridge = Bridge();
    MapSelectionFormats([&](QTextCharFormat &f) {
        // A missing or negative style number is treated as style 0.
        const int old = std::max(f.property(PropStyleNo).toInt(), 0);
        auto s = styles.find(old);
        if (s == styles.end()) {
            TFontInfo font = Style().TextStyles.IsValidIndex(old) ? Style().TextStyles[old] : TFontInfo();
            font.Jump = true;
            font.Style |= fsUnderline;
            font.Color = clBlue;
            font.JumpCursor = crJump;
            // Gives the number of a style equal to the link font, whether it already existed or
            // had to be added.
            s = styles.emplace(old, FindOrAddTextStyle(font, old)).first;
        }
        const int oldKey = f.property(PropItemKey).toInt();
        auto k = keys.find(oldKey);
        if (k == keys.end()) {
            // Cloning keeps the item's other data and changes only the tag text. An unknown key
            // gets a fresh text item.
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

std::optional<TRichViewEdit::TRVLinkRange> TRichViewEdit::LinkRangeAt(int position) const
{
    // A link character is text, not an image or an embedded object, whose style is valid and
    // marked Jump.
    const auto isLink = [this](const QTextCharFormat &f) {
        const int styleNo = f.property(PropStyleNo).toInt();
        return !f.isImageFormat() && f.objectType() != RVObjectType &&
               Style().TextStyles.IsValidIndex(styleNo) && Style().TextStyles[styleNo].Jump;
    };
    const QTextBlock block = document()->findBlock(position);
    std::vector<QTextFragment> fragments;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    int hit = -1;
    for (int i = 0; i < int(fragments.size()); ++i) {
        const QTextFragment &f = fragments[size_t(i)];
        if (!isLink(f.charFormat()))
            continue;
        // Both edges of a fragment count, so a caret just after a link still finds it. Where two
        // link fragments touch, the earlier one wins at their shared edge. Example: fragments
        // [0,5) and [5,8) at position 5 give the first, and at position 6 give the second.
        if (position >= f.position() && position <= f.position() + f.length() &&
            (hit < 0 || position > f.position()))
            hit = i;
    }
    if (hit < 0)
        return std::nullopt;
    // A link is the run of neighbouring link characters with the same item (and so the same target).
    const int key = fragments[size_t(hit)].charFormat().property(PropItemKey).toInt();
    const auto same = [&](int i) {
        return isLink(fragments[size_t(i)].charFormat()) &&
               fragments[size_t(i)].charFormat().property(PropItemKey).toInt() == key;
    };
    int first = hit;
    int last = hit;
    // Grows the range over neighbouring fragments with the same item key. Two adjacent links with
    // different items therefore stay separate.
    while (first > 0 && same(first - 1))
        --first;
    while (last + 1 < int(fragments.size()) && same(last + 1))
        ++last;
    TRVLinkRange range;
    range.Start = fragments[size_t(first)].position();
    // End is exclusive.
    range.End = fragments[size_t(last)].position() + fragments[size_t(last)].length();
    // Target stays empty when the key has no stored item.
    if (const TCustomRVItemInfo *item = fContext.Store.Get(key))
        range.Target = item->Tag.Text;
    return range;
}

bool TRichViewEdit::SetHyperlink(int start, int end, const QString &text, const QString &target)
{
    // A link needs both visible text and a target. Without either, nothing changes and false is
    // returned.
    if (isReadOnly() || text.isEmpty() || target.isEmpty())
        return false;
    // An empty range takes the format the caret would type with, because there is no character to
    // read.
    const QTextCharFormat old = start < end ? FormatAt(start) : TypingFormat();
    int base = old.property(PropStyleNo).toInt();
    // Falls back to the current text style when the start is an embedded object or has no valid
    // style.
    if (old.objectType() == RVObjectType || !Style().TextStyles.IsValidIndex(base))
        base = CurTextStyleNo();
    TFontInfo font = Style().TextStyles[base];
    // A style that is already a link keeps its own look. Any other style gets the underlined blue
    // link look.
    if (!font.Jump) {
        font.Jump = true;
        font.Style |= fsUnderline;
        font.Color = clBlue;
        font.JumpCursor = crJump;
    }
    const int styleNo = FindOrAddTextStyle(font, base);
    const TCustomRVItemInfo *proto = fContext.Store.Get(old.property(PropItemKey).toInt());
    // Only a text item is cloned, so an object's item is never reused for the link text.
    std::unique_ptr<TCustomRVItemInfo> item =
        proto && proto->IsText() ? proto->Clone() : std::make_unique<TRVTextItemInfo>();
    item->Tag.Text = target;
    const int key = fContext.Store.Add(std::move(item));
    const QTextCharFormat format = Bridge()->TextFormat(styleNo, key);
    // A separate cursor inside one edit block makes the change a single undo step.
    QTextCursor c(document());
    c.beginEditBlock();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QString current = c.selectedText();
    // The text is replaced only when it differs, so an unchanged text is just restyled. An empty
    // range always inserts. In both cases the caret ends after the link.
    if (current != text)
        c.insertText(text, format);
    else
        c.setCharFormat(format);
    c.endEditBlock();
    c.clearSelection();
    setTextCursor(c);
    OnCursorMoved();
    return true;
}

void TRichViewEdit::RemoveHyperlink(int start, int end)
{
    if (isReadOnly() || start >= end)
        return;
    // The caret and selection are restored afterwards. The range is selected only so that
    // MapSelectionFormats works on it.
    const QTextCursor keep = textCursor();
    SetSelection(start, end);
    std::map<int, int> styles;
    std::map<int, int> keys;
    auto bridge = Bridge();
    // Style 0 supplies the plain text colour, and the font for any invalid style number.
    const TFontInfo plain = Style().TextStyles[0];
    MapSelectionFormats([&](QTextCharFormat &f) {
        const int old = std::max(f.property(PropStyleNo).toInt(), 0);
        auto s = styles.find(old);
        if (s == styles.end()) {
            TFontInfo font = Style().TextStyles.IsValidIndex(old) ? Style().TextStyles[old] : plain;
            // Only link styles change: they lose Jump and underline and take style 0's colour.
            // Other styles map to an equal style.
            if (font.Jump) {
                font.Jump = false;
                font.Style &= ~TFontStyles(fsUnderline);
                font.Color = plain.Color;
            }
            s = styles.emplace(old, FindOrAddTextStyle(font, old)).first;
        }
        const int oldKey = f.property(PropItemKey).toInt();
        auto k = keys.find(oldKey);
        if (k == keys.end()) {
            const TCustomRVItemInfo *proto = fContext.Store.Get(oldKey);
            // Fragments with no stored item keep key 0.
            int key = 0;
            if (proto) {
                std::unique_ptr<TCustomRVItemInfo> item = proto->Clone();
                item->Tag = TRVTag();
                // With the tag cleared, an item equal to a plain text item needs no key. Any other
                // item keeps its remaining data under a new key.
                key = item->IsEqualTo(TRVTextItemInfo(0)) ? 0 : fContext.Store.Add(std::move(item));
            }
            k = keys.emplace(oldKey, key).first;
        }
        f = bridge->TextFormat(s->second, k->second);
        return true;
    });
    setTextCursor(keep);
    OnCursorMoved();
}

bool TRichViewEdit::InsertPageBreak()
{
    if (isReadOnly())
        return false;
    QTextCursor c = textCursor();
    c.beginEditBlock();
    // The break replaces any selection.
    if (c.hasSelection())
        c.removeSelectedText();
    // In the middle of a block, splitting it first makes the break fall right before the caret's
    // text. At the start of a block, the current block takes the break.
    if (c.positionInBlock() > 0)
        c.insertBlock(c.blockFormat(), c.charFormat());
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    f.clearProperty(PropFiller);
    c.setBlockFormat(f);
    c.endEditBlock();
    setTextCursor(c);
    return true;
}

bool TRichViewEdit::JumpAtCaret()
{
    const QTextCursor c = textCursor();
    const QRect r = cursorRect(c);
    // Probes one pixel left of the caret, then one pixel right, so a link ending at the caret is
    // preferred over one starting there.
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
    // An empty list removes any highlight. Callers pass (0, 0, -1) to clear it.
    QList<ExtraSelection> selections;
    if (start < end && Style().TextStyles.IsValidIndex(styleNo)) {
        const TFontInfo &font = Style().TextStyles[styleNo];
        ExtraSelection hover;
        hover.cursor = QTextCursor(document());
        hover.cursor.setPosition(start);
        hover.cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Only valid hover colours and the underline effect are applied. A style with no hover
        // effect adds no selection, so the link looks unchanged.
        if (ToQColor(font.HoverColor).isValid())
            hover.format.setForeground(ToQColor(font.HoverColor));
        if (ToQColor(font.HoverBackColor).isValid())
            hover.format.setBackground(ToQColor(font.HoverBackColor));
        if (font.HoverEffects.testFlag(rvheUnderline))
            hover.format.setFontUnderline(true);
        if (!hover.format.properties().isEmpty())
            selections.append(hover);
    }
    // Replaces every extra selection the editor has, not just the hover one.
    setExtraSelections(selections);
}

bool TRichViewEdit::LinkClickJumps(Qt::KeyboardModifiers modifiers) const
{
    // A read-only view always jumps. An editable one jumps unless rvoCtrlJumps is set, in which
    // case Ctrl must be held.
    return isReadOnly() || !fProperties.EditorOptions.testFlag(rvoCtrlJumps) ||
           modifiers.testFlag(Qt::ControlModifier);
}

void TRichViewEdit::mousePressEvent(QMouseEvent *event)
{
    // The press position and the link under it are recorded before the base class handles the
    // press, so the release can compare against them.
    fPressPos = event->position().toPoint();
    fPressLink.reset();
    if (event->button() == Qt::LeftButton && LinkClickJumps(event->modifiers()))
        fPressLink = LinkAt(fPressPos);
    QTextEdit::mousePressEvent(event);
}

void TRichViewEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // A click left of an item's bullet puts the caret before it, where typing goes in front of the marker:
    // as the arrow keys, the click leaves it after the marker instead.
    if (event->button() == Qt::LeftButton) {
        QTextCursor c = textCursor();
        if (BeforeListMarker(c)) {
            c.setPosition(c.position() + 1);
            setTextCursor(c);
        }
    }
    // Only a left-button press that started on a jumpable link can jump.
    if (event->button() != Qt::LeftButton || !fPressLink)
        return;
    const std::optional<TRVLinkInfo> link = LinkAt(event->position().toPoint());
    // The release must be over a link with the same target and within the drag distance of the
    // press. A drag-selection that starts on a link therefore does not jump.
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
    // Hover highlighting happens only with no button held, so it never interferes with
    // drag-selecting. It covers the single fragment under the pointer.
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
    // The signal fires only on a change. Moving between two links with the same target stays
    // silent. Leaving a link with an empty target still fires, because the hover state changes.
    if (target != fHoverTarget || bool(link) != fHovering) {
        fHoverTarget = target;
        fHovering = bool(link);
        emit LinkHovered(target);
    }
}

void TRichViewEdit::leaveEvent(QEvent *event)
{
    QTextEdit::leaveEvent(event);
    // The pointer leaving the widget ends any hover, just as moving off a link does.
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
    // The search starts at the current cursor and does not wrap. The match becomes the selection,
    // so the next call continues past it, and false means nothing remains in that direction.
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
    // The replacement takes the format of the first selected character. If that character is an
    // embedded object, the plain current text style with no item is used instead.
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
    // An empty selection yields empty mime data. The caller owns the returned object either way.
    if (!c.hasSelection())
        return mime;
    // Plain text is always set, so any program can take at least the text.
    mime->setText(SelectedText());
    const auto selection = std::make_shared<const TRVDocument>(SelectionDocument());
    // Other programs get the program's own HTML (links kept, pictures inline) and RTF.
    try {
        std::vector<TRVHTMLImage> images;
        QString html =
            QString::fromUtf8(RVGetHTML(selection->RVData, selection->Style(), TRVHTMLOptions(), &images));
        for (const TRVHTMLImage &image : images) {
            // Picks the MIME type from the image file name's extension, with PNG for anything that
            // is neither JPEG nor GIF.
            const QString type = image.FileName.endsWith(QLatin1String(".jpg")) ? QStringLiteral("image/jpeg")
                                 : image.FileName.endsWith(QLatin1String(".gif"))
                                     ? QStringLiteral("image/gif")
                                     : QStringLiteral("image/png");
            // Each file reference the HTML writer produced, matched in its HTML-escaped form, is
            // replaced by a data URL holding the image bytes.
            html.replace(QStringLiteral("src=\"%1\"").arg(image.FileName.toHtmlEscaped()),
                         QStringLiteral("src=\"data:%1;base64,%2\"")
                             .arg(type, QString::fromLatin1(image.Data.toBase64())));
        }
        mime->setHtml(html);
        const QByteArray rtf = RVSaveRTF(selection->RVData, selection->Style());
        mime->setData(QStringLiteral("text/rtf"), rtf);
        mime->setData(QStringLiteral("application/rtf"), rtf);
    } catch (const ERichViewError &) {
        // If the writers fail, Qt's own HTML of the selection is used and no RTF is offered.
        mime->setHtml(QTextDocumentFragment(c).toHtml());
    }
    TNativeClipboard &native = NativeClipboard();
    native.Document = selection;
    // Each call replaces the stored document, so only the most recent copy can be pasted natively.
    mime->setData(NativeMimeType(), NativeToken(++native.Serial));
    return mime;
}

bool TRichViewEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // Accepts anything that the paste below can turn into text, items, an image or Qt's own
    // formats.
    return source->hasFormat(NativeMimeType()) || source->hasHtml() || source->hasText() ||
           source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TRichViewEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    // What cannot be taken as a document (beyond the model's limits) still comes in as text.
    try {
        // The program's own copy first: it carries everything, the RTF beside it less.
        const TNativeClipboard &native = NativeClipboard();
        // The native copy is used only when the clipboard's token equals the current serial. A
        // stale or foreign token falls through to the hook, HTML or text.
        if (source->hasFormat(NativeMimeType()) && native.Document &&
            source->data(NativeMimeType()) == NativeToken(native.Serial)) {
            // A local shared copy keeps the document alive through the insertion.
            const std::shared_ptr<const TRVDocument> doc = native.Document;
            InsertDocument(*doc, rvs_merge_SmartMerge);
            emit Pasted(false);
            return;
        }
        // A hook that returns true has handled the paste itself.
        if (PasteHook && PasteHook(*source))
            return;
        // HTML is skipped when it nests too deeply, and also when reading it yields no items.
        // Either way, text is tried next.
        if (source->hasHtml() && !NestsDeeperThan(source->html(), kMaxPastedHtmlDepth)) {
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
    // Plain text comes before an image, so an image is inserted only when the clipboard has no
    // text.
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
            // The check a card's pictures pass when the card is read, so that what comes in here is
            // never refused there.
            QString why;
            if (!CheckPictureData(picture->Image.Data, &why)) {
                emit PictureRefused(why);
                return;
            }
            InsertItem(std::move(picture));
            emit Pasted(false);
        }
    }
}

namespace {

// Returns the first RTF type present, preferring "text/rtf", or an empty string when there is
// neither.
QString RTFType(const QMimeData &source)
{
    for (const QString &type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")})
        if (source.hasFormat(type))
            return type;
    return QString();
}

} // namespace

std::vector<TRVPasteFormat> TRichViewEdit::PasteFormats(const QMimeData &source) const
{
    // Lists the formats that can be pasted, in the order native, RTF, HTML, text. Native is listed
    // only when the clipboard's token is current.
    std::vector<TRVPasteFormat> formats;
    const TNativeClipboard &native = NativeClipboard();
    if (source.hasFormat(NativeMimeType()) && native.Document &&
        source.data(NativeMimeType()) == NativeToken(native.Serial))
        formats.push_back(rvpfNative);
    if (!RTFType(source).isEmpty())
        formats.push_back(rvpfRTF);
    if (source.hasHtml())
        formats.push_back(rvpfHTML);
    if (source.hasText())
        formats.push_back(rvpfText);
    return formats;
}

bool TRichViewEdit::PasteAs(const QMimeData &source, TRVPasteFormat format)
{
    if (isReadOnly())
        return false;
    const std::vector<TRVPasteFormat> offered = PasteFormats(source);
    // A format not offered is refused. This guarantees a stored document for rvpfNative and an RTF
    // type for rvpfRTF.
    if (std::find(offered.begin(), offered.end(), format) == offered.end())
        return false;
    try {
        switch (format) {
        case rvpfNative: {
            const std::shared_ptr<const TRVDocument> doc = NativeClipboard().Document;
            return InsertDocument(*doc, rvs_merge_SmartMerge);
        }
        case rvpfRTF: {
            // RTF is read into a fresh document with its own new style, then merged into this one.
            TRVDocument pasted(true, std::make_shared<TRVStyle>());
            RVLoadRTF(pasted, source.data(RTFType(source)));
            return InsertDocument(pasted, rvs_merge_SmartMerge);
        }
        case rvpfHTML: {
            // As in an ordinary paste, HTML nested past what Qt's reader takes in reasonable time comes in
            // as the clipboard's plain text.
            if (NestsDeeperThan(source.html(), kMaxPastedHtmlDepth))
                return InsertText(source.text());
            QTextDocument scratch;
            scratch.setHtml(source.html());
            TCustomRVData items;
            Bridge()->ReadFrame(scratch.rootFrame(), items);
            return InsertItems(items);
        }
        case rvpfText:
            return InsertText(source.text());
        }
    } catch (const ERichViewError &) {
    }
    // Reached when a reader or an insertion throws ERichViewError.
    return false;
}
