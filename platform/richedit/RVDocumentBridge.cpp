// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richedit/RVDocumentBridge.h"

#include "platform/richedit/RVEditFormats.h"

#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>

using namespace rvedit;

namespace {

// U+2028 stands for a line break inside a paragraph: Write inserts it for a BR item, and ReadBlock
// starts a new line at it.
constexpr QChar LineBreak = QChar::LineSeparator;
// U+FFFC marks each non-text item. Its char format carries the store key from which ReadBlock
// clones the item back.
constexpr QChar ObjectChar = QChar::ObjectReplacementCharacter;

// The longest block a paragraph is shown in. Qt lays out a block at once, in time that grows faster
// than its length; below this a paragraph is never split.
constexpr qsizetype kMaxShownBlock = 4096;
// Where a split may move back to find a blank, so that words stay whole.
constexpr qsizetype kWordWindow = 256;

// Gives each continuation block its own number. GoesOnInParagraph joins a block to the paragraph
// before only the first time its number is seen in a read, so a later block carrying the same
// number, as a copy of the format would, starts a paragraph of its own.
int NextContinuation()
{
    static int counter = 0;
    return ++counter;
}

bool IsTable(QTextFrame *frame)
{
    return qobject_cast<QTextTable *>(frame) != nullptr;
}

// The blocks QTextDocument insists on around tables, and the only block of an empty frame, hold
// no item while they stay empty.
void MarkFiller(QTextCursor &cursor)
{
    // length() counts the block's closing separator, so 1 means empty; a block that already holds
    // text is left unmarked.
    if (cursor.block().length() > 1)
        return;
    QTextBlockFormat f = cursor.blockFormat();
    f.setProperty(PropFiller, true);
    cursor.setBlockFormat(f);
}

} // namespace

TRVDocumentBridge::TRVDocumentBridge(TRVStyle &style, TRVItemStore &store, double zoom, const QColor &ground)
    : fStyle(style)
    , fStore(store)
    , fZoom(zoom)
    , fGround(ground)
{}

// Builds the char format of a text style lazily. The visible format of each valid style is
// computed once into fCharFormats, then style number and item key are stamped on a copy. An
// invalid style number gets a default format that still carries the number, which StyleOf then
// maps to a matching or new style.
QTextCharFormat TRVDocumentBridge::TextFormat(int styleNo, int key) const
{
    QTextCharFormat f;
    if (fStyle.TextStyles.IsValidIndex(styleNo)) {
        // The cache only grows to the current style count, so entries already computed keep their
        // index.
        if (fCharFormats.size() < size_t(fStyle.TextStyles.Count()))
            fCharFormats.resize(size_t(fStyle.TextStyles.Count()));
        std::optional<QTextCharFormat> &cached = fCharFormats[size_t(styleNo)];
        if (!cached)
            cached = VisibleCharFormat(fStyle.TextStyles[styleNo], fZoom, fGround);
        f = *cached;
    }
    f.setProperty(PropStyleNo, styleNo);
    f.setProperty(PropItemKey, key);
    return f;
}

QTextCharFormat TRVDocumentBridge::ObjectFormat(const TCustomRVItemInfo &item, int key) const
{
    // An object takes its look from its associated text style, or style 0 when that is negative.
    // The key 0 passed here is then replaced by the object's own key, and PropStyleNo by the
    // item's style number.
    const int textStyle = std::max(item.AssociatedTextStyleNo(), 0);
    QTextCharFormat f = TextFormat(textStyle, 0);
    f.setObjectType(RVObjectType);
    f.setProperty(PropStyleNo, item.StyleNo());
    f.setProperty(PropItemKey, key);
    f.setBackground(Qt::NoBrush);
    if (const auto *rect = dynamic_cast<const TRVRectItemInfo *>(&item)) {
        // Middle alignments centre the object, absolute top and bottom align to that edge, and
        // every other value sits on the baseline.
        switch (rect->VAlign) {
        case rvvaMiddle:
        case rvvaAbsMiddle:
            f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            break;
        case rvvaAbsTop:
            f.setVerticalAlignment(QTextCharFormat::AlignTop);
            break;
        case rvvaAbsBottom:
            f.setVerticalAlignment(QTextCharFormat::AlignBottom);
            break;
        default:
            f.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            break;
        }
    }
    return f;
}

// Same lazy cache as TextFormat, over paragraph styles. An invalid number still gets stamped, so
// ParaOf can map it to a matching style on reading.
QTextBlockFormat TRVDocumentBridge::BlockFormat(int paraNo) const
{
    QTextBlockFormat f;
    if (fStyle.ParaStyles.IsValidIndex(paraNo)) {
        if (fBlockFormats.size() < size_t(fStyle.ParaStyles.Count()))
            fBlockFormats.resize(size_t(fStyle.ParaStyles.Count()));
        std::optional<QTextBlockFormat> &cached = fBlockFormats[size_t(paraNo)];
        if (!cached)
            cached = VisibleBlockFormat(fStyle.ParaStyles[paraNo], fZoom);
        f = *cached;
    }
    f.setProperty(PropParaNo, paraNo);
    return f;
}

