/*
 * Reads and writes the XML "table" element. ReadTableElement builds a table item from its "rows"
 * and "cols" attributes, then the table attributes, then each "row" child and that row's "cell"
 * children, and hands the finished item to InsertReadItem. WriteTableElement writes the same
 * attributes, skipping those equal to the values it treats as defaults, and then one "row" per row
 * holding one "cell" per column. Attributes that take a word map it to an enum value by its
 * position in a word table. Cell content goes through ReadItemsFromXML and WriteItemsToXML with a
 * context nested on the cell node. A background picture is either embedded as hex or stored as a
 * file beside the XML file.
 */
#include "docxml/RVXMLItems.h"
#include "platform/richview/RVTable.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>

using namespace rvxmlmisc;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RichViewXML", text);
}

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// A word's position is the enum value it stands for in both directions: reading casts the index to
// TRVTableBorderStyle and writing uses the enum as the index, so this order must match the enum.
constexpr std::array<const char *, 5> kBorderStyles{"raised", "lowered", "color", "raisedcolor",
                                                    "loweredcolor"};
// Also used by position in both directions; "default" comes last so that StrToCellVAlign can
// handle it together with unknown words.
constexpr std::array<const char *, 4> kCellVAligns{"top", "middle", "bottom", "default"};
// Indexed by TRVItemBackgroundStyle in both directions, like the border words.
constexpr std::array<const char *, 4> kBackStyles{"color", "stretch", "tile", "center"};

struct OptionAttr
{
    const char *name;
    TRVTableOption option;
    // When true, the attribute appears only as "0" for an option that is off. When false, it
    // appears only as "1" for an option that is on. The rvtoNoCellSelect entry is handled by its
    // own branches in both reading and writing.
    bool writtenWhenOff; // "0" when off; otherwise "1" when on
};

// Drives the option loop in WriteTableElement and the fallback in ReadTableAttr; "cellselect" is
// read by a dedicated branch before that fallback.
constexpr std::array<OptionAttr, 12> kOptionAttrs{{
    {"editing", rvtoEditing, true},
    {"rowsizing", rvtoRowSizing, true},
    {"colsizing", rvtoColSizing, true},
    {"rowselect", rvtoRowSelect, true},
    {"colselect", rvtoColSelect, true},
    {"cellselect", rvtoNoCellSelect, false},
    {"rtfsavecellwidth", rvtoRTFSaveCellPixelBestWidth, false},
    {"rtfallowautofit", rvtoRTFAllowAutofit, false},
    {"hidegridlines", rvtoHideGridLines, false},
    {"cellbelowborder", rvtoCellBelowBorders, false},
    {"overlappingcorners", rvtoOverlappingCorners, false},
    {"ignorecontentwidth", rvtoIgnoreContentWidth, false},
}};

// A linear, exact, case-sensitive search that returns -1 on a miss; for example "Middle" misses
// kCellVAligns unless it is lowered first.
template <std::size_t N> int IndexOfWord(const std::array<const char *, N> &words, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(words[i]))
            return static_cast<int>(i);
    }
    return -1;
}

QString CellVAlignToStr(TRVCellVAlign align)
{
    // Indexes kCellVAligns with the enum value, which relies on the two sharing one order.
    return QLatin1String(kCellVAligns[static_cast<size_t>(align)]);
}

TRVCellVAlign StrToCellVAlign(const QString &text)
{
    // The text is lower-cased first, so "Bottom" gives index 2 and is cast to the enum. "default"
    // (index 3) and any word not in the table both give rvcVDefault.
    const int i = IndexOfWord(kCellVAligns, LowerAscii(text));
    return i >= 0 && i < 3 ? static_cast<TRVCellVAlign>(i) : rvcVDefault;
}

void ReadBorderStyle(const QString &text, TRVTableBorderStyle &style)
{
    // A word that is not in the table leaves style unchanged, so a bad value keeps the earlier
    // setting and raises no error.
    if (const int i = IndexOfWord(kBorderStyles, LowerAscii(text)); i >= 0)
        style = static_cast<TRVTableBorderStyle>(i);
}

void ReadBackStyle(const QString &text, TRVItemBackgroundStyle &style)
{
    // Unlike the border and valign readers, this one does not lower-case, so "Tile" leaves style
    // unchanged.
    if (const int i = IndexOfWord(kBackStyles, text); i >= 0)
        style = static_cast<TRVItemBackgroundStyle>(i);
}

