/*
 * Declares one reader for each non-text item element and one writer for each kind of item. Every
 * reader has the same shape, an element and the read context, and every writer takes the element,
 * the item, its number and the write context, so either side can be chosen by kind through a
 * single signature. The two sides do not line up one to one: images and hot images have separate
 * readers but WritePictureElement is their only writer, and footnotes and endnotes have separate
 * readers but share WriteNoteElement.
 */
#pragma once

// Readers and writers of the item elements other than text: each reader makes one item from its
// element and places it with InsertReadItem; each writer fills the element WriteItemsToXML has
// appended for the item.

#include "docxml/RVXMLRoutines.h"

// Each reader consumes one element and leaves its item placed through the read context.
void ReadBreakElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadImageElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadHotImageElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadHotspotElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadControlElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadBulletElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadListMarkerElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadTabElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadTableElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadLabelElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadSeqElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadFootnoteElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadEndnoteElement(TXMLTag *node, TRVXMLReadContext &context);
void ReadNoteRefElement(TXMLTag *node, TRVXMLReadContext &context);

// Each writer receives the item with its number, so a writer can look up neighbouring state in the
// context by position.
void WriteBreakElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
void WritePictureElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                         TRVXMLWriteContext &context);
void WriteHotspotElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                         TRVXMLWriteContext &context);
void WriteControlElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                         TRVXMLWriteContext &context);
void WriteBulletElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                        TRVXMLWriteContext &context);
void WriteListMarkerElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                            TRVXMLWriteContext &context);
void WriteTabElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
void WriteTableElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
void WriteLabelElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
void WriteSeqElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
// One writer serves both note kinds, while reading keeps ReadFootnoteElement and
// ReadEndnoteElement apart.
void WriteNoteElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo, TRVXMLWriteContext &context);
void WriteNoteRefElement(TXMLTag *node, const TCustomRVItemInfo &item, int itemNo,
                         TRVXMLWriteContext &context);