void TRVDocumentBridge::SetBlockCharFormat(QTextCursor &cursor, const QTextCharFormat &format)
{
    // At a cell's first block, the block char format is the cell's own format, whose object type
    // is TableCellObject. Setting it would replace the cell's properties, so the text format is
    // merged instead, without its background, so that the cell keeps its colour.
    if (cursor.blockCharFormat().objectType() == QTextFormat::TableCellObject) {
        QTextCharFormat text = format;
        text.clearProperty(QTextFormat::BackgroundBrush);
        cursor.mergeBlockCharFormat(text);
    } else {
        cursor.setBlockCharFormat(format);
    }
}

// For a paragraph opening with a list marker, the margin and first-line indent come from the
// marker's list level, clamped to the levels present. For example, LeftIndent 24 and MarkerIndent
// 0 at zoom 1.5 give margin 36 and text indent -36, a hanging marker.
QTextBlockFormat TRVDocumentBridge::BlockFormat(int paraNo, const TCustomRVItemInfo *firstItem) const
{
    QTextBlockFormat f = BlockFormat(paraNo);
    const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(firstItem);
    if (!marker || !fStyle.ListStyles.IsValidIndex(marker->ListNo) ||
        fStyle.ListStyles[marker->ListNo].Levels.empty())
        return f;
    const auto &levels = fStyle.ListStyles[marker->ListNo].Levels;
    const TRVListLevel &level = levels[size_t(std::clamp(marker->Level, 0, int(levels.size()) - 1))];
    f.setLeftMargin(std::round(level.LeftIndent * fZoom));
    f.setTextIndent(std::round((level.MarkerIndent - level.LeftIndent) * fZoom));
    return f;
}

// Stores a prototype of a text item stripped of its text, line position, paragraph and associated
// style, so that what else it carries, such as a tag or checkpoint, survives a round trip. A plain
// text item equal to a fresh TRVTextItemInfo(0) gets key 0 and adds nothing to the store.
int TRVDocumentBridge::TextKey(const TCustomRVItemInfo &item)
{
    std::unique_ptr<TCustomRVItemInfo> proto = item.Clone();
    proto->ItemText.clear();
    proto->SetSameAsPrev(false);
    proto->SetBR(false);
    proto->ParaNo = 0;
    proto->SetAssociatedTextStyleNo(0);
    if (proto->IsEqualTo(TRVTextItemInfo(0)))
        return 0;
    return fStore.Add(std::move(proto));
}

void TRVDocumentBridge::FormatTable(QTextTable *table, const TRVTableItemInfo &item, int key) const
{
    QTextTableFormat f = table->format();
    const int border = std::max(item.BorderWidth, item.CellBorderWidth);
    // A borderless table not set to hide grid lines gets a 1-wide dotted light-grey grid.
    // Otherwise it gets the wider of the table and cell borders, solid, in the cell border colour
    // or in black when that colour is not valid.
    const bool grid = border == 0 && !item.Options.testFlag(rvtoHideGridLines);
    f.setBorder(grid ? 1 : border);
    const QColor borderColor = grid ? QColor(Qt::lightGray) : ToQColor(item.CellBorderColor);
    f.setBorderBrush(borderColor.isValid() ? QBrush(borderColor) : QBrush(Qt::black));
    f.setBorderStyle(grid ? QTextFrameFormat::BorderStyle_Dotted : QTextFrameFormat::BorderStyle_Solid);
    f.setCellSpacing(std::max(item.CellHSpacing, 0) * fZoom);
    // Padding is the zoomed cell padding plus one; for example, CellPadding 2 at zoom 1.5 gives 4.
    f.setCellPadding(std::max(item.CellPadding, 0) * fZoom + 1);
    const QColor back = ToQColor(item.Color);
    f.setBackground(back.isValid() ? QBrush(back) : QBrush(Qt::NoBrush));
    // A positive BestWidth is a fixed width in zoomed units and a negative one a percentage capped
    // at 100 (-50 gives 50%); zero leaves the width to the content.
    if (item.BestWidth > 0)
        f.setWidth(QTextLength(QTextLength::FixedLength, item.BestWidth * fZoom));
    else if (item.BestWidth < 0)
        f.setWidth(QTextLength(QTextLength::PercentageLength, std::min(-item.BestWidth, 100)));
    else
        f.setWidth(QTextLength());
    // PropTableKey lets ReadTable find the stored prototype again.
    f.setProperty(PropTableKey, key);
    table->setFormat(f);
    for (int r = 0; r < item.RowCount(); ++r) {
        for (int c = 0; c < item.ColCount(); ++c) {
            const TRVTableCellData *cell = item.Cells(r, c);
            if (!cell)
                continue;
            QTextTableCell qcell = table->cellAt(r, c);
            // A position another cell spans over belongs to that cell's look.
            if (qcell.row() != r || qcell.column() != c)
                continue;
            QTextTableCellFormat cf = qcell.format().toTableCellFormat();
            const QColor cellBack = ToQColor(cell->Color);
            cf.setBackground(cellBack.isValid() ? QBrush(cellBack) : QBrush(Qt::NoBrush));
            // A cell with default alignment takes its row's. Only middle and bottom map; anything
            // else is top.
            TRVCellVAlign va = cell->VAlign == rvcVDefault ? item.Rows[size_t(r)].VAlign : cell->VAlign;
            cf.setVerticalAlignment(va == rvcMiddle   ? QTextCharFormat::AlignMiddle
                                    : va == rvcBottom ? QTextCharFormat::AlignBottom
                                                      : QTextCharFormat::AlignTop);
            qcell.setFormat(cf);
        }
    }
}

