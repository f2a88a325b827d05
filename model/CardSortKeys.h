#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TCard;
class TXMLAttrValue;

// The keys one sort of a card list compares: for each card the key of the text its sort order compares
// first, and for cards equal on that the key of the second text. Keys are made in parts, one thread a part,
// each part with a collator of its own (a collator serves one thread), under the default locale's
// collation, without regard to case.
//
// The C locale's collator (LANG=C or POSIX) compares code points and ignores the case option, which would
// put "apfel" after "Zebra": there the key is the text's case-folded form, and since that collator's key
// of a text is nothing but its UTF-8 bytes, compared as a C string (up to a NUL), those bytes are the key
// here: written into one block a part, and for text that is all ASCII (folded: its letters in lower
// case) without making a string at all. A million keys were a million small blocks to make and free. Any
// other locale keeps its collation keys as they come.
class tCardSortKeys
{
public:
    // Room for Count keys made in Parts parts, for the sort order SortBy (0 title, 1 created, 2 modified,
    // 3 icon as text; ties on title, title ties on creation time).
    tCardSortKeys(std::size_t Count, std::size_t Parts, int SortBy);
    tCardSortKeys(const tCardSortKeys &) = delete;
    tCardSortKeys &operator=(const tCardSortKeys &) = delete;
    ~tCardSortKeys();

    // Key i: of Card's first text. Only the thread of part Part makes keys of that part, and no key is
    // compared before all of the part are made.
    void MakeFirst(std::size_t Part, std::size_t i, const TCard *Card);
    // Every key of the part made: they may be compared now.
    void PartMade(std::size_t Part, std::size_t Begin, std::size_t End);
    // The keys of Count items at Items become those of their cards' second texts (the first being equal).
    // CardOf gives the card of an item. Keys of earlier runs may no longer be compared after.
    template <class CardOf> void MakeSecond(const std::uint32_t *Items, std::size_t Count, CardOf cardOf)
    {
        BeginRun();
        for (std::size_t k = 0; k < Count; ++k)
            MakeKey(fParts.size() - 1, Items[k], cardOf(Items[k]), true);
        RunMade(Items, Count);
    }
    // <0, 0 or >0 as key a orders before, with or after key b.
    int Compare(std::uint32_t a, std::uint32_t b) const
    {
        if (fBytes) {
            const tBytes &x = fByteKeys[a], &y = fByteKeys[b];
            return CompareBytes(x, y);
        }
        return fCollatorKeys[a]->compare(*fCollatorKeys[b]);
    }
    // Keys [Begin, End) let go, by the thread of the part that made them.
    void Drop(std::size_t Begin, std::size_t End);

private:
    struct tBytes
    {
        const char *Data; // while a part is made: the offset in its block
        std::uint32_t Size;
    };
    struct tPart;

    static int CompareBytes(const tBytes &x, const tBytes &y);
    void MakeKey(std::size_t Part, std::size_t i, const TCard *Card, bool Second);
    void AppendBytes(tPart &part, std::size_t i, const TXMLAttrValue &text);
    void AppendBytes(tPart &part, std::size_t i, const QString &text);
    void BeginRun();
    void RunMade(const std::uint32_t *Items, std::size_t Count);

    int fSortBy;
    QLocale fLocale;
    bool fBytes;
    // One a part, and the last for the runs of equal first keys.
    std::vector<std::unique_ptr<tPart>> fParts;
    std::vector<tBytes> fByteKeys;
    std::vector<std::optional<QCollatorSortKey>> fCollatorKeys;
};
