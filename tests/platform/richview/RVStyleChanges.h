/*
 * Lists one change for each property of a text style and of a paragraph style, keyed by the
 * property's enumeration value. Tests loop over every entry and report a failure by that key. Each
 * entry pairs a TRVFontInfoProperty or TRVParaInfoProperty with a function that alters, in place,
 * only the field or flag its key names. Both tables are function-local statics, built once on the
 * first call and returned by const reference, so all tests see the same entries. Some changes
 * refer to other styles (NextStyleNo 2, NextParaNo 1, DefStyleNo 1), so the sheet they are applied
 * to must hold those styles.
 */
#pragma once

#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVParaInfo.h"

#include <functional>
#include <vector>

// One change per property of a text and of a paragraph style, shared by the tests that must
// cover every property (comparison, the INI layout).
struct FontChange
{
    // The key a failing test prints to name the property.
    TRVFontInfoProperty property;
    // Alters one style in place and returns nothing.
    std::function<void(TFontInfo &)> change;
};

// One change per comparable text property; every property of the enumeration but rvfiCustom.
inline const std::vector<FontChange> &FontChanges()
{
    // Flag properties are changed with |=. That adds the flag and keeps the others, so the style
    // must start without that flag for the change to show.
    static const std::vector<FontChange> changes{
        {rvfiFontName, [](TFontInfo &f) { f.FontName = "Verdana"; }},
        {rvfiSize, [](TFontInfo &f) { f.Size = 12; }},
        {rvfiCharset, [](TFontInfo &f) { f.Charset = SYMBOL_CHARSET; }},
        {rvfiUnicode, [](TFontInfo &f) { f.Unicode = false; }},
        {rvfiBold, [](TFontInfo &f) { f.Style |= fsBold; }},
        {rvfiItalic, [](TFontInfo &f) { f.Style |= fsItalic; }},
        {rvfiUnderline, [](TFontInfo &f) { f.Style |= fsUnderline; }},
        {rvfiStrikeout, [](TFontInfo &f) { f.Style |= fsStrikeOut; }},
        {rvfiOverline, [](TFontInfo &f) { f.StyleEx |= rvfsOverline; }},
        {rvfiAllCaps, [](TFontInfo &f) { f.StyleEx |= rvfsAllCaps; }},
        {rvfiSubSuperScriptType, [](TFontInfo &f) { f.SubSuperScriptType = rvsssSuperScript; }},
        {rvfiVShift, [](TFontInfo &f) { f.VShift = 3; }},
        {rvfiColor, [](TFontInfo &f) { f.Color = clRed; }},
        {rvfiBackColor, [](TFontInfo &f) { f.BackColor = clYellow; }},
        {rvfiJump, [](TFontInfo &f) { f.Jump = true; }},
        {rvfiHoverBackColor, [](TFontInfo &f) { f.HoverBackColor = clAqua; }},
        {rvfiHoverColor, [](TFontInfo &f) { f.HoverColor = clRed; }},
        {rvfiHoverUnderline, [](TFontInfo &f) { f.HoverEffects |= rvheUnderline; }},
        {rvfiJumpCursor, [](TFontInfo &f) { f.JumpCursor = 0; }},
        {rvfiNextStyleNo, [](TFontInfo &f) { f.NextStyleNo = 2; }},
        {rvfiProtection, [](TFontInfo &f) { f.Protection |= rvprSticking3; }},
        {rvfiCharScale, [](TFontInfo &f) { f.CharScale = 150; }},
        {rvfiBaseStyleNo, [](TFontInfo &f) { f.BaseStyleNo = 0; }},
        {rvfiBiDiMode, [](TFontInfo &f) { f.BiDiMode = rvbdRightToLeft; }},
        {rvfiCharSpacing, [](TFontInfo &f) { f.CharSpacing = 5; }},
        {rvfiHTMLCode, [](TFontInfo &f) { f.Options |= rvteoHTMLCode; }},
        {rvfiRTFCode, [](TFontInfo &f) { f.Options |= rvteoRTFCode; }},
        {rvfiHidden, [](TFontInfo &f) { f.Options |= rvteoHidden; }},
        {rvfiUnderlineType, [](TFontInfo &f) { f.UnderlineType = rvutDouble; }},
        {rvfiUnderlineColor, [](TFontInfo &f) { f.UnderlineColor = clWindowText; }},
        {rvfiHoverUnderlineColor, [](TFontInfo &f) { f.HoverUnderlineColor = clBlue; }},
    };
    return changes;
}

// Pairs a paragraph property key with its change, like FontChange does for text properties.
struct ParaChange
{
    TRVParaInfoProperty property;
    std::function<void(TParaInfo &)> change;
};