void TRVDocumentBridge::WriteTable(QTextCursor &cursor, const TRVTableItemInfo &table)
{
    // Taken before insertTable. When the table goes in at a block's start, the empty block
    // QTextDocument keeps before it is marked filler, so a read adds no empty paragraph for it.
    const bool atBlockStart = cursor.positionInBlock() == 0;
    QTextTable *qt = cursor.insertTable(table.RowCount(), table.ColCount());
    if (atBlockStart) {
        QTextCursor before(qt->document());
        before.setPosition(qt->firstPosition() - 1);
        MarkFiller(before);
    }
    // The table's own properties and those of its cells, without the cells' items.
    auto proto = std::unique_ptr<TRVTableItemInfo>(static_cast<TRVTableItemInfo *>(table.Clone().release()));
    for (auto &row : proto->Rows)
        for (auto &cell : row.Cells)
            if (cell)
                cell->Clear();
    proto->SetSameAsPrev(false);
    proto->SetBR(false);
    // FormatTable sets this key on the table format, and ReadTable clones the prototype while row
    // and column counts still match.
    const int key = fStore.Add(std::move(proto));
    // Spans are merged before formatting, so each covered position then reports its spanning cell
    // and FormatTable skips it.
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c)
            if (const TRVTableCellData *cell = table.Cells(r, c);
                cell && (cell->RowSpan > 1 || cell->ColSpan > 1))
                qt->mergeCells(r, c, std::max(cell->RowSpan, 1), std::max(cell->ColSpan, 1));
    FormatTable(qt, table, key);
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColCount(); ++c) {
            const TRVTableCellData *cell = table.Cells(r, c);
            if (!cell)
                continue;
            // Each cell is written with joinFirst false, so its first paragraph takes over the
            // cell's existing empty block.
            QTextCursor cc = qt->cellAt(r, c).firstCursorPosition();
            Write(cc, *cell, false);
        }
    }
    // Goes on after the table's end, in the block QTextDocument places after it.
    cursor.setPosition(qt->lastPosition() + 1);
}

// Writes the items of Data at the cursor. A paragraph start opens a block or takes over the fresh
// one, and a BR adds a U+2028. Text goes in through InsertText or the feed, other items become an
// object character keyed to a stored copy, and tables become a QTextTable. With joinFirst, the
// first item's paragraph start or break is skipped, so it continues the block at the cursor.
void TRVDocumentBridge::Write(QTextCursor &cursor, const TCustomRVData &data, bool joinFirst)
{
    // Fresh: the cursor stands at the start of a block no item of Data has gone into yet, which
    // the next paragraph takes over instead of opening a block of its own.
    bool fresh = !joinFirst;
    bool first = true;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (item.StyleNo() == rvsTable) {
            WriteTable(cursor, static_cast<const TRVTableItemInfo &>(item));
            fresh = true;
            first = false;
            continue;
        }
        // An item that neither continues the line nor breaks it starts a paragraph.
        const bool paraStart = !item.SameAsPrev() && !item.BR();
        const int textKey = item.IsText() ? TextKey(item) : 0;
        const QTextCharFormat textFormat =
            item.IsText() ? TextFormat(item.StyleNo(), textKey) : TextFormat(0, 0);
        if (paraStart && !(first && joinFirst)) {
            QTextBlockFormat bf = BlockFormat(item.ParaNo, &item);
            if (item.PageBreakBefore())
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (fresh) {
                // A fresh block takes this paragraph's format in place, so no empty block is left
                // before it.
                cursor.setBlockFormat(bf);
                SetBlockCharFormat(cursor, textFormat);
            } else {
                cursor.insertBlock(bf, textFormat);
            }
        } else if (item.BR() && !(first && joinFirst)) {
            cursor.insertText(QString(LineBreak), textFormat);
        }
        fresh = false;
        first = false;
        if (item.IsText()) {
            // Text held by the item is inserted directly; an item with empty text may have its
            // text supplied in pieces by the feed.
            if (!item.ItemText.isEmpty())
                InsertText(cursor, item.ItemText, textFormat);
            else
                InsertFedText(cursor, item, textFormat);
        } else {
            // A non-text item is stored without line position and paragraph number, since the read
            // sets them from where its object character stands.
            std::unique_ptr<TCustomRVItemInfo> copy = item.Clone();
            copy->SetSameAsPrev(false);
            copy->SetBR(false);
            copy->ParaNo = 0;
            const int key = fStore.Add(std::move(copy));
            cursor.insertText(QString(ObjectChar), ObjectFormat(item, key));
        }
    }
    // The last block took no item, as when Data is empty or ends with a table. Marked filler, it
    // reads back as nothing when it stands beside a table or alone.
    if (fresh)
        MarkFiller(cursor);
}

