#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TCustomRVItemInfo;
class TRVStyle;

using TRVItemList = std::vector<std::unique_ptr<TCustomRVItemInfo>>;

// Where an insertion put its items, after joining: the first and last of them (both -1 when
// nothing of them is left, as when an empty text item is inserted into a line) and by how many
// the item count grew.
struct TRVInsertResult
{
    int FirstItemNo = -1;
    int LastItemNo = -1;
    int ItemsAdded = 0;
    // Where the inserted content ends: the caret position after the insertion, as an item and an
    // offset in it (a joined text item may go on after the inserted text).
    int EndItemNo = -1;
    int EndItemOffs = -1;
};

// A document: the ordered items of the card body itself, of a table cell or of a note.
//
// An item with SameAsPrev continues the line of the item before it; one with BR starts a new
// line in the same paragraph; one with neither starts a paragraph. Items of one paragraph share
// its paragraph style. Copies are deep; == compares structure and content.
class TCustomRVData
{
public:
    TCustomRVData();
    virtual ~TCustomRVData();
    TCustomRVData(const TCustomRVData &other);
    TCustomRVData &operator=(const TCustomRVData &other);
    TCustomRVData(TCustomRVData &&other) noexcept;
    TCustomRVData &operator=(TCustomRVData &&other) noexcept;
    bool operator==(const TCustomRVData &other) const;

    int ItemCount() const { return static_cast<int>(fItems.size()); }
    TCustomRVItemInfo &Item(int itemNo);
    const TCustomRVItemInfo &Item(int itemNo) const;
    // Text style (0 or more) of a text item, the kind code of any other.
    int GetItemStyle(int itemNo) const;
    QString GetItemText(int itemNo) const;
    // Offsets as the platform counts them: a text item of n characters runs from 1 to n + 1,
    // any other item from 0 to 1.
    int GetOffsBeforeItem(int itemNo) const;
    int GetOffsAfterItem(int itemNo) const;
    bool IsParaStart(int itemNo) const;
    bool IsFromNewLine(int itemNo) const;

    void Clear() { fItems.clear(); }
    // Hands the items over whole, leaving the document empty.
    TRVItemList TakeItems() { return std::exchange(fItems, {}); }
    // Places one item at the end, the way a document being read takes its items: the first item
    // starts a paragraph, an item after a full-width one (line, table) starts a paragraph, an item
    // continuing a paragraph takes its paragraph style, a full-width item loses BR. Nothing is
    // checked against a style sheet here; the top-level insertion checks the whole tree.
    TCustomRVItemInfo &AddItem(std::unique_ptr<TCustomRVItemInfo> item);
    void DeleteItems(int firstItemNo, int count);
    // Places Items before item ItemNo (at the end for ItemCount()) exactly as they are: nothing is
    // checked, normalized or joined. For operations that cut an item into pieces of its own and
    // set the pieces' line flags themselves; they keep the document sound.
    void InsertItemsAsIs(int itemNo, TRVItemList items);
    // Several such placements in one pass over the document: the items of each entry go in before
    // the item that ItemNo names before any of them is placed; entries for the same place keep
    // their order.
    struct TItemsAtPlace
    {
        int ItemNo = 0;
        TRVItemList Items;
    };
    void InsertItemsAsIs(std::vector<TItemsAtPlace> placements);

    // The insertion protocol. Each call checks the whole sequence (and everything nested in it)
    // against Style and the limits before it changes anything, so it either succeeds or throws
    // ERichViewError and leaves the document as it was.
    //
    // Replace: the items become the document. Append: they follow the existing items, each taken
    // as AddItem takes it. Insert: they go in at (ItemNo, Offset) as one unit: a text item holding
    // the point is split there, the first item joins the line at the point (taking its paragraph
    // style), the text after the point continues after the last item, and compatible text items
    // that end up side by side are joined (see ConcateItems).
    TRVInsertResult ReplaceItems(TRVItemList items, const TRVStyle &style);
    TRVInsertResult AppendItems(TRVItemList items, const TRVStyle &style);
    TRVInsertResult InsertItems(int itemNo, int offset, TRVItemList items, const TRVStyle &style);

    // Joins each text item in [FirstItemNo, LastItemNo] into the one before it when both continue
    // the same line with the same text style, paragraph style, options, tag, hint and protection,
    // the second has no checkpoint and the style allows joining; an empty text item sharing a
    // line with other items is dropped. Returns how many items went away.
    int ConcateItems(int firstItemNo, int lastItemNo, const TRVStyle &style);

    // Every item of the document and of the documents nested in it (cells, notes), depth first.
    void ForEachItem(const std::function<void(TCustomRVItemInfo &)> &visit);
    void ForEachItem(const std::function<void(const TCustomRVItemInfo &)> &visit) const;
    // How many documents are nested below this one at the deepest point (0 without tables or notes).
    int NestingDepth() const;

    // Throws ERichViewError naming the first thing in the document that Style cannot carry or
    // that breaks the limits: a style index out of range, a table whose spans do not fit,
    // nesting deeper than RVMaxNestingDepth below Depth.
    void Validate(const TRVStyle &style, int depth = 0) const;
    static void ValidateItems(const TRVItemList &items, const TRVStyle &style, int depth = 0);

    const TRVItemList &Items() const { return fItems; }

private:
    void NormalizeItem(int itemNo);
    void SplitTextItem(int itemNo, int offset);
    struct JoinTrack;
    int JoinRange(int lo, int hi, const TRVStyle &style, JoinTrack *track);
    TRVItemList fItems;
};
