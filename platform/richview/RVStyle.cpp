/*
 * Keeps a style sheet's three style collections in step with the items that address them by index.
 * MergeWith folds another sheet in and returns old-to-new index maps, which RVRenumberItems then
 * applies to the merged document's items. DeleteUnusedStyles marks the styles items use and
 * spreads the marks along style-to-style references until nothing changes. It then builds the
 * maps, shrinks the collections and renumbers the sheet's own references and every item.
 * RVIsLinkItem reads the sheet to tell whether an item is a link.
 */
#include "platform/richview/RVStyle.h"

#include "platform/richview/RVData.h"
#include "platform/richview/RVItem.h"

#include <algorithm>

// These two defaults make index 0 valid for text and paragraph styles; LoadINI clears them before
// reading, so that the styles it reads start at index 0.
TRVStyle::TRVStyle()
{
    TextStyles.Add();
    ParaStyles.Add();
}

TRVStyleMaps TRVStyle::MergeWith(const TRVStyle &source, TRVStyleMergeMode mode)
{
    // Text styles go first because the paragraph and list merges receive TextStyleMap to renumber
    // the text-style indices held by the styles they add.
    TRVStyleMaps maps;
    maps.TextStyleMap = TextStyles.MergeWith(source.TextStyles, mode);
    maps.ParaStyleMap = ParaStyles.MergeWith(source.ParaStyles, mode, maps.TextStyleMap);
    maps.ListStyleMap = ListStyles.MergeWith(source.ListStyles, mode, maps.TextStyleMap);
    return maps;
}

namespace {

// Which styles of each kind something uses.
struct StyleUse
{
    std::vector<bool> text, para, list;

    // Any index outside the vector, -1 or another negative number included, is ignored and marks
    // nothing.
    static void Mark(std::vector<bool> &used, int index)
    {
        if (index >= 0 && index < static_cast<int>(used.size()))
            used[static_cast<size_t>(index)] = true;
    }
};

// Numbers the kept styles consecutively in their old order and gives removed ones -1; with
// deleting false every style is kept. Example: four styles used as {true,false,false,true}, with
// only style 1 standard, give the map {0,1,-1,2}.
template <typename Collection>
TRVIntegerList KeepMap(const Collection &styles, std::vector<bool> &used, bool deleting)
{
    TRVIntegerList map(static_cast<size_t>(styles.Count()));
    int next = 0;
    for (int i = 0; i < styles.Count(); ++i) {
        const bool keep = !deleting || used[static_cast<size_t>(i)] || styles[i].Standard;
        map[static_cast<size_t>(i)] = keep ? next++ : -1;
    }
    return map;
}

// Deletes from the last index down, so each deletion leaves the indices still to be visited, and
// their map entries, valid.
template <typename Collection> void Compact(Collection &styles, const TRVIntegerList &map)
{
    for (int i = styles.Count() - 1; i >= 0; --i) {
        if (map[static_cast<size_t>(i)] < 0)
            styles.Delete(i);
    }
}

} // namespace

