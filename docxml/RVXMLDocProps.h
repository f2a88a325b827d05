#pragma once

// The attributes of the "document" element (background, margins and the view's settings) and the
// "print" element (page settings).

#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

// Writes the background, margins and settings as attributes of "document" (after "stringtags").
// An editor writes the editor options, a viewer its tab navigation and selection option. With
// SaveImgToFiles the background picture goes to "backimg.bmp" beside the XML file.
void WriteDocumentProperties(TXMLTag *node, const TRVDocumentProperties &props, bool isEditor,
                             bool saveImgToFiles);
// Reads the per-document values only: the background (style, colour, picture) and the four
// margins. The view's behaviour settings stored beside them are not taken from a document.
// Throws ERichViewXMLError on a colour or picture that cannot be read.
void ReadDocumentProperties(TXMLTag *node, TRVDocumentProperties &props);

void WritePrintSettings(TXMLTag *node, const TRVPrint &print);
void ReadPrintSettings(TXMLTag *node, TRVPrint &print);
