/*
 * Converts a TRVStyle sheet to and from XML: one element carries the two inactive-selection
 * colours as attributes and one "font", "para" or "list" child per text, paragraph or list style,
 * in sheet order, with "tab" and "marker" grandchildren. Each writer leaves out a value equal to
 * the default it tests against, and each reader changes only the fields an attribute names, so a
 * round trip holds only when reading starts from a style with those same defaults.
 * ReadStylesFromXML reads into a detached sheet and then merges, maps or replaces, returning three
 * maps from saved style numbers to target numbers for the item readers. The word tables turn names
 * into enum values by position.
 */
#include "docxml/RVXMLStyles.h"

#include <QFileInfo>
#include <QImage>

#include <array>
#include <numeric>

using namespace rvxmlmisc;

namespace {

// The flag texts the writers emit; ReadTextStyle compares "jump", "standard" and "unicode" with
// "0" only, so for those any other text, even an empty one, means true.
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// One protection option and its attribute name; the same table drives ReadTextStyle and
// WriteTextStyle, so renaming an entry changes both sides and files written with the old name no
// longer set that option.
struct ProtectAttr
{
    const char *name;
    TRVProtectOption option;
};

// Reading falls back to this table only for names no explicit branch of ReadTextStyle matched;
// writing emits one "1" attribute per set option, in this order.
constexpr std::array<ProtectAttr, 12> kProtectAttrs{{
    {"stylechangeprotect", rvprStyleProtect},
    {"texteditingprotect", rvprModifyProtect},
    {"textdeleteprotect", rvprDeleteProtect},
    {"textconcateprotect", rvprConcateProtect},
    {"styleautoswitchprotect", rvprDoNotAutoSwitch},
    {"parastartprotect", rvprParaStartProtect},
    {"stylesplitprotect", rvprStyleSplitProtect},
    {"sticking", rvprSticking},
    {"sticking2", rvprSticking2},
    {"sticking3", rvprSticking3},
    {"sticktotop", rvprStickToTop},
    {"sticktobottom", rvprStickToBottom},
}};

struct FontStyleAttr
{
    const char *name;
    TFontStyle style;
};

// Same pattern for the four font style bits; each name matches at most one entry.
constexpr std::array<FontStyleAttr, 4> kFontStyleAttrs{{
    {"bold", fsBold},
    {"italic", fsItalic},
    {"underline", fsUnderline},
    {"strikeout", fsStrikeOut},
}};

// The position of a word is the TRVUnderlineType value it stands for: "double" at index 2 reads as
// type 2 and type 2 writes "double", so entries may be appended but not reordered.
constexpr std::array<const char *, 11> kUnderlineTypes{
    "normal",      "thick",      "double",          "dotted",     "thickdotted",    "dashed",
    "thickdashed", "longdashed", "thicklongdashed", "dashdotted", "thickdashdotted"};

struct ParaOptionAttr
{
    const char *name;
    TRVParaOption option;
};

// rvpaoNoWrap is not in this table; it is stored as "wrap" with the opposite sense, so it is
// written and read once only.
constexpr std::array<ParaOptionAttr, 5> kParaOptionAttrs{{
    {"readonly", rvpaoReadOnly},
    {"styleprotect", rvpaoStyleProtect},
    {"ignoreenter", rvpaoDoNotWantReturns},
    {"keeplinestogether", rvpaoKeepLinesTogether},
    {"keepwithnext", rvpaoKeepWithNext},
}};

// Indexed by TRVBorderStyle when writing and yields it by position when reading, so every value of
// the enum needs an entry in its place.
constexpr std::array<const char *, 6> kBorderStyles{"none",   "single",      "double",
                                                    "triple", "thickinside", "thickoutside"};
// TRVAlignment by position, left at 0 and justify at 3; the writer never writes rvaLeft.
constexpr std::array<const char *, 4> kAlignments{"left", "right", "center", "justify"};
// TRVListType by position; ReadListLevel lowercases the value before the lookup, so "Decimal" also
// reads as index 3.
constexpr std::array<const char *, 10> kListTypes{"bullet",         "picture",    "imglist",    "decimal",
                                                  "loweralpha",     "upperalpha", "lowerroman", "upperroman",
                                                  "imglistcounter", "unibullet"};
// TRVMarkerAlignment by position; rvmaLeft is the one value the writer leaves out.
constexpr std::array<const char *, 3> kMarkerAligns{"left", "right", "center"};

// Exact, case-sensitive match returning -1 when no word matches, which callers use to keep the
// field or fall back to a default. Callers that accept any case lowercase the text first.
template <std::size_t N> int IndexOfWord(const std::array<const char *, N> &words, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(words[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// Any mode but left-to-right is written as "rtl"; the writers skip rvbdUnspecified, so "none" is
// only ever read, never produced here.
QString BiDiToStr(TRVBiDiMode mode)
{
    return mode == rvbdLeftToRight ? QStringLiteral("ltr") : QStringLiteral("rtl");
}

// Text other than these three words leaves the mode unchanged.
void ReadBiDi(const QString &text, TRVBiDiMode &mode)
{
    if (text == QLatin1String("ltr"))
        mode = rvbdLeftToRight;
    else if (text == QLatin1String("rtl"))
        mode = rvbdRightToLeft;
    else if (text == QLatin1String("none"))
        mode = rvbdUnspecified;
}

// Marker types drawn with the level's font; WriteListLevel writes the font attributes only for
// these, so a picture or image-list level's font is not saved.
bool IsTextMarker(TRVListType type)
{
    return type == rvlstBullet || type == rvlstUnicodeBullet || type == rvlstDecimal ||
           type == rvlstLowerAlpha || type == rvlstUpperAlpha || type == rvlstLowerRoman ||
           type == rvlstUpperRoman;
}

// Builds a map sending each style number to itself, e.g. three styles give {0, 1, 2}, for the
// cases where saved numbers already are target numbers.
template <typename Collection> void FillIdentity(TRVIntegerList &map, const Collection &styles)
{
    map.resize(static_cast<size_t>(styles.Count()));
    std::iota(map.begin(), map.end(), 0);
}

} // namespace

// A value past the table, for which no word exists, is written as "normal".
QString UnderlineTypeToStr(TRVUnderlineType type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < kUnderlineTypes.size() ? QLatin1String(kUnderlineTypes[i]) : QStringLiteral("normal");
}

// Unknown text gives rvutNormal rather than keeping the old value; ReadTextStyle does not
// lowercase this value, so the match is case-sensitive.
TRVUnderlineType StrToUnderlineType(const QString &text)
{
    const int i = IndexOfWord(kUnderlineTypes, text);
    return i < 0 ? rvutNormal : static_cast<TRVUnderlineType>(i);
}

// Walks the attributes once; an unknown name is passed over and a repeated one is applied again,
// so its last occurrence wins. Numbers go through ReadLenientInt and colours through
// StringToColor.
void ReadTextStyle(TXMLTag *node, TFontInfo &style)
{
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        if (name == "backcolor") {
            style.BackColor = StringToColor(v);
        } else if (name == "charscale") {
            ReadLenientInt(v, style.CharScale);
        } else if (name == "charspacing") {
            ReadLenientInt(v, style.CharSpacing);
        } else if (name == "charset") {
            // The charset changes only when IdentToCharset recognises the identifier; otherwise
            // the old one stays.
            if (const std::optional<int> cs = IdentToCharset(v))
                style.Charset = static_cast<TFontCharset>(*cs);
        } else if (name == "color") {
            style.Color = StringToColor(v);
        } else if (name == "underlinecolor") {
            style.UnderlineColor = StringToColor(v);
        } else if (name == "fontname") {
            style.FontName = v;
        } else if (name == "underlinetype") {
            style.UnderlineType = StrToUnderlineType(v);
        } else if (name == "jump") {
            style.Jump = v != kZero;
        } else if (name == "hoverbackcolor") {
            style.HoverBackColor = StringToColor(v);
        } else if (name == "hovercolor") {
            style.HoverColor = StringToColor(v);
        } else if (name == "hoverunderline") {
            ReadFlagInto(v, style.HoverEffects, rvheUnderline);
        } else if (name == "hoverunderlinecolor") {
            style.HoverUnderlineColor = StringToColor(v);
        } else if (name == "nextstyleno") {
            ReadLenientInt(v, style.NextStyleNo);
        } else if (name == "size") {
            ReadLenientInt(v, style.Size);
        } else if (name == "standard") {
            style.Standard = v != kZero;
        } else if (name == "overline") {
            ReadFlagInto(v, style.StyleEx, rvfsOverline);
        } else if (name == "allcaps") {
            ReadFlagInto(v, style.StyleEx, rvfsAllCaps);
        } else if (name == "name") {
            style.StyleName = v;
        } else if (name == "unicode") {
            style.Unicode = v != kZero;
        } else if (name == "vshift") {
            ReadLenientInt(v, style.VShift);
        } else if (name == "subsuperscripttype") {
            // Words other than these three leave the type unchanged.
            if (v == QLatin1String("sub"))
                style.SubSuperScriptType = rvsssSubscript;
            else if (v == QLatin1String("super"))
                style.SubSuperScriptType = rvsssSuperScript;
            else if (v == QLatin1String("normal"))
                style.SubSuperScriptType = rvsssNormal;
        } else if (name == "bidimode") {
            ReadBiDi(v, style.BiDiMode);
        } else if (name == "rtfcode") {
            ReadFlagInto(v, style.Options, rvteoRTFCode);
        } else if (name == "htmlcode") {
            ReadFlagInto(v, style.Options, rvteoHTMLCode);
        } else {
            // Reached for every other name, including the protection and font-style bits; both
            // tables are scanned, and a name found in neither changes nothing.
            for (const ProtectAttr &p : kProtectAttrs) {
                if (name == p.name)
                    ReadFlagInto(v, style.Protection, p.option);
            }
            for (const FontStyleAttr &f : kFontStyleAttrs) {
                if (name == f.name)
                    ReadFlagInto(v, style.Style, f.style);
            }
        }
    }
}

// Each attribute is written only when its value differs from the one tested here (no back colour,
// scale 100, spacing 0, window-text colour, Arial, size 10 and so on), so a style holding all
// these values yields an element with just "unicode".
void WriteTextStyle(TXMLTag *node, const TFontInfo &style, bool saveStyleNames)
{
    if (style.BackColor != clNone)
        AddAttr(node, "backcolor", ColorToString(style.BackColor));
    if (style.CharScale != 100)
        AddAttr(node, "charscale", style.CharScale);
    if (style.CharSpacing != 0)
        AddAttr(node, "charspacing", style.CharSpacing);
    // A charset without an identifier is left out as well, so it reads back as whatever the
    // reading style held.
    if (style.Charset != DEFAULT_CHARSET && !CharsetToIdent(style.Charset).isEmpty())
        AddAttr(node, "charset", CharsetToIdent(style.Charset));
    if (style.Color != clWindowText)
        AddAttr(node, "color", ColorToString(style.Color));
    if (style.UnderlineColor != clNone)
        AddAttr(node, "underlinecolor", ColorToString(style.UnderlineColor));
    if (style.FontName != QLatin1String("Arial"))
        AddAttr(node, "fontname", style.FontName);
    if (style.UnderlineType != rvutNormal)
        AddAttr(node, "underlinetype", UnderlineTypeToStr(style.UnderlineType));
    // Hover colours and hover underline are saved only for jump styles; a non-jump style's hover
    // values are not kept.
    if (style.Jump) {
        AddAttr(node, "jump", kOne);
        if (style.HoverBackColor != clNone)
            AddAttr(node, "hoverbackcolor", ColorToString(style.HoverBackColor));
        if (style.HoverColor != clNone)
            AddAttr(node, "hovercolor", ColorToString(style.HoverColor));
        if (style.HoverEffects.testFlag(rvheUnderline))
            AddAttr(node, "hoverunderline", kOne);
        if (style.HoverUnderlineColor != clNone)
            AddAttr(node, "hoverunderlinecolor", ColorToString(style.HoverUnderlineColor));
    }
    if (style.NextStyleNo != -1)
        AddAttr(node, "nextstyleno", style.NextStyleNo);
    for (const ProtectAttr &p : kProtectAttrs) {
        if (style.Protection.testFlag(p.option))
            AddAttr(node, p.name, kOne);
    }
    if (style.Size != 10)
        AddAttr(node, "size", style.Size);
    if (!style.Standard)
        AddAttr(node, "standard", kZero);
    for (const FontStyleAttr &f : kFontStyleAttrs) {
        if (style.Style.testFlag(f.style))
            AddAttr(node, f.name, kOne);
    }
    if (style.StyleEx.testFlag(rvfsOverline))
        AddAttr(node, "overline", kOne);
    if (style.StyleEx.testFlag(rvfsAllCaps))
        AddAttr(node, "allcaps", kOne);
    // The name is saved only on request and when it differs from "Font Style".
    if (saveStyleNames && style.StyleName != QLatin1String("Font Style"))
        AddAttr(node, "name", style.StyleName);
    // Written in both states, unlike every other attribute of this element.
    AddAttr(node, "unicode", style.Unicode ? kOne : kZero);
    if (style.VShift != 0)
        AddAttr(node, "vshift", style.VShift);
    // rvsssNormal writes nothing; the reader still accepts "normal".
    if (style.SubSuperScriptType == rvsssSubscript)
        AddAttr(node, "subsuperscripttype", QStringLiteral("sub"));
    else if (style.SubSuperScriptType == rvsssSuperScript)
        AddAttr(node, "subsuperscripttype", QStringLiteral("super"));
    if (style.BiDiMode != rvbdUnspecified)
        AddAttr(node, "bidimode", BiDiToStr(style.BiDiMode));
    if (style.Options.testFlag(rvteoRTFCode))
        AddAttr(node, "rtfcode", kOne);
    if (style.Options.testFlag(rvteoHTMLCode))
        AddAttr(node, "htmlcode", kOne);
}

// Tabs come first: each "tab" child appends one TRVTabInfo to Tabs, which is not cleared, so tabs
// the style already holds stay before the read ones. Then every attribute but "name" is lowercased
// before matching, which makes the enum words and colour texts case-insensitive.
void ReadParaStyle(TXMLTag *node, TParaInfo &style)
{
    for (const auto &child : node->Items.List()) {
        if (TagName(*child) != "tab")
            continue;
        // Starts from a default TRVTabInfo; an attribute missing from the element keeps that
        // default.
        TRVTabInfo tab;
        for (const TXMLAttr &attrItem : child->Attr.List()) {
            const TXMLAttr *const a = &attrItem;
            const QByteArray name = AttrName(*a);
            if (name == "position") {
                // Read with ReadStrictInt and the attribute name, not the lenient reader used for
                // every other number in this file.
                tab.Position = ReadStrictInt(a->Value, "position");
            } else if (name == "align") {
                // An align word other than these three leaves the tab's default.
                const QString v = LowerAscii(a->Value);
                if (v == QLatin1String("left"))
                    tab.Align = rvtaLeft;
                else if (v == QLatin1String("right"))
                    tab.Align = rvtaRight;
                else if (v == QLatin1String("center"))
                    tab.Align = rvtaCenter;
            } else if (name == "leader") {
                tab.Leader = a->Value;
            }
        }
        style.Tabs.push_back(tab);
    }
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        // Taken before lowercasing so the style name keeps its case.
        if (name == "name") {
            style.StyleName = a->Value;
            continue;
        }
        const QString v = LowerAscii(a->Value);
        TRVBorder &b = style.Border;
        if (name == "align") {
            if (const int i = IndexOfWord(kAlignments, v); i >= 0)
                style.Alignment = static_cast<TRVAlignment>(i);
        } else if (name == "bidimode") {
            ReadBiDi(v, style.BiDiMode);
        } else if (name == "backleftoffset") {
            ReadLenientInt(v, style.Background.BorderOffsets.Left);
        } else if (name == "backrightoffset") {
            ReadLenientInt(v, style.Background.BorderOffsets.Right);
        } else if (name == "backtopoffset") {
            ReadLenientInt(v, style.Background.BorderOffsets.Top);
        } else if (name == "backbottomoffset") {
            ReadLenientInt(v, style.Background.BorderOffsets.Bottom);
        } else if (name == "backcolor") {
            style.Background.Color = StringToColor(v);
        } else if (name == "borderleftoffset") {
            ReadLenientInt(v, b.BorderOffsets.Left);
        } else if (name == "borderrightoffset") {
            ReadLenientInt(v, b.BorderOffsets.Right);
        } else if (name == "bordertopoffset") {
            ReadLenientInt(v, b.BorderOffsets.Top);
        } else if (name == "borderbottomoffset") {
            ReadLenientInt(v, b.BorderOffsets.Bottom);
        } else if (name == "bordercolor") {
            b.Color = StringToColor(v);
        } else if (name == "borderintwidth") {
            ReadLenientInt(v, b.InternalWidth);
        } else if (name == "borderstyle") {
            if (const int i = IndexOfWord(kBorderStyles, v); i >= 0)
                b.Style = static_cast<TRVBorderStyle>(i);
        } else if (name == "borderleftvisible") {
            ReadFlag(v, b.VisibleBorders.Left);
        } else if (name == "borderrightvisible") {
            ReadFlag(v, b.VisibleBorders.Right);
        } else if (name == "bordertopvisible") {
            ReadFlag(v, b.VisibleBorders.Top);
        } else if (name == "borderbottomvisible") {
            ReadFlag(v, b.VisibleBorders.Bottom);
        } else if (name == "borderwidth") {
            ReadLenientInt(v, b.Width);
        } else if (name == "firstindent") {
            ReadLenientInt(v, style.FirstIndent);
        } else if (name == "linespacing") {
            ReadLenientInt(v, style.LineSpacing);
        } else if (name == "linespacingtype") {
            // The writer only produces "spacebetween"; "%" is read as well, and other words leave
            // the type unchanged.
            if (v == QLatin1String("%"))
                style.LineSpacingType = rvlsPercent;
            else if (v == QLatin1String("spacebetween"))
                style.LineSpacingType = rvlsSpaceBetween;
        } else if (name == "leftindent") {
            ReadLenientInt(v, style.LeftIndent);
        } else if (name == "nextparano") {
            ReadLenientInt(v, style.NextParaNo);
        } else if (name == "wrap") {
            // The opposite sense of rvpaoNoWrap: "1" clears it, "0" sets it, any other text leaves
            // it.
            if (v == kOne)
                style.Options &= ~TRVParaOptions(rvpaoNoWrap);
            else if (v == kZero)
                style.Options |= rvpaoNoWrap;
        } else if (name == "rightindent") {
            ReadLenientInt(v, style.RightIndent);
        } else if (name == "spaceafter") {
            ReadLenientInt(v, style.SpaceAfter);
        } else if (name == "spacebefore") {
            ReadLenientInt(v, style.SpaceBefore);
        } else if (name == "outlinelevel") {
            ReadLenientInt(v, style.OutlineLevel);
        } else if (name == "standard") {
            ReadFlag(v, style.Standard);
        } else {
            // Remaining names are matched against the five paragraph options; an unknown name
            // changes nothing.
            for (const ParaOptionAttr &p : kParaOptionAttrs) {
                if (name == p.name)
                    ReadFlagInto(v, style.Options, p.option);
            }
        }
    }
}

// Mirrors ReadParaStyle: values equal to the defaults tested here (left alignment, zero offsets
// and indents, border width 1, all sides visible, line spacing 100 percent, next paragraph -1) are
// left out, then the tabs follow as "tab" children created with the sheet's DefCodePage.
void WriteParaStyle(TXMLTag *node, const TParaInfo &style, const TRVStyle &sheet, bool saveStyleNames)
{
    // Indexes kAlignments by the enum value, so the alignment must be one the table covers.
    if (style.Alignment != rvaLeft)
        AddAttr(node, "align", QLatin1String(kAlignments[static_cast<size_t>(style.Alignment)]));
    if (style.BiDiMode != rvbdUnspecified)
        AddAttr(node, "bidimode", BiDiToStr(style.BiDiMode));
    const TRVRect &bo = style.Background.BorderOffsets;
    if (bo.Left != 0)
        AddAttr(node, "backleftoffset", bo.Left);
    if (bo.Right != 0)
        AddAttr(node, "backrightoffset", bo.Right);
    if (bo.Top != 0)
        AddAttr(node, "backtopoffset", bo.Top);
    if (bo.Bottom != 0)
        AddAttr(node, "backbottomoffset", bo.Bottom);
    if (style.Background.Color != clNone)
        AddAttr(node, "backcolor", ColorToString(style.Background.Color));
    const TRVBorder &b = style.Border;
    if (b.BorderOffsets.Left != 0)
        AddAttr(node, "borderleftoffset", b.BorderOffsets.Left);
    if (b.BorderOffsets.Right != 0)
        AddAttr(node, "borderrightoffset", b.BorderOffsets.Right);
    if (b.BorderOffsets.Top != 0)
        AddAttr(node, "bordertopoffset", b.BorderOffsets.Top);
    if (b.BorderOffsets.Bottom != 0)
        AddAttr(node, "borderbottomoffset", b.BorderOffsets.Bottom);
    if (b.Color != clWindowText)
        AddAttr(node, "bordercolor", ColorToString(b.Color));
    if (b.InternalWidth != 1)
        AddAttr(node, "borderintwidth", b.InternalWidth);
    if (b.Style != rvbNone)
        AddAttr(node, "borderstyle", QLatin1String(kBorderStyles[static_cast<size_t>(b.Style)]));
    // Visibility is written only for hidden sides, as "0"; a side with no attribute reads back as
    // the reading style held it.
    if (!b.VisibleBorders.Left)
        AddAttr(node, "borderleftvisible", kZero);
    if (!b.VisibleBorders.Right)
        AddAttr(node, "borderrightvisible", kZero);
    if (!b.VisibleBorders.Top)
        AddAttr(node, "bordertopvisible", kZero);
    if (!b.VisibleBorders.Bottom)
        AddAttr(node, "borderbottomvisible", kZero);
    if (b.Width != 1)
        AddAttr(node, "borderwidth", b.Width);
    if (style.FirstIndent != 0)
        AddAttr(node, "firstindent", style.FirstIndent);
    if (style.LineSpacing != 100)
        AddAttr(node, "linespacing", style.LineSpacing);
    // Every type other than percent is written as "spacebetween".
    if (style.LineSpacingType != rvlsPercent)
        AddAttr(node, "linespacingtype", QStringLiteral("spacebetween"));
    if (style.LeftIndent != 0)
        AddAttr(node, "leftindent", style.LeftIndent);
    if (style.NextParaNo != -1)
        AddAttr(node, "nextparano", style.NextParaNo);
    // NoWrap is written only as wrap="0"; the loop below covers the other options, none of which
    // share its entry.
    if (style.Options.testFlag(rvpaoNoWrap))
        AddAttr(node, "wrap", kZero);
    for (const ParaOptionAttr &p : kParaOptionAttrs) {
        if (style.Options.testFlag(p.option))
            AddAttr(node, p.name, kOne);
    }
    if (style.RightIndent != 0)
        AddAttr(node, "rightindent", style.RightIndent);
    if (style.SpaceAfter != 0)
        AddAttr(node, "spaceafter", style.SpaceAfter);
    if (style.SpaceBefore != 0)
        AddAttr(node, "spacebefore", style.SpaceBefore);
    if (style.OutlineLevel != 0)
        AddAttr(node, "outlinelevel", style.OutlineLevel);
    if (!style.Standard)
        AddAttr(node, "standard", kZero);
    if (saveStyleNames && style.StyleName != QLatin1String("Paragraph Style"))
        AddAttr(node, "name", style.StyleName);
    const unsigned cp = static_cast<unsigned>(sheet.DefCodePage);
    for (const TRVTabInfo &tab : style.Tabs) {
        TXMLTag *t = AddChild(node, "tab", cp);
        AddAttr(t, "position", tab.Position);
        // A left tab writes no align, so it reads back with a fresh TRVTabInfo's Align; position
        // is always written.
        if (tab.Align == rvtaRight)
            AddAttr(t, "align", QStringLiteral("right"));
        else if (tab.Align == rvtaCenter)
            AddAttr(t, "align", QStringLiteral("center"));
        if (!tab.Leader.isEmpty())
            AddAttr(t, "leader", tab.Leader);
    }
}

// The marker picture has two sources, a file named by "imgsource" or a "class" plus hex "img"
// pair, and attribute order decides between them: class then imgsource keeps the file's picture
// and drops the pair; imgsource then class keeps the pair, which replaces the file picture.
// Image-list markers come from "img" children instead.
void ReadListLevel(TXMLTag *node, TRVListLevel &level)
{
    const QString base = BaseFilePathOf(node);
    QString className;
    QByteArray data;
    // True when an imgsource came after the latest class, which makes the class and img pair
    // ignored.
    bool sourceAfterClass = false;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        if (name == "type") {
            if (const int i = IndexOfWord(kListTypes, LowerAscii(v)); i >= 0)
                level.ListType = static_cast<TRVListType>(i);
        } else if (name == "formatstr") {
            level.FormatString = v;
        } else if (name == "formatstrw") {
            // The hex holds UTF-16 code units in the machine's byte order, as WriteListLevel
            // stores them; 6 bytes give 3 code units, and an odd last byte is dropped by the
            // halving.
            const QByteArray bytes = HexToBytes(v);
            level.FormatStringW =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        } else if (name == "leftindent") {
            ReadLenientInt(v, level.LeftIndent);
        } else if (name == "firstindent") {
            ReadLenientInt(v, level.FirstIndent);
        } else if (name == "markerindent") {
            ReadLenientInt(v, level.MarkerIndent);
        } else if (name == "markeralign") {
            if (const int i = IndexOfWord(kMarkerAligns, LowerAscii(v)); i >= 0)
                level.MarkerAlignment = static_cast<TRVMarkerAlignment>(i);
        } else if (name == "continuous") {
            ReadFlagInto(v, level.Options, rvloContinuous);
        } else if (name == "levelreset") {
            ReadFlagInto(v, level.Options, rvloLevelReset);
        } else if (name == "legalstylenumbering") {
            ReadFlagInto(v, level.Options, rvloLegalStyleNumbering);
        } else if (name == "fontcharset") {
            if (const std::optional<int> cs = IdentToCharset(v))
                level.Font.Charset = static_cast<TFontCharset>(*cs);
        } else if (name == "fontcolor") {
            level.Font.Color = StringToColor(v);
        } else if (name == "fontname") {
            level.Font.Name = v;
        } else if (name == "fontsize") {
            ReadLenientInt(v, level.Font.Size);
        } else if (name == "fontbold") {
            ReadFlagInto(v, level.Font.Style, fsBold);
        } else if (name == "fontitalic") {
            ReadFlagInto(v, level.Font.Style, fsItalic);
        } else if (name == "fontunderline") {
            ReadFlagInto(v, level.Font.Style, fsUnderline);
        } else if (name == "fontstrikeout") {
            ReadFlagInto(v, level.Font.Style, fsStrikeOut);
        } else if (name == "imgsource") {
            // A missing file is passed over, as older documents may name pictures that were not
            // kept; a name outside the document's folder is refused.
            const QString path = ResolveImageSource(base, v);
            // Only the existence test uses the resolved path; the picture itself is read by
            // ReadImageFile from the base folder and the attribute text.
            if (QFileInfo::exists(path)) {
                level.Picture = PictureFromFile(v, ReadImageFile(base, v));
            }
            // Records the order for the pair test below; an imgsource with no earlier class leaves
            // the flag false.
            sourceAfterClass = !className.isEmpty();
        } else if (name == "class") {
            className = v;
            sourceAfterClass = false;
        } else if (name == "img") {
            data = HexToBytes(v);
        }
    }
    // The pair is taken only when both parts are present and no imgsource followed the class.
    if (!className.isEmpty() && !data.isEmpty() && !sourceAfterClass) {
        level.Picture.ClassName = className;
        level.Picture.Data = data;
    }
    // Checked whichever source supplied it; a level with no picture skips the check.
    if (!level.Picture.IsEmpty())
        CheckPicture(level.Picture, "marker");
    // Only image-list types read "img" children. Each child gives one picture from its hex text
    // or, when the text is blank, one per "source" attribute; the first decoded picture sets the
    // list's width and height.
    if (level.ListType == rvlstImageList || level.ListType == rvlstImageListCounter) {
        auto list = std::make_shared<TRVImageList>();
        for (const auto &child : node->Items.List()) {
            if (TagName(*child) != "img")
                continue;
            std::vector<QByteArray> pictures;
            // Whitespace-only text counts as blank, so the child falls back to its "source"
            // attributes.
            if (!child->Value.isEmpty() && !child->GetValueString().trimmed().isEmpty()) {
                pictures.push_back(HexToBytes(child->GetValueString()));
            } else {
                for (const TXMLAttr &attrItem : child->Attr.List()) {
                    const TXMLAttr *const a = &attrItem;
                    if (AttrName(*a) == "source")
                        pictures.push_back(ReadImageFile(base, a->Value));
                }
            }
            for (QByteArray &bytes : pictures) {
                // Every picture must decode, though it is kept as its original bytes; only its
                // size is taken from the decoded image.
                const QImage image = DecodeRequired(bytes, "marker");
                if (list->Images.empty()) {
                    list->Width = image.width();
                    list->Height = image.height();
                }
                TRVGraphic g;
                // Each stored graphic gets class "TBitmap" whatever format its bytes hold.
                g.ClassName = QStringLiteral("TBitmap");
                g.Data = std::move(bytes);
                list->Images.push_back({std::move(g), false});
            }
        }
        // The index always resets to 0, matching the writer, which saves the list from ImageIndex
        // on; a level whose children gave no picture keeps the ImageList it had.
        level.ImageIndex = 0;
        if (!list->Images.empty())
            level.ImageList = std::move(list);
    }
}

