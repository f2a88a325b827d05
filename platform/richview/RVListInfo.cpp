/*
 * Compares list styles and supplies the rules for merging list styles from another sheet. Equality
 * looks only at the levels and OneLevelPreview. Merge matching also requires the same style name,
 * and the merge distance scores how far two styles differ, level by level.
 */
#include "platform/richview/RVListInfo.h"

#include <algorithm>

bool TRVListLevel::operator==(const TRVListLevel &o) const
{
    return ListType == o.ListType && FormatString == o.FormatString && FormatStringW == o.FormatStringW &&
           LeftIndent == o.LeftIndent && FirstIndent == o.FirstIndent && MarkerIndent == o.MarkerIndent &&
           MarkerAlignment == o.MarkerAlignment && Options == o.Options && Font == o.Font &&
           Picture == o.Picture && SameImageList(ImageList, o.ImageList) && ImageIndex == o.ImageIndex &&
           StartFrom == o.StartFrom;
}

bool TRVListInfo::IsEqual(const TRVListInfo &other) const
{
    return Levels == other.Levels && OneLevelPreview == other.OneLevelPreview;
}

int TRVListInfos::FindSuchStyle(int baseStyle, const TRVListInfo &style) const
{
    // The base style is tried first, so a caller keeps its current index when that style already
    // matches, even if an equal style comes earlier.
    if (IsValidIndex(baseStyle) && (*this)[baseStyle].IsEqual(style))
        return baseStyle;
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].IsEqual(style))
            return i;
    }
    return -1;
}

bool MergeMatches(const TRVListInfo &existing, const TRVListInfo &incoming)
{
    return existing.StyleName == incoming.StyleName && existing.IsEqual(incoming);
}

int MergeDistance(const TRVListInfo &existing, const TRVListInfo &incoming)
{
    const size_t common = std::min(existing.Levels.size(), incoming.Levels.size());
    // Example: 3 levels against 5 start at 2 for the unmatched levels. Each shared level with
    // another ListType then adds 2, and one differing only in other fields adds 1.
    int distance = static_cast<int>(std::max(existing.Levels.size(), incoming.Levels.size()) - common);
    for (size_t i = 0; i < common; ++i) {
        if (existing.Levels[i].ListType != incoming.Levels[i].ListType)
            distance += 2;
        else if (!(existing.Levels[i] == incoming.Levels[i]))
            distance += 1;
    }
    return distance;
}

// Leaves the style unchanged, since its fields hold no style indices.
void TranslateStyleRefs(TRVListInfo &, const TRVIntegerList &, const TRVIntegerList &)
{}