// Sets handled to tell the caller whether name was one of the four side attributes.
void ReadVisibleBorder(const QByteArray &name, const QString &v, TRVBooleanRect &r, bool &handled)
{
    handled = true;
    if (name == "leftbordervisible")
        ReadFlag(v, r.Left);
    else if (name == "rightbordervisible")
        ReadFlag(v, r.Right);
    else if (name == "topbordervisible")
        ReadFlag(v, r.Top);
    else if (name == "bottombordervisible")
        ReadFlag(v, r.Bottom);
    else
        handled = false;
}

// Only hidden sides are written, as "0". Reading leaves an absent side as the rect already holds
// it.
void WriteVisibleBorders(TXMLTag *node, const TRVBooleanRect &r)
{
    if (!r.Left)
        AddAttr(node, "leftbordervisible", kZero);
    if (!r.Right)
        AddAttr(node, "rightbordervisible", kZero);
    if (!r.Top)
        AddAttr(node, "topbordervisible", kZero);
    if (!r.Bottom)
        AddAttr(node, "bottombordervisible", kZero);
}

// Background pictures: "backimgclass" names the class, "backimg" the bytes (ignored before a
// class), "backimgsource" a file beside the XML file.
struct BackgroundReader
{
    // Stays empty until a picture attribute appears. Each attribute acts in document order: a
    // "backimgclass" creates a fresh graphic, so a "backimg" read before it is dropped, and bytes
    // read earlier are discarded by a later class.
    std::optional<TRVGraphic> picture;

    bool Read(const QByteArray &name, const QString &v, const TXMLTag *node)
    {
        if (name == "backimgclass") {
            picture = TRVGraphic();
            picture->ClassName = v;
        } else if (name == "backimg") {
            if (picture)
                picture->Data = HexToBytes(v);
        } else if (name == "backimgsource") {
            // The file name is resolved against the XML file's base path, and the result replaces
            // any picture built from earlier attributes.
            picture = PictureFromFile(v, ReadImageFile(BaseFilePathOf(node), v));
        } else {
            return false;
        }
        return true;
    }
};

void WriteBackground(TXMLTag *node, const TRVGraphic &g, const QString &stem, bool toFiles)
{
    // A graphic with no bytes writes nothing, so on reading the item gets no picture at all.
    if (g.IsEmpty() || g.Data.isEmpty())
        return;
    if (toFiles) {
        // The file gets a unique name under the XML file's base path, with an extension chosen
        // from the class name. Only the bare file name is stored, which "backimgsource" resolves
        // against the same base path when read.
        const QString file =
            MakeUniqueImageFileName(BaseFilePathOf(node), stem, DefaultExtension(g.ClassName));
        WriteImageFile(file, g.Data);
        AddAttr(node, "backimgsource", QFileInfo(file).fileName());
    } else {
        AddAttr(node, "backimgclass", g.ClassName);
        AddAttr(node, "backimg", QString::fromLatin1(BytesToHex(g.Data)));
    }
}

