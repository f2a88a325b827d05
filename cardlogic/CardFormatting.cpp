#include "cardlogic/CardFormatting.h"

#include "cardlogic/oCustomStyles.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyleReplace.h"

#include <optional>
#include <vector>

namespace {

void RemoveListMarker(TCustomRVData &data, int itemNo)
{
    TCustomRVItemInfo &marker = data.Item(itemNo);
    const bool textFollows = itemNo + 1 < data.ItemCount() && !data.IsParaStart(itemNo + 1);
    if (textFollows) {
        // The next item of the paragraph starts it now.
        TCustomRVItemInfo &next = data.Item(itemNo + 1);
        next.SetSameAsPrev(marker.SameAsPrev());
        next.SetBR(marker.BR());
        next.SetPageBreakBefore(marker.PageBreakBefore());
        data.DeleteItems(itemNo, 1);
        return;
    }
    // The marker was the whole paragraph: it stays as an empty one.
    auto empty = std::make_unique<TRVTextItemInfo>(0, QString());
    empty->SetSameAsPrev(marker.SameAsPrev());
    empty->SetBR(marker.BR());
    empty->SetPageBreakBefore(marker.PageBreakBefore());
    data.DeleteItems(itemNo, 1);
    TRVItemList items;
    items.push_back(std::move(empty));
    data.InsertItemsAsIs(itemNo, std::move(items));
}

// The default text style in the other character kind: byte-string text keeps its bytes' meaning.
int ByteStringStyle(TRVStyle &sheet, TFontCharset charset)
{
    for (int i = 1; i < sheet.TextStyles.Count(); ++i) {
        const TFontInfo &f = sheet.TextStyles[i];
        if (!f.Unicode && f.Charset == charset && !f.Jump)
            return i;
    }
    TFontInfo copy = sheet.TextStyles[0];
    copy.Unicode = false;
    copy.Charset = charset;
    sheet.TextStyles.Add(copy);
    return sheet.TextStyles.Count() - 1;
}

void ClearDocumentStyles(TCustomRVData &data, const TRVStyle &old, TRVStyle &sheet)
{
    const bool defaultUnicode = sheet.TextStyles[0].Unicode;
    for (int i = data.ItemCount() - 1; i >= 0; --i) {
        TCustomRVItemInfo &item = data.Item(i);
        item.ParaNo = 0;
        if (item.StyleNo() == rvsListMarker) {
            RemoveListMarker(data, i);
            continue;
        }
        // Cells and notes address the same sheet, so they are cleared with it.
        item.ForEachSubDocument([&](TCustomRVData &sub) { ClearDocumentStyles(sub, old, sheet); });
        if (item.IsText()) {
            const int styleNo = item.StyleNo();
            const bool unicode =
                old.TextStyles.IsValidIndex(styleNo) ? old.TextStyles[styleNo].Unicode : defaultUnicode;
            if (unicode == defaultUnicode)
                item.SetAssociatedTextStyleNo(0);
            else
                item.SetAssociatedTextStyleNo(ByteStringStyle(sheet, old.TextStyles[styleNo].Charset));
        } else {
            item.SetAssociatedTextStyleNo(0);
        }
    }
}

// The one link style cleared cards show their links in.
TFontInfo HyperlinkTextStyle()
{
    TFontInfo f;
    f.Unicode = true;
    f.Jump = true;
    f.Style = TFontStyles(fsUnderline);
    f.Color = clBlue;
    f.JumpCursor = crJump;
    f.Standard = false;
    return f;
}

void RestoreURLsFromURLTags(TRVDocument &doc)
{
    int linkStyle = -1;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        TCustomRVItemInfo &item = doc.RVData.Item(i);
        if (!item.IsText() || item.Tag.IsEmpty())
            continue;
        if (linkStyle < 0) {
            doc.Style().TextStyles.Add(HyperlinkTextStyle());
            linkStyle = doc.Style().TextStyles.Count() - 1;
        }
        item.SetAssociatedTextStyleNo(linkStyle);
    }
}

} // namespace

namespace {

// The first style of the sheet named Name: the one the card's other styles of that name were made
// from in the editor, so it stands for the named style as the card had it. Nullopt when none is.
template <typename TInfo, typename TInfos>
std::optional<TInfo> FirstNamed(const TInfos &styles, const QString &name)
{
    for (const TInfo &s : styles) {
        if (s.StyleName == name)
            return s;
    }
    return std::nullopt;
}

template <typename TInfo, typename TInfos, typename TProps>
bool ReplaceStyles(TInfos &styles, tStyleApplyObject object, const TInfo &ref, const TInfo &named,
                   TProps same)
{
    const TInfo replacement = Detached(named);
    bool changed = false;
    if (object == saoSameName) {
        // Each style of the name takes the new properties only where it agrees with the card's own
        // style of that name, so bold, italic, sizes, colours and links made from it survive.
        const std::optional<TInfo> base = FirstNamed<TInfo>(styles, named.StyleName);
        if (!base)
            return false;
        for (TInfo &s : styles) {
            if (s.StyleName != named.StyleName)
                continue;
            const TInfo before = s;
            TakeReplacedProperties(s, *base, replacement);
            changed = changed || !(s == before);
        }
        return changed;
    }
    for (TInfo &s : styles) {
        if (s.IsEqual(ref, same) && !(s == replacement)) {
            s = replacement;
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool ReplaceMatchingStyles(TRVStyle &sheet, const tStyleReplacement &how)
{
    bool changed = false;
    if (how.Text)
        changed = ReplaceStyles(sheet.TextStyles, how.Object, how.RefText, how.NewText, how.SameText);
    if (how.Para)
        changed =
            ReplaceStyles(sheet.ParaStyles, how.Object, how.RefPara, how.NewPara, how.SamePara) || changed;
    return changed;
}

void ClearCardFormatting(TRVDocument &doc, const TRVStyle &custom)
{
    const TRVStyle old = doc.Style();
    TRVStyle &sheet = doc.Style();
    ClearStyles(sheet, custom);
    ClearDocumentStyles(doc.RVData, old, sheet);
    RestoreURLsFromURLTags(doc);
}

namespace {

// What clearing can change in a body besides its sheet: the style numbers of its items, cells and notes
// included, and list markers, which it removes. Taken in the order the items are visited, so that two
// takes of one body compare equal exactly when no item changed its numbers and no marker went.
struct tItemStyleNumbers
{
    std::vector<int> Numbers;
    bool HasMarker = false;

    explicit tItemStyleNumbers(TCustomRVData &data)
    {
        data.ForEachItem([this](TCustomRVItemInfo &item) {
            Numbers.push_back(item.ParaNo);
            Numbers.push_back(item.AssociatedTextStyleNo());
            HasMarker = HasMarker || item.StyleNo() == rvsListMarker;
        });
    }

    bool operator==(const tItemStyleNumbers &) const = default;
};

} // namespace

bool ClearCardFormattingChanges(TRVDocument &doc, const TRVStyle &custom)
{
    // Clearing touches nothing else of an item than its style numbers, and removes the list markers: those
    // and the sheet tell whether the body changed, without a copy of the whole body to compare with.
    const TRVStyle oldStyle = doc.Style();
    const tItemStyleNumbers oldNumbers(doc.RVData);
    ClearCardFormatting(doc, custom);
    doc.DeleteUnusedStyles();
    return oldNumbers.HasMarker || !(doc.Style() == oldStyle) ||
           !(tItemStyleNumbers(doc.RVData) == oldNumbers);
}
