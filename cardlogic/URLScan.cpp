/*
 * Finds link words in the text items of a rich document, cuts each item so that every link word
 * becomes an item of its own in a link style, and gives each link a target in its tag.
 * ScanCardURLs may first append hidden targets to link text (UnhideHypertext), then runs ScanURLs,
 * which recurses into table cells and calls CutItem on each text item. CutItem gets its pieces
 * from SplitURLPieces, which walks the words with either the Unicode or a code page's delimiter
 * set and tests each word with IsLinkWord. The code-page delimiters are cached per thread. The
 * remaining functions classify a link target and give its hint word and argument.
 */
#include "cardlogic/URLScan.h"

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTable.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Letter case is ignored for ASCII letters only, so a prefix never matches through the case
// folding of some other script.
bool StartsWithAscii(QStringView s, QStringView prefix)
{
    // A prefix longer than s can never match, and this check keeps the loop from reading past the
    // end of s.
    if (s.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != prefix[i].unicode())
            return false;
    }
    return true;
}

bool StartsWithAny(QStringView s, std::initializer_list<QStringView> prefixes, bool longer)
{
    for (QStringView p : prefixes) {
        if (StartsWithAscii(s, p) && (!longer || s.size() > p.size()))
            return true;
    }
    return false;
}

// These same words are stripped by HyperlinkArgument, and they are the only link words that need
// no ".".
constexpr std::initializer_list<QStringView> kSpecialLinkWords = {u"card:", u"phone:", u"dial:"};

bool IsDelimiterCode(char16_t c)
{
    switch (c) {
    case 32:
    case 34:
    case 39:
    case 40:
    case 41:
    case 44:
    case 59:
    case 60:
    case 62:
    case 145:
    case 146:
    case 147:
    case 148:
        return true;
    default:
        return false;
    }
}

bool IsUnicodeDelimiter(char16_t c)
{
    // The Unicode set is the shared code list plus four code points above 0x2000.
    return IsDelimiterCode(c) || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
}

// The characters that stand for the bytes 145 to 148 in a code page, found once per code page
// (a scan usually meets a single one). A multi-byte code page uses those bytes only inside
// characters of two bytes, so there it has none.
struct TAnsiHighDelimiters
{
    unsigned CodePage = 0;
    std::array<char16_t, 4> Chars{};
    int Count = 0;
};

const TAnsiHighDelimiters &AnsiHighDelimiters(unsigned codePage)
{
    // One entry per thread, replaced when another code page is asked for. A code page of 0 never
    // counts as a hit, so it is worked out again on every call.
    thread_local TAnsiHighDelimiters cache;
    if (cache.CodePage == codePage && codePage != 0)
        return cache;
    cache = TAnsiHighDelimiters();
    cache.CodePage = codePage;
    for (int b = 145; b <= 148; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString c = CodePageToUnicode(codePage, byte);
        // A byte counts only when it decodes to exactly one character that encodes back to the
        // same byte. Count therefore stays between 0 and 4.
        if (c.size() == 1 && UnicodeToCodePage(codePage, c) == byte)
            cache.Chars[static_cast<size_t>(cache.Count++)] = c[0].unicode();
    }
    return cache;
}

bool IsAnsiDelimiter(char16_t c, const TAnsiHighDelimiters &high)
{
    // Below 128 the shared list decides; above it, only the characters the code page gives for
    // bytes 145 to 148.
    if (c < 128)
        return IsDelimiterCode(c);
    for (int i = 0; i < high.Count; ++i) {
        if (high.Chars[static_cast<size_t>(i)] == c)
            return true;
    }
    return false;
}

// The code page of the text of an 8-bit item: its style's character set, the sheet's own code
// page for the default set.
unsigned ItemCodePage(const TRVStyle &style, int styleNo)
{
    // styleNo must be a valid index; every caller checks this before coming here.
    const TFontCharset charset = style.TextStyles[styleNo].Charset;
    const unsigned cp =
        charset == DEFAULT_CHARSET ? static_cast<unsigned>(style.DefCodePage) : CharsetToCodePage(charset);
    return ResolveCodePage(cp);
}

template <typename IsDelimiter> int FindDelimiter(QStringView text, int n, IsDelimiter isDelimiter)
{
    // Returns the 1-based position of the first delimiter within the first n characters, or 0 when
    // there is none. For example, "ab c" with n 4 gives 3.
    const int limit = std::min(n, static_cast<int>(text.size()));
    for (int i = 0; i < limit; ++i) {
        if (isDelimiter(text[i].unicode()))
            return i + 1;
    }
    return 0;
}

