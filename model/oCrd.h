#pragma once

// The card model of version-4 card files: cards, card lists, groups and the card document, all
// kept in the document's XML tree.

#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "model/oCrdGroup.h"
