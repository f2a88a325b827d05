/*
 * Drives the XML read and write of a document's item list. ReadItemsFromXML walks the children of
 * context.Node, dispatching text, checkpoints, defaults and page breaks itself, the item kinds
 * through the kKinds table, and unknown tags to a hook; every item goes in through InsertReadItem,
 * which settles paragraph continuation. WriteItemsToXML writes a "default" element at top level,
 * then each item of the selected range, text through WriteTextElement with offset trimming and the
 * rest through the table or the UnknownItem hook. Nested contexts for tables and notes are copies
 * with their own depth and range. The attribute helpers form a chain, common then protect then
 * rectangle, each returning whether it consumed the attribute.
 */
#include "docxml/RVXMLRoutines.h"

#include "docxml/RVXMLItems.h"
#include "platform/codepage/CodePage.h"

#include <QCoreApplication>

using namespace rvxmlmisc;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RichViewXML", text);
}

// The element names of the item kinds, with their readers and writers.
struct TRVXMLKind
{
    // Compared with an item's StyleNo() on write; the name is matched against element names on
    // read.
    int styleNo;
    const char *name;
    void (*reader)(TXMLTag *, TRVXMLReadContext &);
    void (*writer)(TXMLTag *, const TCustomRVItemInfo &, int, TRVXMLWriteContext &);
};

// Lookups scan in order and take the first match, so each style number and each name appears once.
// Image and hot image share a writer, as do footnote and endnote.
const TRVXMLKind kKinds[] = {
    {rvsBreak, "break", ReadBreakElement, WriteBreakElement},
    {rvsPicture, "image", ReadImageElement, WritePictureElement},
    {rvsHotspot, "hotspot", ReadHotspotElement, WriteHotspotElement},
    {rvsComponent, "control", ReadControlElement, WriteControlElement},
    {rvsBullet, "bullet", ReadBulletElement, WriteBulletElement},
    {rvsHotPicture, "hotimage", ReadHotImageElement, WritePictureElement},
    {rvsListMarker, "marker", ReadListMarkerElement, WriteListMarkerElement},
    {rvsTab, "tab", ReadTabElement, WriteTabElement},
    {rvsTable, "table", ReadTableElement, WriteTableElement},
    {rvsLabel, "label", ReadLabelElement, WriteLabelElement},
    {rvsSeqItem, "seq", ReadSeqElement, WriteSeqElement},
    {rvsFootnote, "footnote", ReadFootnoteElement, WriteNoteElement},
    {rvsEndnote, "endnote", ReadEndnoteElement, WriteNoteElement},
    {rvsNoteReference, "noteref", ReadNoteRefElement, WriteNoteRefElement},
};

const TRVXMLKind *KindOfStyle(int styleNo)
{
    for (const TRVXMLKind &k : kKinds) {
        if (k.styleNo == styleNo)
            return &k;
    }
    return nullptr;
}

const TRVXMLKind *KindOfName(const QByteArray &name)
{
    for (const TRVXMLKind &k : kKinds) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

void SetTag(TCustomRVItemInfo &item, const QByteArray &name, const TXMLAttr &attr, bool tagsArePChars)
{
    // Only one of the two attributes is honoured, chosen by TagsArePChars; the other is ignored.
    if (name == "tag" && tagsArePChars)
        item.Tag.Text = attr.Value;
    else if (name == "tagnumber" && !tagsArePChars)
        ReadLenientInt(attr.Value, item.Tag.Number);
}

void WriteTag(TXMLTag *node, const TRVTag &tag, bool tagsArePChars)
{
    // Empty text and number 0 are the item defaults and are not written.
    if (tagsArePChars) {
        if (!tag.Text.isEmpty())
            AddAttr(node, "tag", tag.Text);
    } else if (tag.Number != 0) {
        AddAttr(node, "tagnumber", tag.Number);
    }
}

// Changes context.Defaults in place, so a "default" element met mid-sequence affects only the
// items read after it.
void ReadDefaultElement(TXMLTag *node, TRVXMLReadContext &context)
{
    TRichViewXMLStyle &d = *context.Defaults;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (name == "textstyleno") {
            ReadLenientInt(a->Value, d.StyleNo);
        } else if (name == "parastyleno") {
            ReadLenientInt(a->Value, d.ParaNo);
        } else if (name == "textstyle") {
            d.StyleNo = FindTextStyleByName(a->Value, context);
        } else if (name == "parastyle") {
            d.ParaNo = FindParaStyleByName(a->Value, context);
        } else if (name == "valign") {
            d.VAlign = StrToVAlign(a->Value);
        } else if (name == "breakwidth") {
            int w = d.BreakWidth;
            ReadLenientInt(a->Value, w);
            // Only the low 8 bits are kept, as for a break's own width.
            d.BreakWidth = static_cast<std::uint8_t>(w & 0xFF);
        } else if (name == "breakcolor") {
            d.BreakColor = StringToColor(a->Value);
        }
    }
    if (d.StyleNo == -2)
        d.StyleNo = 0;
    if (d.ParaNo == -2)
        d.ParaNo = 0;
}

