#include "platform/richview/RVRTFReader.h"

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFUnits.h"
#include "platform/richview/RVTable.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TRVRTFReader", text);
}

// Groups deeper than this are not a document but an attack on the reader.
constexpr int MaxGroupDepth = 1000;
// More distinct formats than this in one text would make every style search slow; no real card
// body comes near it.
constexpr int MaxNewStyles = 2000;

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

struct CharProps
{
    int Font = -1; // -1: the default font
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
    int Scale = 100;
    int Spacing = 0; // twips
    bool operator==(const CharProps &) const = default;
};

struct BorderSide
{
    bool Present = false;
    TRVBorderStyle Style = rvbSingle;
    int Width = 15;
    int Space = 0;
    int Color = 0;
    bool HasColor = false;
};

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

struct ParaProps
{
    TRVAlignment Align = rvaLeft;
    int Left = 0, Right = 0, First = 0, Before = 0, After = 0;
    int LineSpacing = 0;
    bool LineMult = false;
    std::vector<TRVTabInfo> Tabs;
    TRVTabAlign PendingTabAlign = rvtaLeft;
    QString PendingLeader;
    bool Keep = false, KeepNext = false, Widow = false;
    BorderSide Top, Bottom, LeftSide, RightSide;
    int Shading = 0;
    bool InTable = false;
    int Itap = -1;
    int ListOverride = 0;
    int ListLevel = 0;
    PnDef Pn;
    bool PageBreakBefore = false;

    int Level() const
    {
        if (Itap >= 0)
            return Itap;
        return InTable ? 1 : 0;
    }
};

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

struct RowDef
{
    long long Left = 0;
    std::vector<CellDef> Cells;
    CellDef Pending;
    int Gap = -1;
    int BorderWidth = -1;
    bool Header = false;
};

struct PictState
{
    QString ClassName;
    QByteArray Data;
    int Nibble = -1;
    int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
    bool Dib = false;
};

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

struct FontDef
{
    QString Name;
    int Charset = -1;
    int CodePage = 0;
};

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

struct TableBuilder
{
    std::vector<Row> Rows;
    std::vector<TRVTableCellData> RowCells;
    TRVTableCellData Cell;
    long long CellCount = 0;
};

bool HasContent(const TCustomRVData &data)
{
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (!item.IsText() || !item.ItemText.isEmpty())
            return true;
    }
    return false;
}

