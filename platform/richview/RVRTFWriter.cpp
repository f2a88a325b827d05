/*
 * Turns the document model into RTF, either in one pass or as parts whose header is written last.
 * The one-pass Writer first gathers every font and colour from the style sheet and the items, so
 * the header tables are complete. It then writes the header, the list tables and a body built
 * paragraph by paragraph, with tables, footnotes, pictures and list markers. TRVRTFPartsWriter
 * runs a deferred Writer that streams each part's body to a work file, with marks in place of
 * numbers the finished tables decide. Save then builds a second Writer over the sheet, maps each
 * provisional number to its final one, writes the header and copies the body with every mark
 * replaced.
 */
#include "platform/richview/RVRTFWriter.h"

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVByteSink.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVMarkerText.h"
#include "platform/richview/RVPictureCheck.h"
#include "platform/richview/RVRTFUnits.h"
#include "platform/richview/RVTable.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

// An enhanced metafile starts with a header record of type 1 whose signature at offset 40 is "
// EMF"; any other TMetafile data is written as a Windows metafile.
bool IsEmf(const QByteArray &data)
{
    return data.size() >= 44 && data.startsWith(QByteArray("\x01\x00\x00\x00", 4)) &&
           data.mid(40, 4) == " EMF";
}

// A body written before its header (a document written a part at a time) cannot know yet the numbers that
// only the finished style sheet decides: the place of a font or colour in the tables, the numbers of the
// character styles (after all paragraph styles) and of the list overrides that restart a list (after all
// lists). Such a number goes into the body as a mark: kMark, its kind, the provisional value in decimal,
// kMarkEnd. Nothing else the writer makes holds these bytes: text drops control characters and pictures go
// as hexadecimal.
constexpr char kMark = '\x01';
constexpr char kMarkEnd = '\x02';
// The kind byte after kMark selects how LateValues::Resolve turns the provisional number into the
// final one.
constexpr char kFontMark = 'f';
constexpr char kColorMark = 'c';
constexpr char kCharStyleMark = 's';
constexpr char kResetListMark = 'l';

class Writer
{
public:
    // fCounter starts from the sheet's lists and is advanced once per marker written.
    Writer(const TRVStyle &style, TRVRTFOptions options, TRVByteSink &out, bool deferred = false)
        : fStyle(style)
        , fOptions(options)
        , fCounter(style.ListStyles)
        , fOut(out)
        , fDeferred(deferred)
    {}

    // The whole document: header, body and end.
    void Write(const TCustomRVData &data);

    // For a document written a part at a time. A deferred writer writes each part's body (Part) with marks
    // for the late numbers; a second writer over the finished sheet takes over what the first one
    // collected (TakeCollected), writes the header (Header) and gives each mark its value (Resolve).
    void Part(const TCustomRVData &data);
    void TakeCollected(const Writer &deferred);
    void Header();
    // The values of the marks of the deferred writer's body, known once TakeCollected has run.
    struct LateValues
    {
        // Entry k is the final table index of the deferred writer's provisional index k; Colors[0]
        // is 0 because the automatic colour keeps its place.
        std::vector<long long> Fonts, Colors;
        // A character style mark n becomes CharStyleBase + n, and a reset mark n becomes
        // ResetListBase + n.
        long long CharStyleBase = 0, ResetListBase = 0;
        // The value of a mark, or -1 for a mark that cannot be.
        long long Resolve(char kind, long long value) const;
    };
    LateValues Resolve(const Writer &deferred);

private:
    int FontIndex(const QString &name, int charset);
    int ColorIndex(TColor color);
    unsigned CodePageOf(int charset) const;
    void CollectSheet();
    void Collect(const TCustomRVData &data);
    // word and a number that the deferred writer leaves as a mark.
    void LateNumber(const char *word, char kind, long long value, long long now);
    void FontWord(const char *word, const QString &name, int charset)
    {
        const int index = FontIndex(name, charset);
        LateNumber(word, kFontMark, index, index);
    }
    void ColorWord(const char *word, int index) { LateNumber(word, kColorMark, index, index); }
    void Text(QStringView text, unsigned codePage);
    void Word(const char *word) { fOut += word; }
    void Word(const char *word, long long value)
    {
        fOut += word;
        fOut.Number(value);
    }
    void CharProps(int styleNo);
    void ParaProps(const TParaInfo &para, bool withBorders);
    void BorderSide(const char *side, const TRVBorder &border, int offset);
    void WriteData(const TCustomRVData &data, int level);
    void WriteParagraph(const TCustomRVData &data, int first, int last, int level, const char *terminator);
    void WriteTable(const TRVTableItemInfo &table, int level);
    void WriteRowDef(const TRVTableItemInfo &table, int r, const std::vector<long long> &bounds,
                     const std::vector<std::vector<std::pair<int, int>>> &owner);
    void WritePicture(const TRVGraphic &graphic, int width, int height);
    void WriteListTable();

    const TRVStyle &fStyle;
    TRVRTFOptions fOptions;
    // Marker texts come from this counter in writing order, so numbering runs on across all
    // paragraphs and, in a deferred writer, across parts.
    TRVMarkerCounter fCounter;
    TRVByteSink &fOut;
    bool fDeferred;
    // Position i is font \fi; the pair is name and charset.
    std::vector<std::pair<QString, int>> fFonts;
    // Position i is colour table entry i + 1; entry 0 is the empty automatic entry.
    std::vector<TColor> fColors;
    // Each marker's list override: ListNo + 1, or for a marker that restarts its list -(n + 1) for the
    // n-th entry of fResets.
    std::map<const TRVMarkerItemInfo *, int> fMarkerLs;
    struct ResetOverride
    {
        int ListNo, Level, StartFrom;
    };
    // One entry per marker that restarts its list, in the order Collect met them; entry n is
    // written as override \ls ListStyles.Count() + n + 1.
    std::vector<ResetOverride> fResets;
    // Per code page, the bytes of each non-ASCII character met so far; the bytes are empty when
    // the character has no exact form there.
    std::unordered_map<unsigned, std::unordered_map<char16_t, QByteArray>> fEncodings;
};

// Fonts are matched on name and charset together, so one face used with two charsets takes two
// entries.
int Writer::FontIndex(const QString &name, int charset)
{
    for (size_t i = 0; i < fFonts.size(); ++i) {
        if (fFonts[i].first == name && fFonts[i].second == charset)
            return static_cast<int>(i);
    }
    fFonts.emplace_back(name, charset);
    return static_cast<int>(fFonts.size()) - 1;
}

