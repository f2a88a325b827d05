/*
 * Turns RTF bytes into a TCustomRVData document and adds any text, paragraph and list styles it
 * needs to fStyle. Run walks the input once: braces push and pop a stack of Group states that
 * children inherit, control words and symbols go to ControlWord and ControlSymbol, and plain bytes
 * go to TextByte, which routes them by the group's destination. Body bytes gather in fBytes until
 * FlushBytes decodes them with the font's code page into fRun; FlushRun turns fRun into an item in
 * fParaItems, and FlushParagraph gives those items a paragraph style and moves them into Sink,
 * which is the main document or the innermost table cell. Footnotes save and restore this state on
 * a stack of NoteFrames.
 */
#include "platform/richview/RVRTFParser.h"

#include "platform/richview/RVRTFReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace rvrtf {

// Messages are looked up under the reader's translation context, so the parser and the reader
// share one set of translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("TRVRTFReader", text);
}

// True as soon as any item is not text or is non-empty text. A document made only of empty text
// items, or one with no items at all, counts as empty.
bool HasContent(const TCustomRVData &data)
{
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (!item.IsText() || !item.ItemText.isEmpty())
            return true;
    }
    return false;
}

// Returns an empty array when the data is shorter than 16 bytes, or when the header and colour
// table it declares would reach past the data. Example: a 40-byte info header with 8 bits per
// pixel and a colour count of 0 gives 256 colours, so the offset is 14 + 40 + 0 + 1024 = 1078.
QByteArray BitmapFileFromDib(const QByteArray &dib)
{
    // A device-independent bitmap lacks the 14-byte file header that a BMP file starts with; the
    // header's data offset follows from the info header and the colour table.
    if (dib.size() < 16)
        return QByteArray();
    // Little-endian read. The 16-byte minimum covers u32(0), and the reads at 16 and 32 happen
    // only once the data holds at least 40 bytes.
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
        // In the 40-byte and larger info headers, the bit count sits at offset 14 and the colour
        // count at offset 32.
        const int bitCount = static_cast<quint8>(dib[14]) | (static_cast<quint8>(dib[15]) << 8);
        const quint32 compression = u32(16);
        colors = u32(32);
        // A colour count of zero with 8 or fewer bits per pixel means a full palette of 2^bitCount
        // entries.
        if (colors == 0 && bitCount <= 8)
            colors = 1u << bitCount;
        // With a 40-byte header, compression 3 (bit fields) puts three 4-byte colour masks between
        // the header and the bits. Longer headers hold the masks inside themselves.
        if (headerSize == 40 && compression == 3)
            masks = 12;
    } else if (headerSize == 12) {
        // The 12-byte core header keeps its bit count at offset 10.
        const int bitCount = static_cast<quint8>(dib[10]) | (static_cast<quint8>(dib[11]) << 8);
        colors = bitCount <= 8 ? (1u << bitCount) : 0;
        // Core palette entries are 3 bytes rather than 4, so the count is scaled by 3/4 to make
        // the "* 4" below come out right. For example, 256 entries become 192, and 192 * 4 = 768
        // bytes.
        colors = colors * 3 / 4; // three-byte entries
    }
    // Computed in 64 bits so that a huge header size or colour count cannot wrap around and pass
    // the check below.
    const quint64 offBits = 14 + static_cast<quint64>(headerSize) + masks + static_cast<quint64>(colors) * 4;
    const quint64 fileSize = 14 + static_cast<quint64>(dib.size());
    if (offBits > fileSize)
        return QByteArray();
    QByteArray file("BM");
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The 14-byte file header: total size, two reserved 16-bit words written as one zero, then the
    // offset of the pixel bits.
    put32(static_cast<quint32>(fileSize));
    put32(0);
    put32(static_cast<quint32>(offBits));
    file.append(dib);
    return file;
}

// Index 0, any index outside the table, and slots whose entry held no colour words all yield the
// caller's default.
TColor Parser::ColorAt(int index, TColor none) const
{
    if (index <= 0 || index >= static_cast<int>(fColors.size()) || !fColors[static_cast<size_t>(index)])
        return none;
    return *fColors[static_cast<size_t>(index)];
}

