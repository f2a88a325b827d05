/*
 * Two constant tables list the text and paragraph properties by their settings-file names, each
 * marked as ignored by default or not. Generic helpers walk a table to build the default set, load
 * a set from an ini section and save a set back. The public functions instantiate these helpers
 * for the text or paragraph table. SameTextProperties and SameParaProperties hold shared sets that
 * start at the defaults and can be overwritten by callers.
 */
#include "app/uStylesProperties.h"

namespace {

// Each entry is key name, property and IgnoredByDefault; this order is the order SaveSet writes
// the keys.
constexpr tTextPropertyEntry kTextProperties[] = {
    {"FontName", rvfiFontName, false},
    {"Size", rvfiSize, false},
    {"Charset", rvfiCharset, true},
    {"Unicode", rvfiUnicode, true},
    {"Bold", rvfiBold, false},
    {"Italic", rvfiItalic, false},
    {"Underline", rvfiUnderline, false},
    {"Strikeout", rvfiStrikeout, false},
    {"Overline", rvfiOverline, false},
    {"VShift", rvfiVShift, false},
    {"Color", rvfiColor, false},
    {"BackColor", rvfiBackColor, false},
    {"Jump", rvfiJump, true},
    {"HoverBackColor", rvfiHoverBackColor, true},
    {"HoverColor", rvfiHoverColor, true},
    {"JumpCursor", rvfiJumpCursor, true},
    {"NextStyleNo", rvfiNextStyleNo, true},
    {"Protection", rvfiProtection, true},
    {"CharScale", rvfiCharScale, true},
    {"BaseStyleNo", rvfiBaseStyleNo, true},
    {"BiDiMode", rvfiBiDiMode, true},
    {"CharSpacing", rvfiCharSpacing, false},
    {"HTMLCode", rvfiHTMLCode, true},
    {"RTFCode", rvfiRTFCode, true},
};

// BiDiMode also appears in the text table, where it is ignored by default; here it is not.
constexpr tParaPropertyEntry kParaProperties[] = {
    {"FirstIndent", rvpiFirstIndent, false},
    {"LeftIndent", rvpiLeftIndent, false},
    {"RightIndent", rvpiRightIndent, false},
    {"SpaceBefore", rvpiSpaceBefore, false},
    {"SpaceAfter", rvpiSpaceAfter, false},
    {"Alignment", rvpiAlignment, false},
    {"NextParaNo", rvpiNextParaNo, true},
    {"DefStyleNo", rvpiDefStyleNo, true},
    {"LineSpacing", rvpiLineSpacing, false},
    {"LineSpacingType", rvpiLineSpacingType, true},
    {"Background_Color", rvpiBackground_Color, true},
    {"Background_BO_Left", rvpiBackground_BO_Left, true},
    {"Background_BO_Top", rvpiBackground_BO_Top, true},
    {"Background_BO_Right", rvpiBackground_BO_Right, true},
    {"Background_BO_Bottom", rvpiBackground_BO_Bottom, true},
    {"Border_Color", rvpiBorder_Color, true},
    {"Border_Style", rvpiBorder_Style, true},
    {"Border_Width", rvpiBorder_Width, true},
    {"Border_InternalWidth", rvpiBorder_InternalWidth, true},
    {"Border_BO_Left", rvpiBorder_BO_Left, true},
    {"Border_BO_Top", rvpiBorder_BO_Top, true},
    {"Border_BO_Right", rvpiBorder_BO_Right, true},
    {"Border_BO_Bottom", rvpiBorder_BO_Bottom, true},
    {"Border_Vis_Left", rvpiBorder_Vis_Left, true},
    {"Border_Vis_Top", rvpiBorder_Vis_Top, true},
    {"Border_Vis_Right", rvpiBorder_Vis_Right, true},
    {"Border_Vis_Bottom", rvpiBorder_Vis_Bottom, true},
    {"NoWrap", rvpiNoWrap, false},
    {"ReadOnly", rvpiReadOnly, false},
    {"StyleProtect", rvpiStyleProtect, false},
    {"DoNotWantReturns", rvpiDoNotWantReturns, false},
    {"KeepLinesTogether", rvpiKeepLinesTogether, false},
    {"KeepWithNext", rvpiKeepWithNext, false},
    {"Tabs", rvpiTabs, true},
    {"BiDiMode", rvpiBiDiMode, false},
};

// The result holds exactly the entries flagged true, e.g. Charset is included and Bold is not.
template <typename P> TRVSet<P> DefaultSet(std::span<const tStylePropertyEntry<P>> table)
{
    TRVSet<P> set;
    for (const auto &entry : table) {
        if (entry.IgnoredByDefault)
            set.Include(entry.Property);
    }
    return set;
}

template <typename P>
TRVSet<P> LoadSet(std::span<const tStylePropertyEntry<P>> table, const std::optional<tIniKeyValues> &section)
{
    TRVSet<P> set;
    for (const auto &entry : table) {
        // Starting from the table default means a missing section or missing key keeps the
        // default.
        bool in = entry.IgnoredByDefault;
        if (section) {
            const QString key = QString::fromLatin1(entry.Name);
            for (const auto &[k, value] : *section) {
                // Keys match case-insensitively and the first match wins, so "bold=1" sets Bold.
                if (k.compare(key, Qt::CaseInsensitive) == 0) {
                    in = tIniFile::ParseInteger(value).value_or(0) != 0;
                    break;
                }
            }
        }
        if (in)
            set.Include(entry.Property);
    }
    return set;
}

template <typename P>
tIniKeyValues SaveSet(std::span<const tStylePropertyEntry<P>> table, TRVSet<P> set,
                      const std::optional<tIniKeyValues> &previous)
{
    tIniKeyValues values;
    // Every table entry is written as "1" or "0" in table order, even when it equals the default.
    for (const auto &entry : table)
        values.emplace_back(QString::fromLatin1(entry.Name),
                            set.Contains(entry.Property) ? QStringLiteral("1") : QStringLiteral("0"));
    // Keys of the previous section that name no table entry are appended after the known ones, so
    // unknown keys survive a save; known keys are replaced whatever their case.
    if (previous) {
        for (const auto &[key, value] : *previous) {
            bool known = false;
            for (const auto &entry : table)
                known = known || key.compare(QString::fromLatin1(entry.Name), Qt::CaseInsensitive) == 0;
            if (!known)
                values.emplace_back(key, value);
        }
    }
    return values;
}

} // namespace

