/*
 * Holds a document as a flat vector of owned items, each either continuing the previous item's
 * line (SameAsPrev) or starting a line. A line start begins a new paragraph unless BR marks it as
 * a break inside one. ValidateItems checks style indexes and nesting depth against a TRVStyle
 * before ReplaceItems, AppendItems or InsertItems take items, and it throws ERichViewError at the
 * first fault. NormalizeItem keeps the line rules after edits. InsertItems places items at an item
 * and offset, splitting a text item when needed, and JoinRange then merges neighbouring text items
 * with matching formatting and drops empty ones, while tracking where inserted content and the
 * caret ended up.
 */
#include "platform/richview/RVData.h"

#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"

#include <QCoreApplication>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

QString tr(const char *text)
{
    // Messages are translated under the "TCustomRVData" context.
    return QCoreApplication::translate("TCustomRVData", text);
}

// Throws when index is outside 0..count-1. A ParaNo of 7 on item 3 with five paragraph styles
// reads "Item 3 refers to paragraph style 7, but the style sheet has 5."
void CheckIndex(int index, int count, int itemNo, const char *what)
{
    if (index < 0 || index >= count)
        throw ERichViewError(tr("Item %1 refers to %2 %3, but the style sheet has %4.")
                                 .arg(itemNo)
                                 .arg(tr(what))
                                 .arg(index)
                                 .arg(count));
}

// Text items that may become one: the second continues the first's line with the same formatting.
bool CanJoin(const TCustomRVItemInfo &a, const TCustomRVItemInfo &b, const TRVStyle &style)
{
    // The second item must continue the first's line with no break, clear, page break or
    // checkpoint of its own.
    if (!a.IsText() || !b.IsText() || !b.SameAsPrev() || b.PageBreakBefore() || b.ClearLeft() ||
        b.ClearRight() || b.Checkpoint)
        return false;
    if (a.StyleNo() != b.StyleNo() || a.ParaNo != b.ParaNo ||
        a.ItemOptions.testFlag(rvioUnicode) != b.ItemOptions.testFlag(rvioUnicode) || !(a.Tag == b.Tag) ||
        a.Hint != b.Hint || a.DeleteProtect != b.DeleteProtect)
        return false;
    // An out-of-range style index does not block joining. A valid style blocks it only when it
    // carries rvprConcateProtect.
    return !style.TextStyles.IsValidIndex(a.StyleNo()) ||
           !style.TextStyles[a.StyleNo()].Protection.testFlag(rvprConcateProtect);
}

} // namespace

// Tracks items by address, which survives inserts and erases in fItems because each item lives on
// the heap behind its own unique_ptr. caretOffs uses the item offsets of GetOffsBeforeItem and
// GetOffsAfterItem.
struct TCustomRVData::JoinTrack
{
    std::unordered_set<const TCustomRVItemInfo *> inserted;
    const TCustomRVItemInfo *caret = nullptr;
    int caretOffs = 0;
};

TCustomRVData::TCustomRVData() = default;
TCustomRVData::~TCustomRVData() = default;
TCustomRVData::TCustomRVData(TCustomRVData &&other) noexcept = default;
TCustomRVData &TCustomRVData::operator=(TCustomRVData &&other) noexcept = default;

// Deep copy: every item is cloned, so the two documents share no item.
TCustomRVData::TCustomRVData(const TCustomRVData &other)
{
    fItems.reserve(other.fItems.size());
    for (const auto &item : other.fItems)
        fItems.push_back(item->Clone());
}

TCustomRVData &TCustomRVData::operator=(const TCustomRVData &other)
{
    if (this != &other) {
        // The whole copy is built before fItems is replaced, so a throwing Clone leaves this
        // object as it was.
        TCustomRVData copy(other);
        fItems = std::move(copy.fItems);
    }
    return *this;
}

// Compares item by item with IsEqualTo, so the same items in another order are unequal.
bool TCustomRVData::operator==(const TCustomRVData &other) const
{
    if (fItems.size() != other.fItems.size())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i) {
        if (!fItems[i]->IsEqualTo(*other.fItems[i]))
            return false;
    }
    return true;
}

TCustomRVItemInfo &TCustomRVData::Item(int itemNo)
{
    // at throws std::out_of_range for a bad index. A negative itemNo becomes a huge size_t and
    // throws too.
    return *fItems.at(static_cast<size_t>(itemNo));
}

