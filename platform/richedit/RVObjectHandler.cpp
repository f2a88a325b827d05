/*
 * Supplies Qt's text layout with the size and painting of each object character whose format
 * carries an item key, looking the item up in the context's store and its styles in the context's
 * TRVStyle. intrinsicSize and drawObject both switch on the item's style number. Pictures are
 * decoded once per key and cached until Reset. Numbered items (list markers, sequences, footnotes,
 * endnotes) take their text from one pass over the whole document. That pass is kept per character
 * position and redone only when the document or its revision changes. Zoom is read from the
 * context on every call rather than stored.
 */
#include "platform/richedit/RVObjectHandler.h"

#include "platform/richedit/RVEditFormats.h"
#include "platform/richview/RVTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <map>

using namespace rvedit;

namespace {

// Letter counter: 1 to 26 give a to z, then more letters as in spreadsheet columns. Each round
// takes (n - 1) % 26 as the last letter and carries (n - 1) / 26. For 28, 27 % 26 = 1 gives b and
// the carry of 1 gives a, so the result is ab. Zero and negatives count as 1.
QString Alpha(int n, bool upper)
{
    QString s;
    for (n = std::max(n, 1); n > 0; n = (n - 1) / 26)
        s.prepend(QChar((upper ? 'A' : 'a') + (n - 1) % 26));
    return s;
}

// Greedy roman numerals, largest value first, with subtractive pairs in the table: 1994 takes m,
// cm, xc and iv, giving mcmxciv.
QString Roman(int n, bool upper)
{
    static const std::pair<int, const char *> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    // Values outside 1 to 3999 fall back to decimal digits.
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    QString s;
    for (const auto &[value, letters] : table)
        for (; n >= value; n -= value)
            s += QLatin1String(letters);
    return upper ? s.toUpper() : s;
}

// Counter text for a list level; decimal and every type not named here, bullets and pictures among
// them, get plain digits.
QString ListCounter(int n, TRVListType type)
{
    switch (type) {
    case rvlstLowerAlpha:
        return Alpha(n, false);
    case rvlstUpperAlpha:
        return Alpha(n, true);
    case rvlstLowerRoman:
        return Roman(n, false);
    case rvlstUpperRoman:
        return Roman(n, true);
    default:
        return QString::number(n);
    }
}

// Works like ListCounter for sequence number types; decimal and any unlisted value leave the
// switch and print digits.
QString SeqCounter(int n, TRVSeqType type)
{
    switch (type) {
    case rvseqLowerAlpha:
        return Alpha(n, false);
    case rvseqUpperAlpha:
        return Alpha(n, true);
    case rvseqLowerRoman:
        return Roman(n, false);
    case rvseqUpperRoman:
        return Roman(n, true);
    case rvseqDecimal:
        break;
    }
    return QString::number(n);
}

// Style numbers whose shown text is a running number filled in by Count.
bool IsNumbered(int kind)
{
    return kind == rvsListMarker || kind == rvsSeqItem || kind == rvsFootnote || kind == rvsEndnote;
}

} // namespace

// Keeps only a reference to the context, so the context must outlive the handler; store, style and
// zoom are read live on each call.
TRVObjectHandler::TRVObjectHandler(const TRVEditContext &context, QObject *parent)
    : QObject(parent)
    , fContext(context)
{}

// Clearing the counted document forces the next NumberText to recount, and that recount also
// clears fNumbers.
void TRVObjectHandler::Reset()
{
    fImages.clear();
    fCountedDoc = nullptr;
    fCountedRevision = -1;
}

// An unknown text style number falls back to a default TFontInfo; the font comes from
// VisibleCharFormat with the context's zoom.
QFont TRVObjectHandler::FontOf(int textStyleNo) const
{
    const TRVStyle &style = *fContext.Style;
    const TFontInfo font =
        style.TextStyles.IsValidIndex(textStyleNo) ? style.TextStyles[textStyleNo] : TFontInfo();
    return VisibleCharFormat(font, fContext.Zoom).font();
}

