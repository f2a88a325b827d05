#pragma once

#include "platform/richview/RVStyleCollection.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QString>

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TRVFontStyleEx { rvfsOverline = 0x1, rvfsAllCaps = 0x2 };
Q_DECLARE_FLAGS(TRVFontStylesEx, TRVFontStyleEx)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVFontStylesEx)

enum TRVUnderlineType {
    rvutNormal,
    rvutThick,
    rvutDouble,
    rvutDotted,
    rvutThickDotted,
    rvutDashed,
    rvutThickDashed,
    rvutLongDashed,
    rvutThickLongDashed,
    rvutDashDotted,
    rvutThickDashDotted,
    rvutDashDotDotted,
    rvutThickDashDotDotted
};

enum TRVHoverEffect { rvheUnderline = 0x1 };
Q_DECLARE_FLAGS(TRVHoverEffects, TRVHoverEffect)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVHoverEffects)

enum TRVProtectOption {
    rvprStyleProtect = 0x1,
    rvprModifyProtect = 0x2,
    rvprDeleteProtect = 0x4,
    rvprConcateProtect = 0x8,
    rvprRVFInsertProtect = 0x10,
    rvprDoNotAutoSwitch = 0x20,
    rvprParaStartProtect = 0x40,
    rvprSticking = 0x80,
    rvprSticking2 = 0x100,
    rvprSticking3 = 0x200,
    rvprStickToTop = 0x400,
    rvprStickToBottom = 0x800,
    rvprStyleSplitProtect = 0x1000
};
Q_DECLARE_FLAGS(TRVProtectOptions, TRVProtectOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVProtectOptions)

enum TRVSubSuperScriptType { rvsssNormal, rvsssSubscript, rvsssSuperScript };

enum TRVTextOption { rvteoHTMLCode = 0x1, rvteoRTFCode = 0x2, rvteoHidden = 0x4 };
Q_DECLARE_FLAGS(TRVTextOptions, TRVTextOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVTextOptions)

// The properties of a text style that a comparison can leave out; the ordinals are those the
// settings file's ignore sets were defined on.
enum TRVFontInfoProperty {
    rvfiFontName,
    rvfiSize,
    rvfiCharset,
    rvfiUnicode,
    rvfiBold,
    rvfiItalic,
    rvfiUnderline,
    rvfiStrikeout,
    rvfiOverline,
    rvfiAllCaps,
    rvfiSubSuperScriptType,
    rvfiVShift,
    rvfiColor,
    rvfiBackColor,
    rvfiJump,
    rvfiHoverBackColor,
    rvfiHoverColor,
    rvfiHoverUnderline,
    rvfiJumpCursor,
    rvfiNextStyleNo,
    rvfiProtection,
    rvfiCharScale,
    rvfiBaseStyleNo,
    rvfiBiDiMode,
    rvfiCharSpacing,
    rvfiHTMLCode,
    rvfiRTFCode,
    rvfiHidden,
    rvfiUnderlineType,
    rvfiUnderlineColor,
    rvfiHoverUnderlineColor,
    rvfiCustom
};
constexpr int RVFontInfoPropertyCount = rvfiCustom + 1;
using TRVFontInfoProperties = TRVSet<TRVFontInfoProperty>;
constexpr TRVFontInfoProperties RVAllFontInfoProperties =
    TRVFontInfoProperties::FromBits((std::uint64_t(1) << RVFontInfoPropertyCount) - 1);

// The cursor shown over hypertext, as the platform numbers it.
constexpr int crJump = 101;

// One text style. A default-constructed style holds the values of a new style: the document XML
// leaves out every value equal to them.
struct TFontInfo
{
    QString FontName = QStringLiteral("Arial");
    int Size = 10;
    TFontCharset Charset = DEFAULT_CHARSET;
    bool Unicode = true;
    TFontStyles Style;
    TRVFontStylesEx StyleEx;
    TRVSubSuperScriptType SubSuperScriptType = rvsssNormal;
    int VShift = 0;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    bool Jump = false;
    TColor HoverBackColor = clNone;
    TColor HoverColor = clNone;
    TRVHoverEffects HoverEffects;
    TColor HoverUnderlineColor = clNone;
    int JumpCursor = crJump;
    int NextStyleNo = -1;
    TRVProtectOptions Protection;
    int CharScale = 100;
    int BaseStyleNo = -1;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    int CharSpacing = 0;
    TRVTextOptions Options;
    TRVUnderlineType UnderlineType = rvutNormal;
    TColor UnderlineColor = clNone;
    QString StyleName = QStringLiteral("Font Style");
    bool Standard = true;

    // True when every property outside IgnoreList is equal; the name and Standard are not
    // properties and never compared.
    bool IsEqual(const TFontInfo &other, TRVFontInfoProperties ignoreList = {}) const;
    bool SameProperty(const TFontInfo &other, TRVFontInfoProperty property) const;
    // Copies every property, the name and Standard included.
    void Assign(const TFontInfo &source) { *this = source; }

    bool operator==(const TFontInfo &) const = default;
};

// The text styles of a style sheet, addressed by index.
class TFontInfos : public TRVStyleCollection<TFontInfo>
{
public:
    // Index of the first style equal to Style in the properties of Mask, the style at BaseStyle
    // tried first; -1 when none is.
    int FindSuchStyle(int baseStyle, const TFontInfo &style, TRVFontInfoProperties mask) const;
};

// Merge rules of text styles (see TRVStyleCollection::MergeWith).
bool MergeMatches(const TFontInfo &existing, const TFontInfo &incoming);
int MergeDistance(const TFontInfo &existing, const TFontInfo &incoming);
void TranslateStyleRefs(TFontInfo &style, const TRVIntegerList &ownMap, const TRVIntegerList &textStyleMap);