template <typename IsDelimiter> TURLScanPieces SplitPieces(QStringView text, IsDelimiter isDelimiter)
{
    TURLScanPieces pieces;
    int pos = 0;
    int pieceStart = 0;
    int rest = static_cast<int>(text.size());
    while (rest > 0) {
        int p = FindDelimiter(text.mid(pos), rest, isDelimiter);
        if (p == 1) {
            ++pos;
            --rest;
            continue;
        }
        if (p == 0)
            p = rest + 1;
        const int wordLength = p - 1;
        const QStringView word = text.mid(pos, wordLength);
        if (IsLinkWord(word)) {
            if (pieceStart < pos)
                pieces.push_back({text.mid(pieceStart, pos - pieceStart).toString(), false});
            pieces.push_back({word.toString(), true});
            pieceStart = pos + wordLength;
        }
        pos += wordLength;
        rest -= wordLength;
    }
    // When no link word is found the list stays empty, and callers take that to mean the item is
    // left as it is.
    if (!pieces.empty() && pieceStart < text.size())
        pieces.push_back({text.mid(pieceStart).toString(), false});
    return pieces;
}

TURLScanPieces SplitItemPieces(QStringView text, const TRVStyle &style, int styleNo, bool unicode)
{
    // A code page of 0 makes SplitURLPieces use the Unicode delimiters.
    return SplitURLPieces(text, unicode ? 0 : ItemCodePage(style, styleNo));
}

// Cuts item ItemNo into Pieces: the first stays in the item, the others come back in Tail, to
// follow the item in its line. False when the item stays as it was.
bool CutItem(TCustomRVData &data, int itemNo, TURLScanPieces pieces, const TRVStyle &style,
             bool assignTargets, const TURLScanEvent &event, TRVItemList &tail)
{
    if (pieces.empty())
        return false;
    TCustomRVItemInfo &item = data.Item(itemNo);
    auto *text = dynamic_cast<TRVTextItemInfo *>(&item);
    if (!text)
        return false;
    const int oldStyleNo = text->StyleNo();
    int newStyleNo = oldStyleNo;
    // The event picks the link style; when it leaves the style unchanged, nothing is cut.
    if (event)
        event(oldStyleNo, newStyleNo, true);
    // A style the sheet does not hold would make the document unreadable.
    if (newStyleNo == oldStyleNo || !style.TextStyles.IsValidIndex(newStyleNo))
        return false;

    // pieces holds at least one entry here, so the subtraction cannot wrap.
    tail.reserve(pieces.size() - 1);
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::unique_ptr<TCustomRVItemInfo> copy = text->Clone();
        // A piece continues the line it was cut from; line starts, page breaks and the
        // checkpoint stay with the first piece.
        copy->ItemOptions &= ~TRVItemOptions(rvioBR | rvioPageBreakBefore | rvioClearLeft | rvioClearRight);
        copy->SetSameAsPrev(true);
        copy->Checkpoint.reset();
        copy->ItemText = std::move(pieces[i].Text);
        if (pieces[i].IsLink) {
            static_cast<TRVTextItemInfo &>(*copy).SetStyleNo(newStyleNo);
            if (assignTargets)
                copy->Tag.Text = URLScanTarget(copy->ItemText);
        }
        tail.push_back(std::move(copy));
    }
    // The first piece keeps the item's own flags and position; it takes the link style only when
    // it is itself a link.
    if (pieces[0].IsLink) {
        text->SetStyleNo(newStyleNo);
        if (assignTargets)
            text->Tag.Text = URLScanTarget(pieces[0].Text);
    }
    text->ItemText = std::move(pieces[0].Text);
    return true;
}

bool CutItem(TCustomRVData &data, int itemNo, const TRVStyle &style, bool assignTargets,
             const TURLScanEvent &event, bool unicode, TRVItemList &tail)
{
    const TCustomRVItemInfo &item = data.Item(itemNo);
    // Non-text items and items whose style the sheet lacks are skipped, and the item is left
    // unchanged.
    if (!item.IsText() || !style.TextStyles.IsValidIndex(item.StyleNo()))
        return false;
    return CutItem(data, itemNo, SplitItemPieces(item.ItemText, style, item.StyleNo(), unicode), style,
                   assignTargets, event, tail);
}

bool ScanItem(TCustomRVData &data, int itemNo, const TRVStyle &style, bool assignTargets,
              const TURLScanEvent &event, bool unicode)
{
    TRVItemList tail;
    if (!CutItem(data, itemNo, style, assignTargets, event, unicode, tail))
        return false;
    // The cut-off pieces go directly after the item, so they continue its line in order.
    data.InsertItemsAsIs(itemNo + 1, std::move(tail));
    return true;
}

} // namespace

int FindDelimiterW(QStringView Text, int N)
{
    return FindDelimiter(Text, N, IsUnicodeDelimiter);
}

