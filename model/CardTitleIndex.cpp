#include "model/CardTitleIndex.h"

#include "model/InParts.h"
#include "model/oCrdCard.h"
#include "model/oCrdCards.h"

#include <QLatin1String>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A 64-bit hash of a title's characters, alike for equal texts whichever form their handles keep them in.
template <class Char> std::uint64_t HashUnits(const Char *units, qsizetype size)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ std::uint64_t(size);
    for (qsizetype i = 0; i < size; ++i)
        h = (h ^ std::uint64_t(units[i])) * 0x100000001b3ull;
    // Both ends must depend on every character: a hash table takes the low bits, AnyTitleTwice the high ones.
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

std::uint64_t TitleHash(const TXMLAttrValue &title)
{
    if (title.IsLatin1()) {
        const QLatin1String text = title.Latin1();
        return HashUnits(reinterpret_cast<const unsigned char *>(text.data()), text.size());
    }
    const QStringView text = title.Utf16();
    return HashUnits(text.utf16(), text.size());
}

// Whether two titles are one to the index, whichever form their handles keep them in.
bool SameText(const TXMLAttrValue &x, const TXMLAttrValue &y)
{
    if (x.IsLatin1() && y.IsLatin1())
        return x.Latin1() == y.Latin1();
    if (x.IsLatin1())
        return y.Utf16() == x.Latin1();
    if (y.IsLatin1())
        return x.Utf16() == y.Latin1();
    return x.Utf16() == y.Utf16();
}

} // namespace

bool tCardTitleIndex::tKey::SameTitle(const TXMLAttrValue &x, const TXMLAttrValue &y)
{
    return SameText(x, y);
}

std::size_t tCardTitleIndex::tKey::HashTitle(const TXMLAttrValue &title, std::size_t seed)
{
    // TitleHash hashes both forms a handle keeps alike, so that the form never decides the hash.
    return static_cast<std::size_t>(TitleHash(title) ^ seed);
}

void tCardTitleIndex::Reserve(std::size_t Count)
{
    fCards.reserve(static_cast<qsizetype>(Count));
}

void tCardTitleIndex::Clear()
{
    fCards.clear();
}

void tCardTitleIndex::Add(TCard *aCard)
{
    fCards[tKey{aCard->TitleValue()}].push_back(aCard);
}

void tCardTitleIndex::Remove(TCard *aCard)
{
    const auto it = fCards.find(tKey{aCard->TitleValue()});
    if (it != fCards.end())
        it->removeAll(aCard);
}

TCard *tCardTitleIndex::First(const TXMLAttrValue &Title) const
{
    const auto it = fCards.constFind(tKey{Title});
    return it == fCards.cend() || it->empty() ? nullptr : it->front();
}

namespace {

// Whether two of Count cards hold the same title, the card numbered i being CardAt(i). Each part hashes its
// own cards, then takes the hash values that fall to it (by their high bits), so that equal ones meet in one
// part, sorted there. Only titles whose hash values meet are compared as text: rare unless a title does stand
// twice.
template <class CardAt> bool AnyTitleTwiceAmong(std::size_t Count, const CardAt &cardAt)
{
    if (Count < 2)
        return false;
    const std::size_t parts = inparts::PartsFor(Count);
    // Left unset here: each part writes its own, so that the pages fault in on every processor at once.
    const std::unique_ptr<std::uint64_t[]> hashes(new std::uint64_t[Count]);
    inparts::Run(Count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i)
            hashes[i] = TitleHash(cardAt(i)->TitleValue());
    });
    const auto partOf = [parts](std::uint64_t h) { return std::size_t(((h >> 32) * parts) >> 32); };
    std::vector<std::vector<std::uint64_t>> metTwice(parts);
    inparts::Run(parts, parts, [&](std::size_t part, std::size_t, std::size_t) {
        std::vector<std::uint64_t> own(Count / parts + Count / (parts * 8) + 16);
        std::size_t n = 0;
        for (std::size_t i = 0; i < Count; ++i) {
            if (n == own.size())
                own.resize(own.size() * 2);
            // Without a branch: which part a hash value falls to is as good as random.
            own[n] = hashes[i];
            n += partOf(hashes[i]) == part;
        }
        own.resize(n);
        std::sort(own.begin(), own.end());
        for (std::size_t i = 1; i < n; ++i)
            if (own[i] == own[i - 1] && (metTwice[part].empty() || metTwice[part].back() != own[i]))
                metTwice[part].push_back(own[i]);
    });
    std::vector<std::uint64_t> met;
    for (const std::vector<std::uint64_t> &m : metTwice)
        met.insert(met.end(), m.begin(), m.end());
    if (met.empty())
        return false;
    // The cards of the hash values met twice, in order of hash value, each run of one value compared within.
    std::sort(met.begin(), met.end());
    std::vector<std::pair<std::uint64_t, std::size_t>> cards;
    for (std::size_t i = 0; i < Count; ++i)
        if (std::binary_search(met.begin(), met.end(), hashes[i]))
            cards.emplace_back(hashes[i], i);
    std::sort(cards.begin(), cards.end());
    for (std::size_t run = 0; run < cards.size();) {
        std::size_t end = run + 1;
        while (end < cards.size() && cards[end].first == cards[run].first)
            ++end;
        for (std::size_t a = run; a < end; ++a)
            for (std::size_t b = a + 1; b < end; ++b)
                if (SameText(cardAt(cards[a].second)->TitleValue(), cardAt(cards[b].second)->TitleValue()))
                    return true;
        run = end;
    }
    return false;
}

} // namespace

bool tCardTitleIndex::AnyTitleTwice(const std::vector<const TCard *> &Cards)
{
    return AnyTitleTwiceAmong(Cards.size(), [&Cards](std::size_t i) { return Cards[i]; });
}

bool tCardTitleIndex::AnyTitleTwice(const TCards &First, const TCards &Second)
{
    const std::vector<TCards::Entry> &first = First.List(), &second = Second.List();
    return AnyTitleTwiceAmong(first.size() + second.size(), [&](std::size_t i) {
        return i < first.size() ? first[i].Card : second[i - first.size()].Card;
    });
}