std::span<const tTextPropertyEntry> TextPropertyTable()
{
    return kTextProperties;
}

std::span<const tParaPropertyEntry> ParaPropertyTable()
{
    return kParaProperties;
}

TRVFontInfoProperties DefaultSameTextProperties()
{
    return DefaultSet(TextPropertyTable());
}

TRVParaInfoProperties DefaultSameParaProperties()
{
    return DefaultSet(ParaPropertyTable());
}

TRVFontInfoProperties &SameTextProperties()
{
    // Initialised to the defaults on the first call; the reference lets every caller read and
    // change the one shared set.
    static TRVFontInfoProperties set = DefaultSameTextProperties();
    return set;
}

TRVParaInfoProperties &SameParaProperties()
{
    // Same as the text set: one shared paragraph set, starting at the defaults and changed through
    // the returned reference.
    static TRVParaInfoProperties set = DefaultSameParaProperties();
    return set;
}

TRVFontInfoProperties LoadSameTextProperties(const std::optional<tIniKeyValues> &section)
{
    return LoadSet(TextPropertyTable(), section);
}

TRVParaInfoProperties LoadSameParaProperties(const std::optional<tIniKeyValues> &section)
{
    return LoadSet(ParaPropertyTable(), section);
}

tIniKeyValues SaveSameTextProperties(TRVFontInfoProperties set, const std::optional<tIniKeyValues> &previous)
{
    return SaveSet(TextPropertyTable(), set, previous);
}

tIniKeyValues SaveSameParaProperties(TRVParaInfoProperties set, const std::optional<tIniKeyValues> &previous)
{
    return SaveSet(ParaPropertyTable(), set, previous);
}
