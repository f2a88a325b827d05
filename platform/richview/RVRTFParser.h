/*
 * Declares a one-pass RTF reader that turns an RTF byte stream into rich-view document data,
 * adding the text, paragraph and list styles it needs to the style sheet it is given. The Parser
 * keeps a stack of Group records, one per open brace, each holding the destination being read and
 * the character and paragraph formatting in force; control words change the top group, and text is
 * gathered into a run that is flushed into items of the current paragraph. Font, color, list and
 * list override tables are collected from their destinations and consulted later when styles and
 * list markers are made. Tables are built level by level from RowDef entries keyed by nesting
 * depth, and footnotes put the surrounding document aside in a NoteFrame until the note ends.
 */
#pragma once

// The RTF parser behind TRVRTFReader; only the reader's own files include this.

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVListInfo.h"
#include "platform/richview/RVRTFUnits.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTable.h"

#include <QByteArrayView>
#include <QHash>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rvrtf {

// Translates a message; each error text passed to Fail goes through it before it is formatted.
QString tr(const char *text);

// Groups deeper than this are not a document but an attack on the reader.
inline constexpr int MaxGroupDepth = 1000;
// More distinct formats than this in one text would make every style search slow; no real card
// body comes near it.
inline constexpr int MaxNewStyles = 2000;

// What the top group's text and control words feed. ControlWord ignores every word in a Skip
// group, so a skipped destination stays skipped until its group is popped.
enum class Dest {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    FieldInst,
    Pict,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    PnTextBefore,
    PnTextAfter,
    Object,
    NestTableProps,
};

// Which border the following border words (style, width, space, color) change. The brdr, clbrdr
// and trbrdr words choose it; for Row only the width is kept, and it goes into the row definition.
enum class BorderTarget {
    None,
    ParaTop,
    ParaBottom,
    ParaLeft,
    ParaRight,
    CellTop,
    CellBottom,
    CellLeft,
    CellRight,
    Row
};

// Character formatting of a group; operator== compares it member by member, so two runs can be
// tested for equal formatting.
struct CharProps
{
    int Font = -1; // -1: the default font
    // Half points, as \fs gives them: 24 is 12 points.
    int FontSize = 24;
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Caps = false;
    bool Hidden = false;
    int Underline = -1; // -1 none, else a TRVUnderlineType
    int UnderlineColor = 0;
    int Color = 0;
    int Back = 0;
    TRVSubSuperScriptType SubSuper = rvsssNormal;
    int Up = 0; // half points, negative lowers
    // Horizontal scale in percent from \charscalex; 100 leaves the text unscaled.
    int Scale = 100;
    int Spacing = 0; // twips
    bool operator==(const CharProps &) const = default;
};

// One side of a paragraph or cell border. The border words set Present with the default style and
// width; later words change Style, Width (twips), Space and Color. Color is a color table index
// that counts only when HasColor is set by \brdrcf.
struct BorderSide
{
    bool Present = false;
    TRVBorderStyle Style = rvbSingle;
    int Width = 15;
    int Space = 0;
    int Color = 0;
    bool HasColor = false;
};

// Old-style paragraph numbering read from a \pn group. Level comes from \pnlvl minus one, clamped
// to 0..8; Continue (\pnlvlcont) makes MarkerFor return no marker. Font is a font table number and
// FontSize is in half points; -1 means neither was given.
struct PnDef
{
    bool Active = false;
    bool Bullet = false;
    bool Continue = false;
    int Level = 0;
    TRVListType Type = rvlstDecimal;
    int Start = 1;
    int Font = -1;
    int FontSize = -1;
    bool Bold = false;
    bool Italic = false;
    int Color = 0;
    QString Before;
    QString After;
};

// Paragraph formatting of a group. Indents and spacing are in twips, as the control words give
// them; ListOverride 0 means the paragraph is not in an \ls list.
struct ParaProps
{
    TRVAlignment Align = rvaLeft;
    int Left = 0, Right = 0, First = 0, Before = 0, After = 0;
    int LineSpacing = 0;
    bool LineMult = false;
    // Tabs collects one entry per \tx; PendingTabAlign and PendingLeader hold what the words
    // before it set and are reset after each \tx.
    std::vector<TRVTabInfo> Tabs;
    TRVTabAlign PendingTabAlign = rvtaLeft;
    QString PendingLeader;
    bool Keep = false, KeepNext = false, Widow = false;
    BorderSide Top, Bottom, LeftSide, RightSide;
    int Shading = 0;
    bool InTable = false;
    // -1 while no \itap has been read; Level() then falls back to InTable.
    int Itap = -1;
    int ListOverride = 0;
    int ListLevel = 0;
    PnDef Pn;
    bool PageBreakBefore = false;