// Unlike the other writers, "type" is always written; firstindent is left out at 10, fontsize at
// 8, and "continuous" and "levelreset" are written only when off, as "0". Then, by type, it writes
// the marker font, the picture or the image list.
void WriteListLevel(TXMLTag *node, const TRVListLevel &level, const TRVStyle &sheet, bool saveImgToFiles)
{
    AddAttr(node, "type", QLatin1String(kListTypes[static_cast<size_t>(level.ListType)]));
    if (!level.FormatString.isEmpty())
        AddAttr(node, "formatstr", level.FormatString);
    if (!level.FormatStringW.isEmpty()) {
        // The UTF-16 code units as raw bytes in the machine's byte order, two per unit, matching
        // the halving in ReadListLevel.
        const QByteArray bytes(reinterpret_cast<const char *>(level.FormatStringW.utf16()),
                               level.FormatStringW.size() * 2);
        AddAttr(node, "formatstrw", QString::fromLatin1(BytesToHex(bytes)));
    }
    if (level.LeftIndent != 0)
        AddAttr(node, "leftindent", level.LeftIndent);
    if (level.FirstIndent != 10)
        AddAttr(node, "firstindent", level.FirstIndent);
    if (level.MarkerIndent != 0)
        AddAttr(node, "markerindent", level.MarkerIndent);
    if (level.MarkerAlignment != rvmaLeft)
        AddAttr(node, "markeralign",
                QLatin1String(kMarkerAligns[static_cast<size_t>(level.MarkerAlignment)]));
    if (!level.Options.testFlag(rvloContinuous))
        AddAttr(node, "continuous", kZero);
    if (!level.Options.testFlag(rvloLevelReset))
        AddAttr(node, "levelreset", kZero);
    if (level.Options.testFlag(rvloLegalStyleNumbering))
        AddAttr(node, "legalstylenumbering", kOne);
    const QString base = BaseFilePathOf(node);
    if (IsTextMarker(level.ListType)) {
        const TRVMarkerFont &f = level.Font;
        if (f.Charset != DEFAULT_CHARSET && !CharsetToIdent(f.Charset).isEmpty())
            AddAttr(node, "fontcharset", CharsetToIdent(f.Charset));
        if (f.Color != clWindowText)
            AddAttr(node, "fontcolor", ColorToString(f.Color));
        if (f.Name != QLatin1String("Arial"))
            AddAttr(node, "fontname", f.Name);
        if (f.Size != 8)
            AddAttr(node, "fontsize", f.Size);
        if (f.Style.testFlag(fsBold))
            AddAttr(node, "fontbold", kOne);
        if (f.Style.testFlag(fsItalic))
            AddAttr(node, "fontitalic", kOne);
        if (f.Style.testFlag(fsUnderline))
            AddAttr(node, "fontunderline", kOne);
        if (f.Style.testFlag(fsStrikeOut))
            AddAttr(node, "fontstrikeout", kOne);
        // The element's code page follows the marker font's charset; with the default charset the
        // tag keeps the code page it was created with.
        if (f.Charset != DEFAULT_CHARSET)
            node->TagCodePage = CharsetCodePage(f.Charset);
    } else if (level.ListType == rvlstPicture) {
        if (!level.Picture.IsEmpty()) {
            // With files, a uniquely named file is written in the base folder and only its file
            // name is stored, which the reader resolves against the same base path; otherwise the
            // picture goes inline as class and hex data.
            if (saveImgToFiles) {
                const QString file = MakeUniqueImageFileName(base, QStringLiteral("marker"),
                                                             DefaultExtension(level.Picture.ClassName));
                WriteImageFile(file, level.Picture.Data);
                AddAttr(node, "imgsource", QFileInfo(file).fileName());
            } else {
                AddAttr(node, "class", level.Picture.ClassName);
                AddAttr(node, "img", QString::fromLatin1(BytesToHex(level.Picture.Data)));
            }
        }
    } else if (level.ImageList) {
        const unsigned cp = static_cast<unsigned>(sheet.DefCodePage);
        // Writes from ImageIndex to the end, a negative index counting as 0; e.g. index 2 of 5
        // images writes 3, and the reader's index 0 then points at the picture index 2 did.
        for (int i = std::max(level.ImageIndex, 0); i < level.ImageList->Count(); ++i) {
            const TRVGraphic &g = level.ImageList->Images[static_cast<size_t>(i)].Graphic;
            // Non-bitmap graphics are converted so every saved entry is bitmap bytes, which is why
            // files get the "bmp" extension.
            const QByteArray bytes = g.IsBitmap() ? g.Data : BitmapOfImage(g.ToImage()).Data;
            TXMLTag *t = AddChild(node, "img", cp);
            if (saveImgToFiles) {
                const QString file =
                    MakeUniqueImageFileName(base, QStringLiteral("markeril"), QStringLiteral("bmp"));
                WriteImageFile(file, bytes);
                AddAttr(t, "source", QFileInfo(file).fileName());
            } else {
                t->Value = BytesToHex(bytes);
            }
        }
    }
}