QByteArray BitmapFileFromDib(const QByteArray &dib)
{
    // A device-independent bitmap lacks the 14-byte file header that a BMP file starts with; the
    // header's data offset follows from the info header and the colour table.
    if (dib.size() < 16)
        return QByteArray();
    auto u32 = [&](int at) {
        return static_cast<quint32>(static_cast<quint8>(dib[at])) |
               (static_cast<quint32>(static_cast<quint8>(dib[at + 1])) << 8) |
               (static_cast<quint32>(static_cast<quint8>(dib[at + 2])) << 16) |
               (static_cast<quint32>(static_cast<quint8>(dib[at + 3])) << 24);
    };
    const quint32 headerSize = u32(0);
    quint32 colors = 0;
    quint32 masks = 0;
    if (headerSize >= 40 && dib.size() >= 40) {
        const int bitCount = static_cast<quint8>(dib[14]) | (static_cast<quint8>(dib[15]) << 8);
        const quint32 compression = u32(16);
        colors = u32(32);
        if (colors == 0 && bitCount <= 8)
            colors = 1u << bitCount;
        if (headerSize == 40 && compression == 3)
            masks = 12;
    } else if (headerSize == 12) {
        const int bitCount = static_cast<quint8>(dib[10]) | (static_cast<quint8>(dib[11]) << 8);
        colors = bitCount <= 8 ? (1u << bitCount) : 0;
        colors = colors * 3 / 4; // three-byte entries
    }
    const quint64 offBits = 14 + static_cast<quint64>(headerSize) + masks + static_cast<quint64>(colors) * 4;
    const quint64 fileSize = 14 + static_cast<quint64>(dib.size());
    if (offBits > fileSize)
        return QByteArray();
    QByteArray file("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<quint32>(fileSize));
    put32(0);
    put32(static_cast<quint32>(offBits));
    file.append(dib);
    return file;
}

class Parser
{
public:
    Parser(QByteArrayView rtf, TRVStyle &style)
        : fIn(rtf)
        , fStyle(style)
    {}

    TCustomRVData Run();

private:
    [[noreturn]] void Fail(const QString &what) const
    {
        throw ERichViewError(tr("The RTF text cannot be read: %1 (at byte %2).").arg(what).arg(fPos));
    }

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
    qsizetype fPos = 0;
    TRVStyle &fStyle;
    std::vector<Group> fGroups;
    unsigned fAnsiCodePage = 1252;
    int fDefaultFont = -1;
    std::map<int, FontDef> fFonts;
    int fCurrentFontEntry = 0;
    FontDef fFontEntry;
    std::vector<std::optional<TColor>> fColors;
    int fRed = 0, fGreen = 0, fBlue = 0;
    bool fColorHasValue = false;
    int fSkipChars = 0;
    int fNewStyles = 0;
    bool fPendingPageBreak = false;

    QByteArray fBytes;
    QString fRun;
    CharProps fRunProps;
    QString fRunLink;
    std::vector<std::unique_ptr<TCustomRVItemInfo>> fParaItems;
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
    int fOverrideLevel = -1;
    std::map<int, int> fListStyleOfId;
    std::map<QString, int> fListStyleOfPn;

    std::map<int, RowDef> fRowDefs;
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

TColor Parser::ColorAt(int index, TColor none) const
{
    if (index <= 0 || index >= static_cast<int>(fColors.size()) || !fColors[static_cast<size_t>(index)])
        return none;
    return *fColors[static_cast<size_t>(index)];
}

unsigned Parser::CodePageOf(int font) const
{
    if (font < 0)
        font = fDefaultFont;
    const auto it = fFonts.find(font);
    if (it == fFonts.end())
        return fAnsiCodePage;
    if (it->second.CodePage > 0)
        return ResolveCodePage(static_cast<unsigned>(it->second.CodePage));
    if (it->second.Charset < 0 || it->second.Charset == 1 || it->second.Charset == 2)
        return fAnsiCodePage;
    return ResolveCodePage(CharsetToCodePage(it->second.Charset));
}

TCustomRVData &Parser::Sink()
{
    return fTables.empty() ? fMain : static_cast<TCustomRVData &>(fTables.back().Cell);
}

void Parser::PushGroup()
{
    if (static_cast<int>(fGroups.size()) >= MaxGroupDepth)
        Fail(tr("groups are nested more than %1 levels deep").arg(MaxGroupDepth));
    FlushBytes();
    Group g = fGroups.back();
    g.Border = BorderTarget::None;
    g.Star = false;
    fGroups.push_back(std::move(g));
}

void Parser::PopGroup()
{
    FlushBytes();
    if (fGroups.size() <= 1)
        Fail(tr("a group is closed that was never opened"));
    if (fGroups.back().NoteLevel > fGroups[fGroups.size() - 2].NoteLevel)
        EndNote();
    Group closing = std::move(fGroups.back());
    fGroups.pop_back();
    const Dest parent = fGroups.back().Destination;
    switch (closing.Destination) {
    case Dest::Pict:
        if (parent != Dest::Pict && !fPicts.empty()) {
            PictState pict = std::move(fPicts.back());
            fPicts.pop_back();
            if (parent == Dest::Normal || parent == Dest::Object)
                FinishPicture(pict);
        }
        break;
    case Dest::FontTable:
        if (parent == Dest::FontTable && !fFontEntry.Name.isEmpty()) {
            fFonts[fCurrentFontEntry] = fFontEntry;
            fFontEntry = FontDef();
        }
        break;
    case Dest::ListLevel:
        if (parent != Dest::ListLevel)
            FinishListLevel(closing);
        break;
    case Dest::List:
        if (parent != Dest::List) {
            fListDefs[fCurrentListId] = std::move(fCurrentList);
            fCurrentList.clear();
            fCurrentListId = 0;
        }
        break;
    case Dest::ListOverride:
        if (parent != Dest::ListOverride) {
            fOverrides[fCurrentOverrideLs] = fCurrentOverride;
            fCurrentOverride = Override();
            fCurrentOverrideLs = 0;
        }
        break;
    case Dest::Pn:
        if (parent != Dest::Pn && parent != Dest::PnTextBefore && parent != Dest::PnTextAfter) {
            // The numbering definition belongs to the paragraph: hand it to the enclosing group.
            closing.Para.Pn.Active = true;
            fGroups.back().Para.Pn = closing.Para.Pn;
        } else {
            fGroups.back().Para.Pn = closing.Para.Pn;
        }
        break;
    case Dest::PnTextBefore:
    case Dest::PnTextAfter:
        fGroups.back().Para.Pn = closing.Para.Pn;
        break;
    default:
        break;
    }
    if (closing.Field >= 0 && fGroups.back().Field != closing.Field) {
        FlushRun();
        fFields.pop_back();
    }
}

void Parser::TextByte(char c)
{
    if (fSkipChars > 0) {
        --fSkipChars;
        return;
    }
    switch (G().Destination) {
    case Dest::Normal:
    case Dest::FieldInst:
    case Dest::PnTextBefore:
    case Dest::PnTextAfter:
    case Dest::LevelText:
        fBytes.append(c);
        break;
    case Dest::FontTable:
        if (c == ';') {
            FlushBytes();
            fFonts[fCurrentFontEntry] = fFontEntry;
            fFontEntry = FontDef();
        } else {
            fBytes.append(c);
        }
        break;
    case Dest::ColorTable:
        if (c == ';') {
            fColors.push_back(fColorHasValue ? std::optional<TColor>(RVColorFromRGB(fRed, fGreen, fBlue))
                                             : std::nullopt);
            fRed = fGreen = fBlue = 0;
            fColorHasValue = false;
        }
        break;
    case Dest::Pict: {
        if (fPicts.empty())
            break;
        PictState &pict = fPicts.back();
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\t')
            break;
        else
            Fail(tr("a picture holds the character \"%1\" where a hexadecimal digit belongs").arg(QChar(c)));
        if (pict.Nibble < 0) {
            pict.Nibble = v;
        } else {
            pict.Data.append(static_cast<char>(pict.Nibble * 16 + v));
            pict.Nibble = -1;
        }
        break;
    }
    default:
        break;
    }
}

void Parser::StartNote()
{
    FlushRun();
    NoteFrame frame;
    frame.TextStyle = TextStyleFor(G().Char, QString());
    frame.Main = std::move(fMain);
    frame.Tables = std::move(fTables);
    frame.ParaItems = std::move(fParaItems);
    frame.NextBR = fNextBR;
    frame.RowDefs = fRowDefs;
    fNotes.push_back(std::move(frame));
    fMain = TCustomRVData();
    fTables.clear();
    fParaItems.clear();
    fNextBR = false;
    G().Destination = Dest::Normal;
    G().NoteLevel = static_cast<int>(fNotes.size());
    G().Link.clear();
}

void Parser::EndNote()
{
    FlushRun();
    if (!fParaItems.empty())
        FlushParagraph(-1, false);
    AdjustTables(0);
    NoteFrame frame = std::move(fNotes.back());
    fNotes.pop_back();
    std::unique_ptr<TRVNoteItemInfo> note;
    if (frame.Endnote)
        note = std::make_unique<TRVEndnoteItemInfo>();
    else
        note = std::make_unique<TRVFootnoteItemInfo>();
    note->TextStyleNo = frame.TextStyle;
    note->Document = std::move(fMain);
    fMain = std::move(frame.Main);
    fTables = std::move(frame.Tables);
    fParaItems = std::move(frame.ParaItems);
    fNextBR = frame.NextBR;
    fRowDefs = std::move(frame.RowDefs);
    AddItem(std::move(note));
}

void Parser::FlushBytes()
{
    if (fBytes.isEmpty())
        return;
    const Dest dest = G().Destination;
    int font = G().Char.Font;
    if (dest == Dest::PnTextBefore || dest == Dest::PnTextAfter)
        font = G().Para.Pn.Font;
    QString text;
    const auto fontIt = fFonts.find(font < 0 ? fDefaultFont : font);
    if (dest != Dest::FontTable && fontIt != fFonts.end() && fontIt->second.Charset == SYMBOL_CHARSET) {
        // Symbol fonts: the bullet of old rich-edit lists is their 0xB7.
        for (char b : fBytes)
            text += static_cast<quint8>(b) == 0xB7 ? QChar(0x2022) : QChar(static_cast<quint8>(b));
    } else if (dest == Dest::FontTable) {
        text = CodePageToUnicode(
            fFontEntry.Charset > 1 ? CharsetToCodePage(fFontEntry.Charset) : fAnsiCodePage, fBytes);
    } else {
        text = CodePageToUnicode(CodePageOf(font), fBytes);
    }
    fBytes.clear();
    AppendText(text);
}

void Parser::AppendChar(QChar c)
{
    FlushBytes();
    AppendText(QString(c));
}

void Parser::AppendText(const QString &text)
{
    switch (G().Destination) {
    case Dest::Normal:
        if (!fRun.isEmpty() && (!(fRunProps == G().Char) || fRunLink != G().Link))
            FlushRun();
        if (fRun.isEmpty()) {
            fRunProps = G().Char;
            fRunLink = G().Link;
        }
        fRun += text;
        break;
    case Dest::FieldInst:
        if (!fFields.empty())
            fFields.back().Instruction += text;
        break;
    case Dest::FontTable:
        fFontEntry.Name += text;
        break;
    case Dest::PnTextBefore:
        G().Para.Pn.Before += text;
        break;
    case Dest::PnTextAfter:
        G().Para.Pn.After += text;
        break;
    case Dest::LevelText:
        if (fLevel) {
            fLevel->Text += text;
            fLevel->HasText = true;
        }
        break;
    default:
        break;
    }
}

int Parser::TextStyleFor(const CharProps &p, const QString &link)
{
    QByteArray key;
    for (int v : {p.Font, p.FontSize, int(p.Bold), int(p.Italic), int(p.Strike), int(p.Caps), int(p.Hidden),
                  p.Underline, p.UnderlineColor, p.Color, p.Back, int(p.SubSuper), p.Up, p.Scale, p.Spacing,
                  int(!link.isEmpty())}) {
        key += QByteArray::number(v);
        key += ',';
    }
    if (const auto it = fTextStyleCache.constFind(key); it != fTextStyleCache.constEnd())
        return *it;
    TFontInfo fi;
    const int font = p.Font < 0 ? fDefaultFont : p.Font;
    if (const auto it = fFonts.find(font); it != fFonts.end()) {
        fi.FontName = it->second.Name.trimmed();
        if (it->second.Charset >= 0)
            fi.Charset = static_cast<TFontCharset>(it->second.Charset);
    }
    fi.Size = std::clamp((p.FontSize + 1) / 2, 1, 1638);
    TFontStyles st;
    st.setFlag(fsBold, p.Bold);
    st.setFlag(fsItalic, p.Italic);
    st.setFlag(fsStrikeOut, p.Strike);
    st.setFlag(fsUnderline, p.Underline >= 0);
    fi.Style = st;
    if (p.Caps)
        fi.StyleEx = rvfsAllCaps;
    if (p.Underline >= 0) {
        fi.UnderlineType = static_cast<TRVUnderlineType>(p.Underline);
        fi.UnderlineColor = ColorAt(p.UnderlineColor, clNone);
    }
    fi.Color = ColorAt(p.Color, clWindowText);
    fi.BackColor = ColorAt(p.Back, clNone);
    fi.SubSuperScriptType = p.SubSuper;
    if (p.Up != 0 && p.FontSize > 0)
        fi.VShift = static_cast<int>(std::lround(p.Up * 100.0 / p.FontSize));
    fi.CharScale = std::clamp(p.Scale, 1, 600);
    fi.CharSpacing = RVTwipsToPixels(p.Spacing);
    if (p.Hidden)
        fi.Options = rvteoHidden;
    fi.Jump = !link.isEmpty();
    fi.Unicode = true;
    fi.Standard = false;
    const TRVFontInfoProperties mask{
        rvfiFontName,    rvfiSize,      rvfiCharset,       rvfiUnicode,       rvfiBold,
        rvfiItalic,      rvfiUnderline, rvfiStrikeout,     rvfiAllCaps,       rvfiSubSuperScriptType,
        rvfiVShift,      rvfiColor,     rvfiBackColor,     rvfiJump,          rvfiCharScale,
        rvfiCharSpacing, rvfiHidden,    rvfiUnderlineType, rvfiUnderlineColor};
    int index = fStyle.TextStyles.FindSuchStyle(0, fi, mask);
    if (index < 0) {
        if (++fNewStyles > MaxNewStyles)
            Fail(tr("the text uses more than %1 distinct formats").arg(MaxNewStyles));
        fStyle.TextStyles.Add(fi);
        index = fStyle.TextStyles.Count() - 1;
    }
    fTextStyleCache.insert(key, index);
    return index;
}

TRVBorder MakeBorder(const ParaProps &p, const std::function<TColor(int)> &color)
{
    TRVBorder border;
    const BorderSide *sides[] = {&p.LeftSide, &p.Top, &p.RightSide, &p.Bottom};
    const BorderSide *first = nullptr;
    for (const BorderSide *s : sides) {
        if (s->Present && !first)
            first = s;
    }
    if (!first)
        return border;
    border.Style = first->Style;
    border.Width = std::max(1, RVTwipsToPixels(first->Width));
    border.Color = first->HasColor ? color(first->Color) : clWindowText;
    border.VisibleBorders.Left = p.LeftSide.Present;
    border.VisibleBorders.Top = p.Top.Present;
    border.VisibleBorders.Right = p.RightSide.Present;
    border.VisibleBorders.Bottom = p.Bottom.Present;
    border.BorderOffsets.Left = p.LeftSide.Present ? RVTwipsToPixels(p.LeftSide.Space) : 0;
    border.BorderOffsets.Top = p.Top.Present ? RVTwipsToPixels(p.Top.Space) : 0;
    border.BorderOffsets.Right = p.RightSide.Present ? RVTwipsToPixels(p.RightSide.Space) : 0;
    border.BorderOffsets.Bottom = p.Bottom.Present ? RVTwipsToPixels(p.Bottom.Space) : 0;
    return border;
}

int Parser::ParaStyleFor(const ParaProps &props, bool stripBottomBorder)
{
    ParaProps p = props;
    if (stripBottomBorder)
        p.Bottom = BorderSide();
    TParaInfo pi;
    pi.FirstIndent = RVTwipsToPixels(p.First);
    pi.LeftIndent = RVTwipsToPixels(p.Left);
    pi.RightIndent = RVTwipsToPixels(p.Right);
    pi.SpaceBefore = RVTwipsToPixels(p.Before);
    pi.SpaceAfter = RVTwipsToPixels(p.After);
    pi.Alignment = p.Align;
    if (p.LineSpacing != 0) {
        if (p.LineMult) {
            pi.LineSpacingType = rvlsPercent;
            pi.LineSpacing = std::clamp(static_cast<int>(std::lround(p.LineSpacing * 100.0 / 240)), 1, 10000);
        } else if (p.LineSpacing < 0) {
            pi.LineSpacingType = rvlsLineHeightExact;
            pi.LineSpacing = RVTwipsToPixels(-static_cast<long long>(p.LineSpacing));
        } else {
            pi.LineSpacingType = rvlsLineHeightAtLeast;
            pi.LineSpacing = RVTwipsToPixels(p.LineSpacing);
        }
    }
    pi.Background.Color = ColorAt(p.Shading, clNone);
    pi.Border = MakeBorder(p, [this](int i) { return ColorAt(i, clWindowText); });
    TRVParaOptions options;
    options.setFlag(rvpaoKeepLinesTogether, p.Keep);
    options.setFlag(rvpaoKeepWithNext, p.KeepNext);
    options.setFlag(rvpaoWidowOrphanControl, p.Widow);
    pi.Options = options;
    pi.Tabs = p.Tabs;
    pi.Standard = false;

    QByteArray key;
    key.append(QByteArray::number(pi.FirstIndent) + ',' + QByteArray::number(pi.LeftIndent) + ',' +
               QByteArray::number(pi.RightIndent) + ',' + QByteArray::number(pi.SpaceBefore) + ',' +
               QByteArray::number(pi.SpaceAfter) + ',');
    key.append(QByteArray::number(pi.Alignment) + ',' + QByteArray::number(pi.LineSpacing) + ',' +
               QByteArray::number(pi.LineSpacingType) + ',' + QByteArray::number(pi.Background.Color) + ',' +
               QByteArray::number(pi.Border.Style) + ',' + QByteArray::number(pi.Border.Width) + ',' +
               QByteArray::number(pi.Border.Color) + ',' + QByteArray::number(pi.Border.VisibleBorders.Left) +
               QByteArray::number(pi.Border.VisibleBorders.Top) +
               QByteArray::number(pi.Border.VisibleBorders.Right) +
               QByteArray::number(pi.Border.VisibleBorders.Bottom) + ',' +
               QByteArray::number(pi.Border.BorderOffsets.Left) + ',' +
               QByteArray::number(pi.Border.BorderOffsets.Top) + ',' +
               QByteArray::number(pi.Border.BorderOffsets.Right) + ',' +
               QByteArray::number(pi.Border.BorderOffsets.Bottom) + ',' +
               QByteArray::number(int(pi.Options)));
    for (const TRVTabInfo &t : pi.Tabs)
        key.append(',' + QByteArray::number(t.Position) + ':' + QByteArray::number(t.Align) + ':' +
                   t.Leader.toUtf8());
    if (const auto it = fParaStyleCache.constFind(key); it != fParaStyleCache.constEnd())
        return *it;
    const TRVParaInfoProperties mask =
        RVAllParaInfoProperties - TRVParaInfoProperties{rvpiNextParaNo,
                                                        rvpiDefStyleNo,
                                                        rvpiBackground_BO_Left,
                                                        rvpiBackground_BO_Top,
                                                        rvpiBackground_BO_Right,
                                                        rvpiBackground_BO_Bottom,
                                                        rvpiBorder_InternalWidth,
                                                        rvpiNoWrap,
                                                        rvpiReadOnly,
                                                        rvpiStyleProtect,
                                                        rvpiDoNotWantReturns,
                                                        rvpiBiDiMode,
                                                        rvpiOutlineLevel,
                                                        rvpiCustom};
    int index = fStyle.ParaStyles.FindSuchStyle(0, pi, mask);
    if (index < 0) {
        if (++fNewStyles > MaxNewStyles)
            Fail(tr("the text uses more than %1 distinct formats").arg(MaxNewStyles));
        fStyle.ParaStyles.Add(pi);
        index = fStyle.ParaStyles.Count() - 1;
    }
    fParaStyleCache.insert(key, index);
    return index;
}

int Parser::ListStyleFor(const TRVListInfo &list)
{
    int index = fStyle.ListStyles.FindSuchStyle(0, list);
    if (index < 0) {
        if (++fNewStyles > MaxNewStyles)
            Fail(tr("the text uses more than %1 distinct formats").arg(MaxNewStyles));
        fStyle.ListStyles.Add(list);
        index = fStyle.ListStyles.Count() - 1;
    }
    return index;
}

void Parser::FlushRun()
{
    FlushBytes();
    if (fRun.isEmpty())
        return;
    auto item = std::make_unique<TRVTextItemInfo>(TextStyleFor(fRunProps, fRunLink), fRun);
    item->ItemOptions |= rvioUnicode;
    if (!fRunLink.isEmpty())
        item->Tag.Text = fRunLink;
    fRun.clear();
    AddItem(std::move(item));
}

void Parser::AddItem(std::unique_ptr<TCustomRVItemInfo> item)
{
    if (fNextBR && !fParaItems.empty()) {
        item->SetBR(true);
        item->SetSameAsPrev(false);
    } else {
        item->SetSameAsPrev(!fParaItems.empty());
    }
    fNextBR = false;
    fParaItems.push_back(std::move(item));
}

std::unique_ptr<TCustomRVItemInfo> Parser::MarkerFor(const ParaProps &p)
{
    if (p.ListOverride > 0) {
        auto ov = fOverrides.find(p.ListOverride);
        if (ov == fOverrides.end())
            return nullptr;
        const auto def = fListDefs.find(ov->second.ListId);
        if (def == fListDefs.end() || def->second.empty())
            return nullptr;
        int listNo;
        if (const auto it = fListStyleOfId.find(ov->second.ListId); it != fListStyleOfId.end()) {
            listNo = it->second;
        } else {
            TRVListInfo list;
            list.Levels = def->second;
            list.Standard = false;
            listNo = ListStyleFor(list);
            fListStyleOfId[ov->second.ListId] = listNo;
        }
        const int level = std::clamp(p.ListLevel, 0, static_cast<int>(def->second.size()) - 1);
        auto marker = std::make_unique<TRVMarkerItemInfo>(listNo, level);
        if (!ov->second.Used) {
            ov->second.Used = true;
            if (const auto s = ov->second.StartAt.find(level); s != ov->second.StartAt.end()) {
                marker->Reset = true;
                marker->StartFrom = s->second;
            }
        }
        return marker;
    }
    if (p.Pn.Active && !p.Pn.Continue) {
        TRVListLevel level;
        level.ListType = p.Pn.Bullet ? rvlstUnicodeBullet : p.Pn.Type;
        if (p.Pn.Bullet)
            level.FormatStringW = p.Pn.Before.isEmpty() ? QString(QChar(0x2022)) : p.Pn.Before;
        else
            level.FormatString = p.Pn.Before + QStringLiteral("%0:s") + p.Pn.After;
        level.LeftIndent = RVTwipsToPixels(p.Left);
        level.MarkerIndent = RVTwipsToPixels(static_cast<long long>(p.Left) + p.First);
        level.FirstIndent = 0;
        level.StartFrom = p.Pn.Start;
        if (const auto f = fFonts.find(p.Pn.Font); f != fFonts.end()) {
            level.Font.Name = f->second.Name.trimmed();
            if (f->second.Charset >= 0 && f->second.Charset != SYMBOL_CHARSET)
                level.Font.Charset = static_cast<TFontCharset>(f->second.Charset);
        }
        if (p.Pn.FontSize > 0)
            level.Font.Size = std::max(1, p.Pn.FontSize / 2);
        level.Font.Color = ColorAt(p.Pn.Color, clWindowText);
        TFontStyles st;
        st.setFlag(fsBold, p.Pn.Bold);
        st.setFlag(fsItalic, p.Pn.Italic);
        level.Font.Style = st;
        TRVListInfo list;
        list.Levels.push_back(level);
        list.Standard = false;
        const int listNo = ListStyleFor(list);
        return std::make_unique<TRVMarkerItemInfo>(listNo, 0, p.Pn.Start, false);
    }
    return nullptr;
}

void Parser::AdjustTables(int level)
{
    if (level > RVMaxNestingDepth)
        Fail(tr("tables are nested more than %1 levels deep").arg(RVMaxNestingDepth));
    while (static_cast<int>(fTables.size()) > level)
        CloseTable();
    while (static_cast<int>(fTables.size()) < level)
        fTables.emplace_back();
}

void Parser::FlushParagraph(int forcedLevel, bool cellEnd)
{
    FlushRun();
    const ParaProps &p = G().Para;
    const int level = forcedLevel >= 0 ? forcedLevel : p.Level();
    AdjustTables(level);
    TCustomRVData &sink = Sink();
    auto marker = MarkerFor(p);
    const bool onlyBottomBorder =
        p.Bottom.Present && !p.Top.Present && !p.LeftSide.Present && !p.RightSide.Present;
    if (fParaItems.empty() && !marker) {
        if (cellEnd && sink.ItemCount() > 0 && sink.Item(sink.ItemCount() - 1).StyleNo() == rvsTable) {
            fNextBR = false;
            return;
        }
        if (onlyBottomBorder) {
            auto line = std::make_unique<TRVBreakItemInfo>();
            line->LineWidth = static_cast<std::uint8_t>(std::clamp(RVTwipsToPixels(p.Bottom.Width), 1, 255));
            line->Color = p.Bottom.HasColor ? ColorAt(p.Bottom.Color, clNone) : clNone;
            line->ParaNo = ParaStyleFor(p, true);
            line->SetPageBreakBefore(p.PageBreakBefore || fPendingPageBreak);
            fPendingPageBreak = false;
            sink.AddItem(std::move(line));
            G().Para.PageBreakBefore = false;
            return;
        }
        auto empty = std::make_unique<TRVTextItemInfo>(TextStyleFor(G().Char, QString()), QString());
        empty->ItemOptions |= rvioUnicode;
        fParaItems.push_back(std::move(empty));
    }
    const int paraNo = ParaStyleFor(p, false);
    if (marker) {
        marker->SetSameAsPrev(false);
        if (!fParaItems.empty() && !fParaItems.front()->BR())
            fParaItems.front()->SetSameAsPrev(true);
        fParaItems.insert(fParaItems.begin(), std::move(marker));
    }
    fParaItems.front()->SetSameAsPrev(false);
    fParaItems.front()->SetBR(false);
    fParaItems.front()->SetPageBreakBefore(p.PageBreakBefore || fPendingPageBreak);
    fPendingPageBreak = false;
    for (auto &item : fParaItems) {
        item->ParaNo = paraNo;
        sink.AddItem(std::move(item));
    }
    fParaItems.clear();
    fNextBR = false;
    G().Para.PageBreakBefore = false;
}

void Parser::EndCell(int level)
{
    FlushParagraph(level, true);
    TableBuilder &t = fTables.back();
    if (++t.CellCount > RVMaxTableCells)
        Fail(tr("a table has more than %1 cells").arg(RVMaxTableCells));
    t.RowCells.push_back(std::move(t.Cell));
    t.Cell = TRVTableCellData();
}

void Parser::EndRow(int level)
{
    FlushRun();
    if (!fParaItems.empty())
        EndCell(level);
    AdjustTables(level);
    TableBuilder &t = fTables.back();
    if (static_cast<int>(t.Rows.size()) >= RVMaxTableRows)
        Fail(tr("a table has more than %1 rows").arg(RVMaxTableRows));
    Row row;
    row.Def = fRowDefs[level];
    row.Cells = std::move(t.RowCells);
    t.RowCells.clear();
    t.Rows.push_back(std::move(row));
}

void Parser::CloseTable()
{
    TableBuilder t = std::move(fTables.back());
    fTables.pop_back();
    if (!t.RowCells.empty() || HasContent(t.Cell)) {
        if (HasContent(t.Cell))
            t.RowCells.push_back(std::move(t.Cell));
        Row row;
        row.Def = fRowDefs[static_cast<int>(fTables.size()) + 1];
        row.Cells = std::move(t.RowCells);
        t.Rows.push_back(std::move(row));
    }
    if (t.Rows.empty())
        return;

    // Each row's cells as spans between column boundaries; the boundaries of all rows make the grid.
    struct Span
    {
        long long Left, Right;
        const CellDef *Def;
        TRVTableCellData Data;
    };
    static const CellDef noDef;
    std::vector<std::vector<Span>> rows;
    std::set<long long> bounds;
    for (Row &row : t.Rows) {
        std::vector<Span> spans;
        long long left = row.Def.Left;
        const size_t count = std::max(row.Cells.size(), row.Def.Cells.size());
        for (size_t i = 0; i < count; ++i) {
            const CellDef *def = i < row.Def.Cells.size() ? &row.Def.Cells[i] : &noDef;
            long long right = i < row.Def.Cells.size() ? def->Right : left + 1440;
            right = std::max(right, left + 1);
            TRVTableCellData data = i < row.Cells.size() ? std::move(row.Cells[i]) : TRVTableCellData();
            if (def->HMerge && !spans.empty()) {
                spans.back().Right = right;
                if (HasContent(data))
                    for (int k = 0; k < data.ItemCount(); ++k)
                        spans.back().Data.AddItem(data.Item(k).Clone());
            } else {
                spans.push_back(Span{left, right, def, std::move(data)});
            }
            left = right;
        }
        for (const Span &s : spans) {
            bounds.insert(s.Left);
            bounds.insert(s.Right);
        }
        rows.push_back(std::move(spans));
    }
    const std::vector<long long> grid(bounds.begin(), bounds.end());
    const int colCount = std::max(1, static_cast<int>(grid.size()) - 1);
    const int rowCount = static_cast<int>(rows.size());
    if (colCount > RVMaxTableCols || static_cast<long long>(rowCount) * colCount > RVMaxTableCells)
        Fail(tr("a table of %1 rows and %2 columns is larger than allowed").arg(rowCount).arg(colCount));
    auto table = std::make_unique<TRVTableItemInfo>(rowCount, colCount);
    auto col = [&](long long x) {
        return static_cast<int>(std::lower_bound(grid.begin(), grid.end(), x) - grid.begin());
    };
    // For vertical merges: the row of the cell that starts at each column and still runs down.
    std::vector<int> owner(static_cast<size_t>(colCount), -1);
    int headerRows = 0;
    bool headerRun = true;
    for (int r = 0; r < rowCount; ++r) {
        const Row &src = t.Rows[static_cast<size_t>(r)];
        if (headerRun && src.Def.Header)
            ++headerRows;
        else
            headerRun = false;
        std::vector<bool> covered(static_cast<size_t>(colCount), false);
        for (Span &s : rows[static_cast<size_t>(r)]) {
            const int c0 = std::min(col(s.Left), colCount - 1);
            const int c1 = std::max(c0 + 1, std::min(col(s.Right), colCount));
            const int span = c1 - c0;
            bool merged = false;
            if (s.Def->VMerge && owner[static_cast<size_t>(c0)] >= 0) {
                TRVTableCellData *top = table->Cells(owner[static_cast<size_t>(c0)], c0);
                if (top && top->ColSpan == span && owner[static_cast<size_t>(c0)] + top->RowSpan == r) {
                    ++top->RowSpan;
                    if (HasContent(s.Data))
                        for (int k = 0; k < s.Data.ItemCount(); ++k)
                            top->AddItem(s.Data.Item(k).Clone());
                    for (int c = c0; c < c1; ++c)
                        table->Rows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)].reset();
                    merged = true;
                }
            }
            for (int c = c0; c < c1; ++c)
                covered[static_cast<size_t>(c)] = true;
            if (merged)
                continue;
            TRVTableCellData data = std::move(s.Data);
            if (data.ItemCount() == 0) {
                auto empty = std::make_unique<TRVTextItemInfo>(0, QString());
                data.AddItem(std::move(empty));
            }
            data.ColSpan = span;
            data.RowSpan = 1;
            data.Color = ColorAt(s.Def->Shading, clNone);
            data.VAlign = s.Def->VAlign;
            if (s.Def->WidthUnit == 3 && s.Def->Width > 0)
                data.BestWidth = RVTwipsToPixels(s.Def->Width);
            if (s.Def != &noDef) {
                data.VisibleBorders.Left = s.Def->LeftSide.Present;
                data.VisibleBorders.Top = s.Def->Top.Present;
                data.VisibleBorders.Right = s.Def->RightSide.Present;
                data.VisibleBorders.Bottom = s.Def->Bottom.Present;
            }
            auto &cells = table->Rows[static_cast<size_t>(r)].Cells;
            cells[static_cast<size_t>(c0)] = std::move(data);
            for (int c = c0 + 1; c < c1; ++c)
                cells[static_cast<size_t>(c)].reset();
            owner[static_cast<size_t>(c0)] = s.Def->VMergeFirst || s.Def->VMerge ? r : -1;
        }
        for (int c = 0; c < colCount; ++c) {
            if (!covered[static_cast<size_t>(c)]) {
                owner[static_cast<size_t>(c)] = -1;
                auto &cell = table->Rows[static_cast<size_t>(r)].Cells[static_cast<size_t>(c)];
                if (cell && cell->ItemCount() == 0)
                    cell->AddItem(std::make_unique<TRVTextItemInfo>(0, QString()));
            }
        }
    }
    table->HeadingRowCount = headerRows;
    const RowDef &first = t.Rows.front().Def;
    if (first.Gap >= 0)
        table->CellPadding = RVTwipsToPixels(first.Gap);
    if (first.BorderWidth >= 0)
        table->BorderWidth = RVTwipsToPixels(first.BorderWidth);
    table->ValidateContent();
    Sink().AddItem(std::move(table));
}

