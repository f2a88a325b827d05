#pragma once

#include "model/xmltree/ElementPool.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QIODevice;
class TXMLTag;
class TXMLTree;

// A small, forgiving XML document model. Names and element text are byte strings, attribute values
// Unicode strings; every element records how its text is encoded and the writer converts it to the
// document's encoding. The reader never reports an error on content: unknown constructs are skipped,
// an unterminated construct ends the scan and keeps what was read. The writer prints one element per
// line, lines joined by CR LF.

enum TXMLValueType : quint8 { vtText, vtCDATA };

// xmleANSI: 8-bit text in ValueCodePage; xmleRawUnicode: UTF-16 little-endian, two bytes a code
// unit; xmleUTF8: UTF-8. After a parse, the text of a UTF-8 document is xmleUTF8 and the text of an
// 8-bit document xmleRawUnicode; read text through GetValueString, GetRawUnicodeValueString or
// GetANSIValueString, which give the same result for either.
enum TXMLTagValueEncoding : quint8 { xmleANSI, xmleRawUnicode, xmleUTF8 };

// A growable array behind a single pointer. A card file has millions of elements, most of them
// without children and many without attributes, so an empty array costs one null pointer and a
// filled one a single block holding its count and capacity (and, with Hinted, from kHintFrom
// elements on, a word for its owner behind the elements). A block may also be shared by arrays holding equal
// elements (see assignShared and shareFrom): it counts its holders, and an array that is about to change it
// first takes a copy of its own (MutableData and every changing member), so a change never reaches another
// holder. Elements must be nothrow-movable, and copyable where blocks are shared.
template <class T, bool Hinted = false> class TXMLSlimArray
{
    struct Block
    {
        std::uint32_t size;
        std::uint32_t capacityOwned; // capacity, kOwned when the array owns the block, kShared when shared
    };
    // In front of a shared block: how many arrays hold it.
    struct SharedHead
    {
        std::atomic<std::uint32_t> holders;
        std::uint32_t unused;
    };
    static constexpr std::uint32_t kOwned = 0x80000000u;
    static constexpr std::uint32_t kShared = 0x40000000u;

public:
    TXMLSlimArray() = default;
    TXMLSlimArray(const TXMLSlimArray &) = delete;
    TXMLSlimArray &operator=(const TXMLSlimArray &) = delete;
    TXMLSlimArray(TXMLSlimArray &&o) { StealFrom(o); }
    TXMLSlimArray &operator=(TXMLSlimArray &&o)
    {
        if (this != &o) {
            clear();
            StealFrom(o);
        }
        return *this;
    }

    // Arrays this long keep their owner's word; a shorter one is read faster than the word is kept.
    static constexpr std::size_t kHintFrom = 8;

    // Bytes of the block of n elements.
    static constexpr std::size_t RoomFor(std::size_t n) { return sizeof(Block) + Slots(n) * sizeof(T); }
    ~TXMLSlimArray() { clear(); }

    std::size_t size() const { return fBlock ? fBlock->size : 0; }
    bool empty() const { return size() == 0; }
    // The elements, not to be changed through these unless the block is never shared (an array whose
    // blocks come only from its own members); MutableData is the way to change them.
    T *data() const { return fBlock ? Items(fBlock) : nullptr; }
    T *begin() const { return data(); }
    T *end() const { return data() + size(); }
    T &operator[](std::size_t i) const { return data()[i]; }
    std::span<T> span() const { return {data(), size()}; }
    // The elements, in a block this array alone holds.
    T *MutableData()
    {
        Unshare();
        return data();
    }

    // The owner's word (the child list keeps its search hint there), or null for an array shorter
    // than kHintFrom.
    std::uint32_t *Hint() const requires Hinted
    {
        return fBlock && Capacity() >= kHintFrom ? HintOf(fBlock) : nullptr;
    }

    void reserve(std::size_t n)
    {
        Unshare();
        if (n > Capacity())
            Regrow(n);
    }

    T &insert(std::size_t at, T v)
    {
        Unshare();
        const std::size_t n = size();
        if (n == Capacity())
            Regrow(n < 2 ? 2 : n * 2);
        T *items = Items(fBlock);
        ::new (static_cast<void *>(items + n)) T(std::move(v));
        ++fBlock->size;
        for (std::size_t i = n; i > at; --i)
            std::swap(items[i], items[i - 1]);
        return items[at];
    }
    T &push_back(T v) { return insert(size(), std::move(v)); }

    T take(std::size_t at)
    {
        Unshare();
        T *items = Items(fBlock);
        T v = std::move(items[at]);
        const std::size_t n = fBlock->size;
        for (std::size_t i = at; i + 1 < n; ++i)
            items[i] = std::move(items[i + 1]);
        items[n - 1].~T();
        --fBlock->size;
        return v;
    }

    // Destroys the elements from n on; the block stays.
    void truncate(std::size_t n)
    {
        if (size() <= n)
            return;
        Unshare();
        while (size() > n) {
            Items(fBlock)[fBlock->size - 1].~T();
            --fBlock->size;
        }
    }

    // Replaces the content by the elements of [first, last), moved, in a block of exactly that size.
    template <class It> void assignMoved(It first, It last)
    {
        const auto n = static_cast<std::size_t>(last - first);
        clear();
        if (n == 0)
            return;
        Regrow(n);
        T *items = Items(fBlock);
        for (; first != last; ++first) {
            ::new (static_cast<void *>(items + fBlock->size)) T(std::move(*first));
            ++fBlock->size;
        }
    }

    // Replaces the content by the elements of [first, last), moved, in a block of exactly that size that
    // other arrays may share (see shareFrom).
    template <class It> void assignShared(It first, It last) requires(!Hinted)
    {
        clear();
        const auto n = static_cast<std::size_t>(last - first);
        if (n == 0)
            return;
        if (n >= kShared)
            throw std::bad_alloc();
        void *room = tElementPool::Allocate(sizeof(SharedHead) + RoomFor(n));
        ::new (room) SharedHead{{1}, 0};
        auto *b = ::new (static_cast<char *>(room) + sizeof(SharedHead)) Block{};
        b->size = 0;
        b->capacityOwned = static_cast<std::uint32_t>(n) | kShared;
        T *items = Items(b);
        for (; first != last; ++first) {
            ::new (static_cast<void *>(items + b->size)) T(std::move(*first));
            ++b->size;
        }
        fBlock = b;
    }

    // Whether this array's block may be shared (made by assignShared).
    bool Shareable() const { return fBlock && IsSharedKind(); }
    // How many arrays hold this array's shareable block.
    std::uint32_t Holders() const { return Head(fBlock)->holders.load(std::memory_order_acquire); }
    // Makes this array hold Other's shareable block too.
    void shareFrom(const TXMLSlimArray &Other)
    {
        if (&Other == this)
            return;
        clear();
        Head(Other.fBlock)->holders.fetch_add(1, std::memory_order_relaxed);
        fBlock = Other.fBlock;
    }

    void clear()
    {
        if (!fBlock)
            return;
        if (IsSharedKind()) {
            Release(std::exchange(fBlock, nullptr));
            return;
        }
        truncate(0);
        if (Owned())
            tElementPool::Free(fBlock);
        fBlock = nullptr;
    }

private:
    static_assert(sizeof(Block) % alignof(T) == 0);
    static_assert(sizeof(SharedHead) % alignof(T) == 0);
    static_assert(!Hinted || (sizeof(T) >= sizeof(std::uint32_t) && alignof(T) >= alignof(std::uint32_t)));
    static T *Items(Block *b) { return reinterpret_cast<T *>(reinterpret_cast<char *>(b) + sizeof(Block)); }
    static SharedHead *Head(Block *b)
    {
        return std::launder(reinterpret_cast<SharedHead *>(reinterpret_cast<char *>(b) - sizeof(SharedHead)));
    }
    static constexpr std::size_t Slots(std::size_t capacity)
    {
        return capacity + (Hinted && capacity >= kHintFrom ? 1 : 0);
    }
    static std::size_t CapacityOf(const Block *b) { return b->capacityOwned & ~(kOwned | kShared); }
    // The owner's word, in the slot behind the last element.
    static std::uint32_t *HintOf(Block *b)
    {
        return std::launder(reinterpret_cast<std::uint32_t *>(Items(b) + CapacityOf(b)));
    }
    static void PlaceHint(Block *b, std::uint32_t value)
    {
        if (Slots(CapacityOf(b)) > CapacityOf(b))
            ::new (static_cast<void *>(Items(b) + CapacityOf(b))) std::uint32_t(value);
    }
    std::size_t Capacity() const { return fBlock ? CapacityOf(fBlock) : 0; }
    bool Owned() const { return fBlock->capacityOwned & kOwned; }
    bool IsSharedKind() const { return fBlock->capacityOwned & kShared; }

    // Lets go of a shareable block; the last holder destroys it.
    static void Release(Block *b)
    {
        if (Head(b)->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        T *items = Items(b);
        for (std::uint32_t i = 0; i < b->size; ++i)
            items[i].~T();
        tElementPool::Free(Head(b));
    }

    // Before a change: a block other arrays hold too is replaced by a copy of its elements, one this
    // array owns. A shareable block held by this array alone is changed where it is.
    void Unshare()
    {
        if constexpr (std::is_copy_constructible_v<T>) {
            if (!fBlock || !IsSharedKind() || Holders() == 1)
                return;
            Block *old = fBlock;
            const std::uint32_t n = old->size;
            auto *b = ::new (tElementPool::Allocate(RoomFor(n))) Block{};
            b->size = 0;
            b->capacityOwned = n | kOwned;
            T *from = Items(old);
            T *to = Items(b);
            try {
                for (; b->size < n; ++b->size)
                    ::new (static_cast<void *>(to + b->size)) T(from[b->size]);
            } catch (...) {
                for (std::uint32_t i = 0; i < b->size; ++i)
                    to[i].~T();
                tElementPool::Free(b);
                throw;
            }
            fBlock = b;
            Release(old);
        }
    }

    void Regrow(std::size_t capacity)
    {
        if (capacity >= kShared)
            throw std::bad_alloc();
        auto *b = ::new (tElementPool::Allocate(RoomFor(capacity))) Block{};
        b->size = 0;
        b->capacityOwned = static_cast<std::uint32_t>(capacity) | kOwned;
        if constexpr (Hinted) {
            const std::uint32_t *old = Hint();
            PlaceHint(b, old ? *old : 0);
        }
        if (fBlock) {
            // Unshare has made a shareable block this array's alone.
            T *from = Items(fBlock);
            T *to = Items(b);
            for (std::uint32_t i = 0; i < fBlock->size; ++i) {
                ::new (static_cast<void *>(to + i)) T(std::move(from[i]));
                from[i].~T();
            }
            b->size = fBlock->size;
            if (Owned())
                tElementPool::Free(fBlock);
            else if (IsSharedKind())
                tElementPool::Free(Head(fBlock));
        }
        fBlock = b;
    }

    void StealFrom(TXMLSlimArray &o) { fBlock = std::exchange(o.fBlock, nullptr); }

    Block *fBlock = nullptr;
};

// An element or attribute name. A card file repeats a few dozen names millions of times, so a name
// is a single pointer to a shared, reference-counted copy; the reader hands out one copy per
// distinct name. It reads as the QByteArray it holds.
class TXMLName
{
public:
    TXMLName() noexcept = default;
    TXMLName(const QByteArray &Bytes);
    TXMLName(QByteArrayView Bytes);
    TXMLName(const char *Bytes)
        : TXMLName(QByteArrayView(Bytes))
    {}
    TXMLName(const TXMLName &Other) noexcept
        : fRep(Other.fRep)
    {
        if (fRep)
            fRep->ref.fetch_add(1, std::memory_order_relaxed);
    }
    TXMLName(TXMLName &&Other) noexcept
        : fRep(std::exchange(Other.fRep, nullptr))
    {}
    TXMLName &operator=(const TXMLName &Other) noexcept
    {
        TXMLName copy(Other);
        std::swap(fRep, copy.fRep);
        return *this;
    }
    TXMLName &operator=(TXMLName &&Other) noexcept
    {
        std::swap(fRep, Other.fRep);
        return *this;
    }
    ~TXMLName()
    {
        if (fRep && fRep->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete fRep;
    }

    const QByteArray &Bytes() const { return fRep ? fRep->bytes : EmptyBytes(); }
    operator const QByteArray &() const { return Bytes(); }
    QByteArrayView View() const { return Bytes(); }

    bool isEmpty() const { return Bytes().isEmpty(); }
    qsizetype size() const { return Bytes().size(); }
    const char *constData() const { return Bytes().constData(); }
    const char *data() const { return Bytes().constData(); }
    const char *begin() const { return Bytes().constData(); }
    const char *end() const { return Bytes().constData() + Bytes().size(); }
    char at(qsizetype i) const { return Bytes().at(i); }
    QByteArray toLower() const { return Bytes().toLower(); }
    QByteArray toUpper() const { return Bytes().toUpper(); }
    int compare(QByteArrayView Other, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const
    {
        return Bytes().compare(Other, Cs);
    }
    bool startsWith(QByteArrayView Prefix) const { return Bytes().startsWith(Prefix); }
    bool endsWith(QByteArrayView Suffix) const { return Bytes().endsWith(Suffix); }

    friend bool operator==(const TXMLName &a, const TXMLName &b)
    {
        return a.fRep == b.fRep || a.View() == b.View();
    }
    friend bool operator==(const TXMLName &a, QByteArrayView b) { return a.View() == b; }
    friend bool operator==(const TXMLName &a, const QByteArray &b) { return a.View() == QByteArrayView(b); }
    friend bool operator==(const TXMLName &a, const char *b) { return a.View() == QByteArrayView(b); }

private:
    struct Rep
    {
        std::atomic<std::uint32_t> ref;
        QByteArray bytes;
    };
    static const QByteArray &EmptyBytes();
    Rep *fRep = nullptr;
};

// The text of an element: bytes in one shared, reference-counted block behind a single pointer
// (an element without text costs just that null pointer). The reader may put the block into the
// element's own allocation (see AdoptRoom); such text is never shared: copies and moves copy it.
// It reads as a QByteArrayView, or as a QByteArray copy.
class TXMLBytes
{
public:
    TXMLBytes() noexcept = default;
    TXMLBytes(QByteArrayView Bytes);
    TXMLBytes(const QByteArray &Bytes)
        : TXMLBytes(QByteArrayView(Bytes))
    {}
    TXMLBytes(const char *Bytes)
        : TXMLBytes(QByteArrayView(Bytes))
    {}
    TXMLBytes(const TXMLBytes &Other) { Share(Other); }
    TXMLBytes(TXMLBytes &&Other)
    {
        if (Other.Borrowed())
            Share(Other);
        else
            fRep = std::exchange(Other.fRep, nullptr);
    }
    TXMLBytes &operator=(const TXMLBytes &Other)
    {
        if (this != &Other) {
            TXMLBytes copy(Other);
            std::swap(fRep, copy.fRep);
        }
        return *this;
    }
    TXMLBytes &operator=(TXMLBytes &&Other)
    {
        if (this != &Other) {
            TXMLBytes taken(std::move(Other));
            std::swap(fRep, taken.fRep);
        }
        return *this;
    }
    ~TXMLBytes() { clear(); }

    // Bytes of room, aligned for 4 bytes, that AdoptRoom needs for n bytes of text.
    static constexpr std::size_t RoomFor(qsizetype n) { return sizeof(Rep) + static_cast<std::size_t>(n); }
    // Makes this handle hold a copy of Bytes in Room (RoomFor(Bytes.size()) bytes that outlive it).
    void AdoptRoom(void *Room, QByteArrayView Bytes);

    void clear()
    {
        if (fRep && !Borrowed() && fRep->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            tElementPool::Free(fRep);
        fRep = nullptr;
    }

    qsizetype size() const { return fRep ? static_cast<qsizetype>(fRep->size) : 0; }
    bool isEmpty() const { return fRep == nullptr; }
    const char *constData() const { return fRep ? reinterpret_cast<const char *>(fRep + 1) : ""; }
    const char *data() const { return constData(); }
    const char *begin() const { return constData(); }
    const char *end() const { return constData() + size(); }
    QByteArrayView View() const { return QByteArrayView(constData(), size()); }
    QByteArray ToByteArray() const { return QByteArray(constData(), size()); }
    operator QByteArray() const { return ToByteArray(); }

    friend bool operator==(const TXMLBytes &a, const TXMLBytes &b)
    {
        return a.fRep == b.fRep || a.View() == b.View();
    }
    friend bool operator==(const TXMLBytes &a, QByteArrayView b) { return a.View() == b; }
    friend bool operator==(const TXMLBytes &a, const QByteArray &b) { return a.View() == QByteArrayView(b); }
    friend bool operator==(const TXMLBytes &a, const char *b) { return a.View() == QByteArrayView(b); }

private:
    struct Rep
    {
        std::atomic<std::uint32_t> ref; // 0 for text in room its element provides
        std::uint32_t size;
    };
    bool Borrowed() const { return fRep && fRep->ref.load(std::memory_order_relaxed) == 0; }
    // Takes Other's text into this empty handle.
    void Share(const TXMLBytes &Other)
    {
        if (Other.Borrowed())
            *this = TXMLBytes(Other.View());
        else if ((fRep = Other.fRep))
            fRep->ref.fetch_add(1, std::memory_order_relaxed);
    }
    Rep *fRep = nullptr;
};

// An attribute value: a Unicode string in as little room as it allows. Most values of a card file
// ("1", "top", "clBlue") have at most seven Latin-1 characters and live inside the handle itself;
// a longer one lives in a shared, reference-counted block, one byte a character when every character
// is Latin-1, else as UTF-16, so the value reads back exactly as it was given. It reads as a QString.
class TXMLAttrValue
{
public:
    // The most Latin-1 characters a value keeps inside the handle.
    static constexpr qsizetype kInlineChars = 7;

    TXMLAttrValue() noexcept = default;
    TXMLAttrValue(QStringView Text);
    TXMLAttrValue(const QString &Text)
        : TXMLAttrValue(QStringView(Text))
    {}
    TXMLAttrValue(QLatin1String Text);
    TXMLAttrValue(const char *Utf8)
        : TXMLAttrValue(QString::fromUtf8(Utf8))
    {}
    TXMLAttrValue(const TXMLAttrValue &Other) noexcept
        : fBits(Other.fBits)
    {
        if (IsShared())
            SharedRep()->ref.fetch_add(1, std::memory_order_relaxed);
    }
    TXMLAttrValue(TXMLAttrValue &&Other) noexcept
        : fBits(std::exchange(Other.fBits, 0))
    {}
    TXMLAttrValue &operator=(const TXMLAttrValue &Other) noexcept
    {
        TXMLAttrValue copy(Other);
        std::swap(fBits, copy.fBits);
        return *this;
    }
    TXMLAttrValue &operator=(TXMLAttrValue &&Other) noexcept
    {
        std::swap(fBits, Other.fBits);
        return *this;
    }
    ~TXMLAttrValue()
    {
        if (IsShared() && SharedRep()->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            tElementPool::Free(SharedRep());
    }

    QString ToString() const;
    operator QString() const { return ToString(); }

    bool isEmpty() const { return fBits == 0; }
    qsizetype size() const;
    // Whether every character is Latin-1; Latin1() is then the text, valid while this value lives
    // unchanged. Otherwise Utf16() is.
    bool IsLatin1() const { return !IsShared() || !(SharedRep()->sizeWide & 1); }
    // Equal for two handles of one value (a copy, or the reader's one copy of a repeated value): equal
    // identities mean equal values, not the other way round.
    std::uintptr_t Identity() const { return fBits; }
    QLatin1String Latin1() const;
    QStringView Utf16() const;
    // Whether every character is ASCII.
    bool IsAscii() const;

    int toInt(bool *ok = nullptr, int base = 10) const { return ToString().toInt(ok, base); }
    QByteArray toLatin1() const { return ToString().toLatin1(); }
    QByteArray toUtf8() const { return ToString().toUtf8(); }
    QString toUpper() const { return ToString().toUpper(); }
    QString toLower() const { return ToString().toLower(); }
    QString trimmed() const { return ToString().trimmed(); }

    friend bool operator==(const TXMLAttrValue &a, const TXMLAttrValue &b) { return a.Equals(b); }
    friend bool operator==(const TXMLAttrValue &a, QStringView b) { return a.Equals(b); }
    friend bool operator==(const TXMLAttrValue &a, const QString &b) { return a.Equals(QStringView(b)); }
    friend bool operator==(const TXMLAttrValue &a, QLatin1String b) { return a.Equals(b); }
    friend bool operator==(const TXMLAttrValue &a, const char16_t *b) { return a.Equals(QStringView(b)); }
    friend bool operator==(const TXMLAttrValue &a, const char *b)
    {
        return a.Equals(QStringView(QString::fromUtf8(b)));
    }

private:
    // fBits is 0 for the empty value; with its lowest bit set, the value is inline: bits 1 to 3
    // hold the length, bytes 1 to 7 the characters; otherwise it points at a Rep followed by the
    // characters.
    struct Rep
    {
        std::atomic<std::uint32_t> ref;
        std::uint32_t sizeWide; // length << 1, low bit set for UTF-16
    };
    static_assert(sizeof(std::uintptr_t) == 8 && std::endian::native == std::endian::little);
    bool IsShared() const { return fBits != 0 && !(fBits & 1); }
    Rep *SharedRep() const { return reinterpret_cast<Rep *>(fBits); }
    const char *InlineChars() const { return reinterpret_cast<const char *>(&fBits) + 1; }
    bool Equals(const TXMLAttrValue &Other) const;
    bool Equals(QStringView Other) const;
    bool Equals(QLatin1String Other) const;
    // The bits for n characters at p (Latin-1 unless wide), Unit being char16_t or char.
    template <class Unit> static std::uintptr_t MakeBits(const Unit *p, qsizetype n, bool wide);
    std::uintptr_t fBits = 0;
};

// The reader converts every value as it reads it, so no raw form of the value is kept.
class TXMLAttr
{
public:
    TXMLName Name;
    TXMLAttrValue Value;
};
static_assert(sizeof(TXMLAttr) == 16);

// The attributes of an element, in document order; owns them. Lookup by name folds ASCII letters
// and returns the first match. An index outside the list throws std::out_of_range. Attributes are
// kept by value (a card file holds millions of them), so a pointer to one stays valid only until the
// list is changed. Elements read from a file share one list with every element whose attributes are
// the same (most elements of a card file repeat a few attribute lists: every card's style sheet, its
// margins, the style numbers of its lines): reading goes through the const members, and every member
// that can change an attribute first gives this list a copy of its own, so a change stays with its
// element. A pointer from a changing member must not be kept across a copy of the list (CopyFrom).
class TXMLAttrList
{
public:
    TXMLAttrList() = default;
    TXMLAttrList(const TXMLAttrList &) = delete;
    TXMLAttrList &operator=(const TXMLAttrList &) = delete;

    TXMLAttr *AddAttr(const QByteArray &Name, const QString &Value);
    // The reader's form: Value is Value converted from the system ANSI code page.
    TXMLAttr *AddAttrTmp(const QByteArray &Name, const QByteArray &Value);
    TXMLAttr *Append(TXMLAttr Attr);

    int Count() const { return static_cast<int>(fList.size()); }
    bool IsEmpty() const { return fList.empty(); }
    const TXMLAttr *Items(int Index) const;
    const TXMLAttr *FindAttrOfName(QByteArrayView Name) const;
    // The same, to change the attribute.
    TXMLAttr *MutableItems(int Index);
    TXMLAttr *FindMutableAttrOfName(QByteArrayView Name);
    int IndexOf(const TXMLAttr *Attr) const;
    int IndexOfName(QByteArrayView Name) const;

    void Delete(int Index);
    TXMLAttr Extract(int Index);
    void Clear();

    std::span<const TXMLAttr> List() const { return {fList.data(), fList.size()}; }
    std::span<TXMLAttr> MutableList() { return {fList.MutableData(), fList.size()}; }
    void Reserve(std::size_t n) { fList.reserve(n); }
    // Replaces the attributes by copies of Other's (Other's very list, shared, when it is shared already).
    void CopyFrom(const TXMLAttrList &Other);
    // Replaces the attributes by Other's, leaving Other empty.
    void TakeFrom(TXMLAttrList &Other) { fList = std::move(Other.fList); }
    // Replaces the attributes by the given ones, moved, in exactly as much room as they need.
    void AssignMoved(std::vector<TXMLAttr> &Attrs)
    {
        fList.assignMoved(Attrs.begin(), Attrs.end());
        Attrs.clear();
    }
    // Whether this list's attributes are held by other elements' lists too.
    bool SharedWithOthers() const { return fList.Shareable() && fList.Holders() > 1; }
    // Replaces the attributes by Other's, sharing them with Other (whose attributes move once into a block
    // that lists may share, unless they are there already). From then on both lists, and every list that
    // CopyFrom copies from either, hold the one block until a change gives a list a copy of its own; a
    // pointer from one of Other's changing members must not be kept across this.
    void ShareFrom(TXMLAttrList &Other);

private:
    friend class TXMLReader;
    TXMLSlimArray<TXMLAttr> fList;
};

// The children of an element, in document order; owns them and with them their subtrees.
// Lookup by name folds ASCII letters and returns the first match. An index outside the list throws
// std::out_of_range.
class TXMLTagList
{
public:
    TXMLTagList() = default;
    TXMLTagList(const TXMLTagList &) = delete;
    TXMLTagList &operator=(const TXMLTagList &) = delete;
    ~TXMLTagList();

    // Creates the element described by the start-tag text Str. Callers pass the list's owner as
    // Parent and the owner's Root as Root (an element finds its document through Parent, so Root
    // is not needed).
    TXMLTag *AddTag(QByteArrayView Str, TXMLTag *Parent, TXMLTree *Root);
    // An element named Name, without attributes: the name is shared, not parsed and copied.
    TXMLTag *AddTag(const TXMLName &Name, TXMLTag *Parent);
    TXMLTag *InsertTag(int Index, QByteArrayView Str, TXMLTag *Parent, TXMLTree *Root);

    // Takes over an element made elsewhere (a copy, or one extracted from another list): it becomes
    // a child of Parent in Parent's tree, its subtree's levels and roots are brought up to date.
    TXMLTag *AddTagObject(std::unique_ptr<TXMLTag> Tag, TXMLTag *Parent);
    TXMLTag *InsertTagObject(int Index, std::unique_ptr<TXMLTag> Tag, TXMLTag *Parent);

    int Count() const { return static_cast<int>(fList.size()); }
    bool IsEmpty() const { return fList.empty(); }
    // Room for n children, so that adding that many does not move the list again and again.
    void Reserve(std::size_t n) { fList.reserve(n); }
    TXMLTag *Items(int Index) const;
    TXMLTag *FindTagOfName(QByteArrayView Name) const;
    int IndexOf(const TXMLTag *Tag) const;

    // Destroys the element at Index with its subtree.
    void Delete(int Index);
    // Destroys Tag when it is in the list; false otherwise.
    bool Remove(const TXMLTag *Tag);
    std::unique_ptr<TXMLTag> Extract(int Index);
    // Destroys every element for which Pred is true, in one pass; returns how many.
    int DeleteIf(const std::function<bool(const TXMLTag *)> &Pred);
    // Takes every element for which Pred is true out of the list, in one pass, and hands each to Take in
    // list order; the others keep their order.
    void ExtractIf(const std::function<bool(const TXMLTag *)> &Pred,
                   const std::function<void(std::unique_ptr<TXMLTag>)> &Take);
    void Move(int CurIndex, int NewIndex);
    // Moves every element of From to the end of this list, each becoming a child of Parent with its subtree
    // as it is; From is left empty. An empty list takes From's room as it stands: the elements of a million
    // imported cards move with one pointer each set, instead of a list slot and a walk of its subtree each.
    void TakeAllFrom(TXMLTagList &From, TXMLTag *Parent);
    void Clear();

    std::span<const std::unique_ptr<TXMLTag>> List() const { return fList.span(); }

private:
    friend class TXMLTag;
    friend class TXMLTree;
    friend class TXMLReader;
    // The block's word holds where the last IndexOf ended, so walking siblings stays linear.
    TXMLSlimArray<std::unique_ptr<TXMLTag>, true> fList;
};

// One element of the XML document model: its name, its value (text, or bytes with their code page), its
// attributes and its children, which it owns; a document (TXMLTree) is an element too. Elements come from
// the slab pool (ElementPool.h) and stay 48 bytes, since a card file holds millions of them: the parent is a
// plain pointer and the document is found by walking up (Root).
class TXMLTag
{
public:
    // The element described by the start-tag text Str (the text between "<" and ">" without a
    // closing "/"): its name and attributes. It does not add itself to AParent's Items.
    TXMLTag(QByteArrayView Str, TXMLTag *AParent, TXMLTree *ARoot);
    TXMLTag(const TXMLTag &) = delete;
    TXMLTag &operator=(const TXMLTag &) = delete;
    ~TXMLTag();

    // Elements read from a file carry their text in the same allocation (one allocation fewer for
    // most leaf elements of a card file); their attribute lists are shared with equal ones instead.
    struct WithRoom
    {
        std::size_t Bytes;
    };
    static void *operator new(std::size_t Size) { return tElementPool::Allocate(Size); }
    static void *operator new(std::size_t Size, WithRoom Room)
    {
        return tElementPool::Allocate(Size + Room.Bytes);
    }
    static void operator delete(void *P) { tElementPool::Free(P); }
    static void operator delete(void *P, WithRoom) { tElementPool::Free(P); }

    TXMLName Name;
    TXMLBytes Value;
    TXMLTagList Items;
    TXMLAttrList Attr;
    TXMLTag *Parent = nullptr;
    // Windows code page numbers, all below 65536.
    quint16 TagCodePage = 0;
    quint16 ValueCodePage = 0;
    TXMLValueType ValueType = vtText;
    TXMLTagValueEncoding UnicodeMode = xmleANSI;

protected:
    bool fIsDocument = false;

public:
    // The document this element belongs to: its nearest ancestor that is a document; null for the
    // document itself and for an element outside every document. Found by walking up, since an
    // element the size of a pointer bigger costs megabytes in a large card file.
    TXMLTree *Root() const;
    // The depth below the document: -1 for the document and for an element without a parent, 0
    // for the root element, one more for each level below.
    int Level() const;
    // Empties Name and Value, resets ValueType, destroys attributes and children.
    void Clear();

    // Appends the element and its subtree to S, one line per element; UTF8 says whether the
    // document being written is a UTF-8 document.
    void GetDocument(class TRVXMLRawByteStringList &S, bool Tabs, bool UTF8) const;

    TXMLTag *NextSibling() const;

    QString GetValueString() const;
    QByteArray GetANSIValueString() const;
    QByteArray GetRawUnicodeValueString() const;
    // Stores Text as raw UTF-16.
    void SetValueString(const QString &Text);

    // A deep copy (value, encodings, attributes, children) made for NewParent in NewParent's tree;
    // the copy is not yet in NewParent's Items (see TXMLTagList::AddTagObject).
    std::unique_ptr<TXMLTag> Clone(TXMLTag *NewParent) const;

    // The tree that children of this element belong to: the document itself or this element's Root.
    TXMLTree *TreeOfChildren();

protected:
    struct DocumentTag
    {
    };
    explicit TXMLTag(DocumentTag);

private:
    friend class TXMLReader;
    friend class TXMLTagList;
    struct ReaderTag
    {
    };
    TXMLTag(ReaderTag, TXMLName name, TXMLTag *parent);
};

// A card file holds millions of elements: every byte here counts.
static_assert(sizeof(TXMLTag) == 48);

// An XML document: an element of Level -1 whose first child is the root element; only that child
// is ever written.
class TXMLTree final : public TXMLTag
{
public:
    explicit TXMLTree(const QString &Enc);

    QString Encoding;
    QString BaseFilePath;

    bool IsUTF8() const;

    // Replaces the content by the document in S. CodePage matters in UTF-8 documents only: it becomes
    // every element's TagCodePage. Never fails.
    void Parse(QByteArrayView S, unsigned CodePage = 0);
    // The same for a document handed in piece by piece: Refill appends the next bytes to its
    // argument and returns false when reading failed. Returns false when a Refill failed.
    bool ParseStream(const std::function<bool(QByteArray &)> &Refill, unsigned CodePage = 0);

    // Read everything (from the stream's position to its end) and parse it. When reading fails the
    // document is left as it was and ErrorMessage says why.
    [[nodiscard]] bool LoadFromFile(const QString &FileName, QString *ErrorMessage = nullptr);
    [[nodiscard]] bool LoadFromStream(QIODevice &Stream, QString *ErrorMessage = nullptr);

    void GetDocument(TRVXMLRawByteStringList &S, bool Tabs) const;
    // The bytes SaveToStream writes.
    QByteArray SaveToBytes(bool Tabs) const;
    [[nodiscard]] bool SaveToStream(QIODevice &Stream, bool Tabs, QString *ErrorMessage = nullptr) const;
    // Writes a temporary file beside FileName, flushes it and renames it over FileName, so the old
    // file survives a failed write.
    [[nodiscard]] bool SaveToFile(const QString &FileName, bool Tabs, QString *ErrorMessage = nullptr) const;

    void ExtractBaseFilePath(const QString &FileName);

    // Whether the last parse read at least one element and ended outside every element it opened.
    // The scan itself stays lenient; this lets a reader of whole files tell a document that was cut
    // off (its root element never closed) from a complete one.
    bool ParsedComplete() const { return fParsedComplete; }

    // Moves Other's whole content (elements, attributes, encoding) into this document.
    void TakeContentFrom(TXMLTree &Other);

private:
    friend class TXMLReader;
    bool fParsedComplete = true;
};

// The writer's growable array of lines; SaveToStream joins them by CR LF, nothing after the last.
class TRVXMLRawByteStringList
{
public:
    void Add(const QByteArray &Line);
    void Clear();
    int Count() const { return FCount; }
    const QByteArray &operator[](int Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    [[nodiscard]] bool SaveToStream(QIODevice &Stream) const;
    QByteArray Joined() const;

    qint32 FCount = 0;
    qint32 FCapacity = 0;
    std::vector<QByteArray> FItems;
};

// Text rules of the reader and the writer, exposed for the document XML layer and the tests.

// 1-based byte search from a 1-based start; 0 when not found.
int XMLPosEx(QByteArrayView Sub, QByteArrayView S, int Offset);
// The 0-based position of the ">" that ends the tag starting at Start, skipping double-quoted
// values after "="; -1 when there is none.
qsizetype FindTagEnd(QByteArrayView S, qsizetype Start);
// Replaces every occurrence from left to right, never re-scanning inserted text.
QByteArray XMLReplaceAll(QByteArrayView S, QByteArrayView From, QByteArrayView To);

// Element text of the given document kind, decoded: CR LF and TAB become a blank, "&lt;", "&gt;",
// "&apos;", "&amp;" and character references (decimal, or hexadecimal after "x") are decoded once
// each; malformed references stay as they stand. "&quot;" stays in element text.
QString UnescapeText(QByteArrayView S, bool UTF8);
// The same for attribute values, where "&quot;" is decoded too. In an 8-bit document a referenced
// character that the system ANSI code page cannot hold becomes "?".
QString UnescapeAttrValue(QByteArrayView S, bool UTF8);

// "&", "<", ">" and bytes 1 to 31 escaped; zero bytes are left out.
QByteArray EscapeText(QByteArrayView S);
// As EscapeText, and the double quote becomes "&quot;".
QByteArray EscapeAttrValue(QByteArrayView S);
// Attribute value as written: UTF-8 in a UTF-8 document, otherwise converted to CodePage with every
// character the code page lacks as a character reference; escaped.
QByteArray EncodeAttrValue(const QString &Value, bool UTF8, unsigned CodePage);
// Raw UTF-16 as 8-bit text in the system's ANSI code page: what the code page holds as one byte, the
// rest as character references (a surrogate pair as one); escaped like EscapeText.
QByteArray RawUnicodeToCharRefs(QStringView S);