// Attributes first, then one level per "marker" child, appended in element order to the existing
// Levels; other children are skipped.
void ReadListStyle(TXMLTag *node, TRVListInfo &style)
{
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (name == "standard")
            ReadFlag(a->Value, style.Standard);
        else if (name == "name")
            style.StyleName = a->Value;
    }
    for (const auto &child : node->Items.List()) {
        if (TagName(*child) != "marker")
            continue;
        style.Levels.emplace_back();
        ReadListLevel(child.get(), style.Levels.back());
    }
}

// Levels are written in order so the reader rebuilds them at the same positions.
void WriteListStyle(TXMLTag *node, const TRVListInfo &style, const TRVStyle &sheet, bool saveImgToFiles,
                    bool saveStyleNames)
{
    if (!style.Standard)
        AddAttr(node, "standard", kZero);
    if (saveStyleNames && style.StyleName != QLatin1String("List Style"))
        AddAttr(node, "name", style.StyleName);
    const unsigned cp = static_cast<unsigned>(sheet.DefCodePage);
    for (const TRVListLevel &level : style.Levels)
        WriteListLevel(AddChild(node, "marker", cp), level, sheet, saveImgToFiles);
}

// Clears the three maps and fills them afresh on every path. The selection colours go straight
// into the target sheet in every mode but slmIgnore; the styles are read into a detached sheet and
// then merged, mapped or put in place of the target's.
void ReadStylesFromXML(TXMLTag *node, TRVStyle &style, TStyleLoadingMode mode, TRVIntegerList &textStyleMap,
                       TRVIntegerList &paraStyleMap, TRVIntegerList &listStyleMap)
{
    textStyleMap.clear();
    paraStyleMap.clear();
    listStyleMap.clear();
    // Ignoring, or no element, keeps the target sheet and returns identity maps of its current
    // sizes, so saved numbers pass through unchanged.
    if (mode == slmIgnore || !node) {
        FillIdentity(textStyleMap, style.TextStyles);
        FillIdentity(paraStyleMap, style.ParaStyles);
        FillIdentity(listStyleMap, style.ListStyles);
        return;
    }
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (name == "inactiveselcolor")
            style.InactiveSelColor = StringToColor(a->Value);
        else if (name == "inactiveseltextcolor")
            style.InactiveSelTextColor = StringToColor(a->Value);
    }
    TRVStyle read;
    // With both collections emptied, the n-th "font" or "para" child becomes style n, the number
    // the writer gave it.
    read.TextStyles.Clear();
    read.ParaStyles.Clear();
    for (const auto &child : node->Items.List()) {
        const QByteArray name = TagName(*child);
        // Children with other names are skipped; the order among the three kinds does not matter.
        if (name == "font")
            ReadTextStyle(child.get(), read.TextStyles.Add());
        else if (name == "para")
            ReadParaStyle(child.get(), read.ParaStyles.Add());
        else if (name == "list")
            ReadListStyle(child.get(), read.ListStyles.Add());
    }
    // MergeWith, in smart-merge or map mode, decides the target numbers and returns the three maps
    // used instead of identity ones; the replacing steps below are not taken.
    if (mode == slmMerge || mode == slmMap) {
        TRVStyleMaps maps = style.MergeWith(read, mode == slmMerge ? rvs_merge_SmartMerge : rvs_merge_Map);
        textStyleMap = std::move(maps.TextStyleMap);
        paraStyleMap = std::move(maps.ParaStyleMap);
        listStyleMap = std::move(maps.ListStyleMap);
        return;
    }
    // A sheet without text or paragraph styles could carry no document at all; an element that
    // lists none leaves the defaults of a new sheet.
    if (read.TextStyles.Count() == 0)
        read.TextStyles.Add();
    if (read.ParaStyles.Count() == 0)
        read.ParaStyles.Add();
    // Replaces the target's three collections with the read ones; identity maps then fit, e.g.
    // four read fonts give {0, 1, 2, 3}.
    style.SetTextStyles(read.TextStyles);
    style.SetParaStyles(read.ParaStyles);
    style.SetListStyles(read.ListStyles);
    FillIdentity(textStyleMap, style.TextStyles);
    FillIdentity(paraStyleMap, style.ParaStyles);
    FillIdentity(listStyleMap, style.ListStyles);
}

// Both selection colours are always written; styles follow in sheet order, one child each, so a
// style's position among its kind is its number, which ReadStylesFromXML relies on.
void WriteStylesToXML(TXMLTag *node, const TRVStyle &style, bool saveStyleNames, bool saveImgToFiles)
{
    AddAttr(node, "inactiveselcolor", ColorToString(style.InactiveSelColor));
    AddAttr(node, "inactiveseltextcolor", ColorToString(style.InactiveSelTextColor));
    const unsigned cp = static_cast<unsigned>(style.DefCodePage);
    for (const TFontInfo &f : style.TextStyles)
        WriteTextStyle(AddChild(node, "font", cp), f, saveStyleNames);
    for (const TParaInfo &p : style.ParaStyles)
        WriteParaStyle(AddChild(node, "para", cp), p, style, saveStyleNames);
    for (const TRVListInfo &l : style.ListStyles)
        WriteListStyle(AddChild(node, "list", cp), l, style, saveImgToFiles, saveStyleNames);
}
