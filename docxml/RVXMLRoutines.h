#pragma once

// The item sequence of a document as child elements of one element ("document", a table "cell", a
// note's "document"): the reading and writing contexts, WriteItemsToXML and ReadItemsFromXML, and
// the shared attribute routines every item reader and writer uses.
//
// Reading never touches a live document: the readers build a detached item list against a staged
// style sheet, and the caller puts the whole list into the document in one step, so a failing
// read leaves the document as it was.

#include "docxml/RVXMLImgList.h"
#include "docxml/RVXMLMisc.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"

#include <functional>
#include <memory>

// The component's events, bound to it; an empty function means the event is not assigned and the
// built-in path is taken.
struct TRVXMLHooks
{
    // Given the class name read so far and the "data" text: fills the control item and returns
    // true when it supplied the control.
    std::function<bool(const QString &className, const QString &objectData, TRVControlItemInfo &item)>
        LoadControl;
    // The text stored as "data" for a control item (then no "class" is written).
    std::function<void(const TRVControlItemInfo &item, QString &s)> SaveControl;
    // Names and fills Node, an element without a name, for an item of a kind the writer does not know.
    std::function<void(const TCustomRVData &rvData, int itemNo, const TCustomRVItemInfo &item, TXMLTag *node)>
        UnknownItem;
    // Reads an element the reader does not know; an item it returns is placed like any read item.
    std::function<std::unique_ptr<TCustomRVItemInfo>(TXMLTag *node, const TRVItemList &items, int itemNo)>
        UnknownTag;
    // Offered the element of every top-level text of at least kLongTextBytes bytes of UTF-8 or UTF-16: when
    // it returns true, Item is placed without its text, which the caller takes from the element itself (see
    // TRichViewXML::OnLongText).
    std::function<bool(const TXMLTag &node, const TCustomRVItemInfo &item)> LongText;
};

// Texts from this size on are offered to TRVXMLHooks::LongText.
constexpr qsizetype kLongTextBytes = 256 * 1024;

struct TRVXMLReadContext
{
    // The sequence being read: items are appended here, never into a live document.
    TRVItemList *Items = nullptr;
    TXMLTag *Node = nullptr;
    const TImgListList *Bullets = nullptr;
    bool TagsArePChars = false;
    // Items placed by this call.
    int ItemsRead = 0;
    // The target style sheet as it stands after "style" was applied.
    const TRVStyle *Style = nullptr;
    const TRVXMLHooks *Hooks = nullptr;
    const TRVIntegerList *ListStyleMap = nullptr;
    const TRVIntegerList *ParaStyleMap = nullptr;
    const TRVIntegerList *TextStyleMap = nullptr;
    // None at the top level (the reader makes its own); nested documents share the parent's.
    TRichViewXMLStyle *Defaults = nullptr;
    // How many documents (cells, notes) this one is nested in.
    int Depth = 0;
    QString BaseFilePath;

    // A context for a document nested in this one (a cell or a note).
    TRVXMLReadContext Nested(TRVItemList *items, TXMLTag *node) const;
};

struct TRVXMLWriteContext
{
    const TCustomRVData *RVData = nullptr;
    TXMLTag *Node = nullptr;
    TRichViewXMLStyle Defaults;
    bool TopLevel = true;
    const TRVStyle *Style = nullptr;
    bool SaveImgToFiles = false;
    TImgListList *Bullets = nullptr;
    int StartItemNo = 0;
    int StartItemOffs = -1;
    int EndItemNo = -1;
    int EndItemOffs = -1;
    bool TagsArePChars = false;
    const TRVXMLHooks *Hooks = nullptr;
    bool UseStyleNames = false;
    bool SaveLineBreaks = false;
    QString BaseFilePath;

    // A context writing the whole of a nested document into Node.
    TRVXMLWriteContext Nested(const TCustomRVData *rvData, TXMLTag *node) const;
};

// Appends the elements of the context's range to Node.
void WriteItemsToXML(TRVXMLWriteContext &context);
// Reads every child of Node into Items. Throws ERichViewXMLError (or the model's ERichViewError)
// on a value that cannot be read; what was appended to Items until then is the caller's to drop.
void ReadItemsFromXML(TRVXMLReadContext &context);

// Shared by the item readers and writers.
void InsertReadItem(std::unique_ptr<TCustomRVItemInfo> item, TRVXMLReadContext &context);
bool ReadItemCommonAttrs(const QByteArray &name, const TXMLAttr &attr, TCustomRVItemInfo &item,
                         const TRVXMLReadContext &context);
bool ReadItemProtectAttr(const QByteArray &name, const TXMLAttr &attr, TCustomRVItemInfo &item,
                         const TRVXMLReadContext &context);
bool ReadRectItemAttrs(const QByteArray &name, const TXMLAttr &attr, TRVRectItemInfo &item,
                       const TRVXMLReadContext &context);
// A paragraph number of -1 becomes the default's; then it is translated through ParaStyleMap.
void CompleteParaNo(TCustomRVItemInfo &item, const TRVXMLReadContext &context);
// A style number of the saved sheet as a number of the target sheet; a number the map does not
// cover throws ERichViewXMLError.
int MapStyleNo(int styleNo, const TRVIntegerList *map, const char *kind);

void WriteItemCommonAttrs(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                          const TRVXMLWriteContext &context);
void WriteItemProtectAttr(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                          const TRVXMLWriteContext &context);
void WriteRectItemAttrs(TXMLTag *node, const TRVRectItemInfo &item, int itemNo, bool withSpacing,
                        const TRVXMLWriteContext &context);

int FindTextStyleByName(const QString &name, const TRVXMLReadContext &context);
int FindParaStyleByName(const QString &name, const TRVXMLReadContext &context);
int FindListStyleByName(const QString &name, const TRVXMLReadContext &context);

void SetRawUnicodeValue(TXMLTag *node, const QString &text);
// The code page byte-string texts of text style StyleNo are kept in.
unsigned GetStyleCodePage(const TRVStyle &style, int styleNo);
