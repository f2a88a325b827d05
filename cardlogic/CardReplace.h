#pragma once

#include "platform/richview/RVTextReplace.h"

#include <QString>

class TCard;
class TRVStyle;

// Replace All in a card that is not in the editor: the card's stored body is changed as the editor's
// Replace repeated over the whole body would change it (see TRVReplaceRule), without loading the card
// into an editor. Where each match lies inside the text of one element, the element's text is changed
// in place; otherwise the body goes through a document of its own and is stored back whole.
struct tCardReplace
{
    // Matches replaced (or, when counting only, that would be); -1 when the body cannot be read.
    int Count = 0;
    QString Error;
};

// Replaces in the card's body; with Store false only counts, leaving the card as it is. The card's
// times are left alone. A body that goes through a document starts from the named styles Custom, as
// LoadCardBody reads it.
tCardReplace ReplaceInCardBody(TCard &card, const TRVReplaceRule &rule, const TRVStyle &custom,
                               bool store = true);
