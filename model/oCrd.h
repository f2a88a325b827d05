#pragma once

// The card model of version-4 card files: cards, card lists, groups and the card document, all
// kept in the document's XML tree.

#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "model/oCrdGroup.h"

// The open card file: made before anything else runs and never replaced; opening a file loads
// into it.
extern tCardFile *CurrentCardFile;

// The cards that pass the selected group tab and the filter, in the chosen order: a view over
// CurrentCardFile's cards that never owns, creates or loads cards.
extern TCards *VisibleCards;