// Tells whether reading back the document written from Data would give the same text items. The
// answer is false where two texts of one style meet on a line and could merge, where a style
// forbids joining, or where a text holds characters that insertion turns into structure or that a
// read cuts items at.
bool TRVDocumentBridge::ReadsBackTexts(const TCustomRVData &data) const
{
    // The characters the text document makes into blocks or frames as they are inserted (frames begin and end
    // with U+FDD0 and U+FDD1), and those a read cuts items at.
    const auto isStructure = [](QStringView text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            // Characters between CR and U+2028 include none of the structural ones, so most text
            // is decided by this single range test.
            if (u > u'\r' && u < LineBreak.unicode())
                return false;
            return u == u'\n' || u == u'\r' || u == LineBreak || u == QChar::ParagraphSeparator ||
                   u == ObjectChar || u == u'\xFDD0' || u == u'\xFDD1';
        });
    };
    // The text style of the last text on the current line, -1 after anything else.
    int lineTextStyle = -1;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (!item.IsText()) {
            lineTextStyle = -1;
            continue;
        }
        bool empty = true;
        bool structure = false;
        ItemTextPieces(item, [&](QStringView piece) {
            empty = empty && piece.isEmpty();
            structure = structure || isStructure(piece);
        });
        // An empty text writes nothing: the texts on either side of it meet.
        if (empty)
            continue;
        const int styleNo = item.StyleNo();
        // The same style as the last text on this line: ReadBlock could merge the two into one
        // item.
        if (item.SameAsPrev() && styleNo == lineTextStyle)
            return false;
        if (fStyle.TextStyles.IsValidIndex(styleNo) &&
            fStyle.TextStyles[styleNo].Protection.testFlag(rvprConcateProtect))
            return false;
        if (structure)
            return false;
        // A text that passes becomes the one the next text on the same line is compared with.
        lineTextStyle = styleNo;
    }
    return true;
}

// Inserts text, going on in a continuation block whenever the block would grow past the longest
// block shown.
void TRVDocumentBridge::InsertText(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    InsertPieces(cursor, text, format, true);
}

// Inserts text from at onward, cutting it wherever the block would pass kMaxShownBlock and going
// on in continuation blocks, and returns how much went in. With last false it holds back a tail
// that still fits, since text yet to come could push the block over; the caller keeps that tail.
qsizetype TRVDocumentBridge::InsertPieces(QTextCursor &cursor, const QString &text,
                                          const QTextCharFormat &format, bool last)
{
    qsizetype at = 0;
    while (at < text.size()) {
        // room is what the current block still takes; for example, a cursor 4000 characters into
        // its block leaves 96.
        const qsizetype room = kMaxShownBlock - (cursor.position() - cursor.block().position());
        if (text.size() - at <= room) {
            // What is still to come may yet push the block past its room.
            if (!last)
                return at;
            cursor.insertText(at == 0 ? text : text.mid(at), format);
            return text.size();
        }
        // The cut looks only at characters up to the one at cut, which are all here.
        qsizetype cut = at + std::max<qsizetype>(room, 0);
        // Looks back at most kWordWindow characters for a blank and moves the cut just after it.
        // For example, from at 0 with room 96 and a blank at index 80, the cut falls at 81. With
        // no blank in the window, the cut stays at room and splits the word. A block already at
        // its limit (room 0 or less) takes nothing more and goes on in a new block at once.
        for (qsizetype k = cut; k > cut - kWordWindow && k > at; --k)
            if (text[k - 1] == u' ') {
                cut = k;
                break;
            }
        // Never cuts between the halves of a surrogate pair.
        if (cut > at && cut < text.size() && text[cut].isLowSurrogate())
            --cut;
        if (cut > at)
            cursor.insertText(text.mid(at, cut - at), format);
        // The continuation copies the paragraph's format without page break or filler mark, so it
        // reads back as part of the same paragraph.
        QTextBlockFormat piece = cursor.blockFormat();
        piece.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        piece.clearProperty(PropFiller);
        piece.setProperty(PropContinuation, NextContinuation());
        cursor.insertBlock(piece, format);
        at = cut;
    }
    return at;
}

void TRVDocumentBridge::InsertFedText(QTextCursor &cursor, const TCustomRVItemInfo &item,
                                      const QTextCharFormat &format)
{
    // Without a feed, an empty text stays empty.
    if (!fFeed)
        return;
    // Only what has not gone in yet is kept: less than a block and the last piece.
    QString pending;
    // Each piece is appended to what is pending, and whatever can go in without risk of
    // overflowing is inserted at once, so pending stays below a block's worth. The held tail is
    // inserted only when the feed returns true.
    const bool fed = (*fFeed)(item, [&](QStringView piece) {
        pending.append(piece);
        pending.remove(0, InsertPieces(cursor, pending, format, false));
    });
    if (fed)
        InsertPieces(cursor, pending, format, true);
}

void TRVDocumentBridge::ItemTextPieces(const TCustomRVItemInfo &item,
                                       const std::function<void(QStringView piece)> &piece) const
{
    // Gives piece the item's own text, or for an empty text item the feed's pieces. When the feed
    // returns false, or for a non-text item, the item's own text, possibly empty, is given as
    // well.
    if (!item.ItemText.isEmpty() || !item.IsText() || !fFeed || !(*fFeed)(item, piece))
        piece(item.ItemText);
}