int Writer::ColorIndex(TColor color)
{
    // These all map to entry 0, the empty first entry of the colour table.
    if (color == clWindowText || color == clNone || color == clDefault)
        return 0;
    for (size_t i = 0; i < fColors.size(); ++i) {
        if (fColors[i] == color)
            return static_cast<int>(i) + 1;
    }
    fColors.push_back(color);
    // Numbers are 1-based because entry 0 is reserved: the first new colour gets 1.
    return static_cast<int>(fColors.size());
}

unsigned Writer::CodePageOf(int charset) const
{
    // Charsets up to SYMBOL_CHARSET carry no code page of their own, so the document's default
    // code page is used.
    if (charset <= SYMBOL_CHARSET)
        return ResolveCodePage(static_cast<unsigned>(fStyle.DefCodePage));
    return ResolveCodePage(CharsetToCodePage(charset));
}

void Writer::Text(QStringView text, unsigned codePage)
{
    auto &cache = fEncodings[codePage];
    // Printable ASCII other than the three characters RTF reserves is copied unchanged.
    const auto plain = [](char16_t c) {
        return c >= 0x20 && c < 0x80 && c != u'\\' && c != u'{' && c != u'}';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Runs of characters written as they are go in at once: most of a card's text is such a run.
        qsizetype end = i;
        while (end < text.size() && plain(text[end].unicode()))
            ++end;
        if (end > i) {
            // Each run character is one byte, so end - i bytes are reserved and the pointer past
            // the last one is committed.
            char *out = fOut.Room(end - i);
            for (qsizetype k = i; k < end; ++k)
                *out++ = static_cast<char>(text[k].unicode());
            fOut.Commit(out);
            i = end;
            // Otherwise text[i] is the first character the run could not take; it is handled below
            // in this same pass, and the loop's ++i then steps past it.
            if (i == text.size())
                break;
        }
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            fOut += '\\';
            fOut += static_cast<char>(c);
        } else if (c == u'\t') {
            fOut += "\\tab ";
        } else if (c < 0x20) {
            // Other control characters are dropped, which is what keeps kMark and kMarkEnd out of
            // text.
            continue;
        } else if (c < 0x80) {
            fOut += static_cast<char>(c);
        } else if (c == 0x00A0) {
            fOut += "\\~";
        } else if (c == 0x00AD) {
            fOut += "\\-";
        } else if (c == 0x2011) {
            fOut += "\\_";
        } else {
            auto it = cache.find(c);
            if (it == cache.end()) {
                QByteArray bytes;
                if (!ch.isSurrogate()) {
                    const QString one(ch);
                    bytes = UnicodeToCodePage(codePage, one);
                    if (CodePageToUnicode(codePage, bytes) != one)
                        bytes.clear();
                }
                it = cache.emplace(c, bytes).first;
            }
            const QByteArray &bytes = it->second;
            auto hex = [this](const QByteArray &b) {
                static const char digits[] = "0123456789abcdef";
                for (char x : b) {
                    const char escaped[] = {'\\', '\'', digits[static_cast<quint8>(x) >> 4],
                                            digits[static_cast<quint8>(x) & 15]};
                    fOut.Append(escaped, 4);
                }
            };
            if (!bytes.isEmpty() && !fOptions.testFlag(rvrtfDuplicateUnicode)) {
                hex(bytes);
            } else {
                Word("\\u", c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
                // The fallback as \'3f rather than "?": some readers drop a blank after a bare "?".
                hex(bytes.size() == 1 ? bytes : QByteArray("?"));
            }
        }
    }
}

// A normal writer writes the final number (now) at once. A deferred writer stores only the
// provisional value: for its fourth font, "\f" is followed by kMark, 'f', "3" and kMarkEnd.
void Writer::LateNumber(const char *word, char kind, long long value, long long now)
{
    fOut += word;
    if (!fDeferred) {
        fOut.Number(now);
        return;
    }
    fOut += kMark;
    fOut += kind;
    fOut.Number(value);
    fOut += kMarkEnd;
}

// Records each marker's list override, and the colours of lines and table cells, which are the
// only colours not drawn from the sheet. A marker whose ListNo is not a valid list gets no entry,
// so no list text is written for it.
void Writer::Collect(const TCustomRVData &data)
{
    data.ForEachItem([this](const TCustomRVItemInfo &item) {
        if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&item)) {
            if (!fStyle.ListStyles.IsValidIndex(marker->ListNo))
                return;
            if (marker->Reset) {
                // Example: the first restarting marker gets -1 and fResets[0], the second gets -2
                // and fResets[1].
                fMarkerLs[marker] = -static_cast<int>(fResets.size()) - 1;
                fResets.push_back(ResetOverride{marker->ListNo, marker->Level, marker->StartFrom});
            } else {
                fMarkerLs[marker] = marker->ListNo + 1;
            }
        } else if (const auto *line = dynamic_cast<const TRVBreakItemInfo *>(&item)) {
            ColorIndex(line->Color);
        } else if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&item)) {
            for (const TRVTableRow &row : table->Rows)
                for (const auto &cell : row.Cells)
                    if (cell)
                        ColorIndex(cell->Color);
        }
    });
}

// Registers every font and colour the sheet uses, in a fixed order: text styles, then paragraph
// backgrounds and borders, then list level fonts. Write and Save both call it first, so the
// sheet's entries open the tables in both.
void Writer::CollectSheet()
{
    for (const TFontInfo &fi : fStyle.TextStyles) {
        FontIndex(fi.FontName, fi.Charset);
        ColorIndex(fi.Color);
        ColorIndex(fi.BackColor);
        ColorIndex(fi.UnderlineColor);
    }
    for (const TParaInfo &pi : fStyle.ParaStyles) {
        ColorIndex(pi.Background.Color);
        ColorIndex(pi.Border.Color);
    }
    for (const TRVListInfo &li : fStyle.ListStyles) {
        for (const TRVListLevel &lv : li.Levels) {
            FontIndex(lv.Font.Name, lv.Font.Charset);
            ColorIndex(lv.Font.Color);
        }
    }
}

void Writer::TakeCollected(const Writer &deferred)
{
    CollectSheet();
    // Only the resets carry over; the deferred writer's fonts and colours are remapped through
    // Resolve instead.
    fResets = deferred.fResets;
}

