/*
 * Builds the program's named style sheets: the shipped set of five text and paragraph pairs, the
 * upkeep that keeps pair 0 usable as the default, fresh card sheets that hold only that default,
 * and the card header style. LayoutCustomStyles also serves as the fallback whenever a sheet lacks
 * pair 0, so each fallback call builds a whole shipped sheet and takes its index 0.
 * FitHeaderMargins reads only paragraph style 0 of the header's own sheet, which is the one
 * LayoutHeaderStyle fills.
 */
#include "cardlogic/oCustomStyles.h"

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <algorithm>

namespace {

// Every font made here has Unicode on, so each shipped text style is Unicode.
TFontInfo NamedFont(const QString &name, const QString &fontName)
{
    TFontInfo f;
    f.StyleName = name;
    f.FontName = fontName;
    f.Unicode = true;
    return f;
}

TParaInfo NamedPara(const QString &name)
{
    TParaInfo p;
    p.StyleName = name;
    return p;
}

} // namespace

TRVStyle LayoutCustomStyles()
{
    TRVStyle s;
    // The sheet is emptied first so that the shipped pairs start at index 0 and text style i stays
    // beside paragraph style i.
    s.TextStyles.Clear();
    s.ParaStyles.Clear();
    s.ListStyles.Clear();

    s.TextStyles.Add(NamedFont(QStringLiteral("Default text"), QStringLiteral("Verdana")));
    s.ParaStyles.Add(NamedPara(QStringLiteral("Normal text")));

    TFontInfo heading = NamedFont(QStringLiteral("Heading"), QStringLiteral("Arial"));
    heading.Size = 14;
    heading.Style = TFontStyles(fsBold);
    heading.Color = clBlue;
    s.TextStyles.Add(heading);
    TParaInfo headingPara = NamedPara(QStringLiteral("Heading"));
    headingPara.Alignment = rvaCenter;
    s.ParaStyles.Add(headingPara);

    TFontInfo sub = NamedFont(QStringLiteral("Subheading"), QStringLiteral("Arial"));
    sub.Style = TFontStyles(fsBold);
    sub.Color = clNavy;
    s.TextStyles.Add(sub);
    // Subheading, Keywords and Jump copy paragraph style 0 ("Normal text") and rename it, so they
    // take on all its settings; only Heading is centred.
    TParaInfo subPara = s.ParaStyles[0];
    subPara.StyleName = QStringLiteral("Subheading");
    s.ParaStyles.Add(subPara);

    TFontInfo keywords = NamedFont(QStringLiteral("Keywords"), QStringLiteral("Verdana"));
    keywords.Style = TFontStyles(fsItalic);
    keywords.Color = clMaroon;
    s.TextStyles.Add(keywords);
    TParaInfo keywordsPara = s.ParaStyles[0];
    keywordsPara.StyleName = QStringLiteral("Keywords");
    s.ParaStyles.Add(keywordsPara);

    TFontInfo jump = NamedFont(QStringLiteral("Jump"), QStringLiteral("Verdana"));
    jump.Style = TFontStyles(fsUnderline);
    jump.Color = clGreen;
    jump.Jump = true;
    s.TextStyles.Add(jump);
    TParaInfo jumpPara = s.ParaStyles[0];
    jumpPara.StyleName = QStringLiteral("Jump");
    s.ParaStyles.Add(jumpPara);
    return s;
}

void KeepDefaultStyle(TRVStyle &custom)
{
    // A loaded sheet always has a pair 0; the guard only keeps a broken state from crashing.
    if (custom.TextStyles.Count() == 0)
        custom.TextStyles.Add(LayoutCustomStyles().TextStyles[0]);
    if (custom.ParaStyles.Count() == 0)
        custom.ParaStyles.Add(LayoutCustomStyles().ParaStyles[0]);
    // The flags are set even when pair 0 already existed, so a loaded sheet with them off is
    // corrected too.
    TFontInfo &f = custom.TextStyles[0];
    f.Unicode = true;
    f.Standard = true;
}

TFontInfo GetDefaultTextStyle(const TRVStyle &custom)
{
    TFontInfo f = custom.TextStyles.Count() > 0 ? custom.TextStyles[0] : LayoutCustomStyles().TextStyles[0];
    f.Unicode = true;
    f.Standard = true;
    return f;
}

TParaInfo GetDefaultParaStyle(const TRVStyle &custom)
{
    return custom.ParaStyles.Count() > 0 ? custom.ParaStyles[0] : LayoutCustomStyles().ParaStyles[0];
}

// Both defaults are copied out before the sheet is emptied, so passing one sheet as both Sheet and
// Custom still keeps its pair 0.
void ClearStyles(TRVStyle &sheet, const TRVStyle &custom)
{
    TFontInfo text = GetDefaultTextStyle(custom);
    TParaInfo para = GetDefaultParaStyle(custom);
    sheet.TextStyles.Clear();
    sheet.TextStyles.Add(std::move(text));
    sheet.ParaStyles.Clear();
    sheet.ParaStyles.Add(std::move(para));
    sheet.ListStyles.Clear();
}

std::shared_ptr<TRVStyle> NewCardStyle(const TRVStyle &custom)
{
    auto sheet = std::make_shared<TRVStyle>();
    ClearStyles(*sheet, custom);
    return sheet;
}

void FitHeaderMargins(TRVDocument &header)
{
    const TRVStyle &sheet = header.Style();
    if (sheet.ParaStyles.Count() == 0)
        return;
    const TParaInfo &para = sheet.ParaStyles[0];
    const TRVBorder &border = para.Border;
    // How far the outermost rule reaches beyond the lines, as the editor draws it.
    const auto reach = [&border](bool visible, int offset) {
        if (border.Style == rvbNone || !visible)
            return 0;
        // A width of 0 or less still counts as 1, and so does the gap between the strokes of a
        // double or triple rule.
        const int width = std::max(1, border.Width);
        const int lines = border.Style == rvbDouble ? 2 : border.Style == rvbTriple ? 3 : 1;
        const int gap = std::max(1, border.InternalWidth) + width;
        return offset + (lines - 1) * gap + width;
    };
    header.Properties.TopMargin =
        std::max(0, para.SpaceBefore) + reach(border.VisibleBorders.Top, border.BorderOffsets.Top);
    header.Properties.BottomMargin =
        std::max(0, para.SpaceAfter) + reach(border.VisibleBorders.Bottom, border.BorderOffsets.Bottom);
}

TRVStyle LayoutHeaderStyle()
{
    TRVStyle s;
    // Index 0 is written over rather than added, so this relies on a fresh TRVStyle already
    // holding pair 0.
    TFontInfo &font = s.TextStyles[0];
    font.StyleName = QStringLiteral("Card Header");
    font.FontName = QStringLiteral("Arial");
    font.Size = 12;
    font.Style = TFontStyles(fsBold);
    font.Color = clMaroon;
    font.Unicode = true;
    TParaInfo &para = s.ParaStyles[0];
    para.StyleName = QStringLiteral("Card Header");
    para.Alignment = rvaCenter;
    para.SpaceBefore = 6;
    para.SpaceAfter = 7;
    para.Border.Style = rvbDouble;
    para.Border.Color = rvcolor::FromHex(0x00003399);
    para.Border.VisibleBorders = TRVBooleanRect{false, true, false, true};
    para.Border.BorderOffsets = TRVRect{0, 4, 0, 4};
    para.Background.BorderOffsets = TRVRect{0, 4, 0, 4};
    para.Options = TRVParaOptions(rvpaoKeepLinesTogether | rvpaoKeepWithNext);
    return s;
}