    // Nesting depth of the paragraph's table: an explicit \itap wins, otherwise \intbl means depth
    // 1. Itap 2 gives 2; Itap -1 with InTable gives 1; Itap -1 without it gives 0, meaning outside
    // any table.
    int Level() const
    {
        if (Itap >= 0)
            return Itap;
        return InTable ? 1 : 0;
    }
};

// One cell as a row definition describes it. Right is the cell's right edge in twips from \cellx,
// measured from the same origin as the row's Left. Width is used only when WidthUnit is 3, and is
// then converted from twips.
struct CellDef
{
    long long Right = 0;
    bool HMergeFirst = false, HMerge = false, VMergeFirst = false, VMerge = false;
    int Shading = 0;
    TRVCellVAlign VAlign = rvcVDefault;
    int Width = 0;
    int WidthUnit = 0;
    BorderSide Top, Bottom, LeftSide, RightSide;
};

// Table row properties from \trowd up to the cells. Cells grows by one at each \cellx; the cell
// words read before that \cellx gather in Pending, which is then pushed and reset. Gap and
// BorderWidth stay -1 when the row does not give them, and the table then keeps its own values.
struct RowDef
{
    long long Left = 0;
    std::vector<CellDef> Cells;
    CellDef Pending;
    int Gap = -1;
    int BorderWidth = -1;
    bool Header = false;
};

// A picture being read. PicW and PicH are the picture's own size; GoalW and GoalH are the wanted
// size in twips, and ScaleX and ScaleY scale them in percent. Dib marks data that must be wrapped
// into a BMP file before use.
struct PictState
{
    QString ClassName;
    QByteArray Data;
    int Nibble = -1;
    int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
    bool Dib = false;
};

// A \listlevel being read. The Has flags record that the level's own words set a font, size or
// color; FinishListLevel then takes the values from the group's CharProps.
struct ListLevelState
{
    TRVListLevel Level;
    QString Text;
    bool HasText = false;
    int Nfc = 0;
    bool NoRestart = false;
    bool Legal = false;
    bool HasFont = false, HasSize = false, HasColor = false;
};

struct Group
{
    Dest Destination = Dest::Normal;
    CharProps Char;
    ParaProps Para;
    int Uc = 1;
    QString Link;
    int Field = -1;
    bool Star = false;
    int NoteLevel = 0;
    BorderTarget Border = BorderTarget::None;
};

// A font table entry; Charset stays -1 without \fcharset, and list fonts then keep their own
// charset.
struct FontDef
{
    QString Name;
    int Charset = -1;
    int CodePage = 0;
};

// A list override from the \listoverridetable. ListId names the list definition; StartAt maps a
// level to its start number. Used is set by the first marker made for the override, which alone
// gets the restart.
struct Override
{
    int ListId = 0;
    std::map<int, int> StartAt;
    bool Used = false;
};

struct Row
{
    RowDef Def;
    std::vector<TRVTableCellData> Cells;
};

// The table being built at one nesting level: finished rows, the cells of the row in progress and
// the cell being filled. CellCount counts every cell ended in this table, for the RVMaxTableCells
// limit.
struct TableBuilder
{
    std::vector<Row> Rows;
    std::vector<TRVTableCellData> RowCells;
    TRVTableCellData Cell;
    long long CellCount = 0;
};

bool HasContent(const TCustomRVData &data);
// A BMP file made from a device-independent bitmap.
QByteArray BitmapFileFromDib(const QByteArray &dib);
// The target of a HYPERLINK field instruction (with its anchor), or empty for other fields.
QString HyperlinkTarget(const QString &instruction);
TRVBorder MakeBorder(const ParaProps &p, const std::function<TColor(int)> &color);

// One pass over an RTF text: a stack of groups with their destination and formatting, the
// paragraph being gathered, and the tables (one builder per nesting level) and notes it lies in.
// Styles go into the sheet given, which the caller throws away when Run throws.
class Parser
{
public:
    // fIn is only a view, so the RTF bytes must stay alive for as long as the parser runs; the
    // style sheet is held by reference as well.
    Parser(QByteArrayView rtf, TRVStyle &style)
        : fIn(rtf)
        , fStyle(style)
    {}

