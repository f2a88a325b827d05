#include "model/oCrdCards.h"

#include "model/CardSortKeys.h"
#include "model/InParts.h"
#include "model/xmltree/RVXMLBase.h"

#include <QLocale>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Ends each title in the sort index's text, so that a find never runs from one title into the next: a
// noncharacter that XML cannot carry. A searched text holding it is looked for title by title.
constexpr QChar kTitleEnd(0xFFFF);

constexpr QChar AsciiUpper(char16_t c)
{
    return QChar(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
}

// An ASCII text in upper case at out, its letters each on its own.
void WriteAsciiUpper(const TXMLAttrValue &text, QChar *out)
{
    if (text.IsLatin1()) {
        for (const char c : text.Latin1())
            *out++ = AsciiUpper(static_cast<unsigned char>(c));
    } else {
        for (const QChar c : text.Utf16())
            *out++ = AsciiUpper(c.unicode());
    }
}

// Whether the locale upper-cases ASCII text letter by letter as plain ASCII, so that WriteAsciiUpper writes
// what it would. Its upper-casing of ASCII depends on no neighbouring character (the rules that look at
// neighbours concern Greek, Lithuanian dots above and lower-casing); only the letters themselves can differ
// (Turkish and Azeri make "i" a dotted capital), and all of them are tried here.
bool UpperCasesAsciiAlone(const QLocale &locale)
{
    QString ascii(0x80, Qt::Uninitialized);
    for (char16_t c = 0; c < 0x80; ++c)
        ascii[c] = QChar(c);
    const QString upper = locale.toUpper(ascii);
    if (upper.size() != ascii.size())
        return false;
    for (char16_t c = 0; c < 0x80; ++c)
        if (upper[c] != AsciiUpper(c))
            return false;
    return true;
}

// Entries in the given order by the keys of sortBy. Stable, so that cards equal on both keys keep the
// order they came in: sorting a list and then leaving cards out gives the same as leaving them out first.
// The second key is made only for cards equal on the first: making both for every card spent half the sort
// of a million cards on keys that mostly decided nothing, and held twice the memory meanwhile.
// A long list is keyed and sorted in parts on several processors: its collation keys took a million cards
// seconds on one. The keys stay where they were made and the sort moves only their numbers. Once stop is
// set the work ends early, the items left in no particular order.
template <class T, class CardOf>
void SortByKeys(std::vector<T> &items, int sortBy, CardOf cardOf, const std::atomic<bool> *stop = nullptr)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const std::size_t count = items.size();
    const std::size_t parts = inparts::PartsFor(count);
    tCardSortKeys keys(count, parts, sortBy);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t part) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i % 4096 == 0 && stopped())
                return;
            keys.MakeFirst(part, i, cardOf(items[i]));
        }
        keys.PartMade(part, begin, end);
    });
    // Keys may be missing once stopped: nothing below may read them.
    if (stopped())
        return;
    const auto byKey = [&keys](std::uint32_t a, std::uint32_t b) { return keys.Compare(a, b) < 0; };
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        std::stable_sort(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(end), byKey);
    });
    // Neighbouring sorted parts merged pairwise, the left one first among equals: what one stable sort of the
    // whole gives.
    std::vector<std::uint32_t> merged(parts > 1 ? count : 0);
    for (std::size_t width = 1; width < parts; width *= 2) {
        const std::size_t pairs = (parts + 2 * width - 1) / (2 * width);
        inparts::Run(pairs, pairs, [&](std::size_t pair, std::size_t, std::size_t) {
            const auto at = [&](std::size_t part) {
                return std::ptrdiff_t(inparts::PartBegin(count, parts, std::min(part, parts)));
            };
            const std::ptrdiff_t left = at(2 * width * pair), middle = at(2 * width * pair + width),
                                 right = at(2 * width * (pair + 1));
            std::merge(order.begin() + left, order.begin() + middle, order.begin() + middle,
                       order.begin() + right, merged.begin() + left, byKey);
        });
        order.swap(merged);
    }
    if (stopped())
        return;
    // Each run of equal first keys, in the order it came in, sorted by the second key. Where the runs are is
    // found in parts; they are few and short but for lists of one title.
    std::vector<char> sameAsNext(count);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t j = begin; j < end && j + 1 < count; ++j)
            sameAsNext[j] = keys.Compare(order[j], order[j + 1]) == 0;
    });
    for (std::size_t run = 0; run < count;) {
        std::size_t end = run + 1;
        while (end < count && sameAsNext[end - 1])
            ++end;
        if (end - run > 1) {
            keys.MakeSecond(order.data() + run, end - run,
                            [&](std::uint32_t item) { return cardOf(items[item]); });
            std::stable_sort(order.begin() + std::ptrdiff_t(run), order.begin() + std::ptrdiff_t(end), byKey);
        }
        run = end;
    }
    std::vector<T> sorted(count);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t j = begin; j < end; ++j)
            sorted[j] = std::move(items[order[j]]);
        // The keys go where they were made, part by part.
        keys.Drop(begin, end);
    });
    items = std::move(sorted);
}

} // namespace

