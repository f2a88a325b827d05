/*
 * Compares text styles property by property and supplies the text-style rules for merging one
 * style sheet into another. SameProperty answers for a single TRVFontInfoProperty, and IsEqual,
 * FindSuchStyle and the merge rules all go through it, so a property added to the enum needs a
 * case there. A merge match requires the same name and every property equal except the two style
 * references. MergeDistance ranks near misses by how many properties differ.
 */
#include "platform/richview/RVFontInfo.h"

bool TFontInfo::SameProperty(const TFontInfo &o, TRVFontInfoProperty property) const
{
    switch (property) {
    case rvfiFontName:
        return FontName == o.FontName;
    case rvfiSize:
        return Size == o.Size;
    case rvfiCharset:
        return Charset == o.Charset;
    case rvfiUnicode:
        return Unicode == o.Unicode;
    case rvfiBold:
        // Flag properties compare only their own bit, so two styles that differ in another bit of
        // the same flag set can still match on this property.
        return Style.testFlag(fsBold) == o.Style.testFlag(fsBold);
    case rvfiItalic:
        return Style.testFlag(fsItalic) == o.Style.testFlag(fsItalic);
    case rvfiUnderline:
        return Style.testFlag(fsUnderline) == o.Style.testFlag(fsUnderline);
    case rvfiStrikeout:
        return Style.testFlag(fsStrikeOut) == o.Style.testFlag(fsStrikeOut);
    case rvfiOverline:
        return StyleEx.testFlag(rvfsOverline) == o.StyleEx.testFlag(rvfsOverline);
    case rvfiAllCaps:
        return StyleEx.testFlag(rvfsAllCaps) == o.StyleEx.testFlag(rvfsAllCaps);
    case rvfiSubSuperScriptType:
        return SubSuperScriptType == o.SubSuperScriptType;
    case rvfiVShift:
        return VShift == o.VShift;
    case rvfiColor:
        return Color == o.Color;
    case rvfiBackColor:
        return BackColor == o.BackColor;
    case rvfiJump:
        return Jump == o.Jump;
    case rvfiHoverBackColor:
        return HoverBackColor == o.HoverBackColor;
    case rvfiHoverColor:
        return HoverColor == o.HoverColor;
    case rvfiHoverUnderline:
        return HoverEffects.testFlag(rvheUnderline) == o.HoverEffects.testFlag(rvheUnderline);
    case rvfiJumpCursor:
        return JumpCursor == o.JumpCursor;
    case rvfiNextStyleNo:
        return NextStyleNo == o.NextStyleNo;
    case rvfiProtection:
        return Protection == o.Protection;
    case rvfiCharScale:
        return CharScale == o.CharScale;
    case rvfiBaseStyleNo:
        return BaseStyleNo == o.BaseStyleNo;
    case rvfiBiDiMode:
        return BiDiMode == o.BiDiMode;
    case rvfiCharSpacing:
        return CharSpacing == o.CharSpacing;
    case rvfiHTMLCode:
        return Options.testFlag(rvteoHTMLCode) == o.Options.testFlag(rvteoHTMLCode);
    case rvfiRTFCode:
        return Options.testFlag(rvteoRTFCode) == o.Options.testFlag(rvteoRTFCode);
    case rvfiHidden:
        return Options.testFlag(rvteoHidden) == o.Options.testFlag(rvteoHidden);
    case rvfiUnderlineType:
        return UnderlineType == o.UnderlineType;
    case rvfiUnderlineColor:
        return UnderlineColor == o.UnderlineColor;
    case rvfiHoverUnderlineColor:
        return HoverUnderlineColor == o.HoverUnderlineColor;
    // rvfiCustom always matches. A value outside the enum falls through to the return below and
    // also counts as equal, so it never makes two styles differ.
    case rvfiCustom:
        return true;
    }
    return true;
}

bool TFontInfo::IsEqual(const TFontInfo &other, TRVFontInfoProperties ignoreList) const
{
    // Property ordinals run from 0 to rvfiCustom without gaps, so this loop visits each property
    // exactly once.
    for (int p = 0; p < RVFontInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVFontInfoProperty>(p);
        if (!ignoreList.Contains(property) && !SameProperty(other, property))
            return false;
    }
    return true;
}

int TFontInfos::FindSuchStyle(int baseStyle, const TFontInfo &style, TRVFontInfoProperties mask) const
{
    // Mask names the properties that must match; its complement is the set that may differ.
    return FindEqual(baseStyle, style, RVAllFontInfoProperties - mask);
}

// Style references are numbers of the other sheet, so they take no part in matching.
static constexpr TRVFontInfoProperties kFontRefs{rvfiNextStyleNo, rvfiBaseStyleNo};

bool MergeMatches(const TFontInfo &existing, const TFontInfo &incoming)
{
    return existing.StyleName == incoming.StyleName && existing.IsEqual(incoming, kFontRefs);
}

int MergeDistance(const TFontInfo &existing, const TFontInfo &incoming)
{
    // Counts the properties that differ, leaving out the references. For example, styles that
    // differ only in Size and Color give 2.
    int distance = 0;
    for (int p = 0; p < RVFontInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVFontInfoProperty>(p);
        if (!kFontRefs.Contains(property) && !existing.SameProperty(incoming, property))
            ++distance;
    }
    return distance;
}

// Both references point into the text-style sheet itself, so only the own map applies to them; the
// text-style map is not needed here.
void TranslateStyleRefs(TFontInfo &style, const TRVIntegerList &ownMap, const TRVIntegerList &)
{
    style.NextStyleNo = RVMapStyleIndex(style.NextStyleNo, ownMap);
    style.BaseStyleNo = RVMapStyleIndex(style.BaseStyleNo, ownMap);
}