void ReadTextElement(TXMLTag *node, TRVXMLReadContext &context, bool unicodeElement)
{
    auto item = std::make_unique<TRVTextItemInfo>(context.Defaults->StyleNo);
    // Held apart from the item and applied through SetStyleNo only after the fallback and mapping
    // below.
    int styleNo = context.Defaults->StyleNo;
    item->ParaNo = context.Defaults->ParaNo;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (name == "textstyleno")
            ReadLenientInt(a->Value, styleNo);
        else if (name == "textstyle")
            styleNo = FindTextStyleByName(a->Value, context);
        else
            ReadItemCommonAttrs(name, *a, *item, context);
    }
    // -1, as a style name lookup gives when nothing matches, falls back to the default text style.
    if (styleNo == -1)
        styleNo = context.Defaults->StyleNo;
    if (item->ParaNo == -1)
        item->ParaNo = context.Defaults->ParaNo;
    // Mapping runs after the fallback, so default numbers are mapped too.
    styleNo = MapStyleNo(styleNo, context.TextStyleMap, "text");
    item->ParaNo = MapStyleNo(item->ParaNo, context.ParaStyleMap, "paragraph");
    item->SetStyleNo(styleNo);
    // The item becomes Unicode when the element was "utext" or when the style it lands on is
    // Unicode.
    const bool unicodeStyle =
        context.Style->TextStyles.IsValidIndex(styleNo) && context.Style->TextStyles[styleNo].Unicode;
    const unsigned cp = GetStyleCodePage(*context.Style, styleNo);
    if (unicodeElement || unicodeStyle) {
        item->ItemOptions |= rvioUnicode;
        // Only top-level texts: those in cells and notes reach the editor by other ways than its writing of
        // the top-level items, which alone takes the left texts.
        const bool left = context.Depth == 0 && node->UnicodeMode != xmleANSI &&
                          node->Value.size() >= kLongTextBytes && context.Hooks && context.Hooks->LongText &&
                          context.Hooks->LongText(*node, *item);
        // When the LongText hook returned true, ItemText is left as it is.
        if (!left)
            item->ItemText = node->GetValueString();
    } else {
        // Non-Unicode text is decoded with the style's charset code page, or the style sheet's
        // default when the charset yields none.
        node->ValueCodePage = cp;
        item->ItemText = CodePageToUnicode(cp, node->GetANSIValueString());
    }
    InsertReadItem(std::move(item), context);
}

void ReadCheckpointElement(TXMLTag *node, TRVXMLReadContext &context)
{
    TRVCheckpoint cp;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (name == "tag" || name == "tagnumber") {
            // A scratch item lets SetTag choose between text and number as it does for items; only
            // the chosen field is copied.
            TRVTextItemInfo scratch;
            SetTag(scratch, name, *a, context.TagsArePChars);
            if (context.TagsArePChars)
                cp.Tag.Text = scratch.Tag.Text;
            else
                cp.Tag.Number = scratch.Tag.Number;
        } else if (name == "vis") {
            // Any value but "0" keeps the event on; the writer writes "vis" only as "0".
            cp.RaiseEvent = a->Value != QLatin1String("0");
        }
    }
    cp.Name = node->GetValueString();
    // A checkpoint before any item of this sequence has nothing of the sequence to attach to; the
    // items already in the document are never changed by a read.
    if (!context.Items->empty())
        context.Items->back()->Checkpoint = cp;
}

void WriteCheckpointElement(TXMLTag *parent, const TCustomRVItemInfo &item, const TRVXMLWriteContext &context)
{
    if (!item.Checkpoint)
        return;
    // The item's own element is added before its attributes are written, so this element follows
    // it, and the reader attaches it to the last item read.
    TXMLTag *t = AddChild(parent, "check", static_cast<unsigned>(context.Style->DefCodePage));
    WriteTag(t, item.Checkpoint->Tag, context.TagsArePChars);
    if (!item.Checkpoint->RaiseEvent)
        AddAttr(t, "vis", QStringLiteral("0"));
    SetRawUnicodeValue(t, item.Checkpoint->Name);
}