int FindDelimiterA(QStringView Text, int N, unsigned CodePage)
{
    // The code page is resolved before the cache lookup, so the cache is keyed by the resolved
    // page.
    const TAnsiHighDelimiters &high = AnsiHighDelimiters(ResolveCodePage(CodePage));
    return FindDelimiter(Text, N, [&high](char16_t c) { return IsAnsiDelimiter(c, high); });
}

TURLScanPieces SplitURLPieces(QStringView Text, unsigned CodePage)
{
    // Every link word holds a "." or (the special link words) a ":": most lines of an import hold neither,
    // and cutting them into words cost more than the rest of making their cards.
    if (std::none_of(Text.begin(), Text.end(), [](QChar c) { return c == u'.' || c == u':'; }))
        return {};
    // A code page of 0 selects the Unicode delimiters; any other value selects its 8-bit set.
    if (CodePage == 0)
        return SplitPieces(Text, IsUnicodeDelimiter);
    const TAnsiHighDelimiters &high = AnsiHighDelimiters(ResolveCodePage(CodePage));
    return SplitPieces(Text, [&high](char16_t c) { return IsAnsiDelimiter(c, high); });
}

bool IsSpecialLink(QStringView Word)
{
    return StartsWithAny(Word, kSpecialLinkWords, true);
}

bool IsURL(QStringView Word)
{
    return StartsWithAny(Word,
                         {u"http://", u"ftp://", u"file://", u"gopher://", u"mailto:", u"https://", u"news:",
                          u"telnet:", u"wais:", u"www.", u"ftp."},
                         true);
}

bool IsEmail(QStringView Word)
{
    const qsizetype at = Word.indexOf(u'@');
    return at >= 0 && at < Word.lastIndexOf(u'.');
}

bool IsLinkWord(QStringView Word)
{
    // Apart from the special words, a link needs a ".". So "mailto:x" is not a link word, even
    // though IsURL accepts it.
    return IsSpecialLink(Word) || (Word.contains(u'.') && (IsURL(Word) || IsEmail(Word)));
}

QString URLScanTarget(QStringView Word)
{
    if (IsEmail(Word) && !IsURL(Word))
        return QStringLiteral("mailto:").append(Word);
    return Word.toString();
}

THyperlinkKind HyperlinkKind(QStringView Target)
{
    // Here the bare prefix is enough, because longer is false. Each target gets the kind of the
    // first test in this order that it passes.
    if (StartsWithAny(Target, {u"http://", u"ftp://"}, false))
        return hkWeb;
    if (StartsWithAscii(Target, u"file://"))
        return hkFile;
    if (StartsWithAscii(Target, u"gopher://"))
        return hkWeb;
    if (StartsWithAscii(Target, u"mailto:"))
        return hkMail;
    if (StartsWithAny(Target, {u"https://", u"news:", u"telnet:", u"wais:", u"www.", u"ftp."}, false))
        return hkWeb;
    if (StartsWithAny(Target, {u"dial:", u"phone:"}, false))
        return hkPhone;
    if (StartsWithAscii(Target, u"card:"))
        return hkCard;
    return hkOther;
}

QString HyperlinkHintWord(THyperlinkKind Kind)
{
    switch (Kind) {
    case hkMail:
        return QStringLiteral("send e-mail to:");
    case hkFile:
        return QStringLiteral("open file:");
    case hkPhone:
        return QStringLiteral("dial:");
    case hkCard:
        return QStringLiteral("go to card:");
    case hkWeb:
    case hkOther:
        break;
    }
    // Web and other targets share the same hint.
    return QStringLiteral("go to:");
}

QString HyperlinkArgument(QStringView Target)
{
    // For example, "card:Notes" gives "Notes"; a target without a special word gives an empty
    // QString.
    for (QStringView word : kSpecialLinkWords) {
        if (StartsWithAscii(Target, word))
            return Target.mid(word.size()).toString();
    }
    return QString();
}

int FindOrAddURLStyle(TFontInfos &TextStyles, int OldStyleNo)
{
    // The link style is a copy of the old style with jump, underline, blue and the jump cursor
    // added. An equal style already in the sheet, compared on all properties, is reused; otherwise
    // the copy is appended as a non-standard style.
    TFontInfo link = TextStyles[OldStyleNo];
    link.Jump = true;
    link.Style |= fsUnderline;
    link.Color = clBlue;
    link.JumpCursor = crJump;
    const int found = TextStyles.FindSuchStyle(OldStyleNo, link, RVAllFontInfoProperties);
    if (found >= 0)
        return found;
    link.Standard = false;
    TextStyles.Add(link);
    return TextStyles.Count() - 1;
}