void Parser::FinishPicture(PictState &pict)
{
    if (pict.Data.isEmpty() || pict.ClassName.isEmpty())
        return;
    // A picture inside a link is a hot picture whose target is its tag.
    std::unique_ptr<TRVGraphicItemInfo> picture;
    if (G().Link.isEmpty()) {
        picture = std::make_unique<TRVGraphicItemInfo>();
    } else {
        picture = std::make_unique<TRVHotGraphicItemInfo>();
        picture->Tag.Text = G().Link;
    }
    picture->Image.ClassName = pict.ClassName;
    picture->Image.Data = pict.Dib ? BitmapFileFromDib(pict.Data) : pict.Data;
    if (picture->Image.Data.isEmpty())
        return;
    if (pict.ClassName != QLatin1String("TMetafile")) {
        const int goalW = static_cast<int>(static_cast<long long>(pict.GoalW) * pict.ScaleX / 100);
        const int goalH = static_cast<int>(static_cast<long long>(pict.GoalH) * pict.ScaleY / 100);
        const int w = goalW > 0 ? RVTwipsToPixels(goalW) : 0;
        const int h = goalH > 0 ? RVTwipsToPixels(goalH) : 0;
        if (w > 0 && w != pict.PicW)
            picture->ImageWidth = w;
        if (h > 0 && h != pict.PicH)
            picture->ImageHeight = h;
    } else {
        if (pict.GoalW > 0)
            picture->ImageWidth = RVTwipsToPixels(static_cast<long long>(pict.GoalW) * pict.ScaleX / 100);
        if (pict.GoalH > 0)
            picture->ImageHeight = RVTwipsToPixels(static_cast<long long>(pict.GoalH) * pict.ScaleY / 100);
    }
    FlushRun();
    AddItem(std::move(picture));
}

