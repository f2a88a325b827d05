#pragma once

#include "model/xmltree/RVXMLBase.h"

#include <QHash>
#include <QVarLengthArray>

#include <cstddef>
#include <vector>

class TCard;
class TCards;

// The cards of a list by title, the first in list order first, kept as cards come and go. Titles match
// exactly, letter case included. Each title is held by the card's own handle: a million cards indexed take no
// text of their own, where a string a card was most of what indexing them cost.
class tCardTitleIndex
{
public:
    void Reserve(std::size_t Count);
    void Clear();
    // Adds aCard after the cards that already hold its title.
    void Add(TCard *aCard);
    // Takes aCard out from under its title (as it is now); the others keep their order.
    void Remove(TCard *aCard);
    // The first card holding Title, or nullptr.
    TCard *First(const TXMLAttrValue &Title) const;

    // Whether two of the cards hold exactly the same title, matched as the index matches them. Where none
    // does, no card can find another by its title: an import into a file checks that first and leaves the
    // index out. The titles are hashed on several processors and each hash value looked at once.
    static bool AnyTitleTwice(const std::vector<const TCard *> &Cards);
    // The same over the cards of both lists together: an import's and those of the file it goes into.
    static bool AnyTitleTwice(const TCards &First, const TCards &Second);

private:
    // A title as the table keys it: equal texts hash alike whichever form their handles keep them in.
    struct tKey
    {
        TXMLAttrValue Title;
        static bool SameTitle(const TXMLAttrValue &a, const TXMLAttrValue &b);
        static std::size_t HashTitle(const TXMLAttrValue &title, std::size_t seed);
        friend bool operator==(const tKey &a, const tKey &b) { return SameTitle(a.Title, b.Title); }
        friend std::size_t qHash(const tKey &key, std::size_t seed) { return HashTitle(key.Title, seed); }
    };
    // Most titles name one card: it is kept in place, without a block of its own.
    QHash<tKey, QVarLengthArray<TCard *, 1>> fCards;
};