void WriteTextElement(TXMLTag *parent, int itemNo, int startOffs, int endOffs,
                      const TRVXMLWriteContext &context)
{
    const TCustomRVItemInfo &item = context.RVData->Item(itemNo);
    const TRVStyle &style = *context.Style;
    const int styleNo = item.StyleNo();
    const bool unicode = style.TextStyles.IsValidIndex(styleNo) && style.TextStyles[styleNo].Unicode;
    const unsigned defCp = static_cast<unsigned>(style.DefCodePage);
    // The element name follows the style's Unicode flag, not the item's options.
    TXMLTag *t = AddChild(parent, unicode ? "utext" : "text", defCp);
    const unsigned cp = GetStyleCodePage(style, styleNo);
    t->ValueCodePage = cp;
    // Omitted when equal to the default, since the reader starts from the default style.
    if (styleNo != context.Defaults.StyleNo) {
        if (context.UseStyleNames && style.TextStyles.IsValidIndex(styleNo))
            AddAttr(t, "textstyle", style.TextStyles[styleNo].StyleName);
        else
            AddAttr(t, "textstyleno", styleNo);
    }
    WriteItemCommonAttrs(t, item, itemNo, context);
    QString text = item.ItemText;
    const int after = context.RVData->GetOffsAfterItem(itemNo);
    // Offsets are positions before characters; the text is cut only when the range misses the
    // item's start or end. For "Hello" (after-offset 6), offsets 2 to 4 give from 1 and to 3, so
    // "el" is written.
    if (startOffs > 1 || endOffs < after) {
        const int from = std::max(startOffs, 1) - 1;
        const int to = std::min(endOffs, after) - 1;
        text = to > from ? text.mid(from, to - from) : QString();
    }
    if (unicode) {
        SetRawUnicodeValue(t, text);
    } else {
        // Encoded into the style's code page and marked ANSI, so the value is written as those
        // bytes.
        t->Value = UnicodeToCodePage(cp, text);
        t->UnicodeMode = xmleANSI;
    }
}

void WriteNonTextItem(TXMLTag *parent, int itemNo, TRVXMLWriteContext &context)
{
    const TCustomRVItemInfo &item = context.RVData->Item(itemNo);
    // Items whose kind is neither in the table nor taken by the UnknownItem hook are left out of
    // the XML.
    const TRVXMLKind *kind = KindOfStyle(item.StyleNo());
    if (kind) {
        TXMLTag *t = AddChild(parent, kind->name, static_cast<unsigned>(context.Style->DefCodePage));
        kind->writer(t, item, itemNo, context);
        return;
    }
    if (context.Hooks && context.Hooks->UnknownItem) {
        TXMLTag *t = AddChild(parent, "", static_cast<unsigned>(context.Style->DefCodePage));
        context.Hooks->UnknownItem(*context.RVData, itemNo, item, t);
        // An element the handler left without a name could not be written as XML.
        if (t->Name.isEmpty())
            parent->Items.Remove(t);
    }
}

} // namespace

TRVXMLReadContext TRVXMLReadContext::Nested(TRVItemList *items, TXMLTag *node) const
{
    // Each nesting level adds one, so a document nested deeper than RVMaxNestingDepth fails
    // instead of recursing further.
    if (Depth + 1 > RVMaxNestingDepth)
        throw ERichViewXMLError(
            tr("Tables and notes are nested deeper than %1 levels.").arg(RVMaxNestingDepth));
    // The copy shares defaults, style maps and hooks with the outer read; only the target list,
    // node, count and depth change.
    TRVXMLReadContext c = *this;
    c.Items = items;
    c.Node = node;
    c.ItemsRead = 0;
    c.Depth = Depth + 1;
    return c;
}

TRVXMLWriteContext TRVXMLWriteContext::Nested(const TCustomRVData *rvData, TXMLTag *node) const
{
    // The whole nested data is written: offsets of -1 mean the item bounds in WriteItemsToXML, and
    // TopLevel false keeps another "default" element out.
    TRVXMLWriteContext c = *this;
    c.RVData = rvData;
    c.Node = node;
    c.TopLevel = false;
    c.StartItemNo = 0;
    c.StartItemOffs = -1;
    c.EndItemNo = rvData->ItemCount() - 1;
    c.EndItemOffs = -1;
    return c;
}

