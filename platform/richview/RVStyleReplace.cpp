/*
 * Replaces one font or paragraph style by another inside a style that was derived from it, keeping
 * whatever the derived style changed. CopyProperty moves a single numbered property from one style
 * to another. TakeReplacedProperties calls it for every property that the style still shares with
 * the replaced one. Detached clears a style's references to other styles of its sheet so it can be
 * placed in a different sheet. The kFontRefs and kParaRefs sets are shared by both
 * TakeReplacedProperties overloads: those properties are never copied and never compared.
 */
#include "platform/richview/RVStyleReplace.h"

namespace {

// Style references are numbers of the style's own sheet: they stay with it.
constexpr TRVFontInfoProperties kFontRefs{rvfiNextStyleNo, rvfiBaseStyleNo};
constexpr TRVParaInfoProperties kParaRefs{rvpiNextParaNo, rvpiDefStyleNo};

} // namespace

// Copies exactly one property of s into d and leaves every other field of d as it was. For
// properties kept as a flag inside a set (Style, StyleExOptions, Options, HoverEffects), only that
// one bit is copied, so d's other bits stay. rvfiCustom copies nothing.
void CopyProperty(TFontInfo &d, const TFontInfo &s, TRVFontInfoProperty property)
{
    switch (property) {
    case rvfiFontName:
        d.FontName = s.FontName;
        break;
    case rvfiSize:
        d.Size = s.Size;
        break;
    case rvfiCharset:
        d.Charset = s.Charset;
        break;
    case rvfiUnicode:
        d.Unicode = s.Unicode;
        break;
    case rvfiBold:
        // Only the bold bit is written. If d is italic and s is bold, d ends up bold and still
        // italic.
        d.Style.setFlag(fsBold, s.Style.testFlag(fsBold));
        break;
    case rvfiItalic:
        d.Style.setFlag(fsItalic, s.Style.testFlag(fsItalic));
        break;
    case rvfiUnderline:
        d.Style.setFlag(fsUnderline, s.Style.testFlag(fsUnderline));
        break;
    case rvfiStrikeout:
        d.Style.setFlag(fsStrikeOut, s.Style.testFlag(fsStrikeOut));
        break;
    case rvfiOverline:
        d.StyleEx.setFlag(rvfsOverline, s.StyleEx.testFlag(rvfsOverline));
        break;
    case rvfiAllCaps:
        d.StyleEx.setFlag(rvfsAllCaps, s.StyleEx.testFlag(rvfsAllCaps));
        break;
    case rvfiSubSuperScriptType:
        d.SubSuperScriptType = s.SubSuperScriptType;
        break;
    case rvfiVShift:
        d.VShift = s.VShift;
        break;
    case rvfiColor:
        d.Color = s.Color;
        break;
    case rvfiBackColor:
        d.BackColor = s.BackColor;
        break;
    case rvfiJump:
        d.Jump = s.Jump;
        break;
    case rvfiHoverBackColor:
        d.HoverBackColor = s.HoverBackColor;
        break;
    case rvfiHoverColor:
        d.HoverColor = s.HoverColor;
        break;
    case rvfiHoverUnderline:
        d.HoverEffects.setFlag(rvheUnderline, s.HoverEffects.testFlag(rvheUnderline));
        break;
    case rvfiJumpCursor:
        d.JumpCursor = s.JumpCursor;
        break;
    case rvfiNextStyleNo:
        d.NextStyleNo = s.NextStyleNo;
        break;
    case rvfiProtection:
        d.Protection = s.Protection;
        break;
    case rvfiCharScale:
        d.CharScale = s.CharScale;
        break;
    case rvfiBaseStyleNo:
        d.BaseStyleNo = s.BaseStyleNo;
        break;
    case rvfiBiDiMode:
        d.BiDiMode = s.BiDiMode;
        break;
    case rvfiCharSpacing:
        d.CharSpacing = s.CharSpacing;
        break;
    case rvfiHTMLCode:
        d.Options.setFlag(rvteoHTMLCode, s.Options.testFlag(rvteoHTMLCode));
        break;
    case rvfiRTFCode:
        d.Options.setFlag(rvteoRTFCode, s.Options.testFlag(rvteoRTFCode));
        break;
    case rvfiHidden:
        d.Options.setFlag(rvteoHidden, s.Options.testFlag(rvteoHidden));
        break;
    case rvfiUnderlineType:
        d.UnderlineType = s.UnderlineType;
        break;
    case rvfiUnderlineColor:
        d.UnderlineColor = s.UnderlineColor;
        break;
    case rvfiHoverUnderlineColor:
        d.HoverUnderlineColor = s.HoverUnderlineColor;
        break;
    case rvfiCustom:
        break;
    }
}