Writer::LateValues Writer::Resolve(const Writer &deferred)
{
    // Every font, and every colour but those of lines and table cells, comes from the sheet. The colours the
    // sheet lacks are therefore those, which the deferred writer met in document order: they take their
    // places after the sheet's in that order, as in the joined document.
    LateValues values;
    // FontIndex appends any font the sheet lacks after the sheet's own, and returns its final
    // place.
    for (const auto &[name, charset] : deferred.fFonts)
        values.Fonts.push_back(FontIndex(name, charset));
    // Provisional colour 0, the automatic colour, stays 0.
    values.Colors.push_back(0);
    for (TColor color : deferred.fColors)
        values.Colors.push_back(ColorIndex(color));
    // Example: with 4 paragraph styles, character style mark 2 becomes \cs6, as in Header's style
    // sheet.
    values.CharStyleBase = fStyle.ParaStyles.Count();
    // Example: with 3 lists, reset mark 0 becomes \ls4, the number WriteListTable gives the first
    // reset override.
    values.ResetListBase = fStyle.ListStyles.Count() + 1;
    return values;
}

long long Writer::LateValues::Resolve(char kind, long long value) const
{
    // A negative or out-of-range provisional index gives -1, which CopyBody treats as a damaged
    // work file.
    const auto in = [value](const std::vector<long long> &table) {
        return value >= 0 && value < static_cast<long long>(table.size()) ? table[static_cast<size_t>(value)]
                                                                          : -1;
    };
    switch (kind) {
    case kFontMark:
        return in(Fonts);
    case kColorMark:
        return in(Colors);
    case kCharStyleMark:
        return CharStyleBase + value;
    case kResetListMark:
        return ResetListBase + value;
    default:
        return -1;
    }
}

void Writer::Header()
{
    fOut += "{\\rtf1\\ansi";
    Word("\\ansicpg", ResolveCodePage(static_cast<unsigned>(fStyle.DefCodePage)));
    fOut += "\\deff0\\uc1\r\n{\\fonttbl";
    for (size_t i = 0; i < fFonts.size(); ++i) {
        Word("{\\f", static_cast<long long>(i));
        Word("\\fnil\\fcharset", fFonts[i].second);
        fOut += ' ';
        // A font name is encoded in the code page of its own charset.
        Text(fFonts[i].first, CodePageOf(fFonts[i].second));
        fOut += ";}";
    }
    // The leading ";" is the empty entry 0 that ColorIndex's 1-based numbers skip.
    fOut += "}\r\n{\\colortbl;";
    for (TColor color : fColors) {
        const QColor c = RVColorToQColor(color);
        Word("\\red", c.red());
        Word("\\green", c.green());
        Word("\\blue", c.blue());
        fOut += ';';
    }
    fOut += "}\r\n";
    if (fOptions.testFlag(rvrtfSaveStyleSheet)) {
        fOut += "{\\stylesheet";
        // Paragraph styles take numbers 0 to Count - 1 and character styles follow them, the
        // numbering CharProps uses for \cs.
        for (int i = 0; i < fStyle.ParaStyles.Count(); ++i) {
            Word("{\\s", i);
            ParaProps(fStyle.ParaStyles[i], true);
            fOut += ' ';
            Text(fStyle.ParaStyles[i].StyleName, CodePageOf(ANSI_CHARSET));
            fOut += ";}\r\n";
        }
        for (int i = 0; i < fStyle.TextStyles.Count(); ++i) {
            Word("{\\*\\cs", fStyle.ParaStyles.Count() + i);
            fOut += "\\additive";
            CharProps(i);
            fOut += ' ';
            Text(fStyle.TextStyles[i].StyleName, CodePageOf(ANSI_CHARSET));
            fOut += ";}\r\n";
        }
        fOut += "}\r\n";
    }
    if (fStyle.ListStyles.Count() > 0)
        WriteListTable();
}