TURLScanEvent MakeURLScanEvent(TRVStyle &Style)
{
    // The returned lambda keeps a reference to Style, so Style must outlive it. Its third argument
    // is ignored.
    return [&Style](int OldStyleNo, int &NewStyleNo, bool) {
        NewStyleNo = FindOrAddURLStyle(Style.TextStyles, OldStyleNo);
    };
}

bool ScanItemURLsA(TCustomRVData &Data, int ItemNo, const TRVStyle &Style, bool AssignTargets,
                   const TURLScanEvent &Event)
{
    return ScanItem(Data, ItemNo, Style, AssignTargets, Event, false);
}

bool ScanItemURLsW(TCustomRVData &Data, int ItemNo, const TRVStyle &Style, bool AssignTargets,
                   const TURLScanEvent &Event)
{
    return ScanItem(Data, ItemNo, Style, AssignTargets, Event, true);
}

bool ScanURLs(TCustomRVData &Data, const TRVStyle &Style, bool AssignTargets, const TURLScanEvent &Event)
{
    // The pieces cut off go in together at the end: items before the one being scanned keep
    // their numbers all the same, and the document is rebuilt once instead of once per item.
    std::vector<TCustomRVData::TItemsAtPlace> tails;
    bool changed = false;
    // Tails are gathered from the last item to the first, so their places come in falling order,
    // each one counted in the numbering before any insertion.
    for (int itemNo = Data.ItemCount() - 1; itemNo >= 0; --itemNo) {
        TCustomRVItemInfo &item = Data.Item(itemNo);
        if (auto *table = dynamic_cast<TRVTableItemInfo *>(&item)) {
            for (int row = 0; row < table->RowCount(); ++row) {
                for (int col = 0; col < table->ColCount(); ++col) {
                    if (TRVTableCellData *cell = table->Cells(row, col)) {
                        // Each cell gathers and inserts its own tails in its nested call.
                        if (ScanURLs(*cell, Style, AssignTargets, Event))
                            changed = true;
                    }
                }
            }
        } else if (item.IsText() && Style.TextStyles.IsValidIndex(item.StyleNo())) {
            // The style's Unicode flag chooses the delimiter set used for this item.
            const bool unicode = Style.TextStyles[item.StyleNo()].Unicode;
            TRVItemList tail;
            if (CutItem(Data, itemNo, Style, AssignTargets, Event, unicode, tail)) {
                changed = true;
                if (!tail.empty())
                    tails.push_back({itemNo + 1, std::move(tail)});
            }
        }
    }
    Data.InsertItemsAsIs(std::move(tails));
    return changed;
}

bool ScanURLs(TRVDocument &Document, bool AssignTargets, const TURLScanEvent &Event)
{
    // Targets are written only when the document's tags hold text.
    return ScanURLs(Document.RVData, Document.Style(), AssignTargets && Document.TagsArePChars(), Event);
}

bool IsCardEmpty(const TCustomRVData &Data)
{
    if (Data.ItemCount() == 0)
        return true;
    // A card counts as empty when it has no items, or a single item in style 0 whose text is
    // empty.
    return Data.ItemCount() == 1 && Data.GetItemStyle(0) == 0 && Data.GetItemText(0).isEmpty();
}

bool UnhideHypertext(TCustomRVData &Data, const TRVStyle &Style)
{
    bool changed = false;
    for (int itemNo = Data.ItemCount() - 1; itemNo >= 0; --itemNo) {
        TCustomRVItemInfo &item = Data.Item(itemNo);
        if (!item.IsText() || !Style.TextStyles.IsValidIndex(item.StyleNo()) ||
            !Style.TextStyles[item.StyleNo()].Jump)
            continue;
        const QString &target = item.Tag.Text;
        const QString &text = item.ItemText;
        // Blank targets are skipped, as are links whose text already equals their target.
        if (target.trimmed().isEmpty() || text == target)
            continue;
        // A mail link made from an address shows its target already; and a target shown once
        // is not shown again when the card is scanned a second time.
        if (HyperlinkKind(target) == hkMail && QStringView(target).mid(7) == text)
            continue;
        const QString shown = QStringLiteral(" <") + target + u'>';
        if (text.endsWith(shown))
            continue;
        item.ItemText = text + shown;
        changed = true;
    }
    return changed;
}

bool ScanCardURLs(TRVDocument &Document, bool UnhideTargets)
{
    bool changed = false;
    // Unhiding runs first, so the target text it appends is also seen by the scan that follows.
    if (UnhideTargets)
        changed = UnhideHypertext(Document.RVData, Document.Style());
    // Targets are requested here, but the document overload grants them only when tags hold text.
    if (ScanURLs(Document, true, MakeURLScanEvent(Document.Style())))
        changed = true;
    return changed;
}