// Text written by this bridge carries a valid style number and keeps it. Other text is matched,
// with every property compared, against a style built from its format on top of style 0, and is
// added as a non-standard style when none matches.
int TRVDocumentBridge::StyleOf(const QTextCharFormat &format)
{
    bool ok = false;
    const int styleNo = format.property(PropStyleNo).toInt(&ok);
    if (ok && fStyle.TextStyles.IsValidIndex(styleNo))
        return styleNo;
    // Text from elsewhere: the style that looks like it.
    const TFontInfo base = fStyle.TextStyles.Count() > 0 ? fStyle.TextStyles[0] : TFontInfo();
    TFontInfo wanted = FontInfoFromFormat(format, base);
    // An anchor of pasted HTML stays a link: a link style, its target the item's tag.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        wanted.Jump = true;
    int found = fStyle.TextStyles.FindSuchStyle(0, wanted, RVAllFontInfoProperties);
    if (found < 0) {
        wanted.Standard = false;
        fStyle.TextStyles.Add(wanted);
        found = fStyle.TextStyles.Count() - 1;
    }
    return found;
}

// Builds a list style for a QTextList style with level+1 levels, each indented 24 more than the
// last (level 2 gives 24, 48, 72). An equal existing list style is reused; otherwise the new one
// is added.
int TRVDocumentBridge::ListOf(int qtStyle, int level)
{
    TRVListLevel lv;
    switch (QTextListFormat::Style(qtStyle)) {
    case QTextListFormat::ListCircle:
        lv.ListType = rvlstUnicodeBullet;
        lv.FormatStringW = QString(QChar(0x25E6));
        break;
    case QTextListFormat::ListSquare:
        lv.ListType = rvlstUnicodeBullet;
        lv.FormatStringW = QString(QChar(0x25AA));
        break;
    case QTextListFormat::ListDecimal:
        lv.ListType = rvlstDecimal;
        break;
    case QTextListFormat::ListLowerAlpha:
        lv.ListType = rvlstLowerAlpha;
        break;
    case QTextListFormat::ListUpperAlpha:
        lv.ListType = rvlstUpperAlpha;
        break;
    case QTextListFormat::ListLowerRoman:
        lv.ListType = rvlstLowerRoman;
        break;
    case QTextListFormat::ListUpperRoman:
        lv.ListType = rvlstUpperRoman;
        break;
    default:
        lv.ListType = rvlstUnicodeBullet;
        lv.FormatStringW = QString(QChar(0x2022));
        break;
    }
    // Numbered levels get a format string naming their own level; for example, "%%1:s." with 2
    // gives "%2:s.".
    if (lv.ListType != rvlstUnicodeBullet)
        lv.FormatString = QStringLiteral("%%1:s.").arg(level);
    lv.FirstIndent = 0;
    lv.Font.Name = QStringLiteral("Arial");
    lv.Font.Size = 10;
    TRVListInfo list;
    list.Levels.resize(size_t(level) + 1);
    for (int i = 0; i <= level; ++i) {
        list.Levels[size_t(i)] = lv;
        list.Levels[size_t(i)].LeftIndent = 24 * (i + 1);
        if (lv.ListType != rvlstUnicodeBullet)
            list.Levels[size_t(i)].FormatString = QStringLiteral("%%1:s.").arg(i);
    }
    int found = fStyle.ListStyles.FindSuchStyle(0, list);
    if (found < 0) {
        list.Standard = false;
        fStyle.ListStyles.Add(list);
        found = fStyle.ListStyles.Count() - 1;
    }
    return found;
}

// Same scheme as StyleOf for paragraph styles: a valid stamped number is kept, and otherwise a
// matching style is found or added.
int TRVDocumentBridge::ParaOf(const QTextBlockFormat &format)
{
    bool ok = false;
    const int paraNo = format.property(PropParaNo).toInt(&ok);
    if (ok && fStyle.ParaStyles.IsValidIndex(paraNo))
        return paraNo;
    const TParaInfo base = fStyle.ParaStyles.Count() > 0 ? fStyle.ParaStyles[0] : TParaInfo();
    TParaInfo wanted = ParaInfoFromFormat(format, base);
    int found = fStyle.ParaStyles.FindSuchStyle(0, wanted, RVAllParaInfoProperties);
    if (found < 0) {
        wanted.Standard = false;
        fStyle.ParaStyles.Add(wanted);
        found = fStyle.ParaStyles.Count() - 1;
    }
    return found;
}