// Covers the nested Background and Border fields one by one. rvpiTabs appends a tab stop instead
// of setting a field, so it changes the length of the Tabs list.
inline const std::vector<ParaChange> &ParaChanges()
{
    static const std::vector<ParaChange> changes{
        {rvpiFirstIndent, [](TParaInfo &p) { p.FirstIndent = 10; }},
        {rvpiLeftIndent, [](TParaInfo &p) { p.LeftIndent = 10; }},
        {rvpiRightIndent, [](TParaInfo &p) { p.RightIndent = 10; }},
        {rvpiSpaceBefore, [](TParaInfo &p) { p.SpaceBefore = 6; }},
        {rvpiSpaceAfter, [](TParaInfo &p) { p.SpaceAfter = 7; }},
        {rvpiAlignment, [](TParaInfo &p) { p.Alignment = rvaCenter; }},
        {rvpiNextParaNo, [](TParaInfo &p) { p.NextParaNo = 1; }},
        {rvpiDefStyleNo, [](TParaInfo &p) { p.DefStyleNo = 1; }},
        {rvpiLineSpacing, [](TParaInfo &p) { p.LineSpacing = 150; }},
        {rvpiLineSpacingType, [](TParaInfo &p) { p.LineSpacingType = rvlsSpaceBetween; }},
        {rvpiBackground_Color, [](TParaInfo &p) { p.Background.Color = clYellow; }},
        {rvpiBackground_BO_Left, [](TParaInfo &p) { p.Background.BorderOffsets.Left = 1; }},
        {rvpiBackground_BO_Top, [](TParaInfo &p) { p.Background.BorderOffsets.Top = 1; }},
        {rvpiBackground_BO_Right, [](TParaInfo &p) { p.Background.BorderOffsets.Right = 1; }},
        {rvpiBackground_BO_Bottom, [](TParaInfo &p) { p.Background.BorderOffsets.Bottom = 1; }},
        {rvpiBorder_Color, [](TParaInfo &p) { p.Border.Color = clRed; }},
        {rvpiBorder_Style, [](TParaInfo &p) { p.Border.Style = rvbDouble; }},
        {rvpiBorder_Width, [](TParaInfo &p) { p.Border.Width = 2; }},
        {rvpiBorder_InternalWidth, [](TParaInfo &p) { p.Border.InternalWidth = 2; }},
        {rvpiBorder_BO_Left, [](TParaInfo &p) { p.Border.BorderOffsets.Left = 1; }},
        {rvpiBorder_BO_Top, [](TParaInfo &p) { p.Border.BorderOffsets.Top = 1; }},
        {rvpiBorder_BO_Right, [](TParaInfo &p) { p.Border.BorderOffsets.Right = 1; }},
        {rvpiBorder_BO_Bottom, [](TParaInfo &p) { p.Border.BorderOffsets.Bottom = 1; }},
        {rvpiBorder_Vis_Left, [](TParaInfo &p) { p.Border.VisibleBorders.Left = false; }},
        {rvpiBorder_Vis_Top, [](TParaInfo &p) { p.Border.VisibleBorders.Top = false; }},
        {rvpiBorder_Vis_Right, [](TParaInfo &p) { p.Border.VisibleBorders.Right = false; }},
        {rvpiBorder_Vis_Bottom, [](TParaInfo &p) { p.Border.VisibleBorders.Bottom = false; }},
        {rvpiNoWrap, [](TParaInfo &p) { p.Options |= rvpaoNoWrap; }},
        {rvpiReadOnly, [](TParaInfo &p) { p.Options |= rvpaoReadOnly; }},
        {rvpiStyleProtect, [](TParaInfo &p) { p.Options |= rvpaoStyleProtect; }},
        {rvpiDoNotWantReturns, [](TParaInfo &p) { p.Options |= rvpaoDoNotWantReturns; }},
        {rvpiKeepLinesTogether, [](TParaInfo &p) { p.Options |= rvpaoKeepLinesTogether; }},
        {rvpiKeepWithNext, [](TParaInfo &p) { p.Options |= rvpaoKeepWithNext; }},
        {rvpiTabs,
         [](TParaInfo &p) {
             // Adds a stop at 100 with right alignment and a one-character string.
             p.Tabs.push_back({100, rvtaRight, "."});
         }},
        {rvpiBiDiMode, [](TParaInfo &p) { p.BiDiMode = rvbdLeftToRight; }},
        {rvpiOutlineLevel, [](TParaInfo &p) { p.OutlineLevel = 2; }},
    };
    return changes;
}