TCards::TCards(TXMLTag *aXMLtag, TCardsOwnership aOwnership)
    : XMLtag(aXMLtag)
    , fOwnership(aOwnership)
{}

TCards::TCards(TCards &aOwner)
    : XMLtag(aOwner.XMLtag)
    , fOwnership(TCardsOwnership::View)
{
    // A view of a view would hear of no card's end: it is a view of that view's owner.
    TCards *owner = aOwner.OwnsCards() ? &aOwner : aOwner.fOwner;
    if (owner) {
        owner->fViews.push_back(this);
        fOwner = owner;
    }
}

TCards::~TCards()
{
    if (OwnsCards()) {
        ClearCards();
        for (TCards *view : fViews)
            view->fOwner = nullptr;
    } else if (fOwner) {
        auto &views = fOwner->fViews;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
}

void TCards::SetSortBy(int Value)
{
    fSortBy = Value;
    Sort();
}

void TCards::AddCard(TCard *aCard)
{
    if (!aCard)
        return;
    fList.push_back({aCard->UIDValue(), aCard});
    if (OwnsCards())
        TCard::KeysChanged();
    if (fIndexValid)
        fIndex.try_emplace(aCard->UIDValue(), aCard);
}

std::vector<TCards::tReleasedCard> TCards::ReleaseCards()
{
    std::vector<tReleasedCard> released;
    if (!OwnsCards())
        return released;
    std::vector<Entry> entries = std::move(fList);
    fList.clear();
    DropIndex();
    TCard::KeysChanged();
    released.resize(entries.size());
    std::unordered_set<TXMLTag *> parents;
    // Mostly every card has the same parent: only a change of parent is looked up.
    const TXMLTag *last = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TCard *card = entries[i].Card;
        released[i].Card.reset(card);
        if (card->ParentXMLtag && card->XMLtag() && card->ParentXMLtag != last) {
            parents.insert(card->ParentXMLtag);
            last = card->ParentXMLtag;
        }
    }
    // Taking the elements out one card at a time would shift the parent's children once per card. Mostly
    // every card's element stands under one parent in the list's order: they are matched in one walk.
    // Otherwise a map finds each card's element, in one pass per parent element.
    bool inOrder = parents.size() == 1;
    if (inOrder) {
        std::size_t i = 0;
        for (const auto &child : (*parents.begin())->Items.List())
            if (i < released.size() && child.get() == released[i].Card->XMLtag())
                ++i;
        inOrder = i == released.size();
    }
    if (inOrder) {
        std::size_t next = 0;
        (*parents.begin())
            ->Items.ExtractIf(
                [&](const TXMLTag *t) {
                    return next < released.size() && t == released[next].Card->XMLtag();
                },
                [&](std::unique_ptr<TXMLTag> t) { released[next++].Element = std::move(t); });
    } else {
        std::unordered_map<const TXMLTag *, std::size_t> at;
        at.reserve(released.size());
        for (std::size_t i = 0; i < released.size(); ++i)
            if (released[i].Card->ParentXMLtag && released[i].Card->XMLtag())
                at.emplace(released[i].Card->XMLtag(), i);
        for (TXMLTag *parent : parents)
            parent->Items.ExtractIf([&at](const TXMLTag *t) { return at.count(t) != 0; },
                                    [&](std::unique_ptr<TXMLTag> t) {
                                        const std::size_t i = at.at(t.get());
                                        released[i].Element = std::move(t);
                                    });
    }
    // A released card no longer takes its element out of a parent when it goes.
    for (tReleasedCard &r : released)
        r.Card->ParentXMLtag = nullptr;
    return released;
}

TCard *TCards::AdoptCard(tReleasedCard &Released, bool KeepUID)
{
    if (!OwnsCards() || !XMLtag || !Released.Card || !Released.Element)
        return nullptr;
    // The element first: should that fail, the card is still Released's to destroy. Its subtree came out of
    // a document whole and names its parents already: handing no parent spares walking it (and a list to walk
    // it with) for every card.
    Released.Element->Parent = XMLtag;
    TXMLTag *element = XMLtag->Items.AddTagObject(std::move(Released.Element), nullptr);
    TCard *card = Released.Card.release();
    card->SetXMLtag(element);
    card->ParentXMLtag = XMLtag;
    if (!KeepUID)
        card->SetNewUID();
    card->CardOptions = {};
    card->sTag.clear();
    AddCard(card);
    return card;
}

