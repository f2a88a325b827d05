/*
 * Compares paragraph styles one property at a time and builds style lookup and merge rules on that
 * comparison. SameProperty tests a single TRVParaInfoProperty. IsEqual runs it over every property
 * not in the ignore set, and FindSuchStyle turns its mask of wanted properties into that ignore
 * set. The merge functions match and score styles while leaving out NextParaNo and DefStyleNo, the
 * two style references, which TranslateStyleRefs renumbers into the merged sheet.
 */
#include "platform/richview/RVParaInfo.h"

bool TParaInfo::SameProperty(const TParaInfo &o, TRVParaInfoProperty property) const
{
    // Each option property compares a single bit of Options, so the other flags never affect it.
    const auto option = [&](TRVParaOption f) { return Options.testFlag(f) == o.Options.testFlag(f); };
    switch (property) {
    case rvpiFirstIndent:
        return FirstIndent == o.FirstIndent;
    case rvpiLeftIndent:
        return LeftIndent == o.LeftIndent;
    case rvpiRightIndent:
        return RightIndent == o.RightIndent;
    case rvpiSpaceBefore:
        return SpaceBefore == o.SpaceBefore;
    case rvpiSpaceAfter:
        return SpaceAfter == o.SpaceAfter;
    case rvpiAlignment:
        return Alignment == o.Alignment;
    case rvpiNextParaNo:
        return NextParaNo == o.NextParaNo;
    case rvpiDefStyleNo:
        return DefStyleNo == o.DefStyleNo;
    case rvpiLineSpacing:
        return LineSpacing == o.LineSpacing;
    case rvpiLineSpacingType:
        return LineSpacingType == o.LineSpacingType;
    case rvpiBackground_Color:
        return Background.Color == o.Background.Color;
    // Each side of the offsets, and each visible border, is a property of its own, so one side can
    // be ignored alone.
    case rvpiBackground_BO_Left:
        return Background.BorderOffsets.Left == o.Background.BorderOffsets.Left;
    case rvpiBackground_BO_Top:
        return Background.BorderOffsets.Top == o.Background.BorderOffsets.Top;
    case rvpiBackground_BO_Right:
        return Background.BorderOffsets.Right == o.Background.BorderOffsets.Right;
    case rvpiBackground_BO_Bottom:
        return Background.BorderOffsets.Bottom == o.Background.BorderOffsets.Bottom;
    case rvpiBorder_Color:
        return Border.Color == o.Border.Color;
    case rvpiBorder_Style:
        return Border.Style == o.Border.Style;
    case rvpiBorder_Width:
        return Border.Width == o.Border.Width;
    case rvpiBorder_InternalWidth:
        return Border.InternalWidth == o.Border.InternalWidth;
    case rvpiBorder_BO_Left:
        return Border.BorderOffsets.Left == o.Border.BorderOffsets.Left;
    case rvpiBorder_BO_Top:
        return Border.BorderOffsets.Top == o.Border.BorderOffsets.Top;
    case rvpiBorder_BO_Right:
        return Border.BorderOffsets.Right == o.Border.BorderOffsets.Right;
    case rvpiBorder_BO_Bottom:
        return Border.BorderOffsets.Bottom == o.Border.BorderOffsets.Bottom;
    case rvpiBorder_Vis_Left:
        return Border.VisibleBorders.Left == o.Border.VisibleBorders.Left;
    case rvpiBorder_Vis_Top:
        return Border.VisibleBorders.Top == o.Border.VisibleBorders.Top;
    case rvpiBorder_Vis_Right:
        return Border.VisibleBorders.Right == o.Border.VisibleBorders.Right;
    case rvpiBorder_Vis_Bottom:
        return Border.VisibleBorders.Bottom == o.Border.VisibleBorders.Bottom;
    case rvpiNoWrap:
        return option(rvpaoNoWrap);
    case rvpiReadOnly:
        return option(rvpaoReadOnly);
    case rvpiStyleProtect:
        return option(rvpaoStyleProtect);
    case rvpiDoNotWantReturns:
        return option(rvpaoDoNotWantReturns);
    case rvpiKeepLinesTogether:
        return option(rvpaoKeepLinesTogether);
    case rvpiKeepWithNext:
        return option(rvpaoKeepWithNext);
    case rvpiTabs:
        return Tabs == o.Tabs;
    case rvpiBiDiMode:
        return BiDiMode == o.BiDiMode;
    case rvpiOutlineLevel:
        return OutlineLevel == o.OutlineLevel;
    // rvpiCustom has no field behind it and always matches.
    case rvpiCustom:
        return true;
    }
    // Reached only for a value outside the enumeration, which counts as equal.
    return true;
}

bool TParaInfo::IsEqual(const TParaInfo &other, TRVParaInfoProperties ignoreList) const
{
    // Widow and orphan control has no property ordinal, so it is checked before the loop and no
    // ignore list can leave it out.
    if (Options.testFlag(rvpaoWidowOrphanControl) != other.Options.testFlag(rvpaoWidowOrphanControl))
        return false;
    // Ordinals run from 0 through rvpiCustom, the same range that RVAllParaInfoProperties covers.
    for (int p = 0; p < RVParaInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVParaInfoProperty>(p);
        if (!ignoreList.Contains(property) && !SameProperty(other, property))
            return false;
    }
    return true;
}

int TParaInfos::FindSuchStyle(int baseStyle, const TParaInfo &style, TRVParaInfoProperties mask) const
{
    // Mask names the properties to compare, and removing it from all properties gives the ignore
    // list. For example, a mask of {rvpiAlignment} ignores every other property.
    return FindEqual(baseStyle, style, RVAllParaInfoProperties - mask);
}

// Style references are numbers of the other sheet, so they take no part in matching.
static constexpr TRVParaInfoProperties kParaRefs{rvpiNextParaNo, rvpiDefStyleNo};

bool MergeMatches(const TParaInfo &existing, const TParaInfo &incoming)
{
    // The names are checked here because IsEqual never compares them.
    return existing.StyleName == incoming.StyleName && existing.IsEqual(incoming, kParaRefs);
}

int MergeDistance(const TParaInfo &existing, const TParaInfo &incoming)
{
    int distance = 0;
    // Each differing property adds one point; for example, styles differing in LeftIndent and
    // Alignment score 2. The style references, the name and widow and orphan control never add to
    // the score.
    for (int p = 0; p < RVParaInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVParaInfoProperty>(p);
        if (!kParaRefs.Contains(property) && !existing.SameProperty(incoming, property))
            ++distance;
    }
    return distance;
}

void TranslateStyleRefs(TParaInfo &style, const TRVIntegerList &ownMap, const TRVIntegerList &textStyleMap)
{
    // NextParaNo indexes this sheet's paragraph styles and DefStyleNo indexes text styles, so each
    // one is renumbered through its own map.
    style.NextParaNo = RVMapStyleIndex(style.NextParaNo, ownMap);
    style.DefStyleNo = RVMapStyleIndex(style.DefStyleNo, textStyleMap);
}