// Returns false for a name it does not know; ReadTableElement ignores that result, so unknown
// attributes are skipped silently.
bool ReadTableAttr(const QByteArray &name, const QString &v, TRVTableItemInfo &t)
{
    if (name == "width") {
        ReadLenientInt(v, t.BestWidth);
    } else if (name == "bordercolor") {
        t.BorderColor = StringToColor(v);
    } else if (name == "borderlightcolor") {
        t.BorderLightColor = StringToColor(v);
    } else if (name == "borderstyle") {
        ReadBorderStyle(v, t.BorderStyle);
    } else if (name == "borderhspacing") {
        ReadLenientInt(v, t.BorderHSpacing);
    } else if (name == "bordervspacing") {
        ReadLenientInt(v, t.BorderVSpacing);
    } else if (name == "borderwidth") {
        ReadLenientInt(v, t.BorderWidth);
    } else if (name == "cellbordercolor") {
        t.CellBorderColor = StringToColor(v);
    } else if (name == "cellborderlightcolor") {
        t.CellBorderLightColor = StringToColor(v);
    } else if (name == "cellborderstyle") {
        ReadBorderStyle(v, t.CellBorderStyle);
    } else if (name == "cellborderwidth") {
        ReadLenientInt(v, t.CellBorderWidth);
    } else if (name == "cellhspacing") {
        ReadLenientInt(v, t.CellHSpacing);
    } else if (name == "cellpadding") {
        ReadLenientInt(v, t.CellPadding);
    } else if (name == "cellvspacing") {
        ReadLenientInt(v, t.CellVSpacing);
    } else if (name == "color") {
        t.Color = StringToColor(v);
    } else if (name == "houtermostrule") {
        ReadFlag(v, t.HOutermostRule);
    } else if (name == "hrulecolor") {
        t.HRuleColor = StringToColor(v);
    } else if (name == "hrulewidth") {
        ReadLenientInt(v, t.HRuleWidth);
    } else if (name == "ignorecontentheight") {
        // This option is not in kOptionAttrs, so it has its own attribute; the writer emits "1"
        // only when it is set.
        ReadFlagInto(v, t.Options, rvtoIgnoreContentHeight);
    } else if (name == "cellselect") {
        // The inverse of the option it stands for.
        if (v == kOne)
            t.Options &= ~TRVTableOptions(rvtoNoCellSelect);
        else if (v == kZero)
            t.Options |= rvtoNoCellSelect;
    } else if (name == "printhalftoneborders") {
        ReadFlagInto(v, t.PrintOptions, rvtoHalftoneBorders);
    } else if (name == "printsplitrows") {
        ReadFlagInto(v, t.PrintOptions, rvtoRowsSplit);
    } else if (name == "printwhiteback") {
        ReadFlagInto(v, t.PrintOptions, rvtoWhiteBackground);
    } else if (name == "textsavecolsep") {
        t.TextColSeparator = v;
    } else if (name == "textsaverowsep") {
        t.TextRowSeparator = v;
    } else if (name == "voutermostrule") {
        ReadFlag(v, t.VOutermostRule);
    } else if (name == "vrulecolor") {
        t.VRuleColor = StringToColor(v);
    } else if (name == "vrulewidth") {
        ReadLenientInt(v, t.VRuleWidth);
    } else if (name == "headerrowcount") {
        ReadLenientInt(v, t.HeadingRowCount);
    } else if (name == "imagefilename") {
        t.BackgroundImageFileName = v;
    } else if (name == "backstyle") {
        ReadBackStyle(v, t.BackgroundStyle);
    } else {
        // Any remaining name is tried against the option table first and then against the four
        // visible-border attributes. The rvtoNoCellSelect check means the table's "cellselect"
        // entry is never read as a plain flag here.
        for (const OptionAttr &o : kOptionAttrs) {
            if (name == o.name && o.option != rvtoNoCellSelect) {
                ReadFlagInto(v, t.Options, o.option);
                return true;
            }
        }
        bool handled = false;
        ReadVisibleBorder(name, v, t.VisibleBorders, handled);
        return handled;
    }
    return true;
}

// Fills the cell at (r, c) from the attributes of cellNode, merges it by its spans, and replaces
// its content with the items read from cellNode's children.
void ReadCell(TXMLTag *cellNode, TRVTableItemInfo &table, int r, int c, TRVXMLReadContext &context)
{
    // Both spans start at 1, the size of an unmerged cell, and stay there when the attribute is
    // absent.
    int rowSpan = 1;
    int colSpan = 1;
    TRVTableCellData &cell = *table.Cells(r, c);
    BackgroundReader background;
    for (const TXMLAttr &attrItem : cellNode->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        bool handled = false;
        if (name == "rowspan")
            ReadLenientInt(v, rowSpan);
        else if (name == "colspan")
            ReadLenientInt(v, colSpan);
        else if (name == "height")
            ReadLenientInt(v, cell.BestHeight);
        else if (name == "width")
            ReadLenientInt(v, cell.BestWidth);
        else if (name == "color")
            cell.Color = StringToColor(v);
        else if (name == "bordercolor")
            cell.BorderColor = StringToColor(v);
        else if (name == "borderlightcolor")
            cell.BorderLightColor = StringToColor(v);
        else if (name == "hint")
            cell.Hint = v;
        else if (name == "valign")
            cell.VAlign = StrToCellVAlign(v);
        else if (name == "backstyle")
            ReadBackStyle(v, cell.BackgroundStyle);
        else if (name == "imagefilename")
            cell.BackgroundImageFileName = v;
        else if (!background.Read(name, v, cellNode))
            ReadVisibleBorder(name, v, cell.VisibleBorders, handled);
    }
    // A picture with a class but no bytes is not applied, so the cell keeps its previous
    // background.
    if (background.picture && !background.picture->Data.isEmpty()) {
        CheckPicture(*background.picture, "cell");
        cell.BackgroundImage = *background.picture;
    }
    // Spans below 1 are raised to 1 before merging. For example, rowspan "3" with colspan "0"
    // calls MergeCells(r, c, 1, 3); the column span is passed before the row span.
    if (rowSpan > 1 || colSpan > 1)
        table.MergeCells(r, c, std::max(colSpan, 1), std::max(rowSpan, 1));
    // The cell is fetched again after a possible merge instead of reusing the reference taken
    // before it.
    TRVTableCellData &merged = *table.Cells(r, c);
    merged.Clear();
    TRVItemList items;
    // Items are read into a separate list first and moved in afterwards, so if ReadItemsFromXML
    // throws, the cleared cell has received none of them.
    TRVXMLReadContext nested = context.Nested(&items, cellNode);
    ReadItemsFromXML(nested);
    for (auto &item : items)
        merged.AddItem(std::move(item));
}

} // namespace

