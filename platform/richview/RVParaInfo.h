#pragma once

#include "platform/richview/RVStyleCollection.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QString>

#include <vector>

enum TRVAlignment { rvaLeft, rvaRight, rvaCenter, rvaJustify };

enum TRVLineSpacingType { rvlsPercent, rvlsSpaceBetween, rvlsLineHeightAtLeast, rvlsLineHeightExact };

enum TRVBorderStyle { rvbNone, rvbSingle, rvbDouble, rvbTriple, rvbThickInside, rvbThickOutside };

enum TRVParaOption {
    rvpaoNoWrap = 0x1,
    rvpaoReadOnly = 0x2,
    rvpaoStyleProtect = 0x4,
    rvpaoDoNotWantReturns = 0x8,
    rvpaoKeepLinesTogether = 0x10,
    rvpaoKeepWithNext = 0x20,
    rvpaoWidowOrphanControl = 0x40
};
Q_DECLARE_FLAGS(TRVParaOptions, TRVParaOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVParaOptions)

enum TRVTabAlign { rvtaLeft, rvtaRight, rvtaCenter };

// The properties of a paragraph style that a comparison can leave out; the ordinals are those
// the settings file's ignore sets were defined on. rvpaoWidowOrphanControl has no member and is
// always compared.
enum TRVParaInfoProperty {
    rvpiFirstIndent,
    rvpiLeftIndent,
    rvpiRightIndent,
    rvpiSpaceBefore,
    rvpiSpaceAfter,
    rvpiAlignment,
    rvpiNextParaNo,
    rvpiDefStyleNo,
    rvpiLineSpacing,
    rvpiLineSpacingType,
    rvpiBackground_Color,
    rvpiBackground_BO_Left,
    rvpiBackground_BO_Top,
    rvpiBackground_BO_Right,
    rvpiBackground_BO_Bottom,
    rvpiBorder_Color,
    rvpiBorder_Style,
    rvpiBorder_Width,
    rvpiBorder_InternalWidth,
    rvpiBorder_BO_Left,
    rvpiBorder_BO_Top,
    rvpiBorder_BO_Right,
    rvpiBorder_BO_Bottom,
    rvpiBorder_Vis_Left,
    rvpiBorder_Vis_Top,
    rvpiBorder_Vis_Right,
    rvpiBorder_Vis_Bottom,
    rvpiNoWrap,
    rvpiReadOnly,
    rvpiStyleProtect,
    rvpiDoNotWantReturns,
    rvpiKeepLinesTogether,
    rvpiKeepWithNext,
    rvpiTabs,
    rvpiBiDiMode,
    rvpiOutlineLevel,
    rvpiCustom
};
constexpr int RVParaInfoPropertyCount = rvpiCustom + 1;
using TRVParaInfoProperties = TRVSet<TRVParaInfoProperty>;
constexpr TRVParaInfoProperties RVAllParaInfoProperties =
    TRVParaInfoProperties::FromBits((std::uint64_t(1) << RVParaInfoPropertyCount) - 1);

struct TRVRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRVRect &) const = default;
};

struct TRVBooleanRect
{
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    bool operator==(const TRVBooleanRect &) const = default;
};

struct TRVBorder
{
    TColor Color = clWindowText;
    TRVBorderStyle Style = rvbNone;
    int Width = 1;
    int InternalWidth = 1;
    TRVRect BorderOffsets;
    TRVBooleanRect VisibleBorders;
    bool operator==(const TRVBorder &) const = default;
};

struct TRVBackgroundRect
{
    TColor Color = clNone;
    TRVRect BorderOffsets;
    bool operator==(const TRVBackgroundRect &) const = default;
};

struct TRVTabInfo
{
    int Position = 0;
    TRVTabAlign Align = rvtaLeft;
    QString Leader;
    bool operator==(const TRVTabInfo &) const = default;
};

// One paragraph style. A default-constructed style holds the values of a new style: the document
// XML leaves out every value equal to them.
struct TParaInfo
{
    int FirstIndent = 0;
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TRVAlignment Alignment = rvaLeft;
    int NextParaNo = -1;
    int DefStyleNo = -1;
    int LineSpacing = 100;
    TRVLineSpacingType LineSpacingType = rvlsPercent;
    TRVBackgroundRect Background;
    TRVBorder Border;
    TRVParaOptions Options;
    std::vector<TRVTabInfo> Tabs;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    int OutlineLevel = 0;
    QString StyleName = QStringLiteral("Paragraph Style");
    bool Standard = true;

    // True when every property outside IgnoreList is equal; the name and Standard are not
    // properties and never compared.
    bool IsEqual(const TParaInfo &other, TRVParaInfoProperties ignoreList = {}) const;
    bool SameProperty(const TParaInfo &other, TRVParaInfoProperty property) const;
    // Copies every property, the name and Standard included.
    void Assign(const TParaInfo &source) { *this = source; }

    bool operator==(const TParaInfo &) const = default;
};

// The paragraph styles of a style sheet, addressed by index.
class TParaInfos : public TRVStyleCollection<TParaInfo>
{
public:
    // Index of the first style equal to Style in the properties of Mask, the style at BaseStyle
    // tried first; -1 when none is.
    int FindSuchStyle(int baseStyle, const TParaInfo &style, TRVParaInfoProperties mask) const;
};

// Merge rules of paragraph styles (see TRVStyleCollection::MergeWith).
bool MergeMatches(const TParaInfo &existing, const TParaInfo &incoming);
int MergeDistance(const TParaInfo &existing, const TParaInfo &incoming);
void TranslateStyleRefs(TParaInfo &style, const TRVIntegerList &ownMap, const TRVIntegerList &textStyleMap);
