/*
 * Reads and writes the label-like items of the document XML: labels, sequence numbers, footnotes
 * and endnotes, note references, list markers and tabs. Each reader makes an item whose paragraph
 * number and vertical alignment start from the context's defaults. It then applies the element's
 * attributes, takes the item's text from the element's value and passes the item to
 * InsertReadItem. Each writer adds attributes to an element the caller made. Labels, sequences,
 * notes and note references share ReadLabelAttrs and WriteLabelAttrs, so their common attributes
 * keep one form. Notes hold a whole item list under a "document" child, read and written through
 * nested contexts.
 */
#include "docxml/RVXMLItems.h"

using namespace rvxmlmisc;

namespace {

// Flag values as written; readers compare "1" and "0" with them.
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// Seeds ParaNo and VAlign from the defaults record, so an element that leaves those attributes out
// gets the defaults, and attributes read later overwrite them.
template <typename Item> std::unique_ptr<Item> NewRectItem(const TRVXMLReadContext &context)
{
    auto item = std::make_unique<Item>();
    item->ParaNo = context.Defaults->ParaNo;
    item->VAlign = context.Defaults->VAlign;
    return item;
}

// A text style reference of a label or tab: a name is looked up in the target sheet as it stands
// (a name not found keeps the current style), a number passes through the text style map.
bool ReadTextStyleRef(const QByteArray &name, const QString &v, int &textStyleNo,
                      const TRVXMLReadContext &context)
{
    if (name == "textstyle") {
        const int found = FindTextStyleByName(v, context);
        if (found >= 0)
            textStyleNo = found;
    } else if (name == "textstyleno") {
        // n starts as the current number, so text that is not a number sends that number through
        // the map instead.
        int n = textStyleNo;
        ReadLenientInt(v, n);
        textStyleNo = MapStyleNo(n, context.TextStyleMap, "text");
    } else {
        // Not a style reference: the caller goes on to match the attribute itself.
        return false;
    }
    return true;
}

// Writes the style's name only when names are in use and the index is valid in the sheet.
// Otherwise it writes the number as it stands, for example an index past the end of TextStyles.
void WriteTextStyleRef(TXMLTag *node, int textStyleNo, const TRVXMLWriteContext &context)
{
    if (context.UseStyleNames && context.Style->TextStyles.IsValidIndex(textStyleNo))
        AddAttr(node, "textstyle", context.Style->TextStyles[textStyleNo].StyleName);
    else
        AddAttr(node, "textstyleno", textStyleNo);
}

// Each attribute is tried first as a rect-item attribute, then as a text style reference, then
// against the names below. Unknown names are ignored, and a later duplicate overwrites an earlier
// one.
void ReadLabelAttrs(TXMLTag *node, TRVLabelItemInfo &item, const TRVXMLReadContext &context)
{
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (ReadRectItemAttrs(name, *a, item, context) ||
            ReadTextStyleRef(name, a->Value, item.TextStyleNo, context))
            continue;
        const QString &v = a->Value;
        if (name == "minwidth") {
            // Unlike the lenient reads, a minwidth that is not a number gives 0 rather than
            // keeping the old value.
            item.MinWidth = IntOrDefault(v, 0);
        } else if (name == "removeinternalleading") {
            // Any value but "0" sets the flag, an empty one included.
            item.RemoveInternalLeading = v != kZero;
        } else if (name == "alignment") {
            // An unknown alignment word leaves the alignment as it is.
            if (v == QLatin1String("left"))
                item.Alignment = taLeftJustify;
            else if (v == QLatin1String("right"))
                item.Alignment = taRightJustify;
            else if (v == QLatin1String("center"))
                item.Alignment = taCenter;
        } else if (name == "protectstyle") {
            ReadFlag(v, item.ProtectTextStyleNo);
        }
    }
    // Called only after every attribute is read, so it sees the item's final values.
    CompleteParaNo(item, context);
}

// Writes only what differs from a fresh item. Minwidth is written only above 0 and flags only when
// set. Alignment is written only for right or center, so a left-justified label writes none and
// reads back with the item's own default.
void WriteLabelAttrs(TXMLTag *node, const TRVLabelItemInfo &item, int itemNo,
                     const TRVXMLWriteContext &context)
{
    WriteRectItemAttrs(node, item, itemNo, false, context);
    WriteTextStyleRef(node, item.TextStyleNo, context);
    if (item.MinWidth > 0)
        AddAttr(node, "minwidth", item.MinWidth);
    if (item.RemoveInternalLeading)
        AddAttr(node, "removeinternalleading", kOne);
    if (item.Alignment == taRightJustify)
        AddAttr(node, "alignment", QStringLiteral("right"));
    else if (item.Alignment == taCenter)
        AddAttr(node, "alignment", QStringLiteral("center"));
    if (item.ProtectTextStyleNo)
        AddAttr(node, "protectstyle", kOne);
    // The item text becomes the element's value; the readers take it back with GetValueString.
    SetRawUnicodeValue(node, item.ItemText);
}