void Parser::FinishListLevel(const Group &g)
{
    if (!fLevel)
        return;
    ListLevelState &s = *fLevel;
    TRVListLevel &level = s.Level;
    switch (s.Nfc) {
    case 0:
        level.ListType = rvlstDecimal;
        break;
    case 1:
        level.ListType = rvlstUpperRoman;
        break;
    case 2:
        level.ListType = rvlstLowerRoman;
        break;
    case 3:
        level.ListType = rvlstUpperAlpha;
        break;
    case 4:
        level.ListType = rvlstLowerAlpha;
        break;
    default:
        level.ListType = rvlstBullet;
        break;
    }
    // The level text starts with its own length; characters below 10 stand for level numbers.
    QString text = s.Text;
    if (text.endsWith(u';'))
        text.chop(1);
    if (!text.isEmpty()) {
        const int length = text[0].unicode();
        text = text.mid(1, length);
    }
    if (level.ListType == rvlstBullet) {
        bool wide = false;
        for (QChar c : text)
            wide = wide || c.unicode() > 0xFF;
        if (wide) {
            level.ListType = rvlstUnicodeBullet;
            level.FormatStringW = text;
        } else {
            level.FormatString = text;
        }
    } else {
        QString format;
        bool wide = false;
        for (QChar c : text) {
            if (c.unicode() < 10)
                format += QStringLiteral("%%1:s").arg(c.unicode());
            else
                format += c;
            wide = wide || c.unicode() > 0xFF;
        }
        (wide ? level.FormatStringW : level.FormatString) = format;
    }
    const ParaProps &p = g.Para;
    level.LeftIndent = RVTwipsToPixels(p.Left);
    level.MarkerIndent = RVTwipsToPixels(static_cast<long long>(p.Left) + p.First);
    TRVListLevelOptions options = rvloContinuous;
    options.setFlag(rvloLevelReset, !s.NoRestart);
    options.setFlag(rvloLegalStyleNumbering, s.Legal);
    level.Options = options;
    if (s.HasFont) {
        if (const auto f = fFonts.find(g.Char.Font); f != fFonts.end()) {
            level.Font.Name = f->second.Name.trimmed();
            if (f->second.Charset >= 0)
                level.Font.Charset = static_cast<TFontCharset>(f->second.Charset);
        }
    }
    if (s.HasSize)
        level.Font.Size = std::max(1, (g.Char.FontSize + 1) / 2);
    if (s.HasColor)
        level.Font.Color = ColorAt(g.Char.Color, clWindowText);
    TFontStyles st;
    st.setFlag(fsBold, g.Char.Bold);
    st.setFlag(fsItalic, g.Char.Italic);
    st.setFlag(fsUnderline, g.Char.Underline >= 0);
    st.setFlag(fsStrikeOut, g.Char.Strike);
    level.Font.Style = st;
    if (fCurrentList.size() < 9)
        fCurrentList.push_back(level);
    fLevel.reset();
}

