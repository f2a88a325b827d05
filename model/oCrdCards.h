#pragma once

#include "model/UIDKey.h"
#include "model/oCrdCard.h"

#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

class TXMLTag;
class tCardOrderInMaking;

enum class TCardsOwnership { View, Owning };

// An ordered list of cards keyed by UID (lookups ignore case). The card file's list owns its cards:
// deleting or clearing there destroys them, and with them their elements. Every other list is a
// view: it only refers to cards, and nothing done to it (clearing, deleting an entry, destroying the
// list) ever destroys a card. A view made over an owning list is known to it: a card that list destroys
// disappears from its views, so they never hold a dangling card, while a delete in one window's file
// looks through that file's views alone. A view of no list hears of no card's end: the cards it holds
// must outlive it. Released cards (ReleaseCards) leave their list, and its views hear no more of them: a
// view that keeps them must be one of the list that adopts them, or of none.
class TCards
{
public:
    struct Entry
    {
        TXMLAttrValue UID; // the card's UID when it was added (shared with the card)
        TCard *Card;
    };

    // An owning list of the cards under aXMLtag, or a view of no list.
    explicit TCards(TXMLTag *aXMLtag, TCardsOwnership aOwnership = TCardsOwnership::View);
    // A view over the cards of the owning list aOwner, or of the list a view aOwner is over (its XMLtag is
    // aOwner's). Whichever of view and owner goes first, the other is left sound: an owner going first
    // empties its views of its cards and lets them go.
    explicit TCards(TCards &aOwner);
    TCards(const TCards &) = delete;
    TCards &operator=(const TCards &) = delete;
    ~TCards();

    bool OwnsCards() const { return fOwnership == TCardsOwnership::Owning; }
    // The owning list whose deletes this view follows; nullptr for an owning list, a view of no list, and
    // a view whose owner has gone.
    const TCards *Owner() const { return fOwner; }

    // The element under which an owning list creates card elements and from which it loads them.
    TXMLTag *XMLtag = nullptr;

    int SortBy() const { return fSortBy; }
    void SetSortBy(int Value);

    // Appends the entry (aCard's UID now, aCard). An owning list takes ownership of aCard.
    void AddCard(TCard *aCard);
    // A card taken out of an owning list with its element, to go into another list without being copied.
    // Destroying it destroys both.
    struct tReleasedCard
    {
        std::unique_ptr<TCard> Card;
        std::unique_ptr<TXMLTag> Element;
    };
    // Empties this owning list without destroying its cards: each comes back with its element, taken out of
    // its parent element, in list order. Views keep the cards, which live on. A view returns nothing.
    std::vector<tReleasedCard> ReleaseCards();
    // Appends a released card to this owning list as ImportCard appends a copy: its element goes at the end
    // of XMLtag's children and it takes a new UID (unless KeepUID: a card made moments ago, by an import,
    // has one as new); its other properties and its body stay as they are. Released is left empty; a view
    // returns nullptr and leaves it as it was.
    TCard *AdoptCard(tReleasedCard &Released, bool KeepUID = false);
    // Every card of the owning list Source appended to this owning list, in Source's order, ending as
    // AdoptCard leaves each card ReleaseCards gives, but moved in one step: the entries and the elements go
    // as blocks instead of card by card, which for a million imported cards took longer than reading them.
    // Only where Source's element holds exactly the elements of its cards in list order (a list read or made
    // in one go, never sorted); otherwise, and into or from a view, nothing changes and it returns false.
    // Source is left empty; its views keep the cards, as after ReleaseCards.
    bool AdoptAll(TCards &Source, bool KeepUID = false);
    // Room for Count more cards (and an owning list's elements), so that an import of a million does not
    // move the lists a score of times.
    void ReserveMore(std::size_t Count);
    // New card under XMLtag, with the given title. Owning lists only (a view returns nullptr).
    TCard *AddNewCard(const QString &aTitle);
    // A copy of aCard (from any card file) with a UID of its own. Owning lists only.
    TCard *ImportCard(const TCard *aCard);
    // Removes aCard's entry; an owning list also destroys the card. nullptr does nothing.
    void DeleteCard(TCard *aCard);
    // Removes the entry at ind; an owning list also destroys its card.
    void Delete(int ind);

    int CardsCount() const { return static_cast<int>(fList.size()); }
    int Count() const { return CardsCount(); }
    TCard *GetCard(int ind) const;
    TCard *GetCardbyUID(const QString &aUID) const;
    TCard *GetCardbyTitle(const QString &aTitle) const;
    int GetCardIndexByTitle(const QString &aTitle, bool MatchAll) const;
    int GetCardIndex(const TCard *aCard) const;
    QString EntryUID(int ind) const { return fList.at(static_cast<std::size_t>(ind)).UID.ToString(); }
    const std::vector<Entry> &List() const { return fList; }

    // An owning list destroys every card in list order; a view only drops its entries.
    void ClearCards();
    // Drops the entries: what a view is emptied with. On an owning list the same as ClearCards.
    void Clear();
    // A view's entries handed out whole (the view is left empty), and a whole list of entries put in their
    // place: a view rebuilt often keeps the entries that stay instead of copying every UID again. A view's
    // own; an owning list hands out nothing and takes nothing.
    std::vector<Entry> TakeEntries();
    void SetEntries(std::vector<Entry> &&entries);