// Seeds the same defaults as NewRectItem, but for an item the caller made, since the caller picks
// a footnote or an endnote.
void ReadNoteElement(TXMLTag *node, TRVXMLReadContext &context, std::unique_ptr<TRVNoteItemInfo> item)
{
    item->ParaNo = context.Defaults->ParaNo;
    item->VAlign = context.Defaults->VAlign;
    ReadLabelAttrs(node, *item, context);
    // The nested read fills a local list, and its items are then moved into the note's own
    // document in order.
    if (TXMLTag *docNode = node->Items.FindTagOfName("document")) {
        TRVItemList items;
        TRVXMLReadContext nested = context.Nested(&items, docNode);
        ReadItemsFromXML(nested);
        for (auto &i : items)
            item->Document.AddItem(std::move(i));
    }
    // The reader keeps only the text after an element's last child, so a note's name, which stands
    // before its "document", is also kept in "name".
    if (const TXMLAttr *n = node->Attr.FindAttrOfName("name"))
        item->ItemText = n->Value;
    else if (node->Items.IsEmpty())
        item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

} // namespace

// The "text" attribute fills Text, while the element's value fills ItemText; the two are kept
// apart.
void ReadLabelElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVLabelItemInfo>(context);
    ReadLabelAttrs(node, *item, context);
    if (const TXMLAttr *t = node->Attr.FindAttrOfName("text"))
        item->Text = t->Value;
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteLabelElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                       TRVXMLWriteContext &context)
{
    // The cast relies on the caller passing only label items here.
    const auto &item = static_cast<const TRVLabelItemInfo &>(itemInfo);
    WriteLabelAttrs(node, item, itemNo, context);
    // Always written, even when empty.
    AddAttr(node, "text", item.Text);
}

// The label attributes are read first. A second pass over the same attributes then picks out the
// sequence's own, and all other names are ignored.
void ReadSeqElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVSeqItemInfo>(context);
    ReadLabelAttrs(node, *item, context);
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        if (name == "seqname") {
            item->SeqName = v;
        } else if (name == "numbertype") {
            // A type's position in this list is its TRVSeqType value, matching the writer's table
            // below. An unknown word leaves NumberType as it was.
            static const char *const kTypes[] = {"decimal", "loweralpha", "upperalpha", "lowerroman",
                                                 "upperroman"};
            for (int i = 0; i < 5; ++i) {
                if (v == QLatin1String(kTypes[i]))
                    item->NumberType = static_cast<TRVSeqType>(i);
            }
        } else if (name == "reset") {
            ReadFlag(v, item->Reset);
        } else if (name == "startfrom") {
            ReadLenientInt(v, item->StartFrom);
        } else if (name == "format") {
            item->FormatString = v;
        }
    }
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteSeqElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                     TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVSeqItemInfo &>(itemInfo);
    WriteLabelAttrs(node, item, itemNo, context);
    AddAttr(node, "seqname", item.SeqName);
    // Indexed by NumberType, so it must stay in the same order as the reader's table.
    static const char *const kTypes[] = {"decimal", "loweralpha", "upperalpha", "lowerroman", "upperroman"};
    if (item.NumberType != rvseqDecimal)
        AddAttr(node, "numbertype", QLatin1String(kTypes[item.NumberType]));
    // "startfrom" is written only with "reset", so a StartFrom of an item that does not reset is
    // not saved.
    if (item.Reset) {
        AddAttr(node, "reset", kOne);
        AddAttr(node, "startfrom", item.StartFrom);
    }
    if (!item.FormatString.isEmpty())
        AddAttr(node, "format", item.FormatString);
}

// Footnotes and endnotes differ only in the item type made here.
void ReadFootnoteElement(TXMLTag *node, TRVXMLReadContext &context)
{
    ReadNoteElement(node, context, std::make_unique<TRVFootnoteItemInfo>());
}