// List n is written as \listid n + 1 with override \ls n + 1, with at most nine levels each. One
// further override follows for each restarting marker in fResets.
void Writer::WriteListTable()
{
    fOut += "{\\*\\listtable\r\n";
    for (int n = 0; n < fStyle.ListStyles.Count(); ++n) {
        const TRVListInfo &list = fStyle.ListStyles[n];
        Word("{\\list\\listtemplateid", n + 1);
        for (size_t l = 0; l < list.Levels.size() && l < 9; ++l) {
            const TRVListLevel &lv = list.Levels[l];
            // Types other than the five numbered ones keep 23, and their level text is written as
            // it stands, with no number placeholders.
            int nfc = 23;
            switch (lv.ListType) {
            case rvlstDecimal:
                nfc = 0;
                break;
            case rvlstUpperRoman:
                nfc = 1;
                break;
            case rvlstLowerRoman:
                nfc = 2;
                break;
            case rvlstUpperAlpha:
                nfc = 3;
                break;
            case rvlstLowerAlpha:
                nfc = 4;
                break;
            default:
                break;
            }
            Word("\r\n{\\listlevel\\levelnfc", nfc);
            Word("\\leveljc",
                 lv.MarkerAlignment == rvmaCenter ? 1 : (lv.MarkerAlignment == rvmaRight ? 2 : 0));
            Word("\\levelstartat", lv.StartFrom);
            if (!lv.Options.testFlag(rvloLevelReset))
                fOut += "\\levelnorestart1";
            if (lv.Options.testFlag(rvloLegalStyleNumbering))
                fOut += "\\levellegal1";
            Word("\\levelfollow0\\levelspace", RVPixelsToTwips(lv.FirstIndent));
            // The level text: its length, then the text with level numbers as characters 0 to 8.
            QString text = lv.FormatStringW.isEmpty() ? lv.FormatString : lv.FormatStringW;
            // Picture and image-list markers have no RTF form and are written as the character
            // U+2022.
            if (lv.ListType == rvlstPicture || lv.ListType == rvlstImageList ||
                lv.ListType == rvlstImageListCounter)
                text = QString(QChar(0x2022));
            QByteArray numbers;
            QString units;
            if (nfc == 23) {
                units = text;
            } else {
                // Example: "%0:s." becomes units "\x00." and numbers "\'01". The placeholder turns
                // into the character with the level's digit value, and levelnumbers records its
                // 1-based place in the level text.
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text[i] == u'%' && i + 3 < text.size() && text[i + 1].isDigit() &&
                        text[i + 2] == u':' && text[i + 3] == u's') {
                        units += QChar(text[i + 1].digitValue());
                        numbers += "\\'" + QByteArray::number(units.size(), 16).rightJustified(2, '0');
                        i += 3;
                    } else {
                        units += text[i];
                    }
                }
            }
            // The level text starts with its length as one hexadecimal byte, capped at 255.
            fOut += "{\\leveltext\\'" +
                    QByteArray::number(std::min<qsizetype>(units.size(), 255), 16).rightJustified(2, '0');
            for (QChar c : units) {
                // Level placeholders go out as \'00 to \'09; passed to Text, which drops control
                // characters, they would be lost.
                if (c.unicode() < 10)
                    fOut += "\\'0" + QByteArray::number(c.unicode());
                else
                    Text(QStringView(&c, 1), CodePageOf(lv.Font.Charset));
            }
            fOut += ";}{\\levelnumbers" + numbers + ";}";
            Word("\\f", FontIndex(lv.Font.Name, lv.Font.Charset));
            Word("\\fs", lv.Font.Size * 2);
            if (lv.Font.Style.testFlag(fsBold))
                fOut += "\\b";
            if (lv.Font.Style.testFlag(fsItalic))
                fOut += "\\i";
            if (lv.Font.Style.testFlag(fsUnderline))
                fOut += "\\ul";
            if (lv.Font.Style.testFlag(fsStrikeOut))
                fOut += "\\strike";
            Word("\\cf", ColorIndex(lv.Font.Color));
            // \fi is the marker's offset from the left indent: MarkerIndent 10 and LeftIndent 30
            // give \fi-300.
            Word("\\fi", RVPixelsToTwips(lv.MarkerIndent - lv.LeftIndent));
            Word("\\li", RVPixelsToTwips(lv.LeftIndent));
            fOut += '}';
        }
        Word("{\\listname ;}\\listid", n + 1);
        fOut += "}\r\n";
    }
    fOut += "}\r\n{\\*\\listoverridetable";
    for (int n = 0; n < fStyle.ListStyles.Count(); ++n) {
        Word("{\\listoverride\\listid", n + 1);
        Word("\\listoverridecount0\\ls", n + 1);
        fOut += '}';
    }
    // A restart override points at list ListNo, writes empty \lfolevel groups for the levels
    // before Level, and sets StartFrom on Level itself. With 3 lists, the first restart becomes
    // \ls4.
    for (size_t n = 0; n < fResets.size(); ++n) {
        const ResetOverride &r = fResets[n];
        Word("\r\n{\\listoverride\\listid", r.ListNo + 1);
        Word("\\listoverridecount", r.Level + 1);
        for (int l = 0; l < r.Level; ++l)
            fOut += "{\\lfolevel}";
        Word("{\\lfolevel\\listoverridestartat\\levelstartat", r.StartFrom);
        Word("}\\ls", fStyle.ListStyles.Count() + static_cast<long long>(n) + 1);
        fOut += '}';
    }
    fOut += "}\r\n";
}

// Starts with \plain so that no property of the previous run carries over; an invalid style number
// writes nothing else. Font, colour and style numbers go through LateNumber because a deferred
// writer cannot know them yet.
void Writer::CharProps(int styleNo)
{
    fOut += "\\plain";
    if (!fStyle.TextStyles.IsValidIndex(styleNo))
        return;
    const TFontInfo &fi = fStyle.TextStyles[styleNo];
    if (fOptions.testFlag(rvrtfSaveStyleSheet))
        LateNumber("\\cs", kCharStyleMark, styleNo, fStyle.ParaStyles.Count() + styleNo);
    FontWord("\\f", fi.FontName, fi.Charset);
    Word("\\fs", static_cast<long long>(fi.Size) * 2);
    if (fi.Style.testFlag(fsBold))
        fOut += "\\b";
    if (fi.Style.testFlag(fsItalic))
        fOut += "\\i";
    if (fi.Style.testFlag(fsUnderline)) {
        static const char *const kinds[] = {
            "\\ul",      "\\ulth",      "\\uldb",    "\\uld",       "\\ulthd",    "\\uldash",    "\\ulthdash",
            "\\ulldash", "\\ulthldash", "\\uldashd", "\\ulthdashd", "\\uldashdd", "\\ulthdashdd"};
        const int kind = static_cast<int>(fi.UnderlineType);
        fOut += kinds[kind >= 0 && kind < 13 ? kind : 0];
        if (fi.UnderlineColor != clNone)
            ColorWord("\\ulc", ColorIndex(fi.UnderlineColor));
    }
    if (fi.Style.testFlag(fsStrikeOut))
        fOut += "\\strike";
    if (fi.StyleEx.testFlag(rvfsAllCaps))
        fOut += "\\caps";
    if (fi.Options.testFlag(rvteoHidden))
        fOut += "\\v";
    // Colour 0, the automatic colour, is left out.
    if (const int c = ColorIndex(fi.Color))
        ColorWord("\\cf", c);
    if (fi.BackColor != clNone) {
        const int c = ColorIndex(fi.BackColor);
        ColorWord("\\chcbpat", c);
        // Both words carry the same colour index.
        ColorWord("\\cb", c);
    }
    if (fi.SubSuperScriptType == rvsssSubscript)
        fOut += "\\sub";
    else if (fi.SubSuperScriptType == rvsssSuperScript)
        fOut += "\\super";
    if (fi.VShift != 0) {
        const long long halfPoints = std::llround(fi.VShift * fi.Size * 2 / 100.0);
        Word(halfPoints >= 0 ? "\\up" : "\\dn", halfPoints >= 0 ? halfPoints : -halfPoints);
    }
    if (fi.CharScale != 100)
        Word("\\charscalex", fi.CharScale);
    if (fi.CharSpacing != 0)
        Word("\\expndtw", RVPixelsToTwips(fi.CharSpacing));
}

void Writer::BorderSide(const char *side, const TRVBorder &border, int offset)
{
    fOut += side;
    // Styles without a case here, single included, are written as a single line.
    switch (border.Style) {
    case rvbDouble:
        fOut += "\\brdrdb";
        break;
    case rvbTriple:
        fOut += "\\brdrtriple";
        break;
    case rvbThickInside:
        fOut += "\\brdrthtnsg";
        break;
    case rvbThickOutside:
        fOut += "\\brdrtnthsg";
        break;
    default:
        fOut += "\\brdrs";
        break;
    }
    Word("\\brdrw", RVPixelsToTwips(border.Width));
    if (offset != 0)
        Word("\\brsp", RVPixelsToTwips(offset));
    ColorWord("\\brdrcf", ColorIndex(border.Color));
}