    // A card from every child element of XMLtag, whatever its name, in document order. Owning lists only.
    void LoadFromXMLtree();

    // Sorts the entries by SortBy (0 title, 1 created, 2 modified, 3 icon as text; ties on title,
    // title ties on creation time). Never changes the order of the card elements.
    void Sort();

private:
    void ForgetInViews(const std::vector<TCard *> &cards);
    void InvalidateIndex() const { fIndexValid = false; }
    // Invalid, and its memory given back at once.
    void DropIndex()
    {
        InvalidateIndex();
        fIndex.clear();
    }

    std::vector<Entry> fList;
    TCardsOwnership fOwnership;
    // A view's owning list, and an owning list's views: each knows the other while both live.
    TCards *fOwner = nullptr;
    std::vector<TCards *> fViews;
    int fSortBy = 0;
    // UID, any case -> the first card with it; the keys share the entries' handles.
    mutable std::unordered_map<TXMLAttrValue, TCard *, tUIDHash, tUIDEqual> fIndex;
    mutable bool fIndexValid = false;
};

// The cards of one list in one sort order, with the upper-case title the filter compares kept beside each
// card. Rows() sorts again only when a card was
// added, removed or changed its UID, title, times or icon since the last call, or when the order, the list or
// the locale is another; otherwise it returns what it built before, so a list narrowed key after key only has
// to leave cards out.
class tCardSortIndex
{
public:
    struct Row
    {
        TCard *Card;
        QStringView UpperTitle; // the title in upper case, by the default locale (in the index's own text)
    };

    // UpperTitle is set in each row only when upperTitles is: a list shown without a filter never needs
    // them, and a million titles upper-cased took about as long as sorting them.
    const std::vector<Row> &Rows(const TCards &source, int sortBy, bool upperTitles = true);
    void Invalidate();
    // Rows made apart (below) for the next call of Rows: taken over there when they are of its list, else
    // let go; nullptr lets go of those offered before.
    void Offer(std::shared_ptr<tCardOrderInMaking> order) { fOffered = std::move(order); }
    // The numbers of the rows whose upper-case title holds text, in row order, added to out. The titles stand
    // one after the other in one text, so a long list is searched in one pass instead of title by title.
    // Finds nothing unless the last Rows made the upper-case titles.
    void RowsContaining(QStringView text, std::vector<int> &out) const;
    // Changes whenever the rows are built anew, so that a row number kept from before can be trusted only
    // while it stays the same.
    quint64 Version() const { return fVersion; }
    // How many times, program-wide, an index took rows made apart instead of sorting: the work is not to be
    // done twice.
    static quint64 OrdersTaken() { return sOrdersTaken; }

private:
    std::vector<Row> fRows;
    // Every row's upper-case title in row order, each followed by a character no card file holds (U+FFFF),
    // and where each begins (one more for the end).
    QString fUpperText;
    std::vector<qsizetype> fUpperStart;
    quint64 fVersion = 0;
    const TCards *fSource = nullptr;
    int fSortBy = -1;
    quint64 fGeneration = 0;
    QString fLocale;
    bool fValid = false;
    bool fUpperMade = false; // the rows' UpperTitle, fUpperText and fUpperStart are made
    std::shared_ptr<tCardOrderInMaking> fOffered;
    static inline quint64 sOrdersTaken = 0;

    friend class tCardOrderInMaking;
    // Rows (one a card, in the list's order) sorted by sortBy. Once stop is set the work ends early, the rows
    // left in no particular order.
    static void MakeRows(std::vector<Row> &rows, int sortBy, const std::atomic<bool> *stop = nullptr);
    // The rows' upper-case titles, in upperText.
    static void MakeUpperTitles(std::vector<Row> &rows, QString &upperText,
                                std::vector<qsizetype> &upperStart);
};

// The rows a list of cards will have in one sort order, made on threads of their own while the cards are put
// into their list (an import's cards, moved into an empty file, are sorted meanwhile), and handed to the
// index of that list (tCardSortIndex::Offer). The index takes them only when its list holds exactly these
// cards in this order, its order and locale are these, and no card's keys changed since KeysUnchanged() was
// said; else it sorts as ever.
class tCardOrderInMaking
{
public:
    // Starts making the rows of Cards, in this order, sorted by SortBy under the default locale.
    tCardOrderInMaking(std::vector<TCard *> Cards, int SortBy);
    tCardOrderInMaking(const tCardOrderInMaking &) = delete;
    tCardOrderInMaking &operator=(const tCardOrderInMaking &) = delete;
    // Ends the work early and waits for it: the cards must live until then.
    ~tCardOrderInMaking();
    // Until the rows are made. The keys they were made from must not change before: the rows read them.
    void Wait() const;
    // No card's title, times or icon changed since the start: what an index checks before taking the rows,
    // with every later change of the keys.
    void KeysUnchanged()
    {
        fGeneration = TCard::KeysGeneration();
        fConfirmed = true;
    }

private:
    friend class tCardSortIndex;
    // Whether an index of source sorted by sortBy under locale may take the rows.
    bool Fits(const TCards &source, int sortBy, const QString &locale) const;

    std::vector<TCard *> fCards;
    int fSortBy;
    QString fLocale;
    quint64 fGeneration = 0;
    bool fConfirmed = false;
    std::vector<tCardSortIndex::Row> fRows;
    std::atomic<bool> fStop = false;
    std::future<void> fWork; // last: it ends first, before the results it fills
};