void TRVStyle::DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles,
                                  const std::vector<TCustomRVData *> &documents)
{
    StyleUse use;
    use.text.assign(static_cast<size_t>(TextStyles.Count()), false);
    use.para.assign(static_cast<size_t>(ParaStyles.Count()), false);
    use.list.assign(static_cast<size_t>(ListStyles.Count()), false);
    for (TCustomRVData *data : documents) {
        data->ForEachItem([&](TCustomRVItemInfo &item) {
            StyleUse::Mark(use.para, item.ParaNo);
            const int textStyle = item.AssociatedTextStyleNo();
            StyleUse::Mark(use.text, textStyle);
            if (auto *marker = dynamic_cast<TRVMarkerItemInfo *>(&item))
                StyleUse::Mark(use.list, marker->ListNo);
        });
    }
    // Styles referred to by styles that stay must stay too; repeat until nothing more is marked.
    for (bool changed = true; changed;) {
        changed = false;
        const auto markRef = [&](std::vector<bool> &used, int index) {
            if (index >= 0 && index < static_cast<int>(used.size()) && !used[static_cast<size_t>(index)]) {
                used[static_cast<size_t>(index)] = true;
                changed = true;
            }
        };
        // A kind that is not being cleaned keeps all its styles, so their references are followed
        // too; otherwise a kept paragraph style could point at a removed text style.
        for (int i = 0; i < TextStyles.Count(); ++i) {
            if (use.text[static_cast<size_t>(i)] || TextStyles[i].Standard || !textStyles) {
                markRef(use.text, TextStyles[i].NextStyleNo);
                markRef(use.text, TextStyles[i].BaseStyleNo);
            }
        }
        for (int i = 0; i < ParaStyles.Count(); ++i) {
            if (use.para[static_cast<size_t>(i)] || ParaStyles[i].Standard || !paraStyles) {
                markRef(use.para, ParaStyles[i].NextParaNo);
                markRef(use.text, ParaStyles[i].DefStyleNo);
            }
        }
    }
    const TRVIntegerList textMap = KeepMap(TextStyles, use.text, textStyles);
    const TRVIntegerList paraMap = KeepMap(ParaStyles, use.para, paraStyles);
    const TRVIntegerList listMap = KeepMap(ListStyles, use.list, listStyles);
    // All three maps are built before any collection shrinks, because KeepMap reads Standard by
    // old index.
    Compact(TextStyles, textMap);
    Compact(ParaStyles, paraMap);
    Compact(ListStyles, listMap);
    for (TFontInfo &style : TextStyles) {
        style.NextStyleNo = RVMapStyleIndex(style.NextStyleNo, textMap);
        style.BaseStyleNo = RVMapStyleIndex(style.BaseStyleNo, textMap);
    }
    for (TParaInfo &style : ParaStyles) {
        style.NextParaNo = RVMapStyleIndex(style.NextParaNo, paraMap);
        style.DefStyleNo = RVMapStyleIndex(style.DefStyleNo, textMap);
    }
    for (TCustomRVData *data : documents) {
        data->ForEachItem([&](TCustomRVItemInfo &item) {
            if (item.ParaNo >= 0)
                item.ParaNo = RVMapStyleIndex(item.ParaNo, paraMap);
            item.SetAssociatedTextStyleNo(RVMapStyleIndex(item.AssociatedTextStyleNo(), textMap));
            if (auto *marker = dynamic_cast<TRVMarkerItemInfo *>(&item))
                marker->ListNo = RVMapStyleIndex(marker->ListNo, listMap);
        });
    }
}

// Unlike DeleteUnusedStyles, an unmapped paragraph or text number falls back to 0, the sheet's
// first style, while an unmapped list number becomes -1. Negative text and list numbers are left
// as they are.
void RVRenumberItems(TCustomRVData &data, const TRVStyleMaps &maps)
{
    data.ForEachItem([&](TCustomRVItemInfo &item) {
        item.ParaNo = std::max(RVMapStyleIndex(item.ParaNo, maps.ParaStyleMap), 0);
        if (item.AssociatedTextStyleNo() >= 0)
            item.SetAssociatedTextStyleNo(
                std::max(RVMapStyleIndex(item.AssociatedTextStyleNo(), maps.TextStyleMap), 0));
        if (auto *marker = dynamic_cast<TRVMarkerItemInfo *>(&item); marker && marker->ListNo >= 0)
            marker->ListNo = RVMapStyleIndex(marker->ListNo, maps.ListStyleMap);
    });
}

// Checked in this order: an empty tag is never a link; a hot picture with a tag always is; text
// needs a valid style index whose Jump flag is set.
bool RVIsLinkItem(const TCustomRVItemInfo &item, const TRVStyle &style)
{
    if (item.Tag.Text.isEmpty())
        return false;
    if (item.StyleNo() == rvsHotPicture)
        return true;
    return item.IsText() && style.TextStyles.IsValidIndex(item.StyleNo()) &&
           style.TextStyles[item.StyleNo()].Jump;
}