const TCustomRVItemInfo &TCustomRVData::Item(int itemNo) const
{
    return *fItems.at(static_cast<size_t>(itemNo));
}

int TCustomRVData::GetItemStyle(int itemNo) const
{
    return Item(itemNo).StyleNo();
}

QString TCustomRVData::GetItemText(int itemNo) const
{
    return Item(itemNo).ItemText;
}

// Text offsets count from 1: "abc" runs from offset 1 before its first character to 4 after its
// last. A non-text item has 0 before it and 1 after it.
int TCustomRVData::GetOffsBeforeItem(int itemNo) const
{
    return Item(itemNo).IsText() ? 1 : 0;
}

int TCustomRVData::GetOffsAfterItem(int itemNo) const
{
    const TCustomRVItemInfo &item = Item(itemNo);
    return item.IsText() ? static_cast<int>(item.ItemText.size()) + 1 : 1;
}

bool TCustomRVData::IsParaStart(int itemNo) const
{
    const TCustomRVItemInfo &item = Item(itemNo);
    // A line start marked BR is a new line inside the current paragraph, not a new paragraph.
    return !item.SameAsPrev() && !item.BR();
}

bool TCustomRVData::IsFromNewLine(int itemNo) const
{
    return !Item(itemNo).SameAsPrev();
}

// The first item and any item after a full-width item must start a line. An item that continues a
// line takes the previous item's paragraph, and a full-width item never carries BR.
void TCustomRVData::NormalizeItem(int itemNo)
{
    TCustomRVItemInfo &item = *fItems[static_cast<size_t>(itemNo)];
    if (itemNo == 0) {
        item.SetSameAsPrev(false);
    } else {
        const TCustomRVItemInfo &prev = *fItems[static_cast<size_t>(itemNo) - 1];
        if (prev.IsFullWidth())
            item.SetSameAsPrev(false);
        else if (item.SameAsPrev())
            item.ParaNo = prev.ParaNo;
    }
    if (item.IsFullWidth())
        item.SetBR(false);
}

TCustomRVItemInfo &TCustomRVData::AddItem(std::unique_ptr<TCustomRVItemInfo> item)
{
    fItems.push_back(std::move(item));
    NormalizeItem(ItemCount() - 1);
    return *fItems.back();
}

// Out-of-range arguments are clamped: with 5 items, DeleteItems(3, 10) removes items 3 and 4. The
// item now at firstItemNo is renormalized, as it may have become first or may now follow a
// full-width item.
void TCustomRVData::DeleteItems(int firstItemNo, int count)
{
    firstItemNo = std::clamp(firstItemNo, 0, ItemCount());
    count = std::clamp(count, 0, ItemCount() - firstItemNo);
    fItems.erase(fItems.begin() + firstItemNo, fItems.begin() + firstItemNo + count);
    if (firstItemNo < ItemCount())
        NormalizeItem(firstItemNo);
}

// Neither validates, normalizes nor joins; the caller keeps the line rules.
void TCustomRVData::InsertItemsAsIs(int itemNo, TRVItemList items)
{
    itemNo = std::clamp(itemNo, 0, ItemCount());
    fItems.insert(fItems.begin() + itemNo, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
}

// Every ItemNo refers to an index before the insertion. The stable sort keeps placements at the
// same index in the order given. With items A, B and placements {1: X}, {0: Y}, {1: Z}, the result
// is Y A X Z B. Index ItemCount() receives items placed at the end.
void TCustomRVData::InsertItemsAsIs(std::vector<TItemsAtPlace> placements)
{
    size_t added = 0;
    for (TItemsAtPlace &p : placements) {
        p.ItemNo = std::clamp(p.ItemNo, 0, ItemCount());
        added += p.Items.size();
    }
    if (added == 0)
        return;
    std::stable_sort(placements.begin(), placements.end(),
                     [](const TItemsAtPlace &a, const TItemsAtPlace &b) { return a.ItemNo < b.ItemNo; });
    TRVItemList merged;
    merged.reserve(fItems.size() + added);
    auto next = placements.begin();
    for (int i = 0; i <= ItemCount(); ++i) {
        for (; next != placements.end() && next->ItemNo == i; ++next) {
            for (auto &item : next->Items)
                merged.push_back(std::move(item));
        }
        if (i < ItemCount())
            merged.push_back(std::move(fItems[static_cast<size_t>(i)]));
    }
    fItems = std::move(merged);
}

// Also checks that no item is null and that a marker's list index is valid unless it is -1. It
// then calls each item's own ValidateContent and recurses into its sub-documents at depth + 1.
// Callers validate before changing anything, so a throw leaves the document untouched.
void TCustomRVData::ValidateItems(const TRVItemList &items, const TRVStyle &style, int depth)
{
    if (depth > RVMaxNestingDepth)
        throw ERichViewError(tr("Tables and notes are nested deeper than %1 levels.").arg(RVMaxNestingDepth));
    for (size_t i = 0; i < items.size(); ++i) {
        const int itemNo = static_cast<int>(i);
        if (!items[i])
            throw ERichViewError(tr("Item %1 is missing.").arg(itemNo));
        const TCustomRVItemInfo &item = *items[i];
        CheckIndex(item.ParaNo, style.ParaStyles.Count(), itemNo, "paragraph style");
        if (item.AssociatedTextStyleNo() != -1 || item.IsText())
            CheckIndex(item.AssociatedTextStyleNo(), style.TextStyles.Count(), itemNo, "text style");
        if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&item)) {
            if (marker->ListNo != -1)
                CheckIndex(marker->ListNo, style.ListStyles.Count(), itemNo, "list style");
        }
        item.ValidateContent();
        item.ForEachSubDocument(
            [&](const TCustomRVData &doc) { ValidateItems(doc.fItems, style, depth + 1); });
    }
}