bool TCards::AdoptAll(TCards &Source, bool KeepUID)
{
    if (!OwnsCards() || !XMLtag || !Source.OwnsCards() || !Source.XMLtag || Source.XMLtag == XMLtag)
        return false;
    const std::size_t count = Source.fList.size();
    const std::span<const std::unique_ptr<TXMLTag>> elements = Source.XMLtag->Items.List();
    if (elements.size() != count)
        return false;
    const std::size_t parts = inparts::PartsFor(count);
    std::atomic<bool> inOrder = true;
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end && inOrder.load(std::memory_order_relaxed); ++i) {
            const TCard *card = Source.fList[i].Card;
            if (card->XMLtag() != elements[i].get() || card->ParentXMLtag != Source.XMLtag)
                inOrder = false;
        }
    });
    if (!inOrder)
        return false;
    if (count == 0)
        return true;
    // Room first, so that nothing has moved should there be none.
    const std::size_t at = fList.size();
    if (at > 0)
        fList.reserve(at + count);
    if (!XMLtag->Items.IsEmpty())
        XMLtag->Items.Reserve(std::size_t(XMLtag->Items.Count()) + count);
    // One after the other: a new UID counts as a change of the keys, program-wide.
    if (!KeepUID)
        for (const Entry &e : Source.fList)
            e.Card->SetNewUID();
    XMLtag->Items.TakeAllFrom(Source.XMLtag->Items, XMLtag);
    if (at == 0) {
        fList = std::move(Source.fList);
    } else {
        std::move(Source.fList.begin(), Source.fList.end(), std::back_inserter(fList));
    }
    Source.fList.clear();
    Source.DropIndex();
    InvalidateIndex();
    TCard::KeysChanged();
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = at + begin; i < at + end; ++i) {
            Entry &entry = fList[i];
            TCard *card = entry.Card;
            card->ParentXMLtag = XMLtag;
            card->CardOptions = {};
            card->sTag.clear();
            // An entry keeps the UID its card had when it was added, as AddCard makes it now.
            if (entry.UID.Identity() != card->UIDValue().Identity())
                entry.UID = card->UIDValue();
        }
    });
    return true;
}

void TCards::ReserveMore(std::size_t Count)
{
    fList.reserve(fList.size() + Count);
    if (OwnsCards() && XMLtag)
        XMLtag->Items.Reserve(std::size_t(XMLtag->Items.Count()) + Count);
}

TCard *TCards::AddNewCard(const QString &aTitle)
{
    if (!OwnsCards() || !XMLtag)
        return nullptr;
    auto card = std::make_unique<TCard>(XMLtag);
    card->SetTitle(aTitle);
    TCard *c = card.release();
    AddCard(c);
    return c;
}

TCard *TCards::ImportCard(const TCard *aCard)
{
    if (!aCard)
        return nullptr;
    TCard *card = AddNewCard(aCard->Title());
    if (!card)
        return nullptr;
    const QString uid = card->UID();
    TXMLTag *dst = card->XMLtag();
    const TXMLTag *src = aCard->XMLtag();
    if (dst && src && dst != src) {
        dst->Attr.CopyFrom(src->Attr);
        dst->Items.Clear();
        for (const auto &child : src->Items.List())
            dst->Items.AddTagObject(child->Clone(dst), dst);
        SetTagAttr(dst, "UID", uid, QString());
    }
    card->GetFromXML();
    return card;
}

void TCards::DeleteCard(TCard *aCard)
{
    if (!aCard)
        return;
    const int i = GetCardIndex(aCard);
    if (i >= 0)
        Delete(i);
}

void TCards::Delete(int ind)
{
    TCard *card = fList.at(static_cast<std::size_t>(ind)).Card;
    fList.erase(fList.begin() + ind);
    InvalidateIndex();
    if (OwnsCards()) {
        ForgetInViews({card});
        delete card;
    }
}

TCard *TCards::GetCard(int ind) const
{
    if (ind < 0 || ind >= CardsCount())
        return nullptr;
    return fList[static_cast<std::size_t>(ind)].Card;
}

TCard *TCards::GetCardbyUID(const QString &aUID) const
{
    if (!fIndexValid) {
        fIndex.clear();
        fIndex.reserve(fList.size());
        for (const Entry &e : fList)
            fIndex.try_emplace(e.UID, e.Card);
        fIndexValid = true;
    }
    const auto found = fIndex.find(QStringView(aUID));
    return found != fIndex.end() ? found->second : nullptr;
}