unsigned GetStyleCodePage(const TRVStyle &style, int styleNo)
{
    if (style.TextStyles.IsValidIndex(styleNo)) {
        const unsigned cp = CharsetCodePage(style.TextStyles[styleNo].Charset);
        // A charset with no code page, giving 0, falls back to the style sheet's default.
        if (cp != 0)
            return cp;
    }
    return static_cast<unsigned>(style.DefCodePage);
}

void SetRawUnicodeValue(TXMLTag *node, const QString &text)
{
    node->SetValueString(text);
}

int MapStyleNo(int styleNo, const TRVIntegerList *map, const char *kind)
{
    // Without a map numbers pass through; with one, the number indexes it, so for a map {4, 7} the
    // value 1 becomes 7 while 2 or -1 raises an error.
    if (!map)
        return styleNo;
    if (styleNo < 0 || styleNo >= static_cast<int>(map->size()))
        throw ERichViewXMLError(tr("The document refers to %1 style %2, which its style sheet does not hold.")
                                    .arg(tr(kind))
                                    .arg(styleNo));
    return (*map)[static_cast<size_t>(styleNo)];
}

namespace {
template <typename Collection> int FindByName(const Collection &styles, const QString &name)
{
    // Case-insensitive; the first match wins and -1 means none.
    const QString lower = name.toLower();
    for (int i = 0; i < styles.Count(); ++i) {
        if (styles[i].StyleName.toLower() == lower)
            return i;
    }
    return -1;
}
} // namespace

int FindTextStyleByName(const QString &name, const TRVXMLReadContext &context)
{
    return FindByName(context.Style->TextStyles, name);
}

int FindParaStyleByName(const QString &name, const TRVXMLReadContext &context)
{
    return FindByName(context.Style->ParaStyles, name);
}

int FindListStyleByName(const QString &name, const TRVXMLReadContext &context)
{
    return FindByName(context.Style->ListStyles, name);
}

bool ReadItemCommonAttrs(const QByteArray &name, const TXMLAttr &attr, TCustomRVItemInfo &item,
                         const TRVXMLReadContext &context)
{
    // Returns true when the attribute was consumed, so callers skip their own branches.
    if (name == "tag" || name == "tagnumber") {
        SetTag(item, name, attr, context.TagsArePChars);
    } else if (name == "parastyleno") {
        ReadLenientInt(attr.Value, item.ParaNo);
    } else if (name == "parastyle") {
        item.ParaNo = FindParaStyleByName(attr.Value, context);
    } else if (name == "hint") {
        item.Hint = attr.Value;
    } else if (name == "clearleft") {
        item.SetClearLeft(attr.Value != QLatin1String("0"));
    } else if (name == "clearright") {
        item.SetClearRight(attr.Value != QLatin1String("0"));
    } else if (name == "br") {
        // The sense is inverted: "br" set to "0" marks the item as continuing the previous one;
        // any other value clears it.
        item.SetSameAsPrev(attr.Value == QLatin1String("0"));
    } else if (name == "newpara") {
        // Also inverted: "newpara" set to "0" sets BR, matching the writer, which emits it only in
        // that case.
        item.SetBR(attr.Value == QLatin1String("0"));
    } else {
        return false;
    }
    return true;
}

bool ReadItemProtectAttr(const QByteArray &name, const TXMLAttr &attr, TCustomRVItemInfo &item,
                         const TRVXMLReadContext &context)
{
    if (ReadItemCommonAttrs(name, attr, item, context))
        return true;
    // The attribute is consumed even when its value is neither "1" nor "0", which leaves the flag
    // unchanged.
    if (name != "deleteprotect")
        return false;
    if (attr.Value == QLatin1String("1"))
        item.DeleteProtect = 1;
    else if (attr.Value == QLatin1String("0"))
        item.DeleteProtect = 0;
    return true;
}

bool ReadRectItemAttrs(const QByteArray &name, const TXMLAttr &attr, TRVRectItemInfo &item,
                       const TRVXMLReadContext &context)
{
    if (ReadItemProtectAttr(name, attr, item, context))
        return true;
    if (name == "valign")
        item.VAlign = StrToVAlign(attr.Value);
    else if (name == "vshift")
        ReadLenientInt(attr.Value, item.VShift);
    else if (name == "vshiftabs")
        ReadFlag(attr.Value, item.VShiftAbs);
    else if (name == "spacing")
        item.Spacing = IntOrDefault(attr.Value, 1);
    else
        return false;
    return true;
}

