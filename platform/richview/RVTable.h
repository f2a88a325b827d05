#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVParaInfo.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QString>

#include <optional>
#include <vector>

enum TRVCellVAlign { rvcTop, rvcMiddle, rvcBottom, rvcVDefault };

enum TRVTableBorderStyle { rvtbRaised, rvtbLowered, rvtbColor, rvtbRaisedColor, rvtbLoweredColor };

enum TRVItemBackgroundStyle { rvbsColor, rvbsStretched, rvbsTiled, rvbsCentered };

enum TRVTableOption {
    rvtoEditing = 0x1,
    rvtoRowSizing = 0x2,
    rvtoColSizing = 0x4,
    rvtoRowSelect = 0x8,
    rvtoColSelect = 0x10,
    rvtoNoCellSelect = 0x20,
    rvtoRTFSaveCellPixelBestWidth = 0x40,
    rvtoRTFAllowAutofit = 0x80,
    rvtoHideGridLines = 0x100,
    rvtoCellBelowBorders = 0x200,
    rvtoOverlappingCorners = 0x400,
    rvtoIgnoreContentWidth = 0x800,
    rvtoIgnoreContentHeight = 0x1000
};
Q_DECLARE_FLAGS(TRVTableOptions, TRVTableOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVTableOptions)

enum TRVTablePrintOption { rvtoHalftoneBorders = 0x1, rvtoRowsSplit = 0x2, rvtoWhiteBackground = 0x4 };
Q_DECLARE_FLAGS(TRVTablePrintOptions, TRVTablePrintOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVTablePrintOptions)

// One cell of a table: a document with the cell's own properties.
class TRVTableCellData : public TCustomRVData
{
public:
    int RowSpan = 1;
    int ColSpan = 1;
    int BestHeight = 0;
    int BestWidth = 0;
    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    QString Hint;
    TRVCellVAlign VAlign = rvcVDefault;
    TRVItemBackgroundStyle BackgroundStyle = rvbsColor;
    QString BackgroundImageFileName;
    TRVGraphic BackgroundImage;
    TRVBooleanRect VisibleBorders;

    bool operator==(const TRVTableCellData &) const = default;
};

// One row: a position per column; a position covered by a merged cell holds no cell.
struct TRVTableRow
{
    TRVCellVAlign VAlign = rvcTop;
    bool PageBreakBefore = false;
    std::vector<std::optional<TRVTableCellData>> Cells;

    bool operator==(const TRVTableRow &) const = default;
};

// A table item: rows of cells, each cell a document of its own.
class TRVTableItemInfo : public TRVItemImpl<TRVTableItemInfo, TCustomRVItemInfo>
{
public:
    // A table of RowCount rows and ColCount columns of empty cells. Throws ERichViewError when
    // either is below 1 or the table would exceed RVMaxTableRows, RVMaxTableCols or
    // RVMaxTableCells.
    TRVTableItemInfo(int rowCount, int colCount);

    int BestWidth = 0;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    TRVTableBorderStyle BorderStyle = rvtbRaised;
    int BorderHSpacing = 2;
    int BorderVSpacing = 2;
    int BorderWidth = 0;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    TRVTableBorderStyle CellBorderStyle = rvtbLowered;
    int CellBorderWidth = 0;
    int CellHSpacing = 2;
    int CellPadding = 1;
    int CellVSpacing = 2;
    TColor Color = clWindow;
    bool HOutermostRule = false;
    TColor HRuleColor = clWindowText;
    int HRuleWidth = 0;
    TRVTableOptions Options =
        TRVTableOptions(rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect);
    TRVTablePrintOptions PrintOptions = TRVTablePrintOptions(rvtoHalftoneBorders | rvtoRowsSplit);
    QString TextColSeparator = QStringLiteral("\r\n");
    QString TextRowSeparator = QStringLiteral("\r\n");
    bool VOutermostRule = false;
    TColor VRuleColor = clWindowText;
    int VRuleWidth = 0;
    int HeadingRowCount = 0;
    TRVBooleanRect VisibleBorders;
    QString BackgroundImageFileName;
    TRVItemBackgroundStyle BackgroundStyle = rvbsColor;
    TRVGraphic BackgroundImage;

    std::vector<TRVTableRow> Rows;

    int RowCount() const { return static_cast<int>(Rows.size()); }
    int ColCount() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].Cells.size()); }
    // The cell at (Row, Col), or nullptr when a merged cell covers that position.
    TRVTableCellData *Cells(int row, int col);
    const TRVTableCellData *Cells(int row, int col) const;

    // Merges the ColSpan x RowSpan block whose top-left cell is (TopRow, LeftCol) into that cell:
    // the covered positions become empty and their items are appended to the top-left cell.
    // Throws ERichViewError when the block leaves the table or cuts through an existing merge.
    void MergeCells(int topRow, int leftCol, int colSpan, int rowSpan);

    bool IsFullWidth() const override { return true; }
    void ForEachSubDocument(const std::function<void(TCustomRVData &)> &visit) override;
    void ForEachSubDocument(const std::function<void(const TCustomRVData &)> &visit) const override;
    // Every row has ColCount positions; every present cell's span fits in the table and covers
    // only empty positions; every empty position is covered by exactly one cell.
    void ValidateContent() const override;

    bool operator==(const TRVTableItemInfo &) const = default;
};
