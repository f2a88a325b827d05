/*
 * Gives every element reader and writer a body that throws ERichViewXMLError naming the element,
 * so a document holding any such element stops the read or write rather than losing content
 * silently. Readers pass a fixed element name; writers pass the name of the node they were handed,
 * which the dispatch table set from the item kind. Nothing is added to the item list or the XML
 * tree before the throw.
 */
#include "docxml/RVXMLItems.h"

#include <QCoreApplication>

// The element kinds this build cannot read or write yet. Each fails loudly, so that no document
// holding one is loaded or saved with part of it missing.

namespace {

// Marked noreturn because every caller ends with it; the message is translated in the same
// "RichViewXML" context as the other errors.
[[noreturn]] void NotBuilt(const char *element)
{
    throw ERichViewXMLError(QCoreApplication::translate("RichViewXML", "The element \"%1\" is not supported.")
                                .arg(QLatin1String(element)));
}

} // namespace

void ReadBreakElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("break");
}

void ReadImageElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("image");
}

void ReadHotImageElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("hotimage");
}

void ReadHotspotElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("hotspot");
}

void ReadControlElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("control");
}

void ReadBulletElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("bullet");
}

void ReadListMarkerElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("marker");
}

void ReadTabElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("tab");
}

void ReadTableElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("table");
}

void ReadLabelElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("label");
}

void ReadSeqElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("seq");
}

void ReadFootnoteElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("footnote");
}

void ReadEndnoteElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("endnote");
}

void ReadNoteRefElement(TXMLTag *, TRVXMLReadContext &)
{
    NotBuilt("noteref");
}

// The node's own name is used because one writer can serve several elements, as picture writing
// serves both "image" and "hotimage".
void WriteBreakElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WritePictureElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteHotspotElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteControlElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteBulletElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteListMarkerElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteTabElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteTableElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteLabelElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteSeqElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteNoteElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}

void WriteNoteRefElement(TXMLTag *node, const TCustomRVItemInfo &, int, TRVXMLWriteContext &)
{
    NotBuilt(node->Name.constData());
}