// Zero indents and spacings are left out. Borders are skipped when withBorders is false, so a line
// item's own bottom border is the only one written.
void Writer::ParaProps(const TParaInfo &pi, bool withBorders)
{
    switch (pi.Alignment) {
    case rvaRight:
        fOut += "\\qr";
        break;
    case rvaCenter:
        fOut += "\\qc";
        break;
    case rvaJustify:
        fOut += "\\qj";
        break;
    default:
        break;
    }
    if (pi.LeftIndent)
        Word("\\li", RVPixelsToTwips(pi.LeftIndent));
    if (pi.RightIndent)
        Word("\\ri", RVPixelsToTwips(pi.RightIndent));
    if (pi.FirstIndent)
        Word("\\fi", RVPixelsToTwips(pi.FirstIndent));
    if (pi.SpaceBefore)
        Word("\\sb", RVPixelsToTwips(pi.SpaceBefore));
    if (pi.SpaceAfter)
        Word("\\sa", RVPixelsToTwips(pi.SpaceAfter));
    switch (pi.LineSpacingType) {
    case rvlsPercent:
        if (pi.LineSpacing != 100) {
            // Example: 150% gives \sl360\slmult1; exactly 100% writes nothing.
            Word("\\sl", std::llround(pi.LineSpacing * 240 / 100.0));
            fOut += "\\slmult1";
        }
        break;
    case rvlsLineHeightExact:
        // An exact line height is written as a negative \sl: 20 px gives \sl-300.
        Word("\\sl", -RVPixelsToTwips(pi.LineSpacing));
        fOut += "\\slmult0";
        break;
    default:
        // Space between lines has no RTF form; the line height "at least" is the nearest.
        Word("\\sl", RVPixelsToTwips(pi.LineSpacing));
        fOut += "\\slmult0";
        break;
    }
    // Each tab's alignment and leader must come before its \tx, which closes that tab's
    // definition; left alignment and other leaders write nothing.
    for (const TRVTabInfo &tab : pi.Tabs) {
        if (tab.Align == rvtaRight)
            fOut += "\\tqr";
        else if (tab.Align == rvtaCenter)
            fOut += "\\tqc";
        if (tab.Leader == QLatin1String("."))
            fOut += "\\tldot";
        else if (tab.Leader == QLatin1String("-"))
            fOut += "\\tlhyph";
        else if (tab.Leader == QLatin1String("_"))
            fOut += "\\tlul";
        else if (tab.Leader == QLatin1String("="))
            fOut += "\\tleq";
        Word("\\tx", RVPixelsToTwips(tab.Position));
    }
    if (pi.Options.testFlag(rvpaoKeepLinesTogether))
        fOut += "\\keep";
    if (pi.Options.testFlag(rvpaoKeepWithNext))
        fOut += "\\keepn";
    if (pi.Options.testFlag(rvpaoWidowOrphanControl))
        fOut += "\\widctlpar";
    if (withBorders && pi.Border.Style != rvbNone) {
        const TRVBorder &b = pi.Border;
        if (b.VisibleBorders.Top)
            BorderSide("\\brdrt", b, b.BorderOffsets.Top);
        if (b.VisibleBorders.Left)
            BorderSide("\\brdrl", b, b.BorderOffsets.Left);
        if (b.VisibleBorders.Bottom)
            BorderSide("\\brdrb", b, b.BorderOffsets.Bottom);
        if (b.VisibleBorders.Right)
            BorderSide("\\brdrr", b, b.BorderOffsets.Right);
    }
    if (pi.Background.Color != clNone)
        ColorWord("\\cbpat", ColorIndex(pi.Background.Color));
}

// Metafiles are labelled by their header; other data is identified by QImageReader. PNG, JPEG and
// BMP are embedded as they are, and anything else is converted to PNG.
void Writer::WritePicture(const TRVGraphic &graphic, int width, int height)
{
    QByteArray data = graphic.Data;
    const char *kind = nullptr;
    QSize natural;
    if (graphic.ClassName == QLatin1String("TMetafile")) {
        kind = IsEmf(data) ? "\\emfblip" : "\\wmetafile8";
    } else {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is only read from a picture whose structure holds: a lying header costs what it claims.
        if (CheckPictureData(data))
            natural = reader.size();
        const QByteArray format = reader.format();
        if (format == "png") {
            kind = "\\pngblip";
        } else if (format == "jpeg" || format == "jpg") {
            kind = "\\jpegblip";
        } else if (format == "bmp" && data.startsWith("BM") && data.size() > 14) {
            kind = "\\dibitmap0";
            // The 14-byte BMP file header is dropped, so the data starts at the bitmap information
            // header.
            data = data.mid(14);
        } else {
            // Pictures RTF has no form for (GIF, icons) go as PNG.
            const QImage image = graphic.ToImage();
            // A picture that cannot be decoded writes nothing at all.
            if (image.isNull())
                return;
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            image.save(&png, "PNG");
            data = png.data();
            natural = image.size();
            kind = "\\pngblip";
        }
    }
    fOut += "{\\pict";
    fOut += kind;
    if (natural.isValid()) {
        Word("\\picw", natural.width());
        Word("\\pich", natural.height());
    }
    // A given display size wins over the natural one; when neither is known, no goal size is
    // written.
    const int w = width > 0 ? width : natural.width();
    const int h = height > 0 ? height : natural.height();
    if (w > 0)
        Word("\\picwgoal", RVPixelsToTwips(w));
    if (h > 0)
        Word("\\pichgoal", RVPixelsToTwips(h));
    fOut += "\r\n";
    static const char digits[] = "0123456789abcdef";
    QByteArray hex;
    // The reserve covers two digits per byte, plus the two line-break bytes written after every 64
    // bytes.
    hex.reserve(data.size() * 2 + data.size() / 32 + 2);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<quint8>(data[i]);
        hex += digits[b >> 4];
        hex += digits[b & 15];
        if (i % 64 == 63)
            hex += "\r\n";
    }
    fOut += hex;
    fOut += "}";
}