BorderSide *Parser::CurrentBorder()
{
    Group &g = G();
    RowDef &row = fRowDefs[fTables.empty() || g.Destination != Dest::NestTableProps
                               ? 1
                               : std::max(2, static_cast<int>(fTables.size()))];
    switch (g.Border) {
    case BorderTarget::ParaTop:
        return &g.Para.Top;
    case BorderTarget::ParaBottom:
        return &g.Para.Bottom;
    case BorderTarget::ParaLeft:
        return &g.Para.LeftSide;
    case BorderTarget::ParaRight:
        return &g.Para.RightSide;
    case BorderTarget::CellTop:
        return &row.Pending.Top;
    case BorderTarget::CellBottom:
        return &row.Pending.Bottom;
    case BorderTarget::CellLeft:
        return &row.Pending.LeftSide;
    case BorderTarget::CellRight:
        return &row.Pending.RightSide;
    default:
        return nullptr;
    }
}

TCustomRVData Parser::Run()
{
    fGroups.emplace_back();
    fGroups.back().Destination = Dest::Skip; // outside the document group
    bool started = false;
    bool finished = false;
    const qsizetype n = fIn.size();
    while (fPos < n && !finished) {
        const char c = fIn[fPos];
        if (c == '{') {
            ++fPos;
            if (!started) {
                started = true;
                fGroups.back().Destination = Dest::Normal;
                fGroups.push_back(fGroups.back());
                continue;
            }
            PushGroup();
        } else if (c == '}') {
            ++fPos;
            if (!started)
                Fail(tr("the text does not start with a group"));
            if (fGroups.size() == 2) {
                FlushBytes();
                finished = true; // bytes after the document's closing brace are tolerated
            } else {
                PopGroup();
            }
        } else if (c == '\\') {
            ++fPos;
            if (fPos >= n)
                Fail(tr("the text ends inside a control word"));
            const char d = fIn[fPos];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                const qsizetype start = fPos;
                while (fPos < n && fPos - start < 32 &&
                       ((fIn[fPos] >= 'a' && fIn[fPos] <= 'z') || (fIn[fPos] >= 'A' && fIn[fPos] <= 'Z')))
                    ++fPos;
                const QByteArray word(fIn.data() + start, fPos - start);
                bool hasParam = false;
                long long value = 0;
                bool negative = false;
                if (fPos < n && fIn[fPos] == '-' && fPos + 1 < n && fIn[fPos + 1] >= '0' &&
                    fIn[fPos + 1] <= '9') {
                    negative = true;
                    ++fPos;
                }
                int digits = 0;
                while (fPos < n && fIn[fPos] >= '0' && fIn[fPos] <= '9') {
                    hasParam = true;
                    if (++digits <= 12)
                        value = value * 10 + (fIn[fPos] - '0');
                    ++fPos;
                }
                value = std::clamp<long long>(negative ? -value : value, -2147483647LL, 2147483647LL);
                if (fPos < n && fIn[fPos] == ' ')
                    ++fPos;
                if (!started)
                    Fail(tr("the text does not start with a group"));
                ControlWord(word, hasParam, static_cast<int>(value));
            } else {
                ++fPos;
                ControlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            ++fPos;
        } else {
            ++fPos;
            if (started)
                TextByte(c);
        }
    }
    if (!started)
        Fail(tr("the text holds no RTF group"));
    if (!finished)
        Fail(tr("the text ends before all groups are closed"));
    FlushRun();
    if (!fParaItems.empty())
        FlushParagraph(-1, false);
    AdjustTables(0);
    if (fMain.ItemCount() == 0)
        FlushParagraph(0, false);
    return std::move(fMain);
}