// Decoded image of an item, cached by item key. After the store is cleared its keys start again at
// 1, so Reset has to run with it or old pictures come back.
const QImage &TRVObjectHandler::Picture(int key, const TCustomRVItemInfo &item)
{
    auto it = fImages.find(key);
    if (it != fImages.end())
        return it->second;
    // A failed or absent decode is cached as a null image too, so it is not retried; callers test
    // isNull and draw a frame or text instead.
    QImage image;
    if (const auto *g = dynamic_cast<const TRVGraphicItemInfo *>(&item)) {
        image = g->Image.ToImage();
    } else if (const auto *b = dynamic_cast<const TRVBulletItemInfo *>(&item)) {
        if (b->ImageList)
            image = b->ImageList->Image(b->ImageIndex);
    } else if (const auto *m = dynamic_cast<const TRVMarkerItemInfo *>(&item)) {
        const TRVStyle &style = *fContext.Style;
        if (style.ListStyles.IsValidIndex(m->ListNo) && !style.ListStyles[m->ListNo].Levels.empty()) {
            const auto &levels = style.ListStyles[m->ListNo].Levels;
            // Marker levels beyond the list's defined levels use the deepest one, and negative
            // levels use the first: level 5 of a three-level list reads level 2.
            const TRVListLevel &level = levels[size_t(std::clamp(m->Level, 0, int(levels.size()) - 1))];
            if (level.ListType == rvlstPicture)
                image = level.Picture.ToImage();
            else if ((level.ListType == rvlstImageList || level.ListType == rvlstImageListCounter) &&
                     level.ImageList)
                image = level.ImageList->Image(level.ImageIndex);
        }
    }
    // References to unordered_map elements survive later insertions, so the returned reference
    // stays valid until Reset or destruction.
    return fImages.emplace(key, std::move(image)).first->second;
}

// Numbers every numbered object in one reading-order pass over all blocks and fragments, storing
// its text under the fragment's document position.
void TRVObjectHandler::Count(QTextDocument *doc)
{
    // Any edit bumps the revision, so a change anywhere renumbers the whole document on the next
    // request; an unchanged document reuses the previous pass.
    if (fCountedDoc == doc && fCountedRevision == doc->revision())
        return;
    fCountedDoc = doc;
    fCountedRevision = doc->revision();
    fNumbers.clear();
    const TRVStyle &style = *fContext.Style;
    // Per list number there is one running counter per level, and per sequence name one counter; 0
    // in a list counter means that level has not started.
    std::map<int, std::vector<int>> lists;
    std::map<QString, int> seqs;
    int footnotes = 0;
    int endnotes = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Only this handler's object characters whose style number is a numbered kind take
            // part.
            if (format.objectType() != RVObjectType || !IsNumbered(format.property(PropStyleNo).toInt()))
                continue;
            const TCustomRVItemInfo *item = fContext.Store.Get(format.property(PropItemKey).toInt());
            // An unknown key gets no entry, so NumberText returns an empty string for it.
            if (!item)
                continue;
            QString text;
            if (const auto *m = dynamic_cast<const TRVMarkerItemInfo *>(item)) {
                // A marker whose list number has no list style, or whose list has no levels, gets
                // no entry and changes no counter.
                if (!style.ListStyles.IsValidIndex(m->ListNo) || style.ListStyles[m->ListNo].Levels.empty())
                    continue;
                const auto &levels = style.ListStyles[m->ListNo].Levels;
                const int levelNo = std::clamp(m->Level, 0, int(levels.size()) - 1);
                std::vector<int> &counters = lists[m->ListNo];
                // Resized to the list's level count at every marker; new levels start at 0.
                counters.resize(levels.size(), 0);
                // A marker with Reset restarts at its own StartFrom, the first marker of a level
                // takes the level's StartFrom, and later markers add 1. With StartFrom 1, three
                // level-0 markers read 1, 2, 3.
                if (m->Reset)
                    counters[size_t(levelNo)] = m->StartFrom;
                else if (counters[size_t(levelNo)] == 0)
                    counters[size_t(levelNo)] = levels[size_t(levelNo)].StartFrom;
                else
                    ++counters[size_t(levelNo)];
                // Deeper levels flagged rvloLevelReset go back to not started, so after 1, 1.1,
                // 1.2, 2 the next level-1 marker reads 2.1, not 2.3.
                for (size_t deeper = size_t(levelNo) + 1; deeper < counters.size(); ++deeper)
                    if (levels[deeper].Options.testFlag(rvloLevelReset))
                        counters[deeper] = 0;
                const TRVListLevel &level = levels[size_t(levelNo)];
                switch (level.ListType) {
                case rvlstBullet:
                case rvlstUnicodeBullet:
                    // Bullets show the wide format string, else the narrow one, else a bullet
                    // sign; their counters still advance.
                    text = !level.FormatStringW.isEmpty()  ? level.FormatStringW
                           : !level.FormatString.isEmpty() ? level.FormatString
                                                           : QStringLiteral("\u2022");
                    break;
                // Picture levels show an image, so their text stays empty; image-list counters
                // fall to the default case and are numbered.
                case rvlstPicture:
                case rvlstImageList:
                    break;
                default: {
                    QString pattern =
                        level.FormatStringW.isEmpty() ? level.FormatString : level.FormatStringW;
                    // Without a format string a level shows only its own counter and a dot: level
                    // 1 gets %1:s., printed as 3. for its third item.
                    if (pattern.isEmpty())
                        pattern = QStringLiteral("%%1:s.").arg(levelNo);
                    static const QRegularExpression placeholder(QStringLiteral("%(\\d+):s"));
                    QString out;
                    qsizetype pos = 0;
                    // Each %N:s is replaced by level N's counter in that level's type, with N
                    // clamped to the list's levels and the counter shown as at least 1. Text
                    // between placeholders is copied as is. With counters 2 and 3 and decimal
                    // types, %0:s.%1:s gives 2.3.
                    for (auto match = placeholder.globalMatch(pattern); match.hasNext();) {
                        const auto mm = match.next();
                        out += pattern.mid(pos, mm.capturedStart() - pos);
                        const int ref = std::clamp(mm.captured(1).toInt(), 0, int(levels.size()) - 1);
                        out += ListCounter(std::max(counters[size_t(ref)], 1), levels[size_t(ref)].ListType);
                        pos = mm.capturedEnd();
                    }
                    text = out + pattern.mid(pos);
                    break;
                }
                }
            } else if (const auto *s = dynamic_cast<const TRVSeqItemInfo *>(item)) {
                // Sequences are counted per name across the document. A new name starts from 0, so
                // its first item shows 1 unless it resets to StartFrom.
                int &n = seqs[s->SeqName];
                n = s->Reset ? s->StartFrom : n + 1;
                text = SeqCounter(n, s->NumberType);
            } else if (item->StyleNo() == rvsFootnote) {
                // Footnotes count in decimal and endnotes in lower roman, each from 1 through the
                // whole document.
                text = QString::number(++footnotes);
            } else if (item->StyleNo() == rvsEndnote) {
                text = Roman(++endnotes, false);
            }
            // Keyed by the fragment's start position, the position NumberText is asked for.
            fNumbers.insert(fragment.position(), text);
        }
    }
}