// Writes items first to last as one paragraph, ended by terminator (\par, \cell or \nestcell),
// with the paragraph style of the first item.
void Writer::WriteParagraph(const TCustomRVData &data, int first, int last, int level, const char *terminator)
{
    const TCustomRVItemInfo &head = data.Item(first);
    fOut += "\\pard";
    if (fOptions.testFlag(rvrtfSaveStyleSheet) && fStyle.ParaStyles.IsValidIndex(head.ParaNo))
        Word("\\s", head.ParaNo);
    // \intbl marks cell content, and \itap gives the nesting depth once it is beyond 1.
    if (level > 0)
        fOut += "\\intbl";
    if (level > 1)
        Word("\\itap", level);
    const bool isLine = head.StyleNo() == rvsBreak;
    if (fStyle.ParaStyles.IsValidIndex(head.ParaNo))
        ParaProps(fStyle.ParaStyles[head.ParaNo], !isLine);
    if (head.PageBreakBefore())
        fOut += "\\pagebb";
    // A line item is an empty paragraph with a bottom border at least 1 px (15 twips) wide.
    if (isLine) {
        const auto &line = static_cast<const TRVBreakItemInfo &>(head);
        Word("\\brdrb\\brdrs\\brdrw", RVPixelsToTwips(std::max<int>(1, line.LineWidth)));
        if (line.Color != clNone)
            ColorWord("\\brdrcf", ColorIndex(line.Color));
        fOut += terminator;
        fOut += "\r\n";
        return;
    }
    int i = first;
    // A leading marker is written as its rendered text in a \listtext group, then \ls and \ilvl. A
    // marker with no override entry is still skipped, with no list text.
    if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&head)) {
        const auto ls = fMarkerLs.find(marker);
        if (ls != fMarkerLs.end()) {
            // Next advances the counter, so each marker must be written exactly once and in
            // document order.
            const QString text = fCounter.Next(*marker);
            const TRVListInfo &list = fStyle.ListStyles[marker->ListNo];
            // The level is clamped to the list's levels; for a list with no levels, lvl is 0 and
            // no marker text is written.
            const int lvl =
                std::clamp(marker->Level, 0, std::max(0, static_cast<int>(list.Levels.size()) - 1));
            fOut += "{\\listtext\\pard\\plain";
            if (!list.Levels.empty()) {
                const TRVMarkerFont &font = list.Levels[static_cast<size_t>(lvl)].Font;
                FontWord("\\f", font.Name, font.Charset);
                Word("\\fs", font.Size * 2);
                fOut += ' ';
                Text(text, CodePageOf(font.Charset));
            }
            fOut += "\\tab}";
            if (ls->second > 0)
                Word("\\ls", ls->second);
            else
                LateNumber("\\ls", kResetListMark, -ls->second - 1, fStyle.ListStyles.Count() - ls->second);
            Word("\\ilvl", lvl);
        }
        ++i;
    }
    QString link;
    // Closes the three groups a hyperlink field leaves open: the inner result group, \fldrslt and
    // \field.
    auto closeLink = [&] {
        if (!link.isEmpty())
            fOut += "}}}";
        link.clear();
    };
    bool wroteContent = false;
    for (; i <= last; ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        // The link is closed before \line, so the break never falls inside a field.
        if (item.BR() && i != first) {
            closeLink();
            fOut += "\\line";
        }
        // Adjacent items with the same target share one field; an item without a link closes it.
        const QString target = RVIsLinkItem(item, fStyle) ? item.Tag.Text : QString();
        if (target != link) {
            closeLink();
            if (!target.isEmpty()) {
                QString escaped = target;
                // Backslashes and quotes are escaped so that the target stays one quoted argument
                // of HYPERLINK.
                escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
                fOut += "{\\field{\\*\\fldinst{HYPERLINK \"";
                Text(escaped, CodePageOf(ANSI_CHARSET));
                fOut += "\"}}{\\fldrslt{";
                link = target;
            }
        }
        const int textStyle = item.AssociatedTextStyleNo();
        // Text is encoded in the code page of the item's associated text style, and in the ANSI
        // charset's code page when it has none.
        const unsigned cp = fStyle.TextStyles.IsValidIndex(textStyle)
                                ? CodePageOf(fStyle.TextStyles[textStyle].Charset)
                                : CodePageOf(ANSI_CHARSET);
        if (item.IsText()) {
            CharProps(item.StyleNo());
            fOut += ' ';
            Text(item.ItemText, cp);
            wroteContent = wroteContent || !item.ItemText.isEmpty();
        } else if (const auto *tab = dynamic_cast<const TRVTabItemInfo *>(&item)) {
            CharProps(tab->TextStyleNo);
            fOut += "\\tab ";
            wroteContent = true;
        } else if (const auto *note = dynamic_cast<const TRVNoteItemInfo *>(&item)) {
            fOut += '{';
            CharProps(note->TextStyleNo);
            fOut += "\\chftn{\\footnote";
            if (note->StyleNo() == rvsEndnote)
                fOut += "\\ftnalt";
            fOut += "\r\n";
            // The note's body is written at level 0 inside the \footnote group, even when the note
            // itself sits in a table cell.
            WriteData(note->Document, 0);
            fOut += "}}";
            wroteContent = true;
        } else if (const auto *label = dynamic_cast<const TRVLabelItemInfo *>(&item)) {
            CharProps(label->TextStyleNo);
            fOut += ' ';
            Text(label->Text, cp);
            wroteContent = true;
        } else if (const auto *picture = dynamic_cast<const TRVGraphicItemInfo *>(&item)) {
            WritePicture(picture->Image, picture->ImageWidth, picture->ImageHeight);
            wroteContent = true;
        } else if (const auto *bullet = dynamic_cast<const TRVBulletItemInfo *>(&item)) {
            if (bullet->ImageList && bullet->ImageIndex >= 0 &&
                bullet->ImageIndex < bullet->ImageList->Count()) {
                const QImage image = bullet->ImageList->Image(bullet->ImageIndex);
                if (!image.isNull()) {
                    WritePicture(TRVGraphic::FromImage(image), 0, 0);
                    wroteContent = true;
                }
            }
        }
    }
    closeLink();
    (void)wroteContent;
    fOut += terminator;
    fOut += "\r\n";
}

