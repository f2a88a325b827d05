#pragma once

#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVListInfo.h"
#include "platform/richview/RVParaInfo.h"
#include "platform/richview/RVTypes.h"

class TCustomRVData;
class TCustomRVItemInfo;
class tIniFile;

// The three index maps a merge makes (entry i: the index in this sheet of the style the other
// sheet calls i).
struct TRVStyleMaps
{
    TRVIntegerList TextStyleMap;
    TRVIntegerList ParaStyleMap;
    TRVIntegerList ListStyleMap;
};

// A style sheet: the text, paragraph and list styles that items address by index. A new sheet
// holds one default text style and one default paragraph style, so that a document can always
// be written into it.
class TRVStyle
{
public:
    TRVStyle();

    TFontInfos TextStyles;
    TParaInfos ParaStyles;
    TRVListInfos ListStyles;
    TColor InactiveSelColor = clHighlight;
    TColor InactiveSelTextColor = clHighlightText;
    // The code page of byte-string texts of the sheet (the system ANSI code page here).
    int DefCodePage = 1252;

    // Whole-collection assignment, as loading a style sheet in replace mode does.
    void SetTextStyles(const TFontInfos &styles) { TextStyles.Assign(styles); }
    void SetParaStyles(const TParaInfos &styles) { ParaStyles.Assign(styles); }
    void SetListStyles(const TRVListInfos &styles) { ListStyles.Assign(styles); }
    // Copies everything: all styles and the sheet's own values.
    void Assign(const TRVStyle &source) { *this = source; }

    // The code page of byte-string text in text style StyleNo (DefCodePage for a style of the
    // default character set or a number outside the sheet).
    int GetStyleCodePage(int styleNo) const
    {
        return TextStyles.IsValidIndex(styleNo)
                   ? RVCharsetToCodePage(TextStyles[styleNo].Charset, DefCodePage)
                   : DefCodePage;
    }

    // Merges all three kinds of Source into this sheet (text styles first, so that paragraph
    // styles can be renumbered through the text map) and returns the maps.
    TRVStyleMaps MergeWith(const TRVStyle &source, TRVStyleMergeMode mode);

    // Removes the non-standard styles of the chosen kinds that no item of the documents uses and
    // no kept style refers to, and renumbers the items (table cells and notes included) and the
    // style references of the sheet. All documents that use this sheet must be passed.
    void DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles,
                            const std::vector<TCustomRVData *> &documents);

    // The sheet in one INI section: every text, paragraph and list style with every property, and
    // the sheet's own values. The section is emptied first, so a smaller sheet leaves no keys of a
    // larger one behind; LoadINI of what SaveToINI wrote gives an equal sheet.
    void SaveToINI(tIniFile &ini, const QString &section) const;
    // Replaces the sheet from Section. A missing section, a sheet without a text or a paragraph
    // style, a style reference or a value outside its range leave this sheet unchanged and return
    // false with the reason in *error.
    bool LoadINI(const tIniFile &ini, const QString &section, QString *error = nullptr);

    bool operator==(const TRVStyle &) const = default;
};

// Gives every item of data (table cells and notes included) the numbers of the sheet its own sheet was merged
// into, through the maps MergeWith returned; a paragraph or text number the maps leave out becomes 0.
void RVRenumberItems(TCustomRVData &data, const TRVStyleMaps &maps);

// A link: a hot picture, or text of a jump style, that carries a target in its tag.
bool RVIsLinkItem(const TCustomRVItemInfo &item, const TRVStyle &style);
