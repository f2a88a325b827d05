// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/richedit/RVItemStore.h"
#include "platform/richedit/RVTextFeed.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTable.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

class QTextTable;

// Moves items between the document model and a QTextDocument.
//
// Writing: a paragraph becomes a block carrying its paragraph style, a text item a run of
// characters carrying its text style and the key of its properties, a line break inside a
// paragraph (BR) a line separator, a table a QTextTable, every other item one object character
// keeping the item. Reading walks the blocks and frames and rebuilds the items, so that a
// document in normal form comes back equal.
//
// Text from other programs (characters without a text style) is given the style of the sheet
// that matches its look, added as a non-standard style when none does; the sheet is changed only
// then.
class TRVDocumentBridge
{
public:
    // Ground: the page colour text must read on (see VisibleCharFormat); invalid keeps the styles' colours.
    TRVDocumentBridge(TRVStyle &style, TRVItemStore &store, double zoom, const QColor &ground = QColor());

    // Writes Data at the cursor. With JoinFirst the first item continues the cursor's line (an
    // insertion); without it the cursor stands in an empty block that the first paragraph takes
    // (a load, a cell). The cursor ends after the last item.
    void Write(QTextCursor &cursor, const TCustomRVData &data, bool joinFirst);
    // Texts the items were read without come from Feed (see TRVTextFeed) while it is set; the feed must
    // outlive the writes and reads of the items that use it.
    void SetTextFeed(const TRVTextFeed *feed) { fFeed = feed; }
    // Hands the characters of a text item to Piece: its own text, or what the feed supplies for it.
    void ItemTextPieces(const TCustomRVItemInfo &item,
                        const std::function<void(QStringView piece)> &piece) const;
    // Whether ReadFrame over what Write makes of Data (loaded into an empty document) gives back its
    // top-level items with text in the same order and with the same texts, empty texts aside. Decided from
    // the items alone, without writing them; false whenever it cannot be sure: a text holding a character the
    // text document takes for structure (a line or paragraph break, an object), two texts of one style
    // meeting on a line (the read joins them), or a text in a style whose pieces are never joined again (a
    // long text is shown in pieces).
    bool ReadsBackTexts(const TCustomRVData &data) const;
    // The items of a frame (the root frame, or a table cell through ReadCell). Throws
    // ERichViewError for tables nested deeper than the model allows.
    void ReadFrame(QTextFrame *frame, TCustomRVData &out);
    std::unique_ptr<TRVTableItemInfo> ReadTable(QTextTable *table);
    // How many items ReadFrame would give for the frame's characters before position end (a block cut
    // there, the children after it left out), counted without the text or the tables' cells. Items never join
    // across the start of a paragraph, so each paragraph is counted on its own.
    int CountItems(QTextFrame *frame, int end);
    // The first position of the frame's characters before end whose character belongs to item itemNo or a
    // later one, as those counts number them; -1 when there are not so many items. The paragraph holding the
    // item is found in one count and then searched on its own.
    int FirstPositionOfItem(QTextFrame *frame, int end, int itemNo);

    QTextCharFormat TextFormat(int styleNo, int key) const;
    QTextCharFormat ObjectFormat(const TCustomRVItemInfo &item, int key) const;
    QTextBlockFormat BlockFormat(int paraNo) const;
    // The look of a paragraph that begins with a list marker: the list level's indents take the
    // place of the paragraph style's (the first line starts at the marker).
    QTextBlockFormat BlockFormat(int paraNo, const TCustomRVItemInfo *firstItem) const;
    // The look of the table and its cells.
    void FormatTable(QTextTable *table, const TRVTableItemInfo &item, int key) const;

    // Sets the character format of the cursor's block, which typing into the empty block takes.
    // The first block of a table cell carries the cell's own format there, so only the text
    // properties are merged into it.
    static void SetBlockCharFormat(QTextCursor &cursor, const QTextCharFormat &format);

    // The key that stands for the properties of a text item (0 for a plain one).
    int TextKey(const TCustomRVItemInfo &item);
    // Inserts text of one line, going on in a continuation block whenever the block would grow past the
    // longest block shown.
    void InsertText(QTextCursor &cursor, const QString &text, const QTextCharFormat &format);

private:
    // A child of a frame as ReadCell walks them, and (for counting) where it begins.
    struct TopChild
    {
        QTextBlock Block;
        QTextFrame *Frame = nullptr;
        int Position = 0;
    };
    std::vector<TopChild> TopChildren(QTextFrame *frame, int end) const;
    // Whether child i goes on in the paragraph before it (a frame, or a block continuing it); a block's
    // continuation number is noted as seen.
    bool GoesOnInParagraph(const std::vector<TopChild> &children, size_t i, int itemsSoFar);
    // Reads child i of the first count children (those a read ending there has) into out.
    void ReadChild(const std::vector<TopChild> &children, size_t i, size_t count, bool continuation,
                   TCustomRVData &out);
    // Counts the children's items paragraph by paragraph, as a read joins each paragraph's pieces.
    // atParagraph(i, itemsBefore) hears of every paragraph start, all items before it counted, and ends the
    // walk by returning false. Returns the items counted up to where the walk ended.
    int CountParagraphs(const std::vector<TopChild> &children,
                        const std::function<bool(size_t i, int itemsBefore)> &atParagraph);
    // Joins pieces left side by side with equal properties into one item, as the model keeps them; returns
    // how many items are left.
    int JoinedCount(TCustomRVData &pieces) const;
    void ReadBlock(const QTextBlock &block, bool filler, bool continuation, TCustomRVData &out);
    // Inserts from the start of Text the pieces InsertText would insert for it; unless Last, stops where what
    // follows could still change the next cut (more text is to come). Returns how many characters went in.
    qsizetype InsertPieces(QTextCursor &cursor, const QString &text, const QTextCharFormat &format,
                           bool last);
    // Inserts what the feed supplies for Item as InsertText inserts the whole of it.
    void InsertFedText(QTextCursor &cursor, const TCustomRVItemInfo &item, const QTextCharFormat &format);
    void ReadCell(QTextFrame::iterator begin, QTextFrame::iterator end, TCustomRVData &out);
    void WriteTable(QTextCursor &cursor, const TRVTableItemInfo &table);
    int StyleOf(const QTextCharFormat &format);
    int ParaOf(const QTextBlockFormat &format);
    // The list style for a list of pasted HTML (a QTextListFormat style) at Level, found or added.
    int ListOf(int qtStyle, int level);

    TRVStyle &fStyle;
    TRVItemStore &fStore;
    const TRVTextFeed *fFeed = nullptr;
    double fZoom;
    QColor fGround;
    // The looks of the styles, made on first use.
    mutable std::vector<std::optional<QTextCharFormat>> fCharFormats;
    mutable std::vector<std::optional<QTextBlockFormat>> fBlockFormats;
    std::vector<const TCustomRVItemInfo *> fUsedCheckpoints;
    // The continuation numbers met while reading.
    std::unordered_set<int> fSeenContinuations;
    int fDepth = 0;
    // While counting: text items carry a one-character stand-in for their text, tables no cells, and no
    // character at or after fLimit is read.
    bool fShapeOnly = false;
    int fLimit = std::numeric_limits<int>::max();
};