// Turns one text block into items appended to out. Runs between line breaks and object characters
// become text items, joined with the previous run when prototype, style and link target match.
// U+2028 starts a new line, and object characters clone their stored items. A continuation block
// starts neither a paragraph nor a line, so its first text goes on the line before.
void TRVDocumentBridge::ReadBlock(const QTextBlock &block, bool filler, bool continuation, TCustomRVData &out)
{
    const int paraNo = ParaOf(block.blockFormat());
    const bool pageBreak =
        !continuation && block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    // A continuation goes on in the paragraph of the block before it.
    bool lineStart = !continuation;
    bool paraStart = !continuation;
    const TCustomRVItemInfo *lastProto = nullptr;
    int lastStyle = -1;
    TCustomRVItemInfo *last = nullptr;

    // Sets each new item's paragraph and line position from the running state. The first item of a
    // later line is a BR, the rest are SameAsPrev, and the first of a paragraph carries the page
    // break.
    auto place = [&](std::unique_ptr<TCustomRVItemInfo> item) {
        item->ParaNo = paraNo;
        item->SetSameAsPrev(!lineStart);
        item->SetBR(lineStart && !paraStart);
        if (paraStart && pageBreak)
            item->SetPageBreakBefore(true);
        last = &out.AddItem(std::move(item));
        lineStart = false;
        paraStart = false;
    };
    QString lastHref;
    auto textItem = [&](const QTextCharFormat &format, const QString &text) {
        const int styleNo = StyleOf(format);
        // The item key leads back to the prototype stored on writing; a key that leads to a
        // non-text item is ignored here.
        const TCustomRVItemInfo *proto = fStore.Get(format.property(PropItemKey).toInt());
        if (proto && !proto->IsText())
            proto = nullptr;
        // A link target is taken only from foreign text. A format written by this bridge has
        // PropStyleNo and keeps its link in its prototype.
        const QString href =
            !proto && !format.hasProperty(PropStyleNo) && format.isAnchor() ? format.anchorHref() : QString();
        // Qt splits fragments at any change of format; runs that map to the same prototype, style
        // and link are joined back into one item.
        if (last && !lineStart && last->IsText() && proto == lastProto && styleNo == lastStyle &&
            href == lastHref) {
            last->ItemText += text;
            return;
        }
        lastHref = href;
        std::unique_ptr<TCustomRVItemInfo> item =
            proto ? proto->Clone() : std::make_unique<TRVTextItemInfo>();
        item->SetAssociatedTextStyleNo(styleNo);
        item->ItemText = text;
        if (!href.isEmpty())
            item->Tag.Text = href;
        if (item->Checkpoint) {
            // One item split in two by a change of style keeps its checkpoint on the first part.
            if (std::find(fUsedCheckpoints.begin(), fUsedCheckpoints.end(), proto) != fUsedCheckpoints.end())
                item->Checkpoint.reset();
            else
                fUsedCheckpoints.push_back(proto);
        }
        lastProto = proto;
        lastStyle = styleNo;
        place(std::move(item));
    };

    bool any = false;
    // A list item of pasted HTML begins with a marker of a list style like the list's.
    if (QTextList *list = block.textList(); list && !block.blockFormat().hasProperty(PropParaNo)) {
        // QTextList indents count from 1, and the level is clamped to 0..8; indent 3 gives level
        // 2.
        const int level = std::clamp(list->format().indent() - 1, 0, 8);
        place(std::make_unique<TRVMarkerItemInfo>(ListOf(list->format().style(), level), level));
        lastProto = nullptr;
        last = nullptr;
        any = true;
    }
    QTextCharFormat breakFormat;
    // Only a block reaching over the limit is cut; the others are read whole without asking each piece where
    // it stands.
    const bool cut = fLimit != std::numeric_limits<int>::max() && block.position() + block.length() > fLimit;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        // Positions are looked up only for a cut block; elsewhere 0 keeps the limit checks below
        // off.
        const int position = cut ? fragment.position() : 0;
        if (cut && position >= fLimit)
            break;
        const QTextCharFormat format = fragment.charFormat();
        QString text = fragment.text();
        // A fragment reaching past the limit is shortened to it; a fragment at 100 of length 30
        // with limit 110 keeps 10 characters.
        if (cut && position + fragment.length() > fLimit)
            text.truncate(fLimit - position);
        qsizetype start = 0;
        // k runs one past the end so that the last run is given out too; each U+2028 or U+FFFC
        // ends a run.
        for (qsizetype k = 0; k <= text.size(); ++k) {
            const bool end = k == text.size();
            const QChar ch = end ? QChar() : text[k];
            if (!end && ch != LineBreak && ch != ObjectChar)
                continue;
            if (k > start) {
                // A count needs to know only that the run has text: its length never joins or splits items.
                textItem(format, fShapeOnly ? QString(QLatin1Char('x')) : text.mid(start, k - start));
                any = true;
            }
            start = k + 1;
            if (end)
                break;
            // A break right after another break gives an empty text item, so the empty line
            // survives. A break at the paragraph's very start gives an empty item in the block's
            // format, so the first line exists before the BR.
            if (ch == LineBreak) {
                if (lineStart && !paraStart) // an empty line: an empty text item
                    textItem(breakFormat, QString());
                else if (paraStart)
                    textItem(block.charFormat(), QString());
                lineStart = true;
                // The run's format is kept for the empty item the next line may need.
                breakFormat = format;
                last = nullptr;
                any = true;
            } else {
                const TCustomRVItemInfo *object = fStore.Get(format.property(PropItemKey).toInt());
                // An object character with no stored non-text item behind it, such as one pasted
                // from elsewhere, adds nothing.
                if (object && !object->IsText() && format.objectType() == RVObjectType) {
                    place(object->Clone());
                    lastProto = nullptr;
                    any = true;
                }
            }
        }
    }
    // A block ending in a line break gets an empty text item for its last, empty line. A block
    // that gave nothing becomes one empty text item, unless it is a filler or a continuation.
    if (lineStart && !paraStart) {
        textItem(breakFormat, QString());
    } else if (!any) {
        if (filler || continuation)
            return;
        textItem(block.charFormat(), QString());
    }
}