// Recounts first if the document changed; a position without a number gives an empty string.
QString TRVObjectHandler::NumberText(QTextDocument *doc, int posInDocument)
{
    Count(doc);
    return fNumbers.value(posInDocument);
}

QSizeF TRVObjectHandler::intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    const int key = format.property(PropItemKey).toInt();
    const TCustomRVItemInfo *item = fContext.Store.Get(key);
    const double zoom = fContext.Zoom;
    // An unknown key still gets a 1 by 1 box, so the layout has something to place.
    if (!item)
        return {1, 1};
    // The static_casts below rely on each style number belonging to one item class.
    switch (item->StyleNo()) {
    case rvsBreak: {
        const auto *b = static_cast<const TRVBreakItemInfo *>(item);
        // Breaks span the text width, or 400 when none is set, less the document and root frame
        // margins; inside a table that width is split evenly by columns. For width 600, margin 4
        // and no frame margins this gives 592; in four columns it gives 148, and 144 is returned.
        qreal width = doc->textWidth() > 0 ? doc->textWidth() : 400;
        width -= 2 * doc->documentMargin() + doc->rootFrame()->frameFormat().leftMargin() +
                 doc->rootFrame()->frameFormat().rightMargin();
        // A cursor here would ask the layout, which is what is asking us.
        if (auto *t = qobject_cast<QTextTable *>(doc->frameAt(posInDocument)))
            width /= std::max(t->columns(), 1);
        return {std::max<qreal>(width - 4, 8), (b->LineWidth + 8) * zoom};
    }
    case rvsPicture:
    case rvsHotPicture: {
        const auto *g = static_cast<const TRVGraphicItemInfo *>(item);
        const QImage &image = Picture(key, *item);
        // Explicit picture sizes win over the image's own, and a missing image gets 32 each way.
        // Spacing surrounds the picture on every side: 100 by 50 with Spacing 5 at zoom 2 gives
        // 220 by 120.
        qreal w = g->ImageWidth > 0 ? g->ImageWidth : (image.isNull() ? 32 : image.width());
        qreal h = g->ImageHeight > 0 ? g->ImageHeight : (image.isNull() ? 32 : image.height());
        return {(w + 2 * g->Spacing) * zoom, (h + 2 * g->Spacing) * zoom};
    }
    case rvsBullet:
    case rvsHotspot: {
        const auto *b = static_cast<const TRVBulletItemInfo *>(item);
        const QImage &image = Picture(key, *item);
        // Image-list dimensions win when set, else the decoded image's size is used; the result is
        // at least 4 each way.
        qreal w = b->ImageList && b->ImageList->Width > 0 ? b->ImageList->Width : image.width();
        qreal h = b->ImageList && b->ImageList->Height > 0 ? b->ImageList->Height : image.height();
        return {std::max<qreal>(w, 4) * zoom, std::max<qreal>(h, 4) * zoom};
    }
    case rvsComponent: {
        const QFontMetricsF fm(FontOf(0));
        const auto *c = static_cast<const TRVControlItemInfo *>(item);
        // Controls are shown as a box wide enough for their class name, and at least 64 zoomed
        // units wide.
        return {std::max<qreal>(64 * zoom, fm.horizontalAdvance(c->ControlClassName) + 8), fm.height() + 8};
    }
    case rvsTab:
        // Tabs have a fixed zoomed width and the line height of their associated text style;
        // drawObject paints nothing for them.
        return {32 * zoom, QFontMetricsF(FontOf(item->AssociatedTextStyleNo())).height()};
    case rvsListMarker: {
        const QImage &image = Picture(key, *item);
        const auto *m = static_cast<const TRVMarkerItemInfo *>(item);
        const TRVStyle &style = *fContext.Style;
        QFont font = FontOf(0);
        if (style.ListStyles.IsValidIndex(m->ListNo) && !style.ListStyles[m->ListNo].Levels.empty()) {
            const auto &levels = style.ListStyles[m->ListNo].Levels;
            const TRVListLevel &level = levels[size_t(std::clamp(m->Level, 0, int(levels.size()) - 1))];
            font = QFont(level.Font.Name);
            font.setPointSizeF(std::max(1.0, level.Font.Size * zoom));
        }
        const QFontMetricsF mf(font);
        // Picture markers are as wide as their zoomed image and text markers as their number text
        // in the level's font, plus a 4-unit gap.
        qreal w =
            (image.isNull() ? mf.horizontalAdvance(NumberText(doc, posInDocument)) : image.width() * zoom) +
            4 * zoom;
        if (style.ListStyles.IsValidIndex(m->ListNo) && !style.ListStyles[m->ListNo].Levels.empty()) {
            // The text of the first line starts at the level's left plus first indent.
            const auto &levels = style.ListStyles[m->ListNo].Levels;
            const TRVListLevel &level = levels[size_t(std::clamp(m->Level, 0, int(levels.size()) - 1))];
            // Widened to reach where the first line's text starts: LeftIndent 36, FirstIndent -18
            // and MarkerIndent 0 give 18 zoomed units even for a narrower number.
            w = std::max<qreal>(w, (level.LeftIndent + level.FirstIndent - level.MarkerIndent) * zoom);
        }
        // Text sits on the line's baseline: the object's bottom is the baseline.
        return {w, image.isNull() ? mf.ascent() : image.height() * zoom};
    }
    default: {
        const QFontMetricsF fm(FontOf(item->AssociatedTextStyleNo()));
        QString text;
        if (const auto *l = dynamic_cast<const TRVLabelItemInfo *>(item))
            text = l->Text;
        // Text choice: a label's text, replaced by the running number for numbered kinds, then the
        // item's own text, then an asterisk when all are empty.
        if (IsNumbered(item->StyleNo()))
            text = NumberText(doc, posInDocument);
        if (text.isEmpty())
            text = item->ItemText.isEmpty() ? QStringLiteral("*") : item->ItemText;
        qreal w = fm.horizontalAdvance(text) + 2;
        // Labels keep their minimum width, scaled by zoom.
        if (const auto *l = dynamic_cast<const TRVLabelItemInfo *>(item))
            w = std::max<qreal>(w, l->MinWidth * zoom);
        return {w, fm.ascent()};
    }
    }
}