void Parser::ControlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(c);
        return;
    case '\'': {
        if (fPos + 2 > fIn.size())
            Fail(tr("the text ends inside a \\' escape"));
        auto hex = [&](char h) {
            if (h >= '0' && h <= '9')
                return h - '0';
            if (h >= 'a' && h <= 'f')
                return h - 'a' + 10;
            if (h >= 'A' && h <= 'F')
                return h - 'A' + 10;
            Fail(tr("\\' is followed by \"%1\", not by two hexadecimal digits").arg(QChar(h)));
        };
        const int v = hex(fIn[fPos]) * 16 + hex(fIn[fPos + 1]);
        fPos += 2;
        if (G().Destination == Dest::LevelText && v < 0x20) {
            if (fSkipChars > 0) {
                --fSkipChars;
                return;
            }
            FlushBytes();
            AppendText(QString(QChar(v)));
            return;
        }
        TextByte(static_cast<char>(v));
        return;
    }
    case '\r':
    case '\n':
        fSkipChars = 0;
        if (G().Destination == Dest::Normal)
            FlushParagraph(-1, false);
        return;
    case '~':
        fSkipChars = 0;
        AppendChar(QChar(0x00A0));
        return;
    case '-':
        fSkipChars = 0;
        AppendChar(QChar(0x00AD));
        return;
    case '_':
        fSkipChars = 0;
        AppendChar(QChar(0x2011));
        return;
    case '*':
        // Marks the group as ignorable: a destination this reader does not know is then skipped.
        G().Star = true;
        return;
    case '\t':
        ControlWord("tab", false, 0);
        return;
    default:
        return;
    }
}

QString HyperlinkTarget(const QString &instruction)
{
    // HYPERLINK "target" [\l "anchor"] and other switches; backslash escapes quotes inside.
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return QString();
    QString rest = trimmed.mid(9).trimmed();
    auto readArg = [](const QString &s, qsizetype &i) {
        QString out;
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i < s.size() && s[i] == u'"') {
            ++i;
            while (i < s.size() && s[i] != u'"') {
                if (s[i] == u'\\' && i + 1 < s.size())
                    ++i;
                out += s[i++];
            }
            ++i;
        } else {
            while (i < s.size() && !s[i].isSpace())
                out += s[i++];
        }
        return out;
    };
    QString target;
    QString anchor;
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i].isSpace())
            ++i;
        if (i >= rest.size())
            break;
        if (rest[i] == u'\\' && i + 1 < rest.size()) {
            const QChar sw = rest[i + 1];
            i += 2;
            if (sw == u'l')
                anchor = readArg(rest, i);
            else if (sw == u'o' || sw == u't')
                readArg(rest, i);
            continue;
        }
        const QString arg = readArg(rest, i);
        if (target.isEmpty())
            target = arg;
    }
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    return target;
}