    TCustomRVData Run();

private:
    // Throws with the read position, so the message tells where in the input reading stopped.
    [[noreturn]] void Fail(const QString &what) const
    {
        throw ERichViewError(tr("The RTF text cannot be read: %1 (at byte %2).").arg(what).arg(fPos));
    }

    // The innermost open group; fGroups must not be empty when it is called.
    Group &G() { return fGroups.back(); }

    void ControlWord(const QByteArray &word, bool hasParam, int param);
    void ControlSymbol(char c);
    void PushGroup();
    void PopGroup();
    void TextByte(char c);
    void AppendChar(QChar c);
    void AppendText(const QString &text);
    void FlushBytes();
    void FlushRun();
    void FlushParagraph(int forcedLevel, bool cellEnd);
    void AddItem(std::unique_ptr<TCustomRVItemInfo> item);
    void EndCell(int level);
    void EndRow(int level);
    void AdjustTables(int level);
    void CloseTable();
    TCustomRVData &Sink();
    int TextStyleFor(const CharProps &props, const QString &link);
    int ParaStyleFor(const ParaProps &props, bool stripBottomBorder);
    int ListStyleFor(const TRVListInfo &list);
    TColor ColorAt(int index, TColor none) const;
    unsigned CodePageOf(int font) const;
    BorderSide *CurrentBorder();
    void FinishPicture(PictState &pict);
    void FinishListLevel(const Group &g);
    std::unique_ptr<TCustomRVItemInfo> MarkerFor(const ParaProps &props);

    QByteArrayView fIn;
    // Next byte to read in fIn; \bin moves it past its raw bytes.
    qsizetype fPos = 0;
    TRVStyle &fStyle;
    std::vector<Group> fGroups;
    // The document code page from \ansicpg, resolved through ResolveCodePage; 1252 until one is
    // given.
    unsigned fAnsiCodePage = 1252;
    int fDefaultFont = -1;
    std::map<int, FontDef> fFonts;
    int fCurrentFontEntry = 0;
    FontDef fFontEntry;
    // One slot per color table entry; an empty optional stands for an entry with no color values.
    std::vector<std::optional<TColor>> fColors;
    // The red, green and blue of the color table entry being read; fColorHasValue records that at
    // least one was given.
    int fRed = 0, fGreen = 0, fBlue = 0;
    bool fColorHasValue = false;
    int fSkipChars = 0;
    int fNewStyles = 0;
    bool fPendingPageBreak = false;

    // Bytes not yet converted to text; FlushBytes turns them into characters of the run.
    QByteArray fBytes;
    QString fRun;
    CharProps fRunProps;
    QString fRunLink;
    std::vector<std::unique_ptr<TCustomRVItemInfo>> fParaItems;
    // Set by \line so the next item starts a new line within the paragraph.
    bool fNextBR = false;

    std::vector<PictState> fPicts;
    struct Field
    {
        QString Instruction;
    };
    std::vector<Field> fFields;

    std::map<int, std::vector<TRVListLevel>> fListDefs;
    std::vector<TRVListLevel> fCurrentList;
    int fCurrentListId = 0;
    std::optional<ListLevelState> fLevel;
    std::map<int, Override> fOverrides;
    Override fCurrentOverride;
    int fCurrentOverrideLs = 0;
    // Index of the current \lfolevel within an override: -1 before the first one, so \levelstartat
    // is not recorded outside a level.
    int fOverrideLevel = -1;
    // The list style made for each \listid, so each list definition is added to the sheet once and
    // its markers share it.
    std::map<int, int> fListStyleOfId;
    std::map<QString, int> fListStyleOfPn;

    // Row definitions keyed by nesting level: 1 for top-level rows, 2 or more for nested ones. A
    // definition persists until the next \trowd at its level.
    std::map<int, RowDef> fRowDefs;
    // One builder per open table; the size is the current table nesting depth.
    std::vector<TableBuilder> fTables;
    TCustomRVData fMain;

    // The document around a footnote or endnote being read, put aside until the note ends.
    struct NoteFrame
    {
        bool Endnote = false;
        int TextStyle = 0;
        TCustomRVData Main;
        std::vector<TableBuilder> Tables;
        std::vector<std::unique_ptr<TCustomRVItemInfo>> ParaItems;
        bool NextBR = false;
        std::map<int, RowDef> RowDefs;
    };
    std::vector<NoteFrame> fNotes;
    void StartNote();
    void EndNote();

    QHash<QByteArray, int> fTextStyleCache;
    QHash<QByteArray, int> fParaStyleCache;
};

} // namespace rvrtf