TCard *TCards::GetCardbyTitle(const QString &aTitle) const
{
    for (const Entry &e : fList)
        if (e.Card->Title() == aTitle)
            return e.Card;
    return nullptr;
}

int TCards::GetCardIndexByTitle(const QString &aTitle, bool MatchAll) const
{
    for (std::size_t i = 0; i < fList.size(); ++i) {
        const QString &t = fList[i].Card->Title();
        if (MatchAll ? t == aTitle : t.contains(aTitle))
            return static_cast<int>(i);
    }
    return -1;
}

int TCards::GetCardIndex(const TCard *aCard) const
{
    if (!aCard)
        return -1;
    for (std::size_t i = 0; i < fList.size(); ++i)
        if (fList[i].Card == aCard)
            return static_cast<int>(i);
    return -1;
}

void TCards::ClearCards()
{
    if (!OwnsCards()) {
        fList.clear();
        DropIndex();
        return;
    }
    std::vector<TCard *> cards;
    cards.reserve(fList.size());
    for (const Entry &e : fList)
        cards.push_back(e.Card);
    ForgetInViews(cards);
    // Dropped at once: each card goes with its element, all taken out of the document together.
    ReleaseCards();
}

void TCards::Clear()
{
    ClearCards();
}

std::vector<TCards::Entry> TCards::TakeEntries()
{
    if (OwnsCards())
        return {};
    DropIndex();
    return std::exchange(fList, {});
}

void TCards::SetEntries(std::vector<Entry> &&entries)
{
    if (OwnsCards())
        return;
    fList = std::move(entries);
    DropIndex();
}

void TCards::LoadFromXMLtree()
{
    if (!OwnsCards() || !XMLtag)
        return;
    fList.reserve(fList.size() + XMLtag->Items.List().size());
    for (const auto &child : XMLtag->Items.List())
        AddCard(TCard::CreateFromXMLtag(child.get()).release());
}

void TCards::Sort()
{
    if (fSortBy < 0 || fSortBy > 3 || fList.size() < 2)
        return;
    SortByKeys(fList, fSortBy, [](const Entry &e) { return e.Card; });
    InvalidateIndex();
    if (OwnsCards())
        TCard::KeysChanged();
}

const std::vector<tCardSortIndex::Row> &tCardSortIndex::Rows(const TCards &source, int sortBy,
                                                             bool upperTitles)
{
    const QString locale = QLocale().bcp47Name();
    if (fValid && fSource == &source && fSortBy == sortBy && fGeneration == TCard::KeysGeneration() &&
        fLocale == locale && fRows.size() == source.List().size()) {
        fOffered.reset();
    } else {
        ++fVersion;
        fUpperMade = false;
        bool made = false;
        if (const std::shared_ptr<tCardOrderInMaking> offered = std::exchange(fOffered, nullptr);
            offered && offered->Fits(source, sortBy, locale)) {
            try {
                offered->fWork.get();
                fRows = std::move(offered->fRows);
                made = true;
                ++sOrdersTaken;
            } catch (...) {
                // Whatever failed there is tried again here, where it can be reported.
            }
        }
        if (!made) {
            fRows.clear();
            fRows.reserve(source.List().size());
            for (const TCards::Entry &e : source.List())
                fRows.push_back({e.Card, QStringView()});
            MakeRows(fRows, sortBy);
        }
        fSource = &source;
        fSortBy = sortBy;
        fGeneration = TCard::KeysGeneration();
        fLocale = locale;
        fValid = true;
    }
    if (upperTitles && !fUpperMade) {
        MakeUpperTitles(fRows, fUpperText, fUpperStart);
        fUpperMade = true;
    }
    return fRows;
}

void tCardSortIndex::MakeRows(std::vector<Row> &rows, int sortBy, const std::atomic<bool> *stop)
{
    if (sortBy >= 0 && sortBy <= 3 && rows.size() > 1)
        SortByKeys(
            rows, sortBy, [](const Row &r) { return r.Card; }, stop);
}