// Paints within rect, which the layout sized through intrinsicSize; painter state is saved and
// restored around every case.
void TRVObjectHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc,
                                  int posInDocument, const QTextFormat &format)
{
    const int key = format.property(PropItemKey).toInt();
    const TCustomRVItemInfo *item = fContext.Store.Get(key);
    if (!item)
        return;
    painter->save();
    const double zoom = fContext.Zoom;
    switch (item->StyleNo()) {
    case rvsBreak: {
        const auto *b = static_cast<const TRVBreakItemInfo *>(item);
        QColor color = ToQColor(b->Color);
        // An invalid break colour falls back to clWindowText, and the pen is at least 1 wide at
        // any zoom.
        if (!color.isValid())
            color = ToQColor(clWindowText);
        QPen pen(color, std::max(1.0, b->LineWidth * zoom));
        if (b->Style == rvbsDotted)
            pen.setStyle(Qt::DotLine);
        else if (b->Style == rvbsDashed)
            pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        const qreal y = rect.center().y();
        // Rectangle and 3d breaks are drawn as an outlined band of the line width centred on the
        // row; other styles as one line inset 2 on each side.
        if (b->Style == rvbsRectangle || b->Style == rvbs3d) {
            painter->drawRect(QRectF(rect.left() + 2, y - b->LineWidth * zoom / 2, rect.width() - 4,
                                     std::max(1.0, b->LineWidth * zoom)));
        } else {
            painter->drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
        }
        break;
    }
    case rvsPicture:
    case rvsHotPicture:
    case rvsBullet:
    case rvsHotspot: {
        const QImage &image = Picture(key, *item);
        qreal spacing = 0;
        if (const auto *g = dynamic_cast<const TRVGraphicItemInfo *>(item))
            spacing = g->Spacing * zoom;
        // Only picture items carry spacing; bullets and hotspots fill the whole rect.
        const QRectF target = rect.adjusted(spacing, spacing, -spacing, -spacing);
        // A missing image leaves a dashed grey frame in its place.
        if (image.isNull()) {
            painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            painter->drawRect(target.adjusted(0, 0, -1, -1));
        } else {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, image);
        }
        break;
    }
    case rvsComponent: {
        const auto *c = static_cast<const TRVControlItemInfo *>(item);
        painter->setPen(QPen(Qt::darkGray));
        painter->setBrush(QColor(0xEE, 0xEE, 0xEE));
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
        painter->setFont(FontOf(0));
        painter->drawText(rect, Qt::AlignCenter, c->ControlClassName);
        break;
    }
    case rvsTab:
        break;
    case rvsListMarker: {
        const QImage &image = Picture(key, *item);
        if (!image.isNull()) {
            // Picture markers draw from the top left at their own size times the zoom, matching
            // the width intrinsicSize gave.
            painter->drawImage(QRectF(rect.topLeft(), QSizeF(image.size()) * zoom), image);
            break;
        }
        const auto *m = static_cast<const TRVMarkerItemInfo *>(item);
        const TRVStyle &style = *fContext.Style;
        QFont font = FontOf(0);
        QColor color = ToQColor(clWindowText);
        if (style.ListStyles.IsValidIndex(m->ListNo) && !style.ListStyles[m->ListNo].Levels.empty()) {
            const auto &levels = style.ListStyles[m->ListNo].Levels;
            const TRVListLevel &level = levels[size_t(std::clamp(m->Level, 0, int(levels.size()) - 1))];
            font = QFont(level.Font.Name);
            font.setPointSizeF(std::max(1.0, level.Font.Size * zoom));
            font.setBold(level.Font.Style.testFlag(fsBold));
            font.setItalic(level.Font.Style.testFlag(fsItalic));
            if (ToQColor(level.Font.Color).isValid())
                color = ToQColor(level.Font.Color);
        }
        painter->setFont(font);
        painter->setPen(color);
        // The rect's bottom is the baseline, since the height given was the font's ascent. Here
        // the font also takes the level's bold, italic and colour.
        painter->drawText(QPointF(rect.left(), rect.bottom()), NumberText(doc, posInDocument));
        break;
    }
    default: {
        const int textStyle = item->AssociatedTextStyleNo();
        const TRVStyle &style = *fContext.Style;
        QString text;
        if (const auto *l = dynamic_cast<const TRVLabelItemInfo *>(item))
            text = l->Text;
        if (IsNumbered(item->StyleNo()))
            text = NumberText(doc, posInDocument);
        if (text.isEmpty())
            text = item->ItemText.isEmpty() ? QStringLiteral("*") : item->ItemText;
        painter->setFont(FontOf(textStyle));
        // The text colour comes from the associated text style; an unknown style or an invalid
        // colour gives black.
        QColor color = style.TextStyles.IsValidIndex(textStyle) ? ToQColor(style.TextStyles[textStyle].Color)
                                                                : QColor(Qt::black);
        painter->setPen(color.isValid() ? color : QColor(Qt::black));
        // Drawn on the baseline at rect's bottom, 1 unit in, inside the 2 units of slack that
        // intrinsicSize added to the width.
        painter->drawText(QPointF(rect.left() + 1, rect.bottom()), text);
        break;
    }
    }
    painter->restore();
}
