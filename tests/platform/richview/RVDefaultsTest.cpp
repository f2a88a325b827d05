// The values of new styles, items and tables. The document XML leaves out every value equal to
// these, so each row here is a stored-file promise: the expected values are those the card-body
// format implies (the "written when not ..." conditions of its elements).

#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTable.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// One row of an integer check. The actual value is widened to long long so that enums, bools,
// colours and flag sets read through toInt all fit in one list, and name labels the row when it
// fails.
struct IntDefault
{
    const char *name;
    long long actual;
    long long expected;
};

// The same for text values, compared as QString, with the expected side built from each row's
// string literal.
struct TextDefault
{
    const char *name;
    QString actual;
    QString expected;
};

// Every row is checked rather than stopping at the first mismatch, because EXPECT_EQ only records
// a failure, so one run reports all changed defaults, each labelled with its name.
void CheckAll(const std::vector<IntDefault> &ints, const std::vector<TextDefault> &texts)
{
    for (const IntDefault &d : ints)
        EXPECT_EQ(d.actual, d.expected) << d.name;
    for (const TextDefault &d : texts)
        EXPECT_EQ(d.actual, d.expected) << d.name;
}

} // namespace

TEST(RVDefaults, TextStyle)
{
    // A default-constructed text style is Arial at size 10 in clWindowText, with BackColor,
    // UnderlineColor and the hover colours all clNone, and with both Standard and Unicode set. The
    // HTML page test relies on this font and size in its rvts1 rule, because its jump style
    // changes only Style, Color and Jump.
    const TFontInfo f;
    // HoverEffects, Protection, Style, StyleEx and Options are compared through toInt against 0,
    // so any bit set by default fails them, not only a named flag.
    CheckAll(
        {
            {"BackColor", f.BackColor, clNone},
            {"CharScale", f.CharScale, 100},
            {"CharSpacing", f.CharSpacing, 0},
            {"Charset", f.Charset, DEFAULT_CHARSET},
            {"Color", f.Color, clWindowText},
            {"UnderlineColor", f.UnderlineColor, clNone},
            {"UnderlineType", f.UnderlineType, rvutNormal},
            {"Jump", f.Jump, false},
            {"HoverBackColor", f.HoverBackColor, clNone},
            {"HoverColor", f.HoverColor, clNone},
            {"HoverEffects", f.HoverEffects.toInt(), 0},
            {"HoverUnderlineColor", f.HoverUnderlineColor, clNone},
            {"NextStyleNo", f.NextStyleNo, -1},
            {"Protection", f.Protection.toInt(), 0},
            {"Size", f.Size, 10},
            {"Standard", f.Standard, true},
            {"Style", f.Style.toInt(), 0},
            {"StyleEx", f.StyleEx.toInt(), 0},
            {"Unicode", f.Unicode, true},
            {"VShift", f.VShift, 0},
            {"SubSuperScriptType", f.SubSuperScriptType, rvsssNormal},
            {"BiDiMode", f.BiDiMode, rvbdUnspecified},
            {"Options", f.Options.toInt(), 0},
        },
        {{"FontName", f.FontName, "Arial"}, {"StyleName", f.StyleName, "Font Style"}});
}

