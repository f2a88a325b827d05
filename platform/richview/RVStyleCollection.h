#pragma once

#include "platform/richview/RVTypes.h"

#include <vector>

enum TRVStyleMergeMode {
    // every style read is added
    rvs_merge_Append,
    // a style equal to an existing one (name included) is mapped onto it, the others are added
    rvs_merge_SmartMerge,
    // every style is mapped onto the existing style closest to it; nothing is added unless the
    // sheet has no style of that kind at all
    rvs_merge_Map
};

// An index map between two style sheets: entry i is the index in the target sheet of the style
// the source calls i.
using TRVIntegerList = std::vector<int>;

// The styles of one kind in a style sheet, addressed by index: plain values, copied by Assign.
// T provides, found by argument lookup: MergeMatches(a, b) (the same style for SmartMerge),
// MergeDistance(a, b) (how far apart two styles are, for Map) and
// TranslateStyleRefs(style, ownMap, textStyleMap) (renumbers the style indices it holds).
template <typename T> class TRVStyleCollection
{
public:
    int Count() const { return static_cast<int>(fItems.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    T &operator[](int index) { return fItems.at(static_cast<size_t>(index)); }
    const T &operator[](int index) const { return fItems.at(static_cast<size_t>(index)); }
    T &Add(const T &style = T())
    {
        fItems.push_back(style);
        return fItems.back();
    }
    void Insert(int index, const T &style) { fItems.insert(fItems.begin() + index, style); }
    void Delete(int index) { fItems.erase(fItems.begin() + index); }
    void Clear() { fItems.clear(); }
    void Assign(const TRVStyleCollection &source) { fItems = source.fItems; }
    auto begin() { return fItems.begin(); }
    auto end() { return fItems.end(); }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    bool operator==(const TRVStyleCollection &) const = default;

    // Index of the first style equal to Style apart from the properties in Ignore, the style at
    // BaseStyle tried first; -1 when none is.
    template <typename TIgnore> int FindEqual(int baseStyle, const T &style, const TIgnore &ignore) const
    {
        if (IsValidIndex(baseStyle) && (*this)[baseStyle].IsEqual(style, ignore))
            return baseStyle;
        for (int i = 0; i < Count(); ++i) {
            if ((*this)[i].IsEqual(style, ignore))
                return i;
        }
        return -1;
    }

    // Brings the styles of Source into this collection and returns the index map from Source to
    // this collection. Style indices inside added styles are renumbered through the map of their
    // kind (TextStyleMap for text-style references; for the text styles themselves the map being
    // made). Styles already here are not changed.
    TRVIntegerList MergeWith(const TRVStyleCollection &source, TRVStyleMergeMode mode,
                             const TRVIntegerList &textStyleMap = {})
    {
        TRVIntegerList map;
        std::vector<int> added;
        const int oldCount = Count();
        for (const T &style : source.fItems) {
            int found = -1;
            if (mode != rvs_merge_Append) {
                for (int i = 0; i < oldCount && found < 0; ++i) {
                    if (MergeMatches(fItems[static_cast<size_t>(i)], style))
                        found = i;
                }
            }
            if (found < 0 && mode == rvs_merge_Map && oldCount > 0) {
                int best = -1;
                for (int i = 0; i < oldCount; ++i) {
                    const int d = MergeDistance(fItems[static_cast<size_t>(i)], style);
                    if (found < 0 || d < best) {
                        found = i;
                        best = d;
                    }
                }
            }
            if (found < 0) {
                found = Count();
                fItems.push_back(style);
                added.push_back(found);
            }
            map.push_back(found);
        }
        for (int index : added)
            TranslateStyleRefs(fItems[static_cast<size_t>(index)], map, textStyleMap);
        return map;
    }

protected:
    std::vector<T> fItems;
};

// A style index through a map; an index the map does not cover becomes -1 (no style).
inline int RVMapStyleIndex(int index, const TRVIntegerList &map)
{
    if (index < 0 || index >= static_cast<int>(map.size()))
        return -1;
    return map[static_cast<size_t>(index)];
}