// Writes the row's properties and one cell definition for each cell met along row r, including
// cells spanning into it from above, each ending at its right edge in bounds.
void Writer::WriteRowDef(const TRVTableItemInfo &table, int r, const std::vector<long long> &bounds,
                         const std::vector<std::vector<std::pair<int, int>>> &owner)
{
    Word("\\trowd\\trgaph", RVPixelsToTwips(table.CellPadding));
    fOut += "\\trleft0";
    if (r < table.HeadingRowCount)
        fOut += "\\trhdr";
    if (table.BorderWidth > 0) {
        for (const char *side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr"}) {
            fOut += side;
            Word("\\brdrs\\brdrw", RVPixelsToTwips(table.BorderWidth));
        }
    }
    const int cols = table.ColCount();
    for (int c = 0; c < cols;) {
        const auto [r0, c0] = owner[static_cast<size_t>(r)][static_cast<size_t>(c)];
        const TRVTableCellData *cell = table.Cells(r0, c0);
        if (!cell) {
            ++c;
            continue;
        }
        // The top row of a vertical span opens the merge with \clvmgf; the rows it covers repeat
        // the cell with \clvmrg.
        if (r0 == r && cell->RowSpan > 1)
            fOut += "\\clvmgf";
        else if (r0 != r)
            fOut += "\\clvmrg";
        if (cell->VAlign == rvcTop)
            fOut += "\\clvertalt";
        else if (cell->VAlign == rvcMiddle)
            fOut += "\\clvertalc";
        else if (cell->VAlign == rvcBottom)
            fOut += "\\clvertalb";
        if (cell->Color != clNone)
            ColorWord("\\clcbpat", ColorIndex(cell->Color));
        // Cell borders are drawn at least 1 px wide.
        const long long w = RVPixelsToTwips(std::max(1, table.CellBorderWidth));
        if (cell->VisibleBorders.Top)
            Word("\\clbrdrt\\brdrs\\brdrw", w);
        if (cell->VisibleBorders.Left)
            Word("\\clbrdrl\\brdrs\\brdrw", w);
        if (cell->VisibleBorders.Bottom)
            Word("\\clbrdrb\\brdrs\\brdrw", w);
        if (cell->VisibleBorders.Right)
            Word("\\clbrdrr\\brdrs\\brdrw", w);
        if (cell->BestWidth > 0)
            Word("\\clftsWidth3\\clwWidth", RVPixelsToTwips(cell->BestWidth));
        // The right edge is the boundary after the last spanned column: a cell at column 1
        // spanning 2 columns ends at bounds[3].
        const int end = std::min(cols, c0 + std::max(1, cell->ColSpan));
        Word("\\cellx", bounds[static_cast<size_t>(end)]);
        // Columns covered by the span are skipped, and c always advances by at least one.
        c = std::max(end, c + 1);
    }
}

void Writer::WriteTable(const TRVTableItemInfo &table, int level)
{
    // Empty tables write nothing. owner records the cell covering each position, and widths the
    // width of columns fixed by single-column cells. Row definitions and cell contents are then
    // written in row order.
    const int rows = table.RowCount();
    const int cols = table.ColCount();
    if (rows == 0 || cols == 0)
        return;
    // Which cell covers each position.
    std::vector<std::vector<std::pair<int, int>>> owner(
        static_cast<size_t>(rows), std::vector<std::pair<int, int>>(static_cast<size_t>(cols), {-1, -1}));
    std::vector<long long> widths(static_cast<size_t>(cols), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const TRVTableCellData *cell = table.Cells(r, c);
            if (!cell)
                continue;
            for (int rr = r; rr < std::min(rows, r + cell->RowSpan); ++rr)
                for (int cc = c; cc < std::min(cols, c + cell->ColSpan); ++cc)
                    owner[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = {r, c};
            // Only single-column cells set a column width; when several rows set one, the last
            // row's value is kept.
            if (cell->ColSpan == 1 && cell->BestWidth > 0)
                widths[static_cast<size_t>(c)] = RVPixelsToTwips(cell->BestWidth);
        }
    }
    // Columns without a width get 1440 twips. Example: three columns where only column 1 has 100
    // px give bounds 0, 1440, 2940, 4380.
    std::vector<long long> bounds(1, 0);
    for (int c = 0; c < cols; ++c)
        bounds.push_back(bounds.back() +
                         (widths[static_cast<size_t>(c)] > 0 ? widths[static_cast<size_t>(c)] : 1440));
    const int inner = level + 1;
    const char *cellEnd = inner == 1 ? "\\cell" : "\\nestcell";
    for (int r = 0; r < rows; ++r) {
        // A top-level row defines its cells before their content; a nested row writes its
        // definition afterwards, inside \*\nesttableprops with \nestrow.
        if (inner == 1) {
            WriteRowDef(table, r, bounds, owner);
            fOut += "\r\n";
        }
        for (int c = 0; c < cols;) {
            const auto [r0, c0] = owner[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const TRVTableCellData *cell = table.Cells(r0, c0);
            if (!cell) {
                ++c;
                continue;
            }
            if (r0 == r) {
                WriteData(*cell, inner);
            } else {
                fOut += "\\pard\\intbl";
                if (inner > 1)
                    Word("\\itap", inner);
                fOut += ' ';
                fOut += cellEnd;
                fOut += "\r\n";
            }
            // Columns covered by a horizontal span are skipped.
            c = std::max(c + 1, c0 + std::max(1, cell->ColSpan));
        }
        if (inner == 1) {
            fOut += "\\row\r\n";
        } else {
            fOut += "{\\*\\nesttableprops";
            WriteRowDef(table, r, bounds, owner);
            fOut += "\\nestrow}{\\nonesttables\\par}\r\n";
        }
    }
}

// Splits data into paragraphs and writes each one. Inside a table cell (level > 0), the cell's
// last paragraph ends the cell.
void Writer::WriteData(const TCustomRVData &data, int level)
{
    const int count = data.ItemCount();
    const char *cellEnd = level == 1 ? "\\cell" : "\\nestcell";
    int first = 0;
    while (first < count) {
        int last = first;
        const TCustomRVItemInfo &head = data.Item(first);
        // A full-width item stands alone; other items extend the paragraph up to the next
        // paragraph start or full-width item.
        if (!head.IsFullWidth()) {
            while (last + 1 < count && !data.IsParaStart(last + 1) && !data.Item(last + 1).IsFullWidth())
                ++last;
        }
        const bool lastInData = last + 1 >= count;
        if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&head)) {
            WriteTable(*table, level);
            // A cell that ends with a table still needs its cell mark, so an empty paragraph ends
            // it.
            if (lastInData && level > 0) {
                fOut += "\\pard\\intbl";
                if (level > 1)
                    Word("\\itap", level);
                fOut += ' ';
                fOut += cellEnd;
                fOut += "\r\n";
            }
        } else {
            WriteParagraph(data, first, last, level, level > 0 && lastInData ? cellEnd : "\\par");
        }
        first = last + 1;
    }
    // An empty cell still needs its cell mark.
    if (count == 0 && level > 0) {
        fOut += "\\pard\\intbl";
        if (level > 1)
            Word("\\itap", level);
        fOut += ' ';
        fOut += cellEnd;
        fOut += "\r\n";
    }
}