TEST(RVDefaults, ParagraphStyleAndTab)
{
    // Paragraph-style and tab-stop defaults share one check: left alignment, spacing of 100 with
    // the percent type, no indents or space before and after, and an empty tab list.
    const TParaInfo p;
    const TRVTabInfo t;
    // The border is fully described even though its style is rvbNone: width and internal width 1,
    // colour clWindowText and all four sides visible. Setting only Style, as the HTML test's
    // centred paragraph does, leaves the other border values at these.
    CheckAll(
        {
            {"Alignment", p.Alignment, rvaLeft},
            {"BiDiMode", p.BiDiMode, rvbdUnspecified},
            {"Background.BorderOffsets.Left", p.Background.BorderOffsets.Left, 0},
            {"Background.BorderOffsets.Right", p.Background.BorderOffsets.Right, 0},
            {"Background.BorderOffsets.Top", p.Background.BorderOffsets.Top, 0},
            {"Background.BorderOffsets.Bottom", p.Background.BorderOffsets.Bottom, 0},
            {"Background.Color", p.Background.Color, clNone},
            {"Border.BorderOffsets.Left", p.Border.BorderOffsets.Left, 0},
            {"Border.BorderOffsets.Right", p.Border.BorderOffsets.Right, 0},
            {"Border.BorderOffsets.Top", p.Border.BorderOffsets.Top, 0},
            {"Border.BorderOffsets.Bottom", p.Border.BorderOffsets.Bottom, 0},
            {"Border.Color", p.Border.Color, clWindowText},
            {"Border.InternalWidth", p.Border.InternalWidth, 1},
            {"Border.Style", p.Border.Style, rvbNone},
            {"Border.VisibleBorders.Left", p.Border.VisibleBorders.Left, true},
            {"Border.VisibleBorders.Right", p.Border.VisibleBorders.Right, true},
            {"Border.VisibleBorders.Top", p.Border.VisibleBorders.Top, true},
            {"Border.VisibleBorders.Bottom", p.Border.VisibleBorders.Bottom, true},
            {"Border.Width", p.Border.Width, 1},
            {"FirstIndent", p.FirstIndent, 0},
            {"LineSpacing", p.LineSpacing, 100},
            {"LineSpacingType", p.LineSpacingType, rvlsPercent},
            {"LeftIndent", p.LeftIndent, 0},
            {"NextParaNo", p.NextParaNo, -1},
            {"Options", p.Options.toInt(), 0},
            {"RightIndent", p.RightIndent, 0},
            {"SpaceAfter", p.SpaceAfter, 0},
            {"SpaceBefore", p.SpaceBefore, 0},
            {"OutlineLevel", p.OutlineLevel, 0},
            {"Standard", p.Standard, true},
            {"Tabs", static_cast<long long>(p.Tabs.size()), 0},
            {"Tab.Align", t.Align, rvtaLeft},
        },
        {{"StyleName", p.StyleName, "Paragraph Style"}, {"Tab.Leader", t.Leader, ""}});
}

TEST(RVDefaults, ListStyleAndLevel)
{
    // A new list style has no levels, so a level's defaults can only be checked on a TRVListLevel
    // built on its own.
    const TRVListInfo l;
    const TRVListLevel v;
    // Unlike the toInt rows elsewhere, the level options are checked flag by flag, so only
    // rvloContinuous, rvloLevelReset and rvloLegalStyleNumbering are pinned and other bits go
    // unchecked. The level's own font starts at size 8, not the 10 of a text style, and the level
    // has no image list and an empty picture.
    CheckAll(
        {
            {"Standard", l.Standard, true},
            {"Levels", static_cast<long long>(l.Levels.size()), 0},
            {"LeftIndent", v.LeftIndent, 0},
            {"FirstIndent", v.FirstIndent, 10},
            {"MarkerIndent", v.MarkerIndent, 0},
            {"MarkerAlignment", v.MarkerAlignment, rvmaLeft},
            {"rvloContinuous", v.Options.testFlag(rvloContinuous), true},
            {"rvloLevelReset", v.Options.testFlag(rvloLevelReset), true},
            {"rvloLegalStyleNumbering", v.Options.testFlag(rvloLegalStyleNumbering), false},
            {"Font.Size", v.Font.Size, 8},
            {"Font.Color", v.Font.Color, clWindowText},
            {"Font.Charset", v.Font.Charset, DEFAULT_CHARSET},
            {"Font.Style", v.Font.Style.toInt(), 0},
            {"ImageIndex", v.ImageIndex, 0},
            {"HasImageList", v.ImageList != nullptr, false},
            {"HasPicture", !v.Picture.IsEmpty(), false},
        },
        {{"StyleName", l.StyleName, "List Style"},
         {"FormatString", v.FormatString, ""},
         {"FormatStringW", v.FormatStringW, ""},
         {"Font.Name", v.Font.Name, "Arial"}});
}