void CompleteParaNo(TCustomRVItemInfo &item, const TRVXMLReadContext &context)
{
    // -1 falls back to the default paragraph, which is then mapped like any other number.
    if (item.ParaNo == -1)
        item.ParaNo = context.Defaults->ParaNo;
    item.ParaNo = MapStyleNo(item.ParaNo, context.ParaStyleMap, "paragraph");
}

void WriteItemCommonAttrs(TXMLTag *node, const TCustomRVItemInfo &item, int /*itemNo*/,
                          const TRVXMLWriteContext &context)
{
    // Only an element already in the tree has a parent to take the checkpoint element.
    if (node->Parent)
        WriteCheckpointElement(node->Parent, item, context);
    WriteTag(node, item.Tag, context.TagsArePChars);
    if (!item.Hint.isEmpty())
        AddAttr(node, "hint", item.Hint);
    // A continuing item writes no paragraph, because InsertReadItem copies it from the previous
    // item on read.
    if (item.SameAsPrev()) {
        AddAttr(node, "br", QStringLiteral("0"));
    } else if (item.ParaNo != context.Defaults.ParaNo) {
        if (context.UseStyleNames && context.Style->ParaStyles.IsValidIndex(item.ParaNo))
            AddAttr(node, "parastyle", context.Style->ParaStyles[item.ParaNo].StyleName);
        else
            AddAttr(node, "parastyleno", item.ParaNo);
    }
    if (item.BR() && !item.SameAsPrev())
        AddAttr(node, "newpara", QStringLiteral("0"));
    if (item.ClearLeft())
        AddAttr(node, "clearleft", QStringLiteral("1"));
    if (item.ClearRight())
        AddAttr(node, "clearright", QStringLiteral("1"));
}

void WriteItemProtectAttr(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                          const TRVXMLWriteContext &context)
{
    WriteItemCommonAttrs(node, item, itemNo, context);
    if (item.DeleteProtect != 0)
        AddAttr(node, "deleteprotect", QStringLiteral("1"));
}

void WriteRectItemAttrs(TXMLTag *node, const TRVRectItemInfo &item, int itemNo, bool withSpacing,
                        const TRVXMLWriteContext &context)
{
    WriteItemProtectAttr(node, item, itemNo, context);
    if (item.VAlign != context.Defaults.VAlign)
        AddAttr(node, "valign", VAlignToStr(item.VAlign));
    if (item.VShift != 0)
        AddAttr(node, "vshift", item.VShift);
    if (item.VShiftAbs)
        AddAttr(node, "vshiftabs", QStringLiteral("1"));
    // When withSpacing is set, spacing is written even if it equals 1, the reader's default.
    if (withSpacing)
        AddAttr(node, "spacing", item.Spacing);
}

void InsertReadItem(std::unique_ptr<TCustomRVItemInfo> item, TRVXMLReadContext &context)
{
    TRVItemList &items = *context.Items;
    if (!items.empty()) {
        // After a full-width item nothing continues the line; otherwise a continuing item takes
        // the previous item's paragraph.
        const TCustomRVItemInfo &prev = *items.back();
        if (prev.IsFullWidth())
            item->SetSameAsPrev(false);
        else if (item->SameAsPrev())
            item->ParaNo = prev.ParaNo;
    } else if (context.Depth > 0) {
        // The first item of a nested list cannot continue anything, so it starts a paragraph.
        item->SetSameAsPrev(false);
    }
    // The first item of a top-level read keeps its continuation: the document's insertion joins it
    // to what stands before it, or starts a paragraph when nothing does.
    if (!context.Style->ParaStyles.IsValidIndex(item->ParaNo))
        item->ParaNo = context.Defaults->ParaNo;
    // Full-width items never carry BR.
    if (item->IsFullWidth())
        item->SetBR(false);
    items.push_back(std::move(item));
    ++context.ItemsRead;
}

