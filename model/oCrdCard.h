#pragma once

#include "model/oCrdBase.h"
#include "model/xmltree/RVXMLBase.h"

#include <QFlags>
#include <QString>

#include <memory>
#include <utility>

class TXMLTag;

enum class tCardOption { NeedSelect = 0x1 };
Q_DECLARE_FLAGS(tCardOptions, tCardOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(tCardOptions)

// One card: a thin object over its "card" element. Every property is kept in a field for fast
// reading and written into the element's attribute the moment it changes (while XMLWriteThrough
// is on), so the tree is always ready to be saved. Destroying a card takes its element out of the
// document.
class TCard
{
public:
    // A new card: its element "card" is appended to aParentXMLtag (unless XMLWriteThrough is off),
    // with a new UID and the creation and modification times of now.
    explicit TCard(TXMLTag *aParentXMLtag);
    // The card of an existing element; reading it writes nothing.
    static std::unique_ptr<TCard> CreateFromXMLtag(TXMLTag *tg);

    // The element of a new card made apart from the document, so that an import can build a card's whole
    // element before adding it (and could on another thread): what TCard(aParentXMLtag) and SetTitle(Title)
    // write (a new UID, the times of now, the title), with no children yet. The element names aParentXMLtag
    // as its parent, which does not list it until TCard(tNewElement) adds it. The values are the card's
    // fields.
    struct tNewElement
    {
        std::unique_ptr<TXMLTag> Element;
        TXMLAttrValue UID;
        TXMLAttrValue Title;
        TXMLAttrValue Now;
        // The room of the card object itself, taken with the element's memory (see MakeCard): when the
        // elements are made on other threads, the thread that owns the document takes nothing more from the
        // pool, whose lock the others would wait for.
        struct tRoom
        {
            void *At = nullptr;
            tRoom() = default;
            tRoom(tRoom &&Other) noexcept
                : At(std::exchange(Other.At, nullptr))
            {}
            tRoom &operator=(tRoom &&Other) noexcept
            {
                std::swap(At, Other.At);
                return *this;
            }
            ~tRoom() { tElementPool::Free(At); }
        } Room;
    };
    static tNewElement MakeNewElement(TXMLTag *aParentXMLtag, const QString &Title);
    // The card of such an element (and the subtree made under it), which is appended to its parent's
    // children, on the thread that owns the document.
    explicit TCard(tNewElement &&New);
    // The same card, made in the element's room when it has one; the caller owns it.
    static TCard *MakeCard(tNewElement &&New);
    TCard(const TCard &) = delete;
    TCard &operator=(const TCard &) = delete;
    ~TCard();

    // Cards live beside their elements in the slab pool, on large pages: a million cards from the general
    // heap took a hundred megabytes of small pages, and supplying those cost more than making the cards.
    static void *operator new(std::size_t Size) { return tElementPool::Allocate(Size); }
    static void operator delete(void *P) { tElementPool::Free(P); }

    QString UID() const { return fUID.ToString(); }
    const TXMLAttrValue &UIDValue() const { return fUID; }
    void SetUID(const QString &Value);
    QString Title() const { return fTitle.ToString(); }
    const TXMLAttrValue &TitleValue() const { return fTitle; }
    void SetTitle(const QString &Value);
    QString CreatedAt() const { return fCreatedAt.ToString(); }
    void SetCreatedAt(const QString &Value);
    QString ModifiedAt() const { return fModifiedAt.ToString(); }
    void SetModifiedAt(const QString &Value);
    QString PhoneNr() const { return fPhoneNr.ToString(); }
    void SetPhoneNr(const QString &Value);
    int IconID() const { return fIconID; }
    void SetIconID(int Value);
    bool Locked() const { return fLocked; }
    void SetLocked(bool Value);
    TXMLTag *XMLtag() const { return fXMLtag; }
    void SetXMLtag(TXMLTag *Value) { fXMLtag = Value; }

    // Counts every change of what the card lists sort, filter and group by (UID, title, times, icon) and
    // every card
    // added to or taken from an owning list, program-wide: an unchanged count means an order built
    // earlier still holds.
    static quint64 KeysGeneration() { return sKeysGeneration; }
    static void KeysChanged() { ++sKeysGeneration; }

    TXMLTag *ParentXMLtag = nullptr;
    tCardOptions CardOptions;
    QString sTag;

    // Read every property back from the card's own element: GetFromXML without writing anything, CopyFromXML
    // with the card's writing through to the element left as it is.
    void GetFromXML();
    void CopyFromXML();

    void SetNewUID();
    void SetModifiedNow();
    TDateTime GetCreatedDT(bool *Ok = nullptr) const;
    TDateTime GetModifiedDT(bool *Ok = nullptr) const;
    // The card's times in the form "yyyy.mm.dd hh:nn". (Once spelt CreatedFormated and ModifiedFormated.)
    QString CreatedFormatted() const;
    QString ModifiedFormatted() const;

    // Takes the element out of ParentXMLtag's children (destroying it).
    void Clear();

    TXMLTag *GetDocumentTag() const;
    bool IsEmpty() const;
    void EnsureTextTag();
    // Keeps only a background that differs from the defaults on the body's "document" element.
    void CleanUpDocumentAttr();
    void CleanUpStylesAttr();
    void CleanUp();

private:
    struct FromElement
    {
    };
    TCard(FromElement, TXMLTag *tg);
    void WriteAttr(const QByteArray &name, const QString &value, const QString &def);

    static inline quint64 sKeysGeneration = 0;

    // Held in the element tree's compact form: a card read from a file shares each value with its
    // attribute instead of keeping a UTF-16 copy of its own.
    void StoreText(TXMLAttrValue &field, const TXMLName &name, TXMLAttrValue value, bool key);
    TXMLAttrValue fUID;
    TXMLAttrValue fTitle;
    TXMLAttrValue fCreatedAt;
    TXMLAttrValue fModifiedAt;
    TXMLAttrValue fPhoneNr;
    TXMLTag *fXMLtag = nullptr;
    int fIconID = -1;
    bool fLocked = false;
};