void TCustomRVData::Validate(const TRVStyle &style, int depth) const
{
    ValidateItems(fItems, style, depth);
}

// The new list goes through AddItem in a fresh document, so each item is normalized. On empty
// input FirstItemNo and LastItemNo keep their defaults.
TRVInsertResult TCustomRVData::ReplaceItems(TRVItemList items, const TRVStyle &style)
{
    ValidateItems(items, style);
    TCustomRVData fresh;
    fresh.fItems.reserve(items.size());
    for (auto &item : items)
        fresh.AddItem(std::move(item));
    fItems = std::move(fresh.fItems);
    TRVInsertResult result;
    result.ItemsAdded = ItemCount();
    if (result.ItemsAdded > 0) {
        result.FirstItemNo = 0;
        result.LastItemNo = ItemCount() - 1;
    }
    return result;
}

// Appended items are normalized but never joined with the previous last item. items.size() still
// counts the moved-from pointers.
TRVInsertResult TCustomRVData::AppendItems(TRVItemList items, const TRVStyle &style)
{
    ValidateItems(items, style);
    TRVInsertResult result;
    if (items.empty())
        return result;
    fItems.reserve(fItems.size() + items.size());
    result.FirstItemNo = ItemCount();
    for (auto &item : items)
        AddItem(std::move(item));
    result.LastItemNo = ItemCount() - 1;
    result.ItemsAdded = static_cast<int>(items.size());
    return result;
}

// offset is a 1-based text offset: "abcdef" at offset 3 leaves "ab" and puts "cdef" on a clone
// that continues the line. The clone drops BR, page break, clear flags and checkpoint, so these
// stay with the head.
void TCustomRVData::SplitTextItem(int itemNo, int offset)
{
    TCustomRVItemInfo &item = *fItems[static_cast<size_t>(itemNo)];
    std::unique_ptr<TCustomRVItemInfo> tail = item.Clone();
    tail->ItemText = item.ItemText.mid(offset - 1);
    tail->ItemOptions &= ~TRVItemOptions(rvioBR | rvioPageBreakBefore | rvioClearLeft | rvioClearRight);
    tail->SetSameAsPrev(true);
    tail->Checkpoint.reset();
    item.ItemText.truncate(offset - 1);
    fItems.insert(fItems.begin() + itemNo + 1, std::move(tail));
}