void TRVDocumentBridge::ReadCell(QTextFrame::iterator it, QTextFrame::iterator end, TCustomRVData &out)
{
    // Collect the children first so that each block knows its neighbours.
    std::vector<TopChild> children;
    for (; it != end && !it.atEnd(); ++it)
        children.push_back({it.currentBlock(), it.currentFrame(), 0});
    // Whether a block continues a paragraph depends on the items read so far: at the very start
    // there is nothing to continue.
    for (size_t i = 0; i < children.size(); ++i)
        ReadChild(children, i, children.size(), GoesOnInParagraph(children, i, out.ItemCount()), out);
    // Runs that editing left side by side with equal properties become one item, as the model
    // keeps them.
    JoinedCount(out);
}

// Starts a whole read afresh. Without clearing, a repeated read would drop every checkpoint
// already recorded and would take each continuation as a new paragraph.
void TRVDocumentBridge::ReadFrame(QTextFrame *frame, TCustomRVData &out)
{
    fUsedCheckpoints.clear();
    fSeenContinuations.clear();
    ReadCell(frame->begin(), frame->end(), out);
}

namespace {

// While counting: text items carry a stand-in for their text, tables no cells, and nothing at or after the
// limit is read; the bridge reads as usual again afterwards.
struct tShapeOnly
{
    bool &Shape;
    int &Limit;
    tShapeOnly(bool &shape, int &limit, int end)
        : Shape(shape)
        , Limit(limit)
    {
        Shape = true;
        Limit = end;
    }
    // Put back in the destructor, so an exception out of the count, such as ReadTable's nesting
    // error, still leaves the bridge reading normally.
    ~tShapeOnly()
    {
        Shape = false;
        Limit = std::numeric_limits<int>::max();
    }
};

} // namespace

std::vector<TRVDocumentBridge::TopChild> TRVDocumentBridge::TopChildren(QTextFrame *frame, int end) const
{
    // The children as ReadCell sees them, up to the one holding end: a read of the first characters ends
    // there.
    std::vector<TopChild> children;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        TopChild child{it.currentBlock(), it.currentFrame(), 0};
        // A frame begins with a character of its own, before its first cell's text.
        child.Position = child.Frame ? child.Frame->firstPosition() - 1 : child.Block.position();
        // Children starting at or after end are left out.
        if (child.Position >= end)
            break;
        children.push_back(child);
    }
    return children;
}

// Frames and invalid children give true, so CountParagraphs never ends a paragraph at them. A
// block goes on in the paragraph only when it carries a continuation number, follows a block
// rather than a frame, comes after items already read, and its number is new in this read.
bool TRVDocumentBridge::GoesOnInParagraph(const std::vector<TopChild> &children, size_t i, int itemsSoFar)
{
    const TopChild &child = children[i];
    if (child.Frame || !child.Block.isValid())
        return true;
    const int number = child.Block.blockFormat().intProperty(PropContinuation);
    return number != 0 && i > 0 && !children[i - 1].Frame && itemsSoFar > 0 &&
           fSeenContinuations.insert(number).second;
}

void TRVDocumentBridge::ReadChild(const std::vector<TopChild> &children, size_t i, size_t count,
                                  bool continuation, TCustomRVData &out)
{
    const TopChild &child = children[i];
    if (child.Frame) {
        if (auto *table = qobject_cast<QTextTable *>(child.Frame))
            out.AddItem(ReadTable(table));
        else
            ReadCell(child.Frame->begin(), child.Frame->end(), out);
        return;
    }
    if (!child.Block.isValid())
        return;
    // A filler mark counts only beside a table or for a frame's only child; elsewhere the empty
    // block reads as an empty paragraph.
    const bool besideTable = (i > 0 && children[i - 1].Frame && IsTable(children[i - 1].Frame)) ||
                             (i + 1 < count && children[i + 1].Frame && IsTable(children[i + 1].Frame));
    const bool filler =
        child.Block.blockFormat().property(PropFiller).toBool() && (besideTable || count == 1);
    ReadBlock(child.Block, filler, continuation, out);
}

// Joins neighbouring items the model would keep as one, from the second item onward, and returns
// the count that results.
int TRVDocumentBridge::JoinedCount(TCustomRVData &pieces) const
{
    if (pieces.ItemCount() > 1)
        pieces.ConcateItems(1, pieces.ItemCount() - 1, fStyle);
    return pieces.ItemCount();
}

// Counts the items of the children a paragraph at a time. Each paragraph's children are read and
// joined on their own, so joining never crosses a paragraph boundary. Before each paragraph,
// atParagraph gets the child index and the count so far and may stop the count, which then returns
// that count.
int TRVDocumentBridge::CountParagraphs(const std::vector<TopChild> &children,
                                       const std::function<bool(size_t i, int itemsBefore)> &atParagraph)
{
    int before = 0;
    TCustomRVData run;
    for (size_t i = 0; i < children.size(); ++i) {
        const bool continuation = GoesOnInParagraph(children, i, before + run.ItemCount());
        if (!continuation) {
            before += JoinedCount(run);
            run.Clear();
            if (atParagraph && !atParagraph(i, before))
                return before;
        }
        ReadChild(children, i, children.size(), continuation, run);
    }
    return before + JoinedCount(run);
}

// Counts the items a read of frame up to end would give, in shape-only mode so that no text is
// copied; the guard puts the bridge back afterwards.
int TRVDocumentBridge::CountItems(QTextFrame *frame, int end)
{
    fUsedCheckpoints.clear();
    fSeenContinuations.clear();
    const tShapeOnly shape(fShapeOnly, fLimit, end);
    return CountParagraphs(TopChildren(frame, end), {});
}