void ReadTableElement(TXMLTag *node, TRVXMLReadContext &context)
{
    // Both dimensions are required; an element missing either one is dropped without an error.
    const TXMLAttr *rowsAttr = node->Attr.FindAttrOfName("rows");
    const TXMLAttr *colsAttr = node->Attr.FindAttrOfName("cols");
    if (!rowsAttr || !colsAttr)
        return;
    // A value IntOrDefault cannot read falls back to 0, which the next check treats like an
    // explicit 0 and drops the element.
    const int rows = IntOrDefault(rowsAttr->Value, 0);
    const int cols = IntOrDefault(colsAttr->Value, 0);
    if (rows == 0 || cols == 0)
        return;
    // The table's constructor refuses negative and oversized dimensions before it allocates.
    auto table = std::make_unique<TRVTableItemInfo>(rows, cols);
    // The paragraph is taken from the context defaults before the attributes are read;
    // CompleteParaNo settles it after all cells are read.
    table->ParaNo = context.Defaults->ParaNo;
    BackgroundReader background;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        // rows and cols have already been used, and protection attributes go to
        // ReadItemProtectAttr first, so neither ReadTableAttr nor the background reader ever sees
        // them.
        if (name == "rows" || name == "cols" || ReadItemProtectAttr(name, *a, *table, context))
            continue;
        if (!background.Read(name, a->Value, node))
            ReadTableAttr(name, a->Value, *table);
    }
    if (background.picture && !background.picture->Data.isEmpty()) {
        CheckPicture(*background.picture, "table");
        table->BackgroundImage = *background.picture;
    }
    // r counts all children, not only rows, so a non-row child still takes a position. For
    // example, with rows="2" and three "row" children, the third is at r = 2 and throws with
    // position 3.
    const auto &rowNodes = node->Items.List();
    for (int r = 0; r < static_cast<int>(rowNodes.size()); ++r) {
        TXMLTag *rowNode = rowNodes[static_cast<size_t>(r)].get();
        if (TagName(*rowNode) != "row")
            continue;
        if (r >= rows)
            throw ERichViewXMLError(
                tr("A table of %1 rows holds a row at position %2.").arg(rows).arg(r + 1));
        TRVTableRow &row = table->Rows[static_cast<size_t>(r)];
        for (const TXMLAttr &attrItem : rowNode->Attr.List()) {
            const TXMLAttr *const a = &attrItem;
            const QByteArray name = AttrName(*a);
            if (name == "valign")
                row.VAlign = StrToCellVAlign(a->Value);
            else if (name == "pagebreakbefore")
                row.PageBreakBefore = a->Value != kZero;
        }
        const auto &cellNodes = rowNode->Items.List();
        // c likewise counts every child of the row, so it matches column c only when all children
        // are "cell" elements.
        for (int c = 0; c < static_cast<int>(cellNodes.size()); ++c) {
            TXMLTag *cellNode = cellNodes[static_cast<size_t>(c)].get();
            if (TagName(*cellNode) != "cell")
                continue;
            if (c >= cols)
                throw ERichViewXMLError(
                    tr("A table of %1 columns holds a cell at position %2.").arg(cols).arg(c + 1));
            // A position covered by a merge has no cell, so its "cell" element is skipped. That
            // includes positions covered by a merge made earlier in this same read.
            if (table->Cells(r, c))
                ReadCell(cellNode, *table, r, c, context);
        }
    }
    CompleteParaNo(*table, context);
    // The table's item text is the element's own text content with surrounding whitespace trimmed.
    table->ItemText = node->GetValueString().trimmed();
    // The table is moved in here, so ownership passes with it.
    InsertReadItem(std::move(table), context);
}

void WriteTableElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                       TRVXMLWriteContext &context)
{
    // The caller must pass a table item; static_cast performs no check.
    const auto &t = static_cast<const TRVTableItemInfo &>(itemInfo);
    WriteItemProtectAttr(node, t, itemNo, context);
    // Always written, because the reader drops a table element that lacks either one.
    AddAttr(node, "rows", t.RowCount());
    AddAttr(node, "cols", t.ColCount());
    // From here on, each attribute is written only when it differs from the value compared here.
    // The reader leaves absent fields untouched, so a round trip keeps them only if a new table
    // starts with those same values.
    if (t.BestWidth != 0)
        AddAttr(node, "width", t.BestWidth);
    if (t.BorderColor != clWindowText)
        AddAttr(node, "bordercolor", ColorToString(t.BorderColor));
    if (t.BorderLightColor != clBtnHighlight)
        AddAttr(node, "borderlightcolor", ColorToString(t.BorderLightColor));
    if (t.BorderStyle != rvtbRaised)
        AddAttr(node, "borderstyle", QLatin1String(kBorderStyles[t.BorderStyle]));
    if (t.BorderHSpacing != 2)
        AddAttr(node, "borderhspacing", t.BorderHSpacing);
    if (t.BorderVSpacing != 2)
        AddAttr(node, "bordervspacing", t.BorderVSpacing);
    if (t.BorderWidth != 0)
        AddAttr(node, "borderwidth", t.BorderWidth);
    if (t.CellBorderColor != clWindowText)
        AddAttr(node, "cellbordercolor", ColorToString(t.CellBorderColor));
    if (t.CellBorderLightColor != clBtnHighlight)
        AddAttr(node, "cellborderlightcolor", ColorToString(t.CellBorderLightColor));
    if (t.CellBorderStyle != rvtbLowered)
        AddAttr(node, "cellborderstyle", QLatin1String(kBorderStyles[t.CellBorderStyle]));
    if (t.CellBorderWidth != 0)
        AddAttr(node, "cellborderwidth", t.CellBorderWidth);
    if (t.CellHSpacing != 2)
        AddAttr(node, "cellhspacing", t.CellHSpacing);
    if (t.CellPadding != 1)
        AddAttr(node, "cellpadding", t.CellPadding);
    if (t.CellVSpacing != 2)
        AddAttr(node, "cellvspacing", t.CellVSpacing);
    if (t.Color != clWindow)
        AddAttr(node, "color", ColorToString(t.Color));
    if (t.HOutermostRule)
        AddAttr(node, "houtermostrule", kOne);
    if (t.HRuleColor != clWindowText)
        AddAttr(node, "hrulecolor", ColorToString(t.HRuleColor));
    if (t.HRuleWidth != 0)
        AddAttr(node, "hrulewidth", t.HRuleWidth);
    // Three cases: rvtoEditing off writes editing="0", rvtoNoCellSelect on writes cellselect="0",
    // and rvtoHideGridLines on writes hidegridlines="1". Every other combination writes nothing.
    for (const OptionAttr &o : kOptionAttrs) {
        const bool on = t.Options.testFlag(o.option);
        if (o.writtenWhenOff && !on)
            AddAttr(node, o.name, kZero);
        else if (o.option == rvtoNoCellSelect && on)
            AddAttr(node, o.name, kZero);
        else if (!o.writtenWhenOff && o.option != rvtoNoCellSelect && on)
            AddAttr(node, o.name, kOne);
    }
    if (t.Options.testFlag(rvtoIgnoreContentHeight))
        AddAttr(node, "ignorecontentheight", kOne);
    // Half-tone borders and split rows are written only when off, and a white background only when
    // on.
    if (!t.PrintOptions.testFlag(rvtoHalftoneBorders))
        AddAttr(node, "printhalftoneborders", kZero);
    if (!t.PrintOptions.testFlag(rvtoRowsSplit))
        AddAttr(node, "printsplitrows", kZero);
    if (t.PrintOptions.testFlag(rvtoWhiteBackground))
        AddAttr(node, "printwhiteback", kOne);
    // Separators equal to "\r\n" are not written.
    if (t.TextColSeparator != QLatin1String("\r\n"))
        AddAttr(node, "textsavecolsep", t.TextColSeparator);
    if (t.TextRowSeparator != QLatin1String("\r\n"))
        AddAttr(node, "textsaverowsep", t.TextRowSeparator);
    if (t.VOutermostRule)
        AddAttr(node, "voutermostrule", kOne);
    if (t.VRuleColor != clWindowText)
        AddAttr(node, "vrulecolor", ColorToString(t.VRuleColor));
    if (t.VRuleWidth != 0)
        AddAttr(node, "vrulewidth", t.VRuleWidth);
    if (t.HeadingRowCount != 0)
        AddAttr(node, "headerrowcount", t.HeadingRowCount);
    WriteVisibleBorders(node, t.VisibleBorders);
    if (!t.BackgroundImageFileName.isEmpty())
        AddAttr(node, "imagefilename", t.BackgroundImageFileName);
    if (t.BackgroundStyle != rvbsColor)
        AddAttr(node, "backstyle", QLatin1String(kBackStyles[t.BackgroundStyle]));
    // The picture-file stem comes from SafeFileStem on the item text, with "bkgnd" passed as the
    // fallback; cell pictures use "bkgnd" directly.
    WriteBackground(node, t.BackgroundImage, SafeFileStem(t.ItemText, QStringLiteral("bkgnd")),
                    context.SaveImgToFiles);
    // The style sheet's default code page is passed to every row and cell node created below.
    const unsigned cp = static_cast<unsigned>(context.Style->DefCodePage);
    for (int r = 0; r < t.RowCount(); ++r) {
        const TRVTableRow &row = t.Rows[static_cast<size_t>(r)];
        TXMLTag *rowNode = AddChild(node, "row", cp);
        // Unlike a cell's, a row's valign is always written, even when it is the default.
        AddAttr(rowNode, "valign", CellVAlignToStr(row.VAlign));
        if (row.PageBreakBefore)
            AddAttr(rowNode, "pagebreakbefore", kOne);
        for (int c = 0; c < t.ColCount(); ++c) {
            // The cell element is added before the null check, so every row holds ColCount
            // elements and position c matches column c when read back. Positions covered by a
            // merge stay as empty elements, which the reader skips.
            TXMLTag *cellNode = AddChild(rowNode, "cell", cp);
            const TRVTableCellData *cell = t.Cells(r, c);
            if (!cell)
                continue;
            if (cell->RowSpan > 1)
                AddAttr(cellNode, "rowspan", cell->RowSpan);
            if (cell->ColSpan > 1)
                AddAttr(cellNode, "colspan", cell->ColSpan);
            if (cell->BestHeight != 0)
                AddAttr(cellNode, "height", cell->BestHeight);
            if (cell->BestWidth != 0)
                AddAttr(cellNode, "width", cell->BestWidth);
            if (cell->Color != clNone)
                AddAttr(cellNode, "color", ColorToString(cell->Color));
            if (cell->BorderColor != clNone)
                AddAttr(cellNode, "bordercolor", ColorToString(cell->BorderColor));
            if (cell->BorderLightColor != clNone)
                AddAttr(cellNode, "borderlightcolor", ColorToString(cell->BorderLightColor));
            if (!cell->Hint.isEmpty())
                AddAttr(cellNode, "hint", cell->Hint);
            if (cell->VAlign != rvcVDefault)
                AddAttr(cellNode, "valign", CellVAlignToStr(cell->VAlign));
            if (cell->BackgroundStyle != rvbsColor)
                AddAttr(cellNode, "backstyle", QLatin1String(kBackStyles[cell->BackgroundStyle]));
            if (!cell->BackgroundImageFileName.isEmpty())
                AddAttr(cellNode, "imagefilename", cell->BackgroundImageFileName);
            WriteBackground(cellNode, cell->BackgroundImage, QStringLiteral("bkgnd"), context.SaveImgToFiles);
            WriteVisibleBorders(cellNode, cell->VisibleBorders);
            // Cell content is written into cellNode through a context nested on that cell.
            TRVXMLWriteContext nested = context.Nested(cell, cellNode);
            WriteItemsToXML(nested);
        }
    }
}