void Parser::ControlWord(const QByteArray &w, bool hasParam, int param)
{
    Group &g = G();
    const bool star = g.Star;
    g.Star = false;
    if (g.Destination == Dest::Skip)
        return;
    if (w == "bin") {
        if (!hasParam || param < 0)
            Fail(tr("\\bin without a byte count"));
        if (param > fIn.size() - fPos)
            Fail(tr("\\bin announces %1 bytes, but only %2 follow").arg(param).arg(fIn.size() - fPos));
        if (g.Destination == Dest::Pict && !fPicts.empty())
            fPicts.back().Data.append(fIn.data() + fPos, param);
        fPos += param;
        return;
    }
    if (w == "u") {
        if (fSkipChars > 0)
            fSkipChars = 0;
        const int code = param < 0 ? param + 65536 : param;
        if (g.Destination == Dest::LevelText && code < 0x20) {
            FlushBytes();
            AppendText(QString(QChar(code)));
        } else {
            AppendChar(QChar(static_cast<char16_t>(code & 0xFFFF)));
        }
        fSkipChars = std::max(0, g.Uc);
        return;
    }
    fSkipChars = 0;

    // Destinations.
    static const char *const skipped[] = {"info",        "stylesheet",   "header",     "footer",
                                          "headerl",     "headerr",      "headerf",    "footerl",
                                          "footerr",     "footerf",      "pntext",     "listtext",
                                          "author",      "operator",     "title",      "subject",
                                          "comment",     "xe",           "tc",         "rxe",
                                          "txe",         "private",      "nonshppict", "nonesttables",
                                          "annotation",  "atnid",        "atnauthor",  "atrfstart",
                                          "atrfend",     "fldtype",      "datafield",  "colorschememapping",
                                          "themedata",   "latentstyles", "datastore",  "revtbl",
                                          "rsidtbl",     "generator",    "objdata",    "xmlnstbl",
                                          "mmathPr",     "pgdsctbl",     "userprops",  "docvar",
                                          "ftnsep",      "ftnsepc",      "aftnsep",    "aftnsepc",
                                          "listpicture", "levelnumbers", "pnseclvl",   "bkmkstart",
                                          "bkmkend",     "shpinst",      "picprop",    "blipuid",
                                          "filetbl"};
    for (const char *d : skipped) {
        if (w == d) {
            FlushBytes();
            g.Destination = Dest::Skip;
            return;
        }
    }
    if (w == "footnote") {
        if (g.Destination == Dest::Normal)
            StartNote();
        else
            g.Destination = Dest::Skip;
        return;
    }
    if (w == "ftnalt") {
        if (g.NoteLevel > 0 && !fNotes.empty())
            fNotes.back().Endnote = true;
        return;
    }
    if (w == "fonttbl") {
        g.Destination = Dest::FontTable;
        return;
    }
    if (w == "colortbl") {
        g.Destination = Dest::ColorTable;
        return;
    }
    if (w == "pict") {
        FlushBytes();
        fPicts.emplace_back();
        g.Destination = Dest::Pict;
        return;
    }
    if (w == "shppict" || w == "shprslt" || w == "result") {
        g.Destination = Dest::Normal;
        return;
    }
    if (w == "object") {
        g.Destination = Dest::Object;
        return;
    }
    if (w == "field") {
        FlushRun();
        fFields.push_back(Field());
        g.Field = static_cast<int>(fFields.size()) - 1;
        return;
    }
    if (w == "fldinst") {
        FlushBytes();
        g.Destination = g.Field >= 0 ? Dest::FieldInst : Dest::Skip;
        return;
    }
    if (w == "fldrslt") {
        FlushRun();
        g.Destination = Dest::Normal;
        if (g.Field >= 0 && g.Field < static_cast<int>(fFields.size())) {
            const QString target = HyperlinkTarget(fFields[static_cast<size_t>(g.Field)].Instruction);
            if (!target.isEmpty())
                g.Link = target;
        }
        return;
    }
    if (w == "listtable") {
        g.Destination = Dest::ListTable;
        return;
    }
    if (w == "list" && g.Destination == Dest::ListTable) {
        g.Destination = Dest::List;
        fCurrentList.clear();
        return;
    }
    if (w == "listlevel" && g.Destination == Dest::List) {
        g.Destination = Dest::ListLevel;
        fLevel.emplace();
        g.Char = CharProps();
        g.Para = ParaProps();
        return;
    }
    if (w == "leveltext" && g.Destination == Dest::ListLevel) {
        g.Destination = Dest::LevelText;
        return;
    }
    if (w == "listoverridetable") {
        g.Destination = Dest::ListOverrideTable;
        return;
    }
    if (w == "listoverride" && g.Destination == Dest::ListOverrideTable) {
        g.Destination = Dest::ListOverride;
        fCurrentOverride = Override();
        return;
    }
    if (w == "pn") {
        g.Destination = Dest::Pn;
        g.Para.Pn = PnDef();
        return;
    }
    if (w == "pntxtb" && g.Destination == Dest::Pn) {
        g.Destination = Dest::PnTextBefore;
        return;
    }
    if (w == "pntxta" && g.Destination == Dest::Pn) {
        g.Destination = Dest::PnTextAfter;
        return;
    }
    if (w == "nesttableprops") {
        g.Destination = Dest::NestTableProps;
        return;
    }
    if (star && g.Destination != Dest::NestTableProps) {
        // An ignorable destination this reader does not know.
        FlushBytes();
        g.Destination = Dest::Skip;
        return;
    }

    switch (g.Destination) {
    case Dest::FontTable:
        if (w == "f")
            fCurrentFontEntry = param;
        else if (w == "fcharset")
            fFontEntry.Charset = param;
        else if (w == "cpg")
            fFontEntry.CodePage = param;
        return;
    case Dest::ColorTable:
        if (w == "red")
            fRed = param, fColorHasValue = true;
        else if (w == "green")
            fGreen = param, fColorHasValue = true;
        else if (w == "blue")
            fBlue = param, fColorHasValue = true;
        return;
    case Dest::Pict: {
        if (fPicts.empty())
            return;
        PictState &p = fPicts.back();
        if (w == "pngblip")
            p.ClassName = QStringLiteral("TPNGObject");
        else if (w == "jpegblip")
            p.ClassName = QStringLiteral("TJPEGImage");
        else if (w == "dibitmap") {
            p.ClassName = QStringLiteral("TBitmap");
            p.Dib = true;
        } else if (w == "wbitmap") {
            p.ClassName.clear(); // device-dependent bitmaps cannot be shown without their device
        } else if (w == "wmetafile" || w == "emfblip" || w == "pmmetafile" || w == "macpict")
            p.ClassName = QStringLiteral("TMetafile");
        else if (w == "picw")
            p.PicW = param;
        else if (w == "pich")
            p.PicH = param;
        else if (w == "picwgoal")
            p.GoalW = param;
        else if (w == "pichgoal")
            p.GoalH = param;
        else if (w == "picscalex")
            p.ScaleX = std::clamp(param, 1, 10000);
        else if (w == "picscaley")
            p.ScaleY = std::clamp(param, 1, 10000);
        return;
    }
    case Dest::List:
        if (w == "listid")
            fCurrentListId = param;
        return;
    case Dest::ListOverride:
        if (w == "listid")
            fCurrentOverride.ListId = param;
        else if (w == "ls")
            fCurrentOverrideLs = param;
        else if (w == "lfolevel")
            ++fOverrideLevel;
        else if (w == "levelstartat" && fOverrideLevel >= 0)
            fCurrentOverride.StartAt[fOverrideLevel] = param;
        else if (w == "listoverridecount")
            fOverrideLevel = -1;
        return;
    case Dest::Pn:
    case Dest::PnTextBefore:
    case Dest::PnTextAfter: {
        PnDef &pn = g.Para.Pn;
        if (w == "pnlvlblt")
            pn.Bullet = true;
        else if (w == "pnlvlbody")
            pn.Bullet = false;
        else if (w == "pnlvlcont")
            pn.Continue = true;
        else if (w == "pnlvl")
            pn.Level = std::clamp(param - 1, 0, 8);
        else if (w == "pndec")
            pn.Type = rvlstDecimal;
        else if (w == "pnucltr")
            pn.Type = rvlstUpperAlpha;
        else if (w == "pnlcltr")
            pn.Type = rvlstLowerAlpha;
        else if (w == "pnucrm")
            pn.Type = rvlstUpperRoman;
        else if (w == "pnlcrm")
            pn.Type = rvlstLowerRoman;
        else if (w == "pnstart")
            pn.Start = param;
        else if (w == "pnf")
            pn.Font = param;
        else if (w == "pnfs")
            pn.FontSize = param;
        else if (w == "pnb")
            pn.Bold = !hasParam || param != 0;
        else if (w == "pni")
            pn.Italic = !hasParam || param != 0;
        else if (w == "pncf")
            pn.Color = param;
        return;
    }
    case Dest::ListLevel:
        if (fLevel) {
            if (w == "levelnfc" || w == "levelnfcn")
                fLevel->Nfc = param;
            else if (w == "leveljc" || w == "leveljcn")
                fLevel->Level.MarkerAlignment = param == 1 ? rvmaCenter : (param == 2 ? rvmaRight : rvmaLeft);
            else if (w == "levelstartat")
                fLevel->Level.StartFrom = param;
            else if (w == "levelnorestart")
                fLevel->NoRestart = !hasParam || param != 0;
            else if (w == "levellegal")
                fLevel->Legal = !hasParam || param != 0;
            else if (w == "levelspace")
                fLevel->Level.FirstIndent = RVTwipsToPixels(param);
            else if (w == "f")
                fLevel->HasFont = true;
            else if (w == "fs")
                fLevel->HasSize = true;
            else if (w == "cf")
                fLevel->HasColor = true;
        }
        break;
    case Dest::Normal:
    case Dest::Object:
    case Dest::NestTableProps:
    case Dest::LevelText:
        break;
    default:
        return;
    }

    // Special characters and breaks.
    if (g.Destination == Dest::Normal) {
        if (w == "par") {
            FlushParagraph(-1, false);
            return;
        }
        if (w == "line") {
            FlushRun();
            fNextBR = true;
            return;
        }
        if (w == "tab") {
            FlushRun();
            auto tab = std::make_unique<TRVTabItemInfo>();
            tab->TextStyleNo = TextStyleFor(g.Char, QString());
            AddItem(std::move(tab));
            return;
        }
        if (w == "page") {
            // A page break inside a paragraph cannot be kept there: the text after it starts a
            // paragraph of its own on the new page.
            FlushRun();
            if (!fParaItems.empty())
                FlushParagraph(-1, false);
            fPendingPageBreak = true;
            return;
        }
        if (w == "cell") {
            EndCell(1);
            return;
        }
        if (w == "nestcell") {
            EndCell(std::max(2, G().Para.Level()));
            return;
        }
        if (w == "row") {
            EndRow(1);
            return;
        }
        struct Special
        {
            const char *Word;
            char16_t Char;
        };
        static const Special specials[] = {
            {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
            {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B},      {"zwnbo", 0xFEFF}};
        for (const Special &s : specials) {
            if (w == s.Word) {
                AppendChar(QChar(s.Char));
                return;
            }
        }
    }
    if (w == "nestrow") {
        EndRow(std::max(2, static_cast<int>(fTables.size())));
        return;
    }

    FlushBytes();
    CharProps &c = g.Char;
    ParaProps &p = g.Para;
    const bool on = !hasParam || param != 0;
    // Document-level values.
    if (w == "ansicpg") {
        fAnsiCodePage = ResolveCodePage(static_cast<unsigned>(std::max(0, param)));
    } else if (w == "deff") {
        fDefaultFont = param;
    } else if (w == "uc") {
        g.Uc = std::clamp(param, 0, 10);
    }
    // Character formatting.
    else if (w == "plain") {
        c = CharProps();
    } else if (w == "f") {
        c.Font = param;
    } else if (w == "fs") {
        c.FontSize = hasParam ? std::clamp(param, 1, 3276) : 24;
    } else if (w == "b") {
        c.Bold = on;
    } else if (w == "i") {
        c.Italic = on;
    } else if (w == "strike" || w == "striked") {
        c.Strike = on;
    } else if (w == "caps") {
        c.Caps = on;
    } else if (w == "v") {
        c.Hidden = on;
    } else if (w == "ul" || w == "ulw") {
        c.Underline = on ? rvutNormal : -1;
    } else if (w == "ulnone") {
        c.Underline = -1;
    } else if (w == "ulth" || w == "uldb" || w == "uld" || w == "ulthd" || w == "uldash" || w == "ulthdash" ||
               w == "ulldash" || w == "ulthldash" || w == "uldashd" || w == "ulthdashd" || w == "uldashdd" ||
               w == "ulthdashdd" || w == "ulwave" || w == "ulhwave" || w == "ululdbwave") {
        static const std::pair<const char *, TRVUnderlineType> kinds[] = {
            {"ulth", rvutThick},
            {"uldb", rvutDouble},
            {"uld", rvutDotted},
            {"ulthd", rvutThickDotted},
            {"uldash", rvutDashed},
            {"ulthdash", rvutThickDashed},
            {"ulldash", rvutLongDashed},
            {"ulthldash", rvutThickLongDashed},
            {"uldashd", rvutDashDotted},
            {"ulthdashd", rvutThickDashDotted},
            {"uldashdd", rvutDashDotDotted},
            {"ulthdashdd", rvutThickDashDotDotted}};
        c.Underline = rvutNormal;
        for (const auto &k : kinds) {
            if (w == k.first)
                c.Underline = k.second;
        }
        if (!on)
            c.Underline = -1;
    } else if (w == "ulc") {
        c.UnderlineColor = param;
    } else if (w == "cf") {
        c.Color = param;
    } else if (w == "highlight" || w == "chcbpat" || w == "cb") {
        c.Back = param;
    } else if (w == "sub") {
        c.SubSuper = on ? rvsssSubscript : rvsssNormal;
    } else if (w == "super") {
        c.SubSuper = on ? rvsssSuperScript : rvsssNormal;
    } else if (w == "nosupersub") {
        c.SubSuper = rvsssNormal;
    } else if (w == "up") {
        c.Up = hasParam ? param : 6;
    } else if (w == "dn") {
        c.Up = -(hasParam ? param : 6);
    } else if (w == "charscalex") {
        c.Scale = hasParam ? param : 100;
    } else if (w == "expndtw") {
        c.Spacing = param;
    } else if (w == "expnd") {
        c.Spacing = param * 5;
    }
    // Paragraph formatting.
    else if (w == "pard") {
        const PnDef none;
        p = ParaProps();
        p.Pn = none;
    } else if (w == "ql") {
        p.Align = rvaLeft;
    } else if (w == "qr") {
        p.Align = rvaRight;
    } else if (w == "qc") {
        p.Align = rvaCenter;
    } else if (w == "qj" || w == "qd") {
        p.Align = rvaJustify;
    } else if (w == "li" || w == "lin") {
        p.Left = param;
    } else if (w == "ri" || w == "rin") {
        p.Right = param;
    } else if (w == "fi") {
        p.First = param;
    } else if (w == "sb") {
        p.Before = param;
    } else if (w == "sa") {
        p.After = param;
    } else if (w == "sl") {
        p.LineSpacing = param;
    } else if (w == "slmult") {
        p.LineMult = param != 0;
    } else if (w == "keep") {
        p.Keep = on;
    } else if (w == "keepn") {
        p.KeepNext = on;
    } else if (w == "widctlpar") {
        p.Widow = true;
    } else if (w == "nowidctlpar") {
        p.Widow = false;
    } else if (w == "pagebb") {
        p.PageBreakBefore = on;
    } else if (w == "tqr") {
        p.PendingTabAlign = rvtaRight;
    } else if (w == "tqc") {
        p.PendingTabAlign = rvtaCenter;
    } else if (w == "tldot" || w == "tlmdot") {
        p.PendingLeader = QStringLiteral(".");
    } else if (w == "tlhyph") {
        p.PendingLeader = QStringLiteral("-");
    } else if (w == "tlul" || w == "tlth") {
        p.PendingLeader = QStringLiteral("_");
    } else if (w == "tleq") {
        p.PendingLeader = QStringLiteral("=");
    } else if (w == "tx") {
        if (p.Tabs.size() < 256)
            p.Tabs.push_back(TRVTabInfo{RVTwipsToPixels(param), p.PendingTabAlign, p.PendingLeader});
        p.PendingTabAlign = rvtaLeft;
        p.PendingLeader.clear();
    } else if (w == "intbl") {
        p.InTable = true;
    } else if (w == "itap") {
        p.Itap = std::max(0, param);
    } else if (w == "ls") {
        p.ListOverride = param;
    } else if (w == "ilvl") {
        p.ListLevel = std::clamp(param, 0, 8);
    } else if (w == "cbpat") {
        p.Shading = param;
    }
    // Borders of paragraphs, cells and rows.
    else if (w == "brdrt") {
        g.Border = BorderTarget::ParaTop;
        p.Top = BorderSide{true};
    } else if (w == "brdrb") {
        g.Border = BorderTarget::ParaBottom;
        p.Bottom = BorderSide{true};
    } else if (w == "brdrl") {
        g.Border = BorderTarget::ParaLeft;
        p.LeftSide = BorderSide{true};
    } else if (w == "brdrr") {
        g.Border = BorderTarget::ParaRight;
        p.RightSide = BorderSide{true};
    } else if (w == "box") {
        p.Top = p.Bottom = p.LeftSide = p.RightSide = BorderSide{true};
        g.Border = BorderTarget::ParaTop;
    } else if (w == "clbrdrt" || w == "clbrdrb" || w == "clbrdrl" || w == "clbrdrr") {
        g.Border = w == "clbrdrt"   ? BorderTarget::CellTop
                   : w == "clbrdrb" ? BorderTarget::CellBottom
                   : w == "clbrdrl" ? BorderTarget::CellLeft
                                    : BorderTarget::CellRight;
        if (BorderSide *side = CurrentBorder())
            *side = BorderSide{true};
    } else if (w == "trbrdrt" || w == "trbrdrb" || w == "trbrdrl" || w == "trbrdrr") {
        g.Border = BorderTarget::Row;
    } else if (w == "brdrnone" || w == "brdrnil" || w == "brdrtbl") {
        if (BorderSide *side = CurrentBorder())
            side->Present = false;
    } else if (w == "brdrs" || w == "brdrth" || w == "brdrsh" || w == "brdrdot" || w == "brdrdash" ||
               w == "brdrhair" || w == "brdrdashsm" || w == "brdrdashd" || w == "brdrdashdd") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbSingle;
    } else if (w == "brdrdb") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbDouble;
    } else if (w == "brdrtriple") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbTriple;
    } else if (w == "brdrthtnsg" || w == "brdrthtnmg" || w == "brdrthtnlg") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbThickInside;
    } else if (w == "brdrtnthsg" || w == "brdrtnthmg" || w == "brdrtnthlg") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbThickOutside;
    } else if (w == "brdrw") {
        if (g.Border == BorderTarget::Row) {
            RowDef &row =
                fRowDefs[g.Destination == Dest::NestTableProps ? std::max(2, static_cast<int>(fTables.size()))
                                                               : 1];
            row.BorderWidth = std::max(row.BorderWidth, param);
        } else if (BorderSide *side = CurrentBorder()) {
            side->Width = std::clamp(param, 0, 10000);
        }
    } else if (w == "brsp") {
        if (BorderSide *side = CurrentBorder())
            side->Space = std::clamp(param, 0, 100000);
    } else if (w == "brdrcf") {
        if (BorderSide *side = CurrentBorder()) {
            side->Color = param;
            side->HasColor = true;
        }
    }
    // Table rows and cells.
    else if (w == "trowd" || w == "trgaph" || w == "trleft" || w == "trhdr" || w == "cellx" || w == "clmgf" ||
             w == "clmrg" || w == "clvmgf" || w == "clvmrg" || w == "clcbpat" || w == "clvertalt" ||
             w == "clvertalc" || w == "clvertalb" || w == "clwWidth" || w == "clftsWidth") {
        const int level =
            g.Destination == Dest::NestTableProps ? std::max(2, static_cast<int>(fTables.size())) : 1;
        RowDef &row = fRowDefs[level];
        CellDef &cell = row.Pending;
        if (w == "trowd") {
            row = RowDef();
        } else if (w == "trgaph") {
            row.Gap = std::max(0, param);
        } else if (w == "trleft") {
            row.Left = param;
        } else if (w == "trhdr") {
            row.Header = true;
        } else if (w == "cellx") {
            if (row.Cells.size() >= static_cast<size_t>(RVMaxTableCols))
                Fail(tr("a table row defines more than %1 cells").arg(RVMaxTableCols));
            cell.Right = param;
            row.Cells.push_back(cell);
            row.Pending = CellDef();
        } else if (w == "clmgf") {
            cell.HMergeFirst = true;
        } else if (w == "clmrg") {
            cell.HMerge = true;
        } else if (w == "clvmgf") {
            cell.VMergeFirst = true;
        } else if (w == "clvmrg") {
            cell.VMerge = true;
        } else if (w == "clcbpat") {
            cell.Shading = param;
        } else if (w == "clvertalt") {
            cell.VAlign = rvcTop;
        } else if (w == "clvertalc") {
            cell.VAlign = rvcMiddle;
        } else if (w == "clvertalb") {
            cell.VAlign = rvcBottom;
        } else if (w == "clwWidth") {
            cell.Width = param;
        } else if (w == "clftsWidth") {
            cell.WidthUnit = param;
        }
    }
}

} // namespace