TEST(RVDefaults, Items)
{
    // One default-constructed instance of each item kind. The rows for ParaNo, ItemOptions,
    // Tag.Number, Checkpoint and Hint read the text item, and DeleteProtect reads the picture.
    const TRVTextItemInfo text;
    const TRVBreakItemInfo line;
    const TRVGraphicItemInfo picture;
    const TRVBulletItemInfo bullet;
    const TRVHotspotItemInfo hotspot;
    const TRVControlItemInfo control;
    const TRVLabelItemInfo label;
    const TRVSeqItemInfo seq;
    const TRVMarkerItemInfo marker;
    const TRVTabItemInfo tab;
    // Checkpoint is compared through has_value, so a new item must carry no checkpoint at all.
    CheckAll(
        {
            {"ParaNo", text.ParaNo, 0},
            {"ItemOptions", text.ItemOptions.toInt(), 0},
            {"Tag.Number", text.Tag.Number, 0},
            {"DeleteProtect", picture.DeleteProtect, 0},
            {"Checkpoint", text.Checkpoint.has_value(), false},
            {"Break.LineWidth", line.LineWidth, 1},
            {"Break.Color", line.Color, clNone},
            {"Break.Style", line.Style, rvbsLine},
            {"Rect.VAlign", picture.VAlign, rvvaBaseline},
            {"Rect.VShift", picture.VShift, 0},
            {"Rect.VShiftAbs", picture.VShiftAbs, false},
            {"Picture.ImageWidth", picture.ImageWidth, 0},
            {"Picture.ImageHeight", picture.ImageHeight, 0},
            {"Picture.MinHeightOnPage", picture.MinHeightOnPage, 0},
            {"Picture.NoHTMLImageSize", picture.NoHTMLImageSize, false},
            {"Picture.Resizable", picture.Resizable, 1},
            {"Picture.Interval", picture.Interval, 0},
            {"Picture.Transparent", picture.Image.Transparent, false},
            {"Picture.TransparentMode", picture.Image.TransparentMode, tmAuto},
            {"Picture.TransparentColor", picture.Image.TransparentColor, 0},
            {"Bullet.ImageIndex", bullet.ImageIndex, 0},
            {"Bullet.NoHTMLImageSize", bullet.NoHTMLImageSize, false},
            {"Hotspot.HotImageIndex", hotspot.HotImageIndex, 0},
            {"Control.Resizable", control.Resizable, 0},
            {"Control.Visible", control.Visible, 1},
            {"Label.TextStyleNo", label.TextStyleNo, 0},
            {"Label.MinWidth", label.MinWidth, 0},
            {"Label.RemoveInternalLeading", label.RemoveInternalLeading, false},
            {"Label.Alignment", label.Alignment, taLeftJustify},
            {"Label.ProtectTextStyleNo", label.ProtectTextStyleNo, false},
            {"Seq.NumberType", seq.NumberType, rvseqDecimal},
            {"Seq.Reset", seq.Reset, false},
            {"Marker.ListNo", marker.ListNo, -1},
            {"Marker.Level", marker.Level, 0},
            {"Marker.StartFrom", marker.StartFrom, 1},
            {"Marker.Reset", marker.Reset, false},
            {"Marker.NoHTMLImageSize", marker.NoHTMLImageSize, false},
            {"Tab.TextStyleNo", tab.TextStyleNo, 0},
        },
        {{"Hint", text.Hint, ""},
         {"Picture.Alt", picture.Alt, ""},
         {"Picture.ImageFileName", picture.ImageFileName, ""},
         {"Label.Text", label.Text, ""},
         {"Seq.SeqName", seq.SeqName, ""},
         {"Seq.FormatString", seq.FormatString, ""}});
}

TEST(RVDefaults, KindCodes)
{
    // An item's kind is read from StyleNo: the text item reports 0 and every other kind a fixed
    // negative code. The table's constructor takes its size, so it is built with one row and one
    // column.
    const std::vector<IntDefault> codes{
        {"text", TRVTextItemInfo().StyleNo(), 0},
        {"break", TRVBreakItemInfo().StyleNo(), -1},
        {"image", TRVGraphicItemInfo().StyleNo(), -3},
        {"hotspot", TRVHotspotItemInfo().StyleNo(), -4},
        {"control", TRVControlItemInfo().StyleNo(), -5},
        {"bullet", TRVBulletItemInfo().StyleNo(), -6},
        {"hotimage", TRVHotGraphicItemInfo().StyleNo(), -10},
        {"marker", TRVMarkerItemInfo().StyleNo(), -11},
        {"tab", TRVTabItemInfo().StyleNo(), -12},
        {"table", TRVTableItemInfo(1, 1).StyleNo(), -60},
        {"label", TRVLabelItemInfo().StyleNo(), -200},
        {"seq", TRVSeqItemInfo().StyleNo(), -202},
        {"footnote", TRVFootnoteItemInfo().StyleNo(), -203},
        {"endnote", TRVEndnoteItemInfo().StyleNo(), -204},
        {"noteref", TRVNoteReferenceItemInfo().StyleNo(), -205},
    };
    CheckAll(codes, {});
}