void Writer::Write(const TCustomRVData &data)
{
    // Every font and colour comes from the style sheet or from Collect, so the tables in the
    // header are complete before the body is written.
    CollectSheet();
    Collect(data);
    Header();
    // The body starts after \viewkind4.
    fOut += "\\viewkind4\r\n";
    WriteData(data, 0);
    fOut += "}\r\n";
}

void Writer::Part(const TCustomRVData &data)
{
    // Markers are known by address, and a part's items are let go once it is written: a later part's
    // marker may have the address of an earlier one.
    fMarkerLs.clear();
    // fCounter and fResets are kept across parts, so list numbering and restart override numbers
    // run on through the document.
    Collect(data);
    WriteData(data, 0);
}

} // namespace

QByteArray RVSaveRTF(const TCustomRVData &data, const TRVStyle &style, TRVRTFOptions options)
{
    TRVByteSink out;
    Writer(style, options, out).Write(data);
    return out.Take();
}

bool RVSaveRTF(const TRVDocument &document, QIODevice &device, QString *why)
{
    TRVByteSink out(&device);
    Writer(document.Style(), document.Properties.RTFOptions, out).Write(document.RVData);
    return out.Finish(why);
}

QByteArray RVSaveRTF(const TRVDocument &document)
{
    return RVSaveRTF(document.RVData, document.Style(), document.Properties.RTFOptions);
}

// BodyFile, Body and Parts are built in declaration order: Body writes into BodyFile and Parts
// writes into Body.
struct TRVRTFPartsWriter::Impl
{
    Impl(const TRVStyle &style, TRVRTFOptions options, const QString &workFileTemplate)
        : Style(style)
        , Options(options)
        , BodyFile(workFileTemplate)
        , Body(&BodyFile)
        , Parts(style, options, Body, true)
    {}

    bool CopyBody(const Writer::LateValues &late, TRVByteSink &out, QString *why);

    const TRVStyle &Style;
    TRVRTFOptions Options;
    // The body waits in a file of its own until the tables can be written: held in memory it would be the
    // size of the document.
    QTemporaryFile BodyFile;
    QString OpenError;
    TRVByteSink Body;
    Writer Parts;
};

// Copies the work file to out in 256 KiB chunks and replaces each mark with its final number. A
// mark without digits, with stray bytes, of unknown kind or out of range, or one left unfinished
// at the end, counts as damage.
bool TRVRTFPartsWriter::Impl::CopyBody(const Writer::LateValues &late, TRVByteSink &out, QString *why)
{
    const auto damaged = [why] {
        if (why)
            *why = QStringLiteral("the work file was changed while the document was written");
        return false;
    };
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    // An unfinished mark at the end of a chunk, completed by the next one.
    QByteArray carried;
    for (;;) {
        const qint64 n = BodyFile.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (why)
                *why = BodyFile.errorString();
            return false;
        }
        if (n == 0)
            break;
        QByteArrayView bytes(chunk.constData(), n);
        // The tail of a mark split by the previous chunk is put back in front of this one.
        if (!carried.isEmpty()) {
            carried.append(bytes);
            bytes = carried;
        }
        const char *at = bytes.data();
        const char *const end = at + bytes.size();
        QByteArray rest;
        while (at < end) {
            const auto *mark =
                static_cast<const char *>(std::memchr(at, kMark, static_cast<size_t>(end - at)));
            if (!mark) {
                out.Append(at, end - at);
                break;
            }
            out.Append(at, mark - at);
            const auto *close =
                static_cast<const char *>(std::memchr(mark, kMarkEnd, static_cast<size_t>(end - mark)));
            if (!close) {
                rest = QByteArray(mark, end - mark);
                break;
            }
            long long value = 0;
            // mark[1] is the kind, and the digits must run exactly from mark + 2 to kMarkEnd.
            if (close - mark < 3 || std::from_chars(mark + 2, close, value).ptr != close)
                return damaged();
            const long long resolved = late.Resolve(mark[1], value);
            if (resolved < 0)
                return damaged();
            out.Number(resolved);
            at = close + 1;
        }
        carried = std::move(rest);
    }
    // Reached at the end of the file; a mark still unfinished there counts as damage.
    return carried.isEmpty() || damaged();
}

TRVRTFPartsWriter::TRVRTFPartsWriter(const TRVStyle &style, TRVRTFOptions options,
                                     const QString &workFileTemplate)
    : d(std::make_unique<Impl>(style, options, workFileTemplate))
{
    // A failure to open is kept: AddPart then drops every part and Save reports the error.
    if (!d->BodyFile.open())
        d->OpenError = d->BodyFile.errorString();
}

TRVRTFPartsWriter::~TRVRTFPartsWriter() = default;

void TRVRTFPartsWriter::AddPart(const TCustomRVData &part)
{
    if (d->OpenError.isEmpty())
        d->Parts.Part(part);
}

bool TRVRTFPartsWriter::Save(QIODevice &device, QString *why)
{
    if (!d->OpenError.isEmpty()) {
        if (why)
            *why = d->OpenError;
        return false;
    }
    QString error;
    // Body's buffered bytes must reach the file, and the file must be rewound, before it is read
    // back.
    if (!d->Body.Finish(&error) || !d->BodyFile.flush() || !d->BodyFile.seek(0)) {
        if (why)
            *why = error.isEmpty() ? d->BodyFile.errorString() : error;
        return false;
    }
    TRVByteSink out(&device);
    Writer whole(d->Style, d->Options, out);
    // The sheet's entries are registered first, so any font or colour only the parts used is
    // appended after them by Resolve.
    whole.TakeCollected(d->Parts);
    // Every mark's place is settled before the header is written: a font or colour the sheet did not have
    // would otherwise be missing from the tables.
    const Writer::LateValues late = whole.Resolve(d->Parts);
    whole.Header();
    out += "\\viewkind4\r\n";
    // A damaged work file ends the writing; what reached the device is incomplete and the caller drops it.
    if (!d->CopyBody(late, out, why)) {
        // Finish is given nullptr so that the reason CopyBody put in why is kept.
        out.Finish(nullptr);
        return false;
    }
    out += "}\r\n";
    return out.Finish(why);
}