void ReadEndnoteElement(TXMLTag *node, TRVXMLReadContext &context)
{
    ReadNoteElement(node, context, std::make_unique<TRVEndnoteItemInfo>());
}

void WriteNoteElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                      TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVNoteItemInfo &>(itemInfo);
    WriteLabelAttrs(node, item, itemNo, context);
    if (!item.ItemText.isEmpty())
        AddAttr(node, "name", item.ItemText);
    // The child's tag and value code pages are the style sheet's default code page.
    TXMLTag *docNode = AddChild(node, "document", static_cast<unsigned>(context.Style->DefCodePage));
    // The nested context walks the note's own document, so its items are written under docNode.
    TRVXMLWriteContext nested = context.Nested(&item.Document, docNode);
    WriteItemsToXML(nested);
}

void ReadNoteRefElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVNoteReferenceItemInfo>(context);
    ReadLabelAttrs(node, *item, context);
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteNoteRefElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                         TRVXMLWriteContext &context)
{
    // A note reference writes only the shared label attributes.
    WriteLabelAttrs(node, static_cast<const TRVLabelItemInfo &>(itemInfo), itemNo, context);
}

void ReadListMarkerElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = std::make_unique<TRVMarkerItemInfo>(-1, 0, 1, false);
    item->ParaNo = context.Defaults->ParaNo;
    item->VAlign = context.Defaults->VAlign;
    bool startSeen = false;
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        if (ReadRectItemAttrs(name, *a, *item, context))
            continue;
        const QString &v = a->Value;
        if (name == "style") {
            // The name is looked up as written, and a style number found here still goes through
            // the list style map below.
            item->ListNo = FindListStyleByName(v, context);
        } else if (name == "styleno") {
            ReadLenientInt(v, item->ListNo);
        } else if (name == "level") {
            ReadLenientInt(v, item->Level);
        } else if (name == "htmlimagesize") {
            // The attribute is the inverse of the flag: "1" clears NoHTMLImageSize and "0" sets
            // it. Any other text leaves it.
            if (v == kOne)
                item->NoHTMLImageSize = false;
            else if (v == kZero)
                item->NoHTMLImageSize = true;
        } else if (name == "start") {
            startSeen = true;
            ReadLenientInt(v, item->StartFrom);
        } else if (name == "usestart") {
            ReadFlag(v, item->Reset);
        }
    }
    // The writer leaves "start" out for a start value of 0; a restarting marker without it starts
    // at 0, as it was written.
    if (item->Reset && !startSeen)
        item->StartFrom = 0;
    CompleteParaNo(*item, context);
    // A negative ListNo is kept as it is; only a non-negative one goes through the map.
    if (item->ListNo >= 0)
        item->ListNo = MapStyleNo(item->ListNo, context.ListStyleMap, "list");
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteListMarkerElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                            TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVMarkerItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, false, context);
    // The same name-or-number choice as for text styles, against the list style sheet.
    if (context.UseStyleNames && context.Style->ListStyles.IsValidIndex(item.ListNo))
        AddAttr(node, "style", context.Style->ListStyles[item.ListNo].StyleName);
    else
        AddAttr(node, "styleno", item.ListNo);
    // Level, start and the two flags are written only when they differ from zero or false.
    if (item.Level != 0)
        AddAttr(node, "level", item.Level);
    if (item.NoHTMLImageSize)
        AddAttr(node, "htmlimagesize", kZero);
    if (item.StartFrom != 0)
        AddAttr(node, "start", item.StartFrom);
    if (item.Reset)
        AddAttr(node, "usestart", kOne);
}

void ReadTabElement(TXMLTag *node, TRVXMLReadContext &context)
{
    auto item = NewRectItem<TRVTabItemInfo>(context);
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        // A tab reads only rect-item attributes and a text style reference; any other attribute is
        // ignored.
        if (!ReadRectItemAttrs(name, *a, *item, context))
            ReadTextStyleRef(name, a->Value, item->TextStyleNo, context);
    }
    CompleteParaNo(*item, context);
    item->ItemText = node->GetValueString();
    InsertReadItem(std::move(item), context);
}

void WriteTabElement(TXMLTag *node, const TCustomRVItemInfo &itemInfo, int itemNo,
                     TRVXMLWriteContext &context)
{
    const auto &item = static_cast<const TRVTabItemInfo &>(itemInfo);
    WriteRectItemAttrs(node, item, itemNo, false, context);
    WriteTextStyleRef(node, item.TextStyleNo, context);
}