// Finds the first position at which a read ending there holds item itemNo. CountParagraphs locates
// the paragraph holding the item, then a search by halving over its positions re-reads only that
// paragraph each time. Returns -1 when the item lies past end or no paragraph was found.
int TRVDocumentBridge::FirstPositionOfItem(QTextFrame *frame, int end, int itemNo)
{
    if (itemNo <= 0)
        return 0;
    fUsedCheckpoints.clear();
    fSeenContinuations.clear();
    const tShapeOnly shape(fShapeOnly, fLimit, end);
    const std::vector<TopChild> children = TopChildren(frame, end);
    // The paragraph that holds the item: the last one with no more items before it. Where it begins, what
    // comes before it and what the reading has noted by then, so that it can be read again on its own.
    size_t first = children.size();
    int itemsBefore = 0;
    std::vector<const TCustomRVItemInfo *> usedCheckpoints;
    std::unordered_set<int> seenContinuations;
    int last = end;
    bool found = false;
    const int counted = CountParagraphs(children, [&](size_t i, int before) {
        // The first paragraph with more items before it than itemNo lies after the item's
        // paragraph, so the search ends just before that paragraph's first position.
        if (before > itemNo) {
            last = children[i].Position - 1;
            found = true;
            return false;
        }
        first = i;
        itemsBefore = before;
        // The records the read has made by this paragraph are saved, so each re-read below starts
        // from the state the full read had there.
        usedCheckpoints = fUsedCheckpoints;
        seenContinuations = fSeenContinuations;
        return true;
    });
    if (!found && counted - 1 < itemNo)
        return -1;
    if (first == children.size())
        return -1;
    // The items up to limit: those before the paragraph and the paragraph's own, read as a read ending at the
    // limit would read them.
    auto itemsUpTo = [&](int limit) {
        fLimit = limit;
        fUsedCheckpoints = usedCheckpoints;
        fSeenContinuations = seenContinuations;
        // Only children starting before limit are read, as TopChildren would give for that end.
        size_t count = first;
        while (count < children.size() && children[count].Position < limit)
            ++count;
        TCustomRVData part;
        for (size_t i = first; i < count; ++i) {
            const bool continuation =
                i != first && GoesOnInParagraph(children, i, itemsBefore + part.ItemCount());
            ReadChild(children, i, count, continuation, part);
        }
        return itemsBefore + JoinedCount(part);
    };
    // The item numbers grow with the position: the first position of itemNo by halving, in the paragraph.
    int low = children[first].Position;
    int high = last;
    // For example, with a paragraph from 100 to 180 holding items 5 and 6 and itemNo 5, each step
    // reads through middle. low moves past middle while item 5 is not yet there, so the search
    // ends at the first position whose character brings item 5.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (itemsUpTo(std::min(middle + 1, end)) - 1 < itemNo)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Rebuilds a table item from a QTextTable. The stored prototype is cloned when it still has the
// same shape; otherwise a fresh table of the document's size takes the prototype's table-wide
// properties. Each cell is then refilled from the document. ERichViewError is thrown past
// RVMaxNestingDepth levels.
std::unique_ptr<TRVTableItemInfo> TRVDocumentBridge::ReadTable(QTextTable *table)
{
    // Text from elsewhere may nest tables without end; the model takes so many levels.
    if (fDepth >= RVMaxNestingDepth)
        throw ERichViewError(
            QStringLiteral("Tables are nested deeper than %1 levels.").arg(RVMaxNestingDepth));
    // Raises fDepth for this table and lowers it again on every way out, exceptions included.
    struct Level
    {
        int &Depth;
        explicit Level(int &depth)
            : Depth(++depth)
        {}
        ~Level() { --Depth; }
    } level(fDepth);
    const int rows = table->rows();
    const int cols = table->columns();
    const auto *proto =
        dynamic_cast<const TRVTableItemInfo *>(fStore.Get(table->format().property(PropTableKey).toInt()));
    std::unique_ptr<TRVTableItemInfo> item;
    if (proto && proto->RowCount() == rows && proto->ColCount() == cols) {
        item.reset(static_cast<TRVTableItemInfo *>(proto->Clone().release()));
    } else {
        item = std::make_unique<TRVTableItemInfo>(rows, cols);
        if (proto) {
            // The prototype is copied whole and the fresh rows are put back, keeping table
            // properties while the cell grid matches the document's size.
            TRVTableItemInfo shell = *proto;
            shell.Rows = item->Rows;
            *item = shell;
        }
    }
    // A table is one item whatever its cells hold.
    for (int r = 0; r < rows && !fShapeOnly; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::optional<TRVTableCellData> &slot = item->Rows[size_t(r)].Cells[size_t(c)];
            const QTextTableCell cell = table->cellAt(r, c);
            // A position covered by another cell's span holds no cell of its own.
            if (cell.row() != r || cell.column() != c) {
                slot.reset();
                continue;
            }
            if (!slot)
                slot.emplace();
            // The cloned cell's old items are cleared before reading, and its spans come from the
            // document, where editing may have merged or split cells.
            slot->Clear();
            slot->RowSpan = cell.rowSpan();
            slot->ColSpan = cell.columnSpan();
            ReadCell(cell.begin(), cell.end(), *slot);
        }
    }
    return item;
}