// This is the paragraph counterpart of the font overload. Each property, down to a single side of
// a border or its offsets, is copied on its own, so taking the left offset leaves the other three
// sides alone.
void CopyProperty(TParaInfo &d, const TParaInfo &s, TRVParaInfoProperty property)
{
    // Copies a single option bit from s to d and leaves d's other option bits unchanged.
    const auto option = [&](TRVParaOption f) { d.Options.setFlag(f, s.Options.testFlag(f)); };
    switch (property) {
    case rvpiFirstIndent:
        d.FirstIndent = s.FirstIndent;
        break;
    case rvpiLeftIndent:
        d.LeftIndent = s.LeftIndent;
        break;
    case rvpiRightIndent:
        d.RightIndent = s.RightIndent;
        break;
    case rvpiSpaceBefore:
        d.SpaceBefore = s.SpaceBefore;
        break;
    case rvpiSpaceAfter:
        d.SpaceAfter = s.SpaceAfter;
        break;
    case rvpiAlignment:
        d.Alignment = s.Alignment;
        break;
    case rvpiNextParaNo:
        d.NextParaNo = s.NextParaNo;
        break;
    case rvpiDefStyleNo:
        d.DefStyleNo = s.DefStyleNo;
        break;
    case rvpiLineSpacing:
        d.LineSpacing = s.LineSpacing;
        break;
    case rvpiLineSpacingType:
        d.LineSpacingType = s.LineSpacingType;
        break;
    case rvpiBackground_Color:
        d.Background.Color = s.Background.Color;
        break;
    case rvpiBackground_BO_Left:
        d.Background.BorderOffsets.Left = s.Background.BorderOffsets.Left;
        break;
    case rvpiBackground_BO_Top:
        d.Background.BorderOffsets.Top = s.Background.BorderOffsets.Top;
        break;
    case rvpiBackground_BO_Right:
        d.Background.BorderOffsets.Right = s.Background.BorderOffsets.Right;
        break;
    case rvpiBackground_BO_Bottom:
        d.Background.BorderOffsets.Bottom = s.Background.BorderOffsets.Bottom;
        break;
    case rvpiBorder_Color:
        d.Border.Color = s.Border.Color;
        break;
    case rvpiBorder_Style:
        d.Border.Style = s.Border.Style;
        break;
    case rvpiBorder_Width:
        d.Border.Width = s.Border.Width;
        break;
    case rvpiBorder_InternalWidth:
        d.Border.InternalWidth = s.Border.InternalWidth;
        break;
    case rvpiBorder_BO_Left:
        d.Border.BorderOffsets.Left = s.Border.BorderOffsets.Left;
        break;
    case rvpiBorder_BO_Top:
        d.Border.BorderOffsets.Top = s.Border.BorderOffsets.Top;
        break;
    case rvpiBorder_BO_Right:
        d.Border.BorderOffsets.Right = s.Border.BorderOffsets.Right;
        break;
    case rvpiBorder_BO_Bottom:
        d.Border.BorderOffsets.Bottom = s.Border.BorderOffsets.Bottom;
        break;
    case rvpiBorder_Vis_Left:
        d.Border.VisibleBorders.Left = s.Border.VisibleBorders.Left;
        break;
    case rvpiBorder_Vis_Top:
        d.Border.VisibleBorders.Top = s.Border.VisibleBorders.Top;
        break;
    case rvpiBorder_Vis_Right:
        d.Border.VisibleBorders.Right = s.Border.VisibleBorders.Right;
        break;
    case rvpiBorder_Vis_Bottom:
        d.Border.VisibleBorders.Bottom = s.Border.VisibleBorders.Bottom;
        break;
    case rvpiNoWrap:
        option(rvpaoNoWrap);
        break;
    case rvpiReadOnly:
        option(rvpaoReadOnly);
        break;
    case rvpiStyleProtect:
        option(rvpaoStyleProtect);
        break;
    case rvpiDoNotWantReturns:
        option(rvpaoDoNotWantReturns);
        break;
    case rvpiKeepLinesTogether:
        option(rvpaoKeepLinesTogether);
        break;
    case rvpiKeepWithNext:
        option(rvpaoKeepWithNext);
        break;
    // The whole tab list is taken as one property.
    case rvpiTabs:
        d.Tabs = s.Tabs;
        break;
    case rvpiBiDiMode:
        d.BiDiMode = s.BiDiMode;
        break;
    case rvpiOutlineLevel:
        d.OutlineLevel = s.OutlineLevel;
        break;
    // rvpiCustom copies nothing.
    case rvpiCustom:
        break;
    }
}

