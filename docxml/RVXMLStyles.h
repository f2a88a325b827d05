#pragma once

// The "style" element: the text, paragraph and list styles of a style sheet, and how a read sheet
// is applied to the target sheet by TStyleLoadingMode, giving the three style index maps.

#include "docxml/RVXMLMisc.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVStyle.h"

// Applies the "style" element Node (or none) to Style by Mode and fills the maps (entry i: the
// index in Style of the style the document calls i). Without Node, or in slmIgnore, the maps are
// the identity over Style's styles and Style is unchanged. Throws ERichViewXMLError on a value
// that cannot be read; Style may then have been changed, so callers pass a staged copy.
void ReadStylesFromXML(TXMLTag *node, TRVStyle &style, TStyleLoadingMode mode, TRVIntegerList &textStyleMap,
                       TRVIntegerList &paraStyleMap, TRVIntegerList &listStyleMap);
// Writes the sheet's two colours and one "font", "para" and "list" child per style into Node.
void WriteStylesToXML(TXMLTag *node, const TRVStyle &style, bool saveStyleNames, bool saveImgToFiles);

void ReadTextStyle(TXMLTag *node, TFontInfo &style);
void ReadParaStyle(TXMLTag *node, TParaInfo &style);
void ReadListStyle(TXMLTag *node, TRVListInfo &style);
void ReadListLevel(TXMLTag *node, TRVListLevel &level);
void WriteTextStyle(TXMLTag *node, const TFontInfo &style, bool saveStyleNames);
void WriteParaStyle(TXMLTag *node, const TParaInfo &style, const TRVStyle &sheet, bool saveStyleNames);
void WriteListStyle(TXMLTag *node, const TRVListInfo &style, const TRVStyle &sheet, bool saveImgToFiles,
                    bool saveStyleNames);
void WriteListLevel(TXMLTag *node, const TRVListLevel &level, const TRVStyle &sheet, bool saveImgToFiles);

QString UnderlineTypeToStr(TRVUnderlineType type);
TRVUnderlineType StrToUnderlineType(const QString &text);