void tCardSortIndex::MakeUpperTitles(std::vector<Row> &rows, QString &upperText,
                                     std::vector<qsizetype> &upperStart)
{
    // The titles in upper case, made in parts as the keys were: first their lengths, then each part writes
    // its titles into its own stretch of the one text.
    const QLocale upper;
    const bool plainAscii = UpperCasesAsciiAlone(upper);
    const std::size_t count = rows.size();
    const std::size_t parts = inparts::PartsFor(count);
    // The titles not all ASCII, upper-cased by the locale in the first pass, by row.
    std::vector<std::vector<std::pair<std::size_t, QString>>> others(parts);
    std::vector<qsizetype> partLength(parts + 1);
    upperStart.assign(count + 1, 0);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t part) {
        const QLocale own = upper;
        qsizetype length = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const TXMLAttrValue &title = rows[i].Card->TitleValue();
            qsizetype size = title.size();
            if (!plainAscii || !title.IsAscii()) {
                others[part].emplace_back(i, own.toUpper(title.ToString()));
                size = others[part].back().second.size();
            }
            upperStart[i] = size;
            length += size + 1;
        }
        partLength[part + 1] = length;
    });
    std::partial_sum(partLength.begin(), partLength.end(), partLength.begin());
    upperText = QString(partLength[parts], Qt::Uninitialized);
    QChar *const out = upperText.data();
    const QStringView text(upperText);
    inparts::Run(count, parts, [&](std::size_t begin, std::size_t end, std::size_t part) {
        qsizetype at = partLength[part];
        auto other = others[part].begin();
        for (std::size_t i = begin; i < end; ++i) {
            const qsizetype size = upperStart[i];
            upperStart[i] = at;
            if (other != others[part].end() && other->first == i) {
                std::copy_n(other->second.constData(), size, out + at);
                other->second = QString();
                ++other;
            } else {
                WriteAsciiUpper(rows[i].Card->TitleValue(), out + at);
            }
            out[at + size] = kTitleEnd;
            rows[i].UpperTitle = text.mid(at, size);
            at += size + 1;
        }
    });
    upperStart[count] = upperText.size();
}

tCardOrderInMaking::tCardOrderInMaking(std::vector<TCard *> Cards, int SortBy)
    : fCards(std::move(Cards))
    , fSortBy(SortBy)
    , fLocale(QLocale().bcp47Name())
{
    fWork = std::async(std::launch::async, [this] {
        fRows.reserve(fCards.size());
        for (TCard *card : fCards)
            fRows.push_back({card, QStringView()});
        tCardSortIndex::MakeRows(fRows, fSortBy, &fStop);
    });
}

tCardOrderInMaking::~tCardOrderInMaking()
{
    // Nobody takes the rows any more.
    fStop = true;
    Wait();
}

void tCardOrderInMaking::Wait() const
{
    if (fWork.valid())
        fWork.wait();
}

bool tCardOrderInMaking::Fits(const TCards &source, int sortBy, const QString &locale) const
{
    if (!fConfirmed || fGeneration != TCard::KeysGeneration() || sortBy != fSortBy || locale != fLocale ||
        !fWork.valid() || source.List().size() != fCards.size())
        return false;
    const std::vector<TCards::Entry> &list = source.List();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Card != fCards[i])
            return false;
    return true;
}

void tCardSortIndex::RowsContaining(QStringView text, std::vector<int> &out) const
{
    if (!fValid || !fUpperMade)
        return;
    if (text.isEmpty() || text.contains(kTitleEnd)) {
        // Such a text could run from one title into the next: each title on its own.
        for (std::size_t i = 0; i < fRows.size(); ++i) {
            if (fRows[i].UpperTitle.contains(text))
                out.push_back(static_cast<int>(i));
        }
        return;
    }
    const QStringMatcher matcher(text);
    std::size_t row = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = matcher.indexIn(QStringView(fUpperText), from);
        if (at < 0)
            break;
        while (fUpperStart[row + 1] <= at)
            ++row;
        out.push_back(static_cast<int>(row));
        // One find is enough for a row: the search goes on with the next title.
        from = fUpperStart[row + 1];
    }
}

void tCardSortIndex::Invalidate()
{
    ++fVersion;
    fValid = false;
    fUpperMade = false;
    fRows.clear();
    fUpperText.clear();
    fUpperStart.clear();
}

void TCards::ForgetInViews(const std::vector<TCard *> &cards)
{
    if (cards.empty() || fViews.empty())
        return;
    QSet<const TCard *> gone;
    if (cards.size() > 1) {
        gone.reserve(static_cast<qsizetype>(cards.size()));
        for (const TCard *c : cards)
            gone.insert(c);
    }
    for (TCards *view : fViews) {
        auto &list = view->fList;
        const auto isGone = [&](const Entry &e) {
            return cards.size() == 1 ? e.Card == cards.front() : gone.contains(e.Card);
        };
        const auto newEnd = std::remove_if(list.begin(), list.end(), isGone);
        if (newEnd != list.end()) {
            list.erase(newEnd, list.end());
            view->InvalidateIndex();
        }
    }
}
