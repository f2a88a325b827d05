#include "model/oCrd.h"

tCardFile *CurrentCardFile = nullptr;
TCards *VisibleCards = nullptr;

namespace {

// The unit's own lifetime: both program-wide objects exist from before main until after it.
struct CardModelUnit
{
    CardModelUnit()
    {
        CurrentCardFile = new tCardFile;
        VisibleCards = new TCards(nullptr, TCardsOwnership::View);
    }
    ~CardModelUnit()
    {
        delete VisibleCards;
        VisibleCards = nullptr;
        delete CurrentCardFile;
        CurrentCardFile = nullptr;
    }
};

const CardModelUnit unit;

} // namespace