bool RVIsRTF(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

TRVRTFReader::TRVRTFReader(TRVStyle &style)
    : fStyle(style)
{}

TRVItemList TRVRTFReader::Read(QByteArrayView rtf)
{
    TRVStyle work = fStyle;
    Parser parser(rtf, work);
    TCustomRVData data = parser.Run();
    TRVItemList items;
    items.reserve(static_cast<size_t>(data.ItemCount()));
    for (int i = 0; i < data.ItemCount(); ++i)
        items.push_back(data.Item(i).Clone());
    TCustomRVData::ValidateItems(items, work);
    fStyle = std::move(work);
    return items;
}

void RVLoadRTF(TRVDocument &document, QByteArrayView rtf)
{
    TRVStyle work = document.Style();
    TRVItemList items = TRVRTFReader(work).Read(rtf);
    TCustomRVData::ValidateItems(items, work);
    document.Style() = std::move(work);
    document.ReplaceItems(std::move(items));
}

TRVInsertResult RVInsertRTF(TRVDocument &document, int itemNo, int offset, QByteArrayView rtf)
{
    TRVStyle work = document.Style();
    TRVItemList items = TRVRTFReader(work).Read(rtf);
    TCustomRVData copy = document.RVData;
    const TRVInsertResult result = copy.InsertItems(itemNo, offset, std::move(items), work);
    document.Style() = std::move(work);
    document.RVData = std::move(copy);
    return result;
}