TRVInsertResult TCustomRVData::InsertItems(int itemNo, int offset, TRVItemList items, const TRVStyle &style)
{
    ValidateItems(items, style);
    TRVInsertResult result;
    if (items.empty())
        return result;
    const int countBefore = ItemCount();
    const int n = static_cast<int>(items.size());
    fItems.reserve(fItems.size() + items.size() + 1);

    // Where the point lies: after an item (the first new item continues that item's line) or
    // before an item that begins a line (the first new item begins the line in its place).
    int p = 0;
    bool afterPrev = false;
    if (countBefore > 0) {
        itemNo = std::clamp(itemNo, 0, countBefore - 1);
        // Offsets at or before the item's start insert before it, and offsets at or past its end
        // insert after it. An offset inside splits the text: "hello" at offset 3 becomes "he" and
        // "llo", with p pointing at "llo".
        if (offset <= GetOffsBeforeItem(itemNo)) {
            p = itemNo;
        } else if (offset >= GetOffsAfterItem(itemNo)) {
            p = itemNo + 1;
            afterPrev = true;
        } else {
            SplitTextItem(itemNo, offset);
            p = itemNo + 1;
            afterPrev = true;
        }
        // Inserting before an item that continues a line is treated as inserting after its
        // predecessor.
        if (!afterPrev && p > 0 && fItems[static_cast<size_t>(p)]->SameAsPrev())
            afterPrev = true;
    }

    TCustomRVItemInfo &first = *items.front();
    TCustomRVItemInfo *next = p < ItemCount() ? fItems[static_cast<size_t>(p)].get() : nullptr;
    bool nextJoins = false;
    // The first new item joins the previous line unless either item is full width. A joined item
    // drops BR and page break and takes the previous item's paragraph. nextJoins records whether
    // the following item was attached to that line.
    if (afterPrev) {
        const TCustomRVItemInfo &prev = *fItems[static_cast<size_t>(p) - 1];
        nextJoins = next && next->SameAsPrev();
        const bool join = !prev.IsFullWidth() && !first.IsFullWidth();
        first.SetSameAsPrev(join);
        if (join) {
            first.SetBR(false);
            first.SetPageBreakBefore(false);
            first.ParaNo = prev.ParaNo;
        }
    } else {
        // Inserted at a line start, the first new item takes the line start over from next: its
        // BR, its paragraph when neither item is full width, and its page break, which moves
        // rather than being copied.
        first.SetSameAsPrev(false);
        if (next) {
            nextJoins = true;
            if (!first.IsFullWidth()) {
                first.SetBR(next->BR());
                if (!next->IsFullWidth())
                    first.ParaNo = next->ParaNo;
            }
            if (next->PageBreakBefore()) {
                first.SetPageBreakBefore(true);
                next->SetPageBreakBefore(false);
            }
        }
    }

    fItems.insert(fItems.begin() + p, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    const int last = p + n - 1;
    // The item after the insertion continues the last inserted item's line unless one of them is
    // full width, and its BR is cleared either way.
    if (next && nextJoins) {
        const bool join = !fItems[static_cast<size_t>(last)]->IsFullWidth() && !next->IsFullWidth();
        next->SetSameAsPrev(join);
        next->SetBR(false);
    }
    // Every line of a paragraph the insertion touched takes the paragraph's style.
    for (int i = p; i < ItemCount() && (i <= last + 1 || !IsParaStart(i)); ++i) {
        NormalizeItem(i);
        TCustomRVItemInfo &item = *fItems[static_cast<size_t>(i)];
        if (i > 0 && item.BR() && !fItems[static_cast<size_t>(i) - 1]->IsFullWidth())
            item.ParaNo = fItems[static_cast<size_t>(i) - 1]->ParaNo;
    }

    // Join what now stands side by side; an item that takes in inserted text holds inserted content.
    JoinTrack track;
    for (int i = p; i <= last; ++i)
        track.inserted.insert(fItems[static_cast<size_t>(i)].get());
    track.caret = fItems[static_cast<size_t>(last)].get();
    track.caretOffs = GetOffsAfterItem(last);
    JoinRange(p, last + 1, style, &track);
    result.ItemsAdded = ItemCount() - countBefore;
    // Joins only merge with neighbours, so inserted content and the caret can end up at most one
    // item outside p..last. They are found again by address.
    for (int i = std::max(p - 1, 0); i < ItemCount() && i <= last + 1; ++i) {
        const TCustomRVItemInfo *item = fItems[static_cast<size_t>(i)].get();
        if (track.inserted.count(item)) {
            if (result.FirstItemNo < 0)
                result.FirstItemNo = i;
            result.LastItemNo = i;
        }
        if (item == track.caret) {
            result.EndItemNo = i;
            result.EndItemOffs = track.caretOffs;
        }
    }
    return result;
}

// Returns how many items were removed. lo is raised to 1 because each step looks at the pair (i -
// 1, i), and hi is capped at the last index. A join moves the caret into a: with a = "ab" and the
// caret at offset 3 after b = "cd", it becomes offset 5, after "abcd".
int TCustomRVData::JoinRange(int lo, int hi, const TRVStyle &style, JoinTrack *track)
{
    const int before = ItemCount();
    lo = std::max(lo, 1);
    hi = std::min(hi, ItemCount() - 1);
    // Joining runs from the back. The texts of a run of joined items are put together once, when the run
    // ends: putting each in front of the rest joined so far would copy that rest again for every item, which
    // for a long paragraph read back in pieces is quadratic. Carrier is the item the run goes into so far;
    // tail holds the texts that follow its own, the last first.
    TCustomRVItemInfo *carrier = nullptr;
    std::vector<QString> tail;
    const auto finishRun = [&] {
        if (carrier && !tail.empty()) {
            qsizetype size = carrier->ItemText.size();
            for (const QString &text : tail)
                size += text.size();
            QString joined;
            joined.reserve(size);
            joined += carrier->ItemText;
            for (auto text = tail.rbegin(); text != tail.rend(); ++text)
                joined += *text;
            carrier->ItemText = std::move(joined);
        }
        tail.clear();
        carrier = nullptr;
    };
    for (int i = hi; i >= lo; --i) {
        TCustomRVItemInfo &a = *fItems[static_cast<size_t>(i) - 1];
        TCustomRVItemInfo &b = *fItems[static_cast<size_t>(i)];
        int removed = -1;
        // Whether two items join does not depend on their texts, so the run may go on unfinished.
        if (CanJoin(a, b, style)) {
            // A join that does not extend the current carrier starts a new run, so the old run's
            // text is assembled first.
            if (carrier != &b)
                finishRun();
            if (track && track->inserted.count(&b))
                track->inserted.insert(&a);
            if (track && track->caret == &b) {
                track->caret = &a;
                track->caretOffs += static_cast<int>(a.ItemText.size());
            }
            tail.push_back(std::move(b.ItemText));
            carrier = &a;
            removed = i;
        } else {
            finishRun();
            // An empty text item continuing a line is dropped, and a caret in it moves to the end
            // of the item before.
            if (b.IsText() && b.ItemText.isEmpty() && !b.Checkpoint && b.SameAsPrev()) {
                if (track && track->caret == &b) {
                    track->caret = &a;
                    track->caretOffs = GetOffsAfterItem(i - 1);
                }
                removed = i;
            } else if (a.IsText() && a.ItemText.isEmpty() && !a.Checkpoint && b.SameAsPrev()) {
                // An empty text item that begins a line hands the beginning over to what follows it.
                b.SetSameAsPrev(a.SameAsPrev());
                b.SetBR(a.BR());
                b.SetPageBreakBefore(a.PageBreakBefore() || b.PageBreakBefore());
                if (track && track->caret == &a) {
                    track->caret = &b;
                    // The caret moves to the start of b, which now begins the line.
                    track->caretOffs = GetOffsBeforeItem(i);
                }
                removed = i - 1;
            } else {
                continue;
            }
        }
        // The removed item's address leaves the set, so a later allocation at the same address
        // cannot be mistaken for inserted content.
        if (track)
            track->inserted.erase(fItems[static_cast<size_t>(removed)].get());
        fItems.erase(fItems.begin() + removed);
    }
    // The run still open after the last pair is assembled here.
    finishRun();
    return before - ItemCount();
}

int TCustomRVData::ConcateItems(int firstItemNo, int lastItemNo, const TRVStyle &style)
{
    // The same joining as after an insertion, without tracking.
    return JoinRange(firstItemNo, lastItemNo, style, nullptr);
}

void TCustomRVData::ForEachItem(const std::function<void(TCustomRVItemInfo &)> &visit)
{
    // Visits depth first: each item, then every item of its sub-documents, before the next item.
    for (auto &item : fItems) {
        visit(*item);
        item->ForEachSubDocument([&](TCustomRVData &doc) { doc.ForEachItem(visit); });
    }
}

void TCustomRVData::ForEachItem(const std::function<void(const TCustomRVItemInfo &)> &visit) const
{
    for (const auto &item : fItems) {
        visit(*item);
        static_cast<const TCustomRVItemInfo &>(*item).ForEachSubDocument(
            [&](const TCustomRVData &doc) { doc.ForEachItem(visit); });
    }
}

// 0 for a document without sub-documents; a table holding another table gives 2.
int TCustomRVData::NestingDepth() const
{
    int depth = 0;
    for (const auto &item : fItems) {
        static_cast<const TCustomRVItemInfo &>(*item).ForEachSubDocument(
            [&](const TCustomRVData &doc) { depth = std::max(depth, 1 + doc.NestingDepth()); });
    }
    return depth;
}
