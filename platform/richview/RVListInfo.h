#pragma once

#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVStyleCollection.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QString>

#include <vector>

enum TRVListType {
    rvlstBullet,
    rvlstPicture,
    rvlstImageList,
    rvlstDecimal,
    rvlstLowerAlpha,
    rvlstUpperAlpha,
    rvlstLowerRoman,
    rvlstUpperRoman,
    rvlstImageListCounter,
    rvlstUnicodeBullet
};

enum TRVMarkerAlignment { rvmaLeft, rvmaRight, rvmaCenter };

enum TRVListLevelOption { rvloContinuous = 0x1, rvloLevelReset = 0x2, rvloLegalStyleNumbering = 0x4 };
Q_DECLARE_FLAGS(TRVListLevelOptions, TRVListLevelOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVListLevelOptions)

// The font of a text marker.
struct TRVMarkerFont
{
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    TColor Color = clWindowText;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontStyles Style;
    bool operator==(const TRVMarkerFont &) const = default;
};

// One level of a list style. Which of Font, Picture and ImageList counts depends on ListType;
// all are kept whatever the type, as the document XML reads them all.
struct TRVListLevel
{
    TRVListType ListType = rvlstBullet;
    QString FormatString;
    QString FormatStringW;
    int LeftIndent = 0;
    int FirstIndent = 10;
    int MarkerIndent = 0;
    TRVMarkerAlignment MarkerAlignment = rvmaLeft;
    TRVListLevelOptions Options = TRVListLevelOptions(rvloContinuous | rvloLevelReset);
    TRVMarkerFont Font;
    TRVGraphic Picture;
    TRVImageListRef ImageList;
    int ImageIndex = 0;
    int StartFrom = 1;

    bool operator==(const TRVListLevel &o) const;
};

// One list style. A default-constructed style holds the values of a new style.
struct TRVListInfo
{
    std::vector<TRVListLevel> Levels;
    bool OneLevelPreview = false;
    int ListID = 0;
    QString StyleName = QStringLiteral("List Style");
    bool Standard = true;

    // True when the levels and OneLevelPreview are equal; the name, Standard and ListID are not
    // compared.
    bool IsEqual(const TRVListInfo &other) const;
    void Assign(const TRVListInfo &source) { *this = source; }

    bool operator==(const TRVListInfo &) const = default;
};

// The list styles of a style sheet, addressed by index.
class TRVListInfos : public TRVStyleCollection<TRVListInfo>
{
public:
    // Index of the first list style equal to Style, the one at BaseStyle tried first; -1 when none.
    int FindSuchStyle(int baseStyle, const TRVListInfo &style) const;
};

// Merge rules of list styles (see TRVStyleCollection::MergeWith).
bool MergeMatches(const TRVListInfo &existing, const TRVListInfo &incoming);
int MergeDistance(const TRVListInfo &existing, const TRVListInfo &incoming);
void TranslateStyleRefs(TRVListInfo &style, const TRVIntegerList &ownMap, const TRVIntegerList &textStyleMap);