// A negative font means the default font, and an unknown font means the document's ANSI code page.
// An explicit font code page takes priority. Charsets 0 and 3 and above map through
// CharsetToCodePage, while an unset charset, 1 or 2 falls back to ANSI.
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
    // Text goes into the last cell of the innermost open table, or into the main document when no
    // table is open.
    return fTables.empty() ? fMain : static_cast<TCustomRVData &>(fTables.back().Cell);
}

void Parser::PushGroup()
{
    // The depth limit keeps hostile input from growing the group stack without bound.
    if (static_cast<int>(fGroups.size()) >= MaxGroupDepth)
        Fail(tr("groups are nested more than %1 levels deep").arg(MaxGroupDepth));
    // Bytes gathered so far are decoded now, under the outer group's font, before the child group
    // can change it.
    FlushBytes();
    // The child starts as a copy of its parent, so character, paragraph and destination state are
    // inherited. The border target and the ignorable mark are cleared because they apply only to
    // the group that set them.
    Group g = fGroups.back();
    g.Border = BorderTarget::None;
    g.Star = false;
    fGroups.push_back(std::move(g));
}

void Parser::PopGroup()
{
    FlushBytes();
    // Only the outer Skip group is left, so this brace has no matching open brace.
    if (fGroups.size() <= 1)
        Fail(tr("a group is closed that was never opened"));
    // A note lives exactly as long as the group that opened it: its NoteLevel is higher than the
    // parent's only in that group.
    if (fGroups.back().NoteLevel > fGroups[fGroups.size() - 2].NoteLevel)
        EndNote();
    Group closing = std::move(fGroups.back());
    fGroups.pop_back();
    const Dest parent = fGroups.back().Destination;
    switch (closing.Destination) {
    case Dest::Pict:
        // Only the outermost pict group completes a picture, because nested pict groups leave the
        // parent as Pict. A picture whose parent is neither the body nor an object is dropped
        // without being added.
        if (parent != Dest::Pict && !fPicts.empty()) {
            PictState pict = std::move(fPicts.back());
            fPicts.pop_back();
            if (parent == Dest::Normal || parent == Dest::Object)
                FinishPicture(pict);
        }
        break;
    case Dest::FontTable:
        // A font entry closed by its brace without a trailing semicolon is still stored, provided
        // it has a name.
        if (parent == Dest::FontTable && !fFontEntry.Name.isEmpty()) {
            fFonts[fCurrentFontEntry] = fFontEntry;
            fFontEntry = FontDef();
        }
        break;
    case Dest::ListLevel:
        // Only the outermost level group finishes the level, and it is handed the closing group's
        // state.
        if (parent != Dest::ListLevel)
            FinishListLevel(closing);
        break;
    case Dest::List:
        if (parent != Dest::List) {
            // The finished list is stored under its id, and the working list is reset for the next
            // definition.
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
        // Text gathered before or after the number is carried out to the enclosing numbering
        // group.
        fGroups.back().Para.Pn = closing.Para.Pn;
        break;
    default:
        break;
    }
    // The field ends with the group that opened it. Pending text becomes an item first, while the
    // field is still on fFields.
    if (closing.Field >= 0 && fGroups.back().Field != closing.Field) {
        FlushRun();
        fFields.pop_back();
    }
}

void Parser::TextByte(char c)
{
    // Each byte counted in fSkipChars is dropped, one per byte, whatever the destination.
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
        // A semicolon ends a font entry. Pending name bytes are decoded first, with that entry's
        // charset, before the entry is stored and reset.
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
            // Each semicolon appends one entry. An entry with no colour words is stored empty, and
            // ColorAt then answers the caller's default for it.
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
        // Two hex digits make one byte, high digit first; for example "4D" gives 0x4D. Nibble is
        // -1 while no half byte is pending. Blanks and tabs between digits are skipped.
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

// The current document, its open tables and the unfinished paragraph move into a frame, so the
// note's text builds in a fresh fMain. The reference mark's text style is taken from the character
// state at this point.
void Parser::StartNote()
{
    FlushRun();
    NoteFrame frame;
    frame.TextStyle = TextStyleFor(G().Char, QString());
    frame.Main = std::move(fMain);
    frame.Tables = std::move(fTables);
    frame.ParaItems = std::move(fParaItems);
    frame.NextBR = fNextBR;
    // Row definitions are copied rather than moved, so tables inside the note still see them, and
    // EndNote restores the outer copy.
    frame.RowDefs = fRowDefs;
    fNotes.push_back(std::move(frame));
    fMain = TCustomRVData();
    fTables.clear();
    fParaItems.clear();
    fNextBR = false;
    G().Destination = Dest::Normal;
    // NoteLevel is the new stack depth, which is what PopGroup compares against the parent group
    // to detect the note's end.
    G().NoteLevel = static_cast<int>(fNotes.size());
    // Clearing the link keeps note text from becoming part of a surrounding hyperlink.
    G().Link.clear();
}

void Parser::EndNote()
{
    // The note's last paragraph is flushed and its open tables are closed before its document is
    // taken.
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
    // The outer state is restored before the note is added, so the note item joins the outer
    // paragraph that was pending when the note began.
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
        // A font name is decoded with that entry's own charset when it is above 1, and otherwise
        // with the document's ANSI code page.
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
    // Pending bytes go first so that the character lands after them, in input order.
    FlushBytes();
    AppendText(QString(c));
}

void Parser::AppendText(const QString &text)
{
    switch (G().Destination) {
    case Dest::Normal:
        // A run continues only while the character properties and the link stay the same. Any
        // change closes it as its own item, because one text item carries one style.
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
        // Text in any other destination is dropped.
        break;
    }
}

int Parser::TextStyleFor(const CharProps &p, const QString &link)
{
    // The cache key covers every property that feeds the style, plus whether a link is present.
    // Repeated runs with the same formatting therefore skip the search through fStyle.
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
    // Font sizes arrive in half points, and this rounds them up to whole points; for example, 23
    // half-points give 12 points.
    fi.Size = std::clamp((p.FontSize + 1) / 2, 1, 1638);
    TFontStyles st;
    st.setFlag(fsBold, p.Bold);
    st.setFlag(fsItalic, p.Italic);
    st.setFlag(fsStrikeOut, p.Strike);
    // An underline value of -1 or less means no underline. Any other value is the underline type.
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
    // The search compares only the fields in the mask. A new style counts toward MaxNewStyles,
    // which is shared with the paragraph and list styles.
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

// Style, width and colour come from the first present side, taken in the order left, top, right,
// bottom. Visibility and spacing are set per side. With no side present, a default border is
// returned, and the width is never below 1 pixel.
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
    // The horizontal-line case draws its bottom border as a break item, so the border is removed
    // here to avoid drawing it twice.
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
        // With multiple spacing on, 240 means single spacing. For example, 360 gives 150 percent.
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

    // The key is built from the converted pixel values, so source values that round to the same
    // pixels share one cache entry.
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
    // Properties that RTF does not carry are left out of the comparison, so an existing style may
    // differ in them and still match.
    const TRVParaInfoProperties mask = RVAllParaInfoProperties - RVRTFNotCarriedParaProperties();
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
    // List styles are not cached, but they still count toward the shared MaxNewStyles limit.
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
    // A link target travels in the item's tag text.
    if (!fRunLink.isEmpty())
        item->Tag.Text = fRunLink;
    fRun.clear();
    AddItem(std::move(item));
}

void Parser::AddItem(std::unique_ptr<TCustomRVItemInfo> item)
{
    // A pending line break makes this item start a new line within the paragraph. On a paragraph
    // with no items yet, the break is discarded.
    if (fNextBR && !fParaItems.empty()) {
        item->SetBR(true);
        item->SetSameAsPrev(false);
    } else {
        item->SetSameAsPrev(!fParaItems.empty());
    }
    fNextBR = false;
    fParaItems.push_back(std::move(item));
}

void Parser::FlushParagraph(int forcedLevel, bool cellEnd)
{
    FlushRun();
    const ParaProps &p = G().Para;
    // A non-negative forcedLevel overrides the paragraph's own table nesting level. AdjustTables
    // opens or closes tables to match it, so Sink is correct below.
    const int level = forcedLevel >= 0 ? forcedLevel : p.Level();
    AdjustTables(level);
    TCustomRVData &sink = Sink();
    auto marker = MarkerFor(p);
    const bool onlyBottomBorder =
        p.Bottom.Present && !p.Top.Present && !p.LeftSide.Present && !p.RightSide.Present;
    if (fParaItems.empty() && !marker) {
        // An empty paragraph mark that ends a cell right after a nested table adds no empty
        // paragraph.
        if (cellEnd && sink.ItemCount() > 0 && sink.Item(sink.ItemCount() - 1).StyleNo() == rvsTable) {
            fNextBR = false;
            return;
        }
        // An empty paragraph with only a bottom border becomes a horizontal line. Its width is
        // clamped to 1 to 255 pixels, and it uses a paragraph style without that border.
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
        // Any other empty paragraph gets an empty text item in the current character style, so it
        // keeps its line height.
        auto empty = std::make_unique<TRVTextItemInfo>(TextStyleFor(G().Char, QString()), QString());
        empty->ItemOptions |= rvioUnicode;
        fParaItems.push_back(std::move(empty));
    }
    const int paraNo = ParaStyleFor(p, false);
    if (marker) {
        marker->SetSameAsPrev(false);
        // The former first item stays on the marker's line unless it starts with a line break.
        if (!fParaItems.empty() && !fParaItems.front()->BR())
            fParaItems.front()->SetSameAsPrev(true);
        fParaItems.insert(fParaItems.begin(), std::move(marker));
    }
    fParaItems.front()->SetSameAsPrev(false);
    fParaItems.front()->SetBR(false);
    // A page break requested by the paragraph or left pending is used up by this paragraph.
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

BorderSide *Parser::CurrentBorder()
{
    Group &g = G();
    // Slot 1 holds the outermost row. Nested table properties use the nesting depth, and never
    // less than 2.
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
    // The outer group skips stray bytes before the first brace.
    fGroups.back().Destination = Dest::Skip; // outside the document group
    bool started = false;
    bool finished = false;
    const qsizetype n = fIn.size();
    while (fPos < n && !finished) {
        const char c = fIn[fPos];
        if (c == '{') {
            ++fPos;
            // The first brace turns the outer group into the body and pushes a copy of it
            // directly, without PushGroup's depth check and flush.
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
            // Two groups left means this brace closes the document group, so parsing stops.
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
                // A control word is cut off after 32 letters.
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
                    // Digits past the twelfth are read but ignored, so the value cannot overflow
                    // before it is clamped. For example, "-99999999999999" keeps 999999999999, and
                    // clamping turns it into -2147483647.
                    if (++digits <= 12)
                        value = value * 10 + (fIn[fPos] - '0');
                    ++fPos;
                }
                value = std::clamp<long long>(negative ? -value : value, -2147483647LL, 2147483647LL);
                // The single space that ends a control word is part of the word, not text.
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
            // Bare line ends are layout only and carry no text.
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
    // A document with no items still gets one empty paragraph.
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
        // In list level text, values below 0x20 are level-number placeholders. They are kept as
        // those characters, instead of being decoded through a code page, and they still use up
        // any pending skip count.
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
    // A backslash before a line end acts as a paragraph mark in the body.
    case '\r':
    case '\n':
        fSkipChars = 0;
        if (G().Destination == Dest::Normal)
            FlushParagraph(-1, false);
        return;
    case '~':
        // These symbols reset the skip count and add a non-breaking space, a soft hyphen and a
        // non-breaking hyphen.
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
        // An escaped tab is handled exactly like the tab control word.
        ControlWord("tab", false, 0);
        return;
    default:
        return;
    }
}

} // namespace rvrtf