void ReadItemsFromXML(TRVXMLReadContext &context)
{
    context.ItemsRead = 0;
    // When the caller gives no defaults, a local copy is used and filled from the first "default"
    // element before any item is read, so it applies from the start.
    TRichViewXMLStyle ownDefaults = DefaultRichViewXMLStyle;
    if (!context.Defaults) {
        context.Defaults = &ownDefaults;
        if (TXMLTag *d = context.Node->Items.FindTagOfName("default"))
            ReadDefaultElement(d, context);
    }
    bool pageBreak = false;
    for (const auto &childPtr : context.Node->Items.List()) {
        TXMLTag *child = childPtr.get();
        const QByteArray name = TagName(*child);
        // A pending page break attaches to the next element that adds an item; checkpoints and
        // defaults leave it pending.
        const size_t before = context.Items->size();
        if (name == "text" || name == "utext") {
            ReadTextElement(child, context, name == "utext");
        } else if (name == "check") {
            ReadCheckpointElement(child, context);
        } else if (name == "default") {
            ReadDefaultElement(child, context);
        } else if (name == "pagebreak") {
            pageBreak = true;
        } else if (name == "linebreak") {
            // Where a line of the formatted text began: layout, not content.
        } else if (const TRVXMLKind *kind = KindOfName(name)) {
            kind->reader(child, context);
        } else if (context.Hooks && context.Hooks->UnknownTag) {
            // The hook receives the list and the index its item would take; returning null adds
            // nothing.
            if (auto item =
                    context.Hooks->UnknownTag(child, *context.Items, static_cast<int>(context.Items->size())))
                InsertReadItem(std::move(item), context);
        }
        if (pageBreak && context.Items->size() > before) {
            context.Items->back()->SetPageBreakBefore(true);
            pageBreak = false;
        }
    }
    // Cleared so the context does not keep pointing at a local after return.
    if (context.Defaults == &ownDefaults)
        context.Defaults = nullptr;
}

void WriteItemsToXML(TRVXMLWriteContext &context)
{
    const TRVStyle &style = *context.Style;
    const unsigned defCp = static_cast<unsigned>(style.DefCodePage);
    // Written only at top level and only when the defaults differ from the built-in ones; inside
    // it every value but valign is omitted when default.
    if (context.TopLevel && context.Defaults != DefaultRichViewXMLStyle) {
        const TRichViewXMLStyle &d = context.Defaults;
        TXMLTag *t = AddChild(context.Node, "default", defCp);
        if (d.StyleNo != 0)
            AddAttr(t, "textstyleno", d.StyleNo);
        if (d.ParaNo != 0)
            AddAttr(t, "parastyleno", d.ParaNo);
        AddAttr(t, "valign", VAlignToStr(d.VAlign));
        if (d.BreakColor != clNone)
            AddAttr(t, "breakcolor", ColorToString(d.BreakColor));
        if (d.BreakWidth != 1)
            AddAttr(t, "breakwidth", d.BreakWidth);
    }
    const TCustomRVData &data = *context.RVData;
    // A negative item number or empty data writes nothing.
    if (context.StartItemNo < 0 || context.EndItemNo < 0 || data.ItemCount() == 0)
        return;
    int first = std::min(context.StartItemNo, data.ItemCount() - 1);
    const int last = std::min(context.EndItemNo, data.ItemCount() - 1);
    // A negative offset means the bound of the item itself.
    int startOffs = context.StartItemOffs < 0 ? data.GetOffsBeforeItem(first) : context.StartItemOffs;
    const int endOffs = context.EndItemOffs < 0 ? data.GetOffsAfterItem(last) : context.EndItemOffs;
    // A range that starts at the end of its first item skips that item and starts at the beginning
    // of the next; past the last item nothing is written.
    if (startOffs >= data.GetOffsAfterItem(first) && data.GetOffsBeforeItem(first) < startOffs) {
        ++first;
        if (first >= data.ItemCount())
            return;
        startOffs = data.GetOffsBeforeItem(first);
    }
    // An empty range inside one item writes nothing.
    if (first == last && startOffs == endOffs)
        return;
    for (int i = first; i <= last; ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        // The break is kept unless the range starts partway into its item.
        if (item.PageBreakBefore() && (i != first || startOffs <= data.GetOffsBeforeItem(i)))
            AddChild(context.Node, "pagebreak", defCp);
        // Only items of exactly TRVTextItemInfo are written as text; other types reporting IsText
        // go through the table or the hook.
        if (item.IsText() && typeid(item) == typeid(TRVTextItemInfo)) {
            const int from = i == first ? startOffs : data.GetOffsBeforeItem(i);
            const int to = i == last ? endOffs : data.GetOffsAfterItem(i);
            WriteTextElement(context.Node, i, from, to, context);
        } else {
            WriteNonTextItem(context.Node, i, context);
        }
    }
}