void TakeReplacedProperties(TFontInfo &style, const TFontInfo &replaced, const TFontInfo &replacement,
                            TRVFontInfoProperties regardless)
{
    // The comparison runs before the loop, because the loop changes style towards replacement.
    // Checked afterwards, it would compare the result rather than the style as it was. The
    // references and Regardless are left out of the comparison.
    const bool allEqual = style.IsEqual(replaced, kFontRefs | regardless);
    // Example: style is bold at size 12, replaced is plain at 12, and replacement is plain at 14.
    // The sizes agree, so style takes 14. Bold differs, so style stays bold. allEqual is false, so
    // style keeps its name.
    for (int p = 0; p < RVFontInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVFontInfoProperty>(p);
        // References are numbers within style's own sheet, so they are skipped even when
        // Regardless names them.
        if (!kFontRefs.Contains(property) &&
            (regardless.Contains(property) || style.SameProperty(replaced, property)))
            CopyProperty(style, replacement, property);
    }
    // Name and Standard follow replacement only when style was a plain copy of replaced, apart
    // from references and Regardless.
    if (allEqual) {
        style.StyleName = replacement.StyleName;
        style.Standard = replacement.Standard;
    }
}

void TakeReplacedProperties(TParaInfo &style, const TParaInfo &replaced, const TParaInfo &replacement,
                            TRVParaInfoProperties regardless)
{
    // As with fonts, equality is decided before any property is copied. Paragraph references are
    // excluded.
    const bool allEqual = style.IsEqual(replaced, kParaRefs | regardless);
    for (int p = 0; p < RVParaInfoPropertyCount; ++p) {
        const auto property = static_cast<TRVParaInfoProperty>(p);
        if (!kParaRefs.Contains(property) &&
            (regardless.Contains(property) || style.SameProperty(replaced, property)))
            CopyProperty(style, replacement, property);
    }
    // The widow and orphan option has no property of its own, so it is compared here.
    const auto widow = [](const TParaInfo &p) { return p.Options.testFlag(rvpaoWidowOrphanControl); };
    // The widow and orphan option follows replacement only when style and replaced agree on it. A
    // style that set it differently keeps its own setting.
    if (widow(style) == widow(replaced))
        style.Options.setFlag(rvpaoWidowOrphanControl, widow(replacement));
    if (allEqual) {
        style.StyleName = replacement.StyleName;
        style.Standard = replacement.Standard;
    }
}

// -1 stands for "no style" in both references, so the returned copy points at nothing in any
// sheet. The argument is taken by value, so the caller's style is untouched.
TFontInfo Detached(TFontInfo style)
{
    style.NextStyleNo = -1;
    style.BaseStyleNo = -1;
    return style;
}

// This is the paragraph counterpart: the next paragraph style and the default text style become
// -1.
TParaInfo Detached(TParaInfo style)
{
    style.NextParaNo = -1;
    style.DefStyleNo = -1;
    return style;
}