TEST(RVDefaults, TableRowAndCell)
{
    // A 2 by 3 table. The row checked is the first, and the cell checked is the last one, at row 1
    // and column 2, so cell defaults are seen away from the first row and column.
    const TRVTableItemInfo t(2, 3);
    const TRVTableRow &row = t.Rows[0];
    // Cells returns a pointer, dereferenced here; the cell starts with spans of 1 by 1 and holds
    // no items.
    const TRVTableCellData &c = *t.Cells(1, 2);
    // Spacing and padding start small and nonzero, 2 in each direction and 1 of padding, while the
    // border, cell border and rule widths start at 0. The outer border is rvtbRaised and the cell
    // border rvtbLowered. The five named options must be set, and the masked row requires every
    // other option bit to be clear.
    CheckAll(
        {
            {"RowCount", t.RowCount(), 2},
            {"ColCount", t.ColCount(), 3},
            {"BestWidth", t.BestWidth, 0},
            {"BorderColor", t.BorderColor, clWindowText},
            {"BorderLightColor", t.BorderLightColor, clBtnHighlight},
            {"BorderStyle", t.BorderStyle, rvtbRaised},
            {"BorderHSpacing", t.BorderHSpacing, 2},
            {"BorderVSpacing", t.BorderVSpacing, 2},
            {"BorderWidth", t.BorderWidth, 0},
            {"CellBorderColor", t.CellBorderColor, clWindowText},
            {"CellBorderLightColor", t.CellBorderLightColor, clBtnHighlight},
            {"CellBorderStyle", t.CellBorderStyle, rvtbLowered},
            {"CellBorderWidth", t.CellBorderWidth, 0},
            {"CellHSpacing", t.CellHSpacing, 2},
            {"CellPadding", t.CellPadding, 1},
            {"CellVSpacing", t.CellVSpacing, 2},
            {"Color", t.Color, clWindow},
            {"HOutermostRule", t.HOutermostRule, false},
            {"HRuleColor", t.HRuleColor, clWindowText},
            {"HRuleWidth", t.HRuleWidth, 0},
            {"rvtoEditing", t.Options.testFlag(rvtoEditing), true},
            {"rvtoRowSizing", t.Options.testFlag(rvtoRowSizing), true},
            {"rvtoColSizing", t.Options.testFlag(rvtoColSizing), true},
            {"rvtoRowSelect", t.Options.testFlag(rvtoRowSelect), true},
            {"rvtoColSelect", t.Options.testFlag(rvtoColSelect), true},
            {"other options",
             (t.Options &
              ~TRVTableOptions(rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect))
                 .toInt(),
             0},
            {"rvtoHalftoneBorders", t.PrintOptions.testFlag(rvtoHalftoneBorders), true},
            {"rvtoRowsSplit", t.PrintOptions.testFlag(rvtoRowsSplit), true},
            {"rvtoWhiteBackground", t.PrintOptions.testFlag(rvtoWhiteBackground), false},
            {"VOutermostRule", t.VOutermostRule, false},
            {"VRuleColor", t.VRuleColor, clWindowText},
            {"VRuleWidth", t.VRuleWidth, 0},
            {"HeadingRowCount", t.HeadingRowCount, 0},
            {"VisibleBorders.Left", t.VisibleBorders.Left, true},
            {"VisibleBorders.Bottom", t.VisibleBorders.Bottom, true},
            {"BackgroundStyle", t.BackgroundStyle, rvbsColor},
            {"BackgroundImage", t.BackgroundImage.IsEmpty(), true},
            {"Row.VAlign", row.VAlign, rvcTop},
            {"Row.PageBreakBefore", row.PageBreakBefore, false},
            {"Cell.RowSpan", c.RowSpan, 1},
            {"Cell.ColSpan", c.ColSpan, 1},
            {"Cell.BestHeight", c.BestHeight, 0},
            {"Cell.BestWidth", c.BestWidth, 0},
            {"Cell.Color", c.Color, clNone},
            {"Cell.BorderColor", c.BorderColor, clNone},
            {"Cell.BorderLightColor", c.BorderLightColor, clNone},
            {"Cell.VAlign", c.VAlign, rvcVDefault},
            {"Cell.BackgroundStyle", c.BackgroundStyle, rvbsColor},
            {"Cell.VisibleBorders.Top", c.VisibleBorders.Top, true},
            {"Cell.VisibleBorders.Right", c.VisibleBorders.Right, true},
            {"Cell.ItemCount", c.ItemCount(), 0},
        },
        {{"TextColSeparator", t.TextColSeparator, "\r\n"},
         {"TextRowSeparator", t.TextRowSeparator, "\r\n"},
         {"BackgroundImageFileName", t.BackgroundImageFileName, ""},
         {"Cell.Hint", c.Hint, ""},
         {"Cell.BackgroundImageFileName", c.BackgroundImageFileName, ""}});
}

