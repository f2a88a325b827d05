#pragma once

// Replacing a style by another while keeping what set it apart: formatting pushed across cards takes
// the new style only where a style agreed with the one being replaced, so that bold, sizes, colours
// and links made from that style survive.

#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVParaInfo.h"

// Copies one property of Source into Style.
void CopyProperty(TFontInfo &style, const TFontInfo &source, TRVFontInfoProperty property);
void CopyProperty(TParaInfo &style, const TParaInfo &source, TRVParaInfoProperty property);

// Style takes from Replacement every property in which it equals Replaced (or that Regardless holds) and
// keeps the others, its own differences; its name and Standard follow Replacement only when every
// property outside Regardless was equal. Style references (next, base, default style) stay, being
// numbers of Style's own sheet.
void TakeReplacedProperties(TFontInfo &style, const TFontInfo &replaced, const TFontInfo &replacement,
                            TRVFontInfoProperties regardless = {});
void TakeReplacedProperties(TParaInfo &style, const TParaInfo &replaced, const TParaInfo &replacement,
                            TRVParaInfoProperties regardless = {});

// A style copied into another sheet: its references to other styles (next, base, default style) are
// numbers of the sheet it came from and mean nothing in the other, so the copy has none.
TFontInfo Detached(TFontInfo style);
TParaInfo Detached(TParaInfo style);
