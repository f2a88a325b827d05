#pragma once

#include "platform/richview/RVStyle.h"

class TRVDocument;

// What applying a named style across cards compares: the reference styles (the caret's styles when
// the apply started) for "to all like selected", the named style's name for all "Default".
enum tStyleApplyObject { saoSelection = 0, saoLikeSelected = 1, saoSameName = 2 };

struct tStyleReplacement
{
    tStyleApplyObject Object = saoLikeSelected;
    bool Text = true;
    bool Para = true;
    TFontInfo RefText; // compared for saoLikeSelected
    TParaInfo RefPara;
    TFontInfo NewText; // the named style's halves, names included
    TParaInfo NewPara;
    TRVFontInfoProperties SameText; // properties left out of the comparison
    TRVParaInfoProperties SamePara;
};

// Overwrites the styles of Sheet that match (by equality outside the ignore sets, or by name) with
// the named style's halves; true when any style changed. Items keep their numbers, so all text in
// a replaced style takes the named style.
bool ReplaceMatchingStyles(TRVStyle &sheet, const tStyleReplacement &how);

// Removes all formatting of a card body: every paragraph in paragraph style 0, list markers gone,
// text in the default text style of the named styles Custom (text of the other character kind in a
// byte-string copy of it), table cells included; tagged text outside tables keeps its link in one link style.
void ClearCardFormatting(TRVDocument &doc, const TRVStyle &custom);
// ClearCardFormatting as the command runs it on each card: the styles left unused dropped too; true when the
// body changed, so that a card that had no formatting to clear is not stored again.
bool ClearCardFormattingChanges(TRVDocument &doc, const TRVStyle &custom);