// A new style sheet holds exactly one text style and one paragraph style, each equal to a
// default-constructed one, and no list style. Items of text style 0 and paragraph 0, as the HTML
// tests create them, are therefore valid without adding styles.
TEST(RVDefaults, NewStyleSheetIsUsable)
{
    const TRVStyle s;
    EXPECT_EQ(s.TextStyles.Count(), 1);
    EXPECT_EQ(s.ParaStyles.Count(), 1);
    EXPECT_EQ(s.ListStyles.Count(), 0);
    EXPECT_EQ(s.TextStyles[0], TFontInfo());
    EXPECT_EQ(s.ParaStyles[0], TParaInfo());
}

// The colour identifiers and values card files use, as the format lists them.
TEST(RVDefaults, ColourValues)
{
    // Entries are separated by a comma and a space, and each entry is a name and a hexadecimal
    // value separated by one space. The literal is joined by string concatenation, so an entry
    // wrapped across lines must still leave exactly one space between its two parts.
    const QString listed = QStringLiteral(
        "clBlack 00000000, clMaroon 00000080, clGreen 00008000, clOlive 00008080, clNavy 00800000, "
        "clPurple 00800080, clTeal 00808000, clGray 00808080, clSilver 00C0C0C0, clRed 000000FF, "
        "clLime 0000FF00, clYellow 0000FFFF, clBlue 00FF0000, clFuchsia 00FF00FF, clAqua 00FFFF00, "
        "clWhite 00FFFFFF, clMoneyGreen 00C0DCC0, clSkyBlue 00F0CAA6, clCream 00F0FBFF, clMedGray 00A4A0A0, "
        "clActiveBorder FF00000A, clActiveCaption FF000002, clAppWorkSpace FF00000C, clBackground FF000001, "
        "clBtnFace FF00000F, clBtnHighlight FF000014, clBtnShadow FF000010, clBtnText FF000012, "
        "clCaptionText FF000009, clDefault 20000000, clGradientActiveCaption FF00001B, "
        "clGradientInactiveCaption FF00001C, clGrayText FF000011, clHighlight FF00000D, "
        "clHighlightText FF00000E, clHotLight FF00001A, clInactiveBorder FF00000B, clInactiveCaption "
        "FF000003, "
        "clInactiveCaptionText FF000013, clInfoBk FF000018, clInfoText FF000017, clMenu FF000004, "
        "clMenuBar FF00001E, clMenuHighlight FF00001D, clMenuText FF000007, clNone 1FFFFFFF, "
        "clScrollBar FF000000, cl3DDkShadow FF000015, cl3DLight FF000016, clWindow FF000005, "
        "clWindowFrame FF000006, clWindowText FF000008");
    // Maps each listed name to the program's constant; its 52 entries must match the listing in
    // count.
    const std::map<QString, TColor> ours{
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clMoneyGreen", clMoneyGreen},
        {"clSkyBlue", clSkyBlue},
        {"clCream", clCream},
        {"clMedGray", clMedGray},
        {"clActiveBorder", clActiveBorder},
        {"clActiveCaption", clActiveCaption},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clBackground", clBackground},
        {"clBtnFace", clBtnFace},
        {"clBtnHighlight", clBtnHighlight},
        {"clBtnShadow", clBtnShadow},
        {"clBtnText", clBtnText},
        {"clCaptionText", clCaptionText},
        {"clDefault", clDefault},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clGrayText", clGrayText},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clHotLight", clHotLight},
        {"clInactiveBorder", clInactiveBorder},
        {"clInactiveCaption", clInactiveCaption},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clInfoBk", clInfoBk},
        {"clInfoText", clInfoText},
        {"clMenu", clMenu},
        {"clMenuBar", clMenuBar},
        {"clMenuHighlight", clMenuHighlight},
        {"clMenuText", clMenuText},
        {"clNone", clNone},
        {"clScrollBar", clScrollBar},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clWindowText", clWindowText},
    };
    int seen = 0;
    // Splits the listing into entries and each entry into name and value, stopping the test at the
    // first malformed entry or unknown name.
    for (const QString &entry : listed.split(QStringLiteral(", "))) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << entry.toStdString();
        const auto it = ours.find(parts[0]);
        ASSERT_NE(it, ours.end()) << parts[0].toStdString();
        // The constant is cast to an unsigned 32-bit value because toUInt yields unsigned, while
        // system colours such as clWindowText, listed as FF000008, have the top bit set and are
        // negative as TColor, as the last check requires.
        EXPECT_EQ(static_cast<std::uint32_t>(it->second), parts[1].toUInt(nullptr, 16))
            << parts[0].toStdString();
        ++seen;
    }
    // Every listed name was found in the map, and the listing has as many entries as the map, 52.
    EXPECT_EQ(seen, static_cast<int>(ours.size()));
    EXPECT_LT(clWindowText, 0) << "system colours are negative";
}
