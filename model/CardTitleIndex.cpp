#include "model/CardTitleIndex.h"

#include "model/InParts.h"
#include "model/oCrdCard.h"

#include <QLatin1String>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace {

// A 64-bit hash of a title's characters, alike for equal texts whichever form their handles keep them in.
template <class Char> std::uint64_t HashUnits(const Char *units, qsizetype size)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ std::uint64_t(size);
    for (qsizetype i = 0; i < size; ++i)
        h = (h ^ std::uint64_t(units[i])) * 0x100000001b3ull;
    // The low bits choose the part below: they must depend on every character.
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

} // namespace

bool tCardTitleIndex::tKey::SameTitle(const TXMLAttrValue &x, const TXMLAttrValue &y)
{
    if (x.IsLatin1() && y.IsLatin1())
        return x.Latin1() == y.Latin1();
    if (x.IsLatin1())
        return y.Utf16() == x.Latin1();
    if (y.IsLatin1())
        return x.Utf16() == y.Latin1();
    return x.Utf16() == y.Utf16();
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

bool tCardTitleIndex::AnyTitleTwice(const std::vector<const TCard *> &Cards)
{
    const std::size_t count = Cards.size();
    if (count < 2)
        return false;
    const std::size_t parts = inparts::PartsFor(count);
    std::vector<std::uint64_t> hashes(count);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i)
            hashes[i] = TitleHash(Cards[i]->TitleValue());
    });
    // Each part takes the hash values that leave its own remainder, so that equal ones meet in one part,
    // sorted there; only cards of one hash value have their titles compared, each with every other of that
    // value.
    std::atomic<bool> twice = false;
    inparts::Run(parts, parts, [&](std::size_t part, std::size_t, std::size_t) {
        std::vector<std::pair<std::uint64_t, std::size_t>> own;
        own.reserve(count / parts + count / (parts * 8) + 16);
        for (std::size_t i = 0; i < count; ++i)
            if (hashes[i] % parts == part)
                own.emplace_back(hashes[i], i);
        std::sort(own.begin(), own.end());
        for (std::size_t run = 0; run < own.size() && !twice.load(std::memory_order_relaxed);) {
            std::size_t end = run + 1;
            while (end < own.size() && own[end].first == own[run].first)
                ++end;
            for (std::size_t a = run; a < end; ++a)
                for (std::size_t b = a + 1; b < end; ++b)
                    if (tKey::SameTitle(Cards[own[a].second]->TitleValue(),
                                        Cards[own[b].second]->TitleValue()))
                        twice = true;
            run = end;
        }
    });
    return twice;
}
