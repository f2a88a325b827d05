/*
 * Implements the document tree: names and byte blocks, attribute values kept either inside one
 * machine word or in a pooled block, attribute lists, child lists that own their elements, the
 * elements themselves and the tree that loads and saves them. Child lists own their elements
 * through unique_ptr, and every element points back at its parent, so each place that moves
 * elements between lists also re-points their Parent. Whole subtrees are torn down, re-parented
 * and copied with explicit work lists rather than recursion. Loading parses into a separate tree
 * and moves its content over only when the read succeeds.
 */
#include "model/xmltree/RVXMLBase.h"

#include "model/InParts.h"
#include "model/xmltree/ElementPoolGrowth.h"
#include "model/xmltree/RVXMLInternal.h"
#include "platform/codepage/CodePage.h"
#include "platform/io/HeapGrowth.h"
#include "platform/io/WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>

using rvxml::EqualsIgnoreAsciiCase;

namespace {

// Every bounds check in the lists ends here; index 5 on a list of 3 gives "List index out of
// bounds (5), list has 3 items".
[[noreturn]] void ThrowIndex(int index, std::size_t count)
{
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + "), list has " +
                            std::to_string(count) + " items");
}

// Deep trees from hostile files must not exhaust the stack, so subtrees are torn down, re-parented
// and copied with explicit work lists instead of recursion.
void Adopt(TXMLTag *tag, TXMLTag *parent)
{
    // Only the top tag gets the new parent; below it each child is pointed at its own parent t,
    // which also repairs children whose Parent was stale.
    tag->Parent = parent;
    // Most elements added one by one are leaves: no walk, and no heap block for it.
    if (tag->Items.IsEmpty())
        return;
    // Order does not matter: each child only needs the parent it is listed under, so a stack
    // serves as well as a queue.
    std::vector<TXMLTag *> work{tag};
    while (!work.empty()) {
        TXMLTag *t = work.back();
        work.pop_back();
        for (const auto &c : t->Items.List()) {
            c->Parent = t;
            work.push_back(c.get());
        }
    }
}

} // namespace

// TXMLName

TXMLName::TXMLName(const QByteArray &Bytes)
{
    // An empty name keeps no block at all, so every empty name costs nothing.
    if (!Bytes.isEmpty())
        fRep = new Rep{{1}, Bytes};
}

TXMLName::TXMLName(QByteArrayView Bytes)
{
    if (!Bytes.isEmpty())
        fRep = new Rep{{1}, Bytes.toByteArray()};
}

const QByteArray &TXMLName::EmptyBytes()
{
    // Built on first use and never destroyed before exit, so a reference to it stays valid for
    // callers holding it.
    static const QByteArray empty;
    return empty;
}

// TXMLBytes

TXMLBytes::TXMLBytes(QByteArrayView Bytes)
{
    // Empty text keeps fRep null and takes no pool block.
    if (Bytes.isEmpty())
        return;
    // The length is kept in a 32-bit field of Rep, so a longer view cannot be stored.
    if (Bytes.size() > 0xFFFFFFFF)
        throw std::bad_alloc();
    // Header and text share one block, the text right after the Rep; blocks up to
    // tElementPool::kLargestPooled come from its slabs, larger ones from the general heap.
    void *block = tElementPool::Allocate(sizeof(Rep) + static_cast<std::size_t>(Bytes.size()));
    fRep = ::new (block) Rep{{1}, static_cast<std::uint32_t>(Bytes.size())};
    std::memcpy(static_cast<char *>(block) + sizeof(Rep), Bytes.data(),
                static_cast<std::size_t>(Bytes.size()));
}

void TXMLBytes::AdoptRoom(void *Room, QByteArrayView Bytes)
{
    // The old contents are released before Room is written over.
    clear();
    if (Bytes.isEmpty())
        return;
    if (Bytes.size() > 0xFFFFFFFF)
        throw std::bad_alloc();
    // Room is supplied by the caller and must hold sizeof(Rep) plus the text; the first field
    // starts at 0 here, where the pooled constructor starts it at 1.
    fRep = ::new (Room) Rep{{0}, static_cast<std::uint32_t>(Bytes.size())};
    std::memcpy(static_cast<char *>(Room) + sizeof(Rep), Bytes.data(),
                static_cast<std::size_t>(Bytes.size()));
}

// TXMLAttrValue

template <class Unit> std::uintptr_t TXMLAttrValue::MakeBits(const Unit *p, qsizetype n, bool wide)
{
    // Zero means empty: both size() and Latin1() test fBits against 0 first.
    if (n <= 0)
        return 0;
    if (!wide && n <= kInlineChars) {
        // Inline form: bit 0 set, length in the bits above it, one byte per character from the
        // second byte on; "ab" gives 1 | 2 << 1 = 5, then 0x61 << 8 and 0x62 << 16, so 0x626105.
        std::uintptr_t bits = 1 | (static_cast<std::uintptr_t>(n) << 1);
        for (qsizetype i = 0; i < n; ++i)
            bits |= static_cast<std::uintptr_t>(static_cast<unsigned char>(p[i])) << (8 * (i + 1));
        return bits;
    }
    // The length is stored shifted left by one with the wide flag in bit 0, so it must stay below
    // 2^31 to fit 32 bits.
    if (n > 0x7FFFFFFF)
        throw std::bad_alloc();
    const std::size_t unit = wide ? 2 : 1;
    void *block = tElementPool::Allocate(sizeof(Rep) + static_cast<std::size_t>(n) * unit);
    // The returned pointer serves as the bits; the pool aligns blocks for 8 bytes, so bit 0 is
    // clear, which is what tells it from the inline form.
    auto *h = ::new (block) Rep{{1}, static_cast<std::uint32_t>(n) << 1 | (wide ? 1u : 0u)};
    auto *data = reinterpret_cast<char *>(h + 1);
    if (wide) {
        std::memcpy(data, p, static_cast<std::size_t>(n) * 2);
    } else {
        // Narrow text keeps one byte per unit; the constructors pass wide as false only when every
        // unit is at most 0xFF, so nothing is lost.
        for (qsizetype i = 0; i < n; ++i)
            data[i] = static_cast<char>(p[i]);
    }
    return reinterpret_cast<std::uintptr_t>(h);
}

TXMLAttrValue::TXMLAttrValue(QStringView Text)
{
    const char16_t *p = Text.utf16();
    const qsizetype n = Text.size();
    bool wide = false;
    // The scan stops at the first unit above 0xFF: "café" stays one byte per character, while any
    // character from U+0100 up makes the whole value two bytes per unit.
    for (qsizetype i = 0; i < n && !wide; ++i)
        wide = p[i] > 0xFF;
    fBits = MakeBits(p, n, wide);
}

TXMLAttrValue::TXMLAttrValue(QLatin1String Text)
    : fBits(MakeBits(Text.data(), Text.size(), false))
{}

qsizetype TXMLAttrValue::size() const
{
    if (fBits == 0)
        return 0;
    // Inline values keep their length in three bits above the flag bit.
    if (!IsShared())
        return static_cast<qsizetype>((fBits >> 1) & 7);
    // Shared values keep the length above the wide flag.
    return static_cast<qsizetype>(SharedRep()->sizeWide >> 1);
}

QLatin1String TXMLAttrValue::Latin1() const
{
    if (fBits == 0)
        return QLatin1String();
    if (!IsShared())
        return QLatin1String(InlineChars(), size());
    return QLatin1String(reinterpret_cast<const char *>(SharedRep() + 1), size());
}

QStringView TXMLAttrValue::Utf16() const
{
    // Valid only for a wide shared value; IsAscii, ToString and Equals call it only after IsLatin1
    // says otherwise.
    return QStringView(reinterpret_cast<const char16_t *>(SharedRep() + 1), size());
}

bool TXMLAttrValue::IsAscii() const
{
    if (IsLatin1()) {
        const QLatin1String latin1 = Latin1();
        return std::all_of(latin1.begin(), latin1.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    const QStringView utf16 = Utf16();
    return std::all_of(utf16.begin(), utf16.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString TXMLAttrValue::ToString() const
{
    return IsLatin1() ? QString(Latin1()) : Utf16().toString();
}

bool TXMLAttrValue::Equals(const TXMLAttrValue &Other) const
{
    // Equal bits mean the same inline characters or the same shared block, with no need to read
    // either.
    if (fBits == Other.fBits)
        return true;
    if (IsLatin1() && Other.IsLatin1())
        return Latin1() == Other.Latin1();
    // Mixed forms are compared after conversion to QString, which allocates for both sides.
    return ToString() == Other.ToString();
}

bool TXMLAttrValue::Equals(QStringView Other) const
{
    return IsLatin1() ? Other == Latin1() : Utf16() == Other;
}

bool TXMLAttrValue::Equals(QLatin1String Other) const
{
    return IsLatin1() ? Latin1() == Other : Utf16() == Other;
}

// TXMLAttrList

TXMLAttr *TXMLAttrList::AddAttr(const QByteArray &Name, const QString &Value)
{
    return Append(TXMLAttr{Name, Value});
}

TXMLAttr *TXMLAttrList::AddAttrTmp(const QByteArray &Name, const QByteArray &Value)
{
    // The value is converted from the CP_ACP code page to Unicode before it is stored.
    return Append(TXMLAttr{Name, CodePageToUnicode(CP_ACP, Value)});
}

TXMLAttr *TXMLAttrList::Append(TXMLAttr Attr)
{
    return &fList.push_back(std::move(Attr));
}

void TXMLAttrList::CopyFrom(const TXMLAttrList &Other)
{
    // Copying a list onto itself changes nothing.
    if (this == &Other)
        return;
    // A list held by one element may still be changed through a pointer its element handed out, so
    // only a list that is shared already (and so never handed out for a change) is shared once more.
    if (Other.SharedWithOthers()) {
        fList.shareFrom(Other.fList);
        return;
    }
    // A list that is not shared is copied attribute by attribute into fresh storage.
    fList.clear();
    fList.reserve(Other.fList.size());
    for (const TXMLAttr &a : Other.List())
        fList.push_back(a);
}

void TXMLAttrList::ShareFrom(TXMLAttrList &Other)
{
    if (this == &Other)
        return;
    // Sharing an empty list just empties this one.
    if (Other.fList.empty()) {
        fList.clear();
        return;
    }
    // Other is first rebuilt as shared storage holding the same attributes, through a temporary
    // copy, so afterwards both lists hold one shared store; Other's content is unchanged.
    if (!Other.fList.Shareable()) {
        std::vector<TXMLAttr> attrs(Other.List().begin(), Other.List().end());
        Other.fList.assignShared(attrs.begin(), attrs.end());
    }
    fList.shareFrom(Other.fList);
}

const TXMLAttr *TXMLAttrList::Items(int Index) const
{
    // Items, MutableItems, Extract and Delete accept only existing positions, 0 to size minus one,
    // and throw std::out_of_range otherwise.
    if (Index < 0 || static_cast<std::size_t>(Index) >= fList.size())
        ThrowIndex(Index, fList.size());
    return &fList[static_cast<std::size_t>(Index)];
}

TXMLAttr *TXMLAttrList::MutableItems(int Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= fList.size())
        ThrowIndex(Index, fList.size());
    return &fList.MutableData()[static_cast<std::size_t>(Index)];
}

const TXMLAttr *TXMLAttrList::FindAttrOfName(QByteArrayView Name) const
{
    const int i = IndexOfName(Name);
    return i < 0 ? nullptr : &fList[static_cast<std::size_t>(i)];
}

TXMLAttr *TXMLAttrList::FindMutableAttrOfName(QByteArrayView Name)
{
    const int i = IndexOfName(Name);
    return i < 0 ? nullptr : &fList.MutableData()[static_cast<std::size_t>(i)];
}

int TXMLAttrList::IndexOf(const TXMLAttr *Attr) const
{
    // Matches by address, not by content, so only an attribute stored in this list is found.
    for (std::size_t i = 0; i < fList.size(); ++i)
        if (&fList[i] == Attr)
            return static_cast<int>(i);
    return -1;
}

int TXMLAttrList::IndexOfName(QByteArrayView Name) const
{
    // Linear, first match wins, letters compared regardless of ASCII case; with duplicate names
    // only the first is found.
    for (std::size_t i = 0; i < fList.size(); ++i)
        if (EqualsIgnoreAsciiCase(fList[i].Name, Name))
            return static_cast<int>(i);
    return -1;
}

void TXMLAttrList::Delete(int Index)
{
    // The extracted attribute is dropped at once.
    Extract(Index);
}

TXMLAttr TXMLAttrList::Extract(int Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= fList.size())
        ThrowIndex(Index, fList.size());
    return fList.take(static_cast<std::size_t>(Index));
}

void TXMLAttrList::Clear()
{
    fList.clear();
}

// TXMLTagList

TXMLTagList::~TXMLTagList()
{
    // Clear tears the subtrees down without recursion, so a deep tree cannot overflow the stack
    // here.
    Clear();
}

TXMLTag *TXMLTagList::AddTag(QByteArrayView Str, TXMLTag *Parent, TXMLTree *Root)
{
    // The new tag parses Str as its start tag.
    return fList.push_back(std::make_unique<TXMLTag>(Str, Parent, Root)).get();
}

TXMLTag *TXMLTagList::AddTag(const TXMLName &Name, TXMLTag *Parent)
{
    // The name is taken as given, with no parsing.
    return fList.push_back(std::unique_ptr<TXMLTag>(new TXMLTag(TXMLTag::ReaderTag{}, Name, Parent))).get();
}

TXMLTag *TXMLTagList::InsertTag(int Index, QByteArrayView Str, TXMLTag *Parent, TXMLTree *Root)
{
    // Insertion accepts Index equal to the count, which appends.
    if (Index < 0 || static_cast<std::size_t>(Index) > fList.size())
        ThrowIndex(Index, fList.size());
    return fList.insert(static_cast<std::size_t>(Index), std::make_unique<TXMLTag>(Str, Parent, Root)).get();
}

TXMLTag *TXMLTagList::AddTagObject(std::unique_ptr<TXMLTag> Tag, TXMLTag *Parent)
{
    return InsertTagObject(Count(), std::move(Tag), Parent);
}

TXMLTag *TXMLTagList::InsertTagObject(int Index, std::unique_ptr<TXMLTag> Tag, TXMLTag *Parent)
{
    if (Index < 0 || static_cast<std::size_t>(Index) > fList.size())
        ThrowIndex(Index, fList.size());
    TXMLTag *t = Tag.get();
    // With no Parent the tag's Parent pointers are left as they are.
    if (Parent)
        Adopt(t, Parent);
    fList.insert(static_cast<std::size_t>(Index), std::move(Tag));
    return t;
}

TXMLTag *TXMLTagList::Items(int Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= fList.size())
        ThrowIndex(Index, fList.size());
    return fList[static_cast<std::size_t>(Index)].get();
}

TXMLTag *TXMLTagList::FindTagOfName(QByteArrayView Name) const
{
    for (const auto &t : fList)
        if (EqualsIgnoreAsciiCase(t->Name, Name))
            return t.get();
    return nullptr;
}

int TXMLTagList::IndexOf(const TXMLTag *Tag) const
{
    const std::size_t n = fList.size();
    if (!Tag || n == 0)
        return -1;
    std::uint32_t *hint = fList.Hint();
    // The hint is one past the tag found last, so after the last tag it equals n and is clamped to
    // n - 1.
    const std::size_t start = hint ? std::min<std::size_t>(*hint, n - 1) : 0;
    const auto found = [&](std::size_t i) {
        // The next search starts one past this tag, so NextSibling walking forward finds each
        // sibling at d = 0.
        if (hint)
            *hint = static_cast<std::uint32_t>(i + 1);
        return static_cast<int>(i);
    };
    // Outward from the hint, the place after the tag found last: a walk forward finds its next tag there,
    // and removing tags one after another from either end finds each next to it, where a search round the
    // list from the hint took time growing with the square of the tags.
    for (std::size_t d = 0; d <= std::max(start, n - 1 - start); ++d) {
        if (start + d < n && fList[start + d].get() == Tag)
            return found(start + d);
        if (d > 0 && d <= start && fList[start - d].get() == Tag)
            return found(start - d);
    }
    return -1;
}

void TXMLTagList::Delete(int Index)
{
    Extract(Index);
}

bool TXMLTagList::Remove(const TXMLTag *Tag)
{
    const int i = IndexOf(Tag);
    // False when Tag is not a child in this list.
    if (i < 0)
        return false;
    Delete(i);
    return true;
}

std::unique_ptr<TXMLTag> TXMLTagList::Extract(int Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= fList.size())
        ThrowIndex(Index, fList.size());
    return fList.take(static_cast<std::size_t>(Index));
}

int TXMLTagList::DeleteIf(const std::function<bool(const TXMLTag *)> &Pred)
{
    std::vector<std::unique_ptr<TXMLTag>> doomed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fList.size(); ++i) {
        // The predicate sees each tag once, in order; kept tags close up and keep their order.
        if (Pred(fList[i].get()))
            doomed.push_back(std::move(fList[i]));
        else
            fList[kept++] = std::move(fList[i]);
    }
    fList.truncate(kept);
    // Positions have shifted, so the hint would point at the wrong tag.
    if (std::uint32_t *hint = fList.Hint())
        *hint = 0;
    const int count = static_cast<int>(doomed.size());
    TXMLTagList graveyard;
    // The removed tags go into a local list whose destructor tears them down without recursion
    // before the count is returned.
    graveyard.fList.assignMoved(doomed.begin(), doomed.end());
    return count;
}

void TXMLTagList::ExtractIf(const std::function<bool(const TXMLTag *)> &Pred,
                            const std::function<void(std::unique_ptr<TXMLTag>)> &Take)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fList.size(); ++i) {
        // Take receives ownership of each matching tag in order; its Parent is left as it was.
        if (Pred(fList[i].get()))
            Take(std::move(fList[i]));
        else
            fList[kept++] = std::move(fList[i]);
    }
    fList.truncate(kept);
    if (std::uint32_t *hint = fList.Hint())
        *hint = 0;
}

void TXMLTagList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || static_cast<std::size_t>(CurIndex) >= fList.size())
        ThrowIndex(CurIndex, fList.size());
    if (NewIndex < 0 || static_cast<std::size_t>(NewIndex) >= fList.size())
        ThrowIndex(NewIndex, fList.size());
    // NewIndex counts in the list without the tag: [a, b, c] with Move(0, 2) takes a, leaving [b,
    // c], and inserts it at 2, giving [b, c, a].
    std::unique_ptr<TXMLTag> t = fList.take(static_cast<std::size_t>(CurIndex));
    fList.insert(static_cast<std::size_t>(NewIndex), std::move(t));
}

void TXMLTagList::TakeAllFrom(TXMLTagList &From, TXMLTag *Parent)
{
    const std::size_t at = fList.size();
    const std::size_t count = From.fList.size();
    // Taking from itself or from an empty list changes nothing.
    if (&From == this || count == 0)
        return;
    if (at == 0) {
        // An empty list takes From's storage whole instead of moving each pointer.
        fList = std::move(From.fList);
    } else {
        fList.reserve(at + count);
        for (std::unique_ptr<TXMLTag> &t : From.fList)
            fList.push_back(std::move(t));
        From.fList.clear();
    }
    if (std::uint32_t *hint = fList.Hint())
        *hint = 0;
    // Each element sits in memory of its own, a cache miss each: in parts, so the misses overlap.
    const std::span<const std::unique_ptr<TXMLTag>> moved = fList.span().subspan(at);
    // Only the moved tags change parent; their descendants still sit under the same tags.
    inparts::Run(count, inparts::PartsFor(count), [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i)
            moved[i]->Parent = Parent;
    });
}

void TXMLTagList::Clear()
{
    // The list is emptied before anything is destroyed, so it is never seen half torn down.
    std::vector<std::unique_ptr<TXMLTag>> work(std::make_move_iterator(fList.begin()),
                                               std::make_move_iterator(fList.end()));
    fList.clear();
    while (!work.empty()) {
        std::unique_ptr<TXMLTag> t = std::move(work.back());
        work.pop_back();
        for (auto &g : t->Items.fList)
            work.push_back(std::move(g));
        // Each tag is destroyed with its children already moved out, so its destructor has nothing
        // left to free below it and never recurses.
        t->Items.fList.clear();
    }
}

// TXMLTag

TXMLTag::TXMLTag(QByteArrayView Str, TXMLTag *AParent, TXMLTree * /*ARoot*/)
    : Parent(AParent)
{
    // The third argument is not used.
    rvxml::ParseStartTagInto(*this, rvxml::TrimLow(Str), false);
}

TXMLTag::TXMLTag(DocumentTag)
{}

TXMLTag::TXMLTag(ReaderTag, TXMLName name, TXMLTag *parent)
    : Name(std::move(name))
    , Parent(parent)
{}

TXMLTree *TXMLTag::Root() const
{
    // Starts at the parent, so a tree called on itself gives null; TreeOfChildren covers that
    // case.
    for (TXMLTag *p = Parent; p; p = p->Parent)
        if (p->fIsDocument)
            return static_cast<TXMLTree *>(p);
    return nullptr;
}

int TXMLTag::Level() const
{
    // A child of the document, with one ancestor, is level 0; a tag with no parent is -1.
    int level = -1;
    for (const TXMLTag *p = Parent; p; p = p->Parent)
        ++level;
    return level;
}

TXMLTag::~TXMLTag() = default;

TXMLTree *TXMLTag::TreeOfChildren()
{
    return fIsDocument ? static_cast<TXMLTree *>(this) : Root();
}

void TXMLTag::Clear()
{
    Name = TXMLName();
    Value.clear();
    ValueType = vtText;
    Attr.Clear();
    Items.Clear();
}

TXMLTag *TXMLTag::NextSibling() const
{
    if (!Parent)
        return nullptr;
    // IndexOf starts at its hint, so walking siblings forward this way finds each one at once.
    const int i = Parent->Items.IndexOf(this);
    if (i < 0 || i + 1 >= Parent->Items.Count())
        return nullptr;
    return Parent->Items.Items(i + 1);
}

QString TXMLTag::GetValueString() const
{
    switch (UnicodeMode) {
    case xmleRawUnicode:
        // In raw Unicode mode Value holds UTF-16 code units, two bytes each, as SetValueString
        // writes them.
        return rvxml::RawUnicodeView(Value).toString();
    case xmleUTF8:
        return QString::fromUtf8(Value);
    case xmleANSI:
    // Any mode other than raw Unicode or UTF-8 is read as bytes in ValueCodePage.
    default:
        return CodePageToUnicode(ValueCodePage, Value);
    }
}

QByteArray TXMLTag::GetANSIValueString() const
{
    switch (UnicodeMode) {
    case xmleRawUnicode:
        return UnicodeToCodePage(ValueCodePage, rvxml::RawUnicodeView(Value));
    case xmleUTF8:
        return UnicodeToCodePage(ValueCodePage, QString::fromUtf8(Value));
    case xmleANSI:
    default:
        return Value;
    }
}

QByteArray TXMLTag::GetRawUnicodeValueString() const
{
    QString s;
    switch (UnicodeMode) {
    case xmleRawUnicode:
        return Value;
    case xmleUTF8:
        s = QString::fromUtf8(Value);
        break;
    case xmleANSI:
    default:
        s = CodePageToUnicode(ValueCodePage, Value);
        break;
    }
    // Two bytes per unit in the processor's byte order, the form SetValueString stores.
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

void TXMLTag::SetValueString(const QString &Text)
{
    Value = QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    // ValueCodePage is left as it was; it matters again only if the mode is changed back to ANSI.
    UnicodeMode = xmleRawUnicode;
}

std::unique_ptr<TXMLTag> TXMLTag::Clone(TXMLTag *NewParent) const
{
    // Each copy gets the source's fields and attributes and its new parent but no children; the
    // work list supplies those.
    auto copyOne = [](const TXMLTag &src, TXMLTag *parent) {
        auto t = std::unique_ptr<TXMLTag>(new TXMLTag(DocumentTag{}));
        t->Name = src.Name;
        t->Value = src.Value;
        t->ValueType = src.ValueType;
        t->UnicodeMode = src.UnicodeMode;
        t->TagCodePage = src.TagCodePage;
        t->ValueCodePage = src.ValueCodePage;
        // An attribute list already shared is shared again rather than copied.
        t->Attr.CopyFrom(src.Attr);
        t->Parent = parent;
        return t;
    };
    // The copy's Parent is NewParent, but it is in no list yet; the caller must insert it.
    std::unique_ptr<TXMLTag> top = copyOne(*this, NewParent);
    if (Items.IsEmpty())
        return top;
    std::vector<std::pair<const TXMLTag *, TXMLTag *>> work{{this, top.get()}};
    while (!work.empty()) {
        auto [src, dst] = work.back();
        work.pop_back();
        // Each child list is sized once before its copies are added.
        dst->Items.fList.reserve(src->Items.fList.size());
        for (const auto &c : src->Items.fList) {
            TXMLTag *copy = dst->Items.fList.push_back(copyOne(*c, dst)).get();
            work.emplace_back(c.get(), copy);
        }
    }
    return top;
}

// TXMLTree

TXMLTree::TXMLTree(const QString &Enc)
    : TXMLTag(DocumentTag{})
    , Encoding(Enc)
{
    // Marks this tag as a tree, where Root and TreeOfChildren stop.
    fIsDocument = true;
}

bool TXMLTree::IsUTF8() const
{
    // Compared after upper-casing, so "utf-8" matches while "UTF8" does not.
    return Encoding.toUpper() == QLatin1String("UTF-8");
}

bool TXMLTree::LoadFromFile(const QString &FileName, QString *ErrorMessage)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ErrorMessage)
            *ErrorMessage = f.errorString();
        return false;
    }
    return LoadFromStream(f, ErrorMessage);
}

bool TXMLTree::LoadFromStream(QIODevice &Stream, QString *ErrorMessage)
{
    // The document is read piece by piece into a tree of its own, so the whole file is never held
    // in memory beside its tree, and a read error leaves this document as it was.
    TXMLTree fresh(Encoding);
    bool failed = false;
    tLargeHeapGrowth heap;
    // Opening a file of a hundred thousand cards spent about a quarter of its time waiting for the kernel
    // to zero fresh pages for the elements; once the document is known to be large, the pool makes its
    // next region present ahead on a thread of its own. That holds up to two regions (4 MiB) present
    // before they are filled, which only a large document carries without a mark on its peak memory.
    constexpr qint64 kGrowingFrom = 32 << 20;
    qint64 read = 0;
    std::optional<tElementPoolGrowth> growing;
    // Called whenever the parser needs more input; returning false stops it.
    const bool ok = fresh.ParseStream([&](QByteArray &buf) {
        heap.Grown();
        // The growth scope lives until this function returns, when its spare region's pages go
        // back.
        if (read >= kGrowingFrom && !growing)
            growing.emplace();
        // Asks for at least 1 MiB, or as much as the buffer already holds: a buffer of 3 MiB asks
        // for 3 MiB more.
        const qint64 want = std::max<qint64>(1 << 20, buf.size());
        const qsizetype at = buf.size();
        buf.resize(at + want);
        qint64 n = Stream.read(buf.data() + at, want);
        // A sequential device with nothing ready yet gets one wait of up to 30 seconds before zero
        // is taken as the end.
        if (n == 0 && Stream.isSequential() && Stream.waitForReadyRead(30000))
            n = Stream.read(buf.data() + at, want);
        if (n < 0) {
            failed = true;
            n = 0;
        }
        // Drops the room reserved beyond what was actually read.
        buf.truncate(at + n);
        read += n;
        return !failed;
    });
    // This tree has not been touched yet, so it stays as it was.
    if (!ok || failed) {
        if (ErrorMessage)
            *ErrorMessage = Stream.errorString();
        return false;
    }
    TakeContentFrom(fresh);
    return true;
}

void TXMLTree::TakeContentFrom(TXMLTree &Other)
{
    // The old children and attributes go before the new ones arrive.
    Items.Clear();
    Attr.Clear();
    Encoding = Other.Encoding;
    fParsedComplete = Other.fParsedComplete;
    Value = Other.Value;
    UnicodeMode = Other.UnicodeMode;
    ValueType = Other.ValueType;
    Attr.TakeFrom(Other.Attr);
    // Only the top-level children need their Parent changed; everything below keeps pointing at
    // tags that move along with them.
    for (int i = 0; i < Other.Items.Count(); ++i)
        Other.Items.Items(i)->Parent = this;
    Items.fList = std::move(Other.Items.fList);
}

void TXMLTree::GetDocument(TRVXMLRawByteStringList &S, bool Tabs) const
{
    // Only the first top-level element is written, and S is emptied first.
    S.Clear();
    if (!Items.IsEmpty())
        Items.Items(0)->GetDocument(S, Tabs, IsUTF8());
}

bool TXMLTree::SaveToFile(const QString &FileName, bool Tabs, QString *ErrorMessage) const
{
    // QSaveFile writes to a temporary file and replaces FileName only on commit, so a failed save
    // leaves the old file as it was.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (ErrorMessage)
            *ErrorMessage = f.errorString();
        return false;
    }
    if (!SaveToStream(f, Tabs, ErrorMessage)) {
        f.cancelWriting();
        return false;
    }
    return CommitWhole(f, ErrorMessage);
}

void TXMLTree::ExtractBaseFilePath(const QString &FileName)
{
    const QFileInfo fi(FileName);
    // The absolute directory of FileName with native separators, always ending in a separator, so
    // a file name can be appended directly.
    BaseFilePath = QDir::toNativeSeparators(fi.absolutePath());
    if (!BaseFilePath.endsWith(QDir::separator()))
        BaseFilePath += QDir::separator();
}

// TRVXMLRawByteStringList

void TRVXMLRawByteStringList::Add(const QByteArray &Line)
{
    // Capacity grows eight slots at a time and FItems always holds capacity entries, the slots
    // from FCount on unused; the ninth line takes it from 8 to 16.
    if (FCount == FCapacity) {
        FCapacity += 8;
        FItems.resize(static_cast<std::size_t>(FCapacity));
    }
    FItems[static_cast<std::size_t>(FCount++)] = Line;
}

void TRVXMLRawByteStringList::Clear()
{
    FItems.clear();
    // Frees the storage too, not just the entries.
    FItems.shrink_to_fit();
    FCount = 0;
    FCapacity = 0;
}

QByteArray TRVXMLRawByteStringList::Joined() const
{
    QByteArray out;
    qsizetype total = 0;
    // Counts two bytes per line for the separator, two more than the joined text needs.
    for (int i = 0; i < FCount; ++i)
        total += FItems[static_cast<std::size_t>(i)].size() + 2;
    out.reserve(total);
    for (int i = 0; i < FCount; ++i) {
        // Lines are joined by CR LF, with none after the last.
        if (i > 0)
            out += "\r\n";
        out += FItems[static_cast<std::size_t>(i)];
    }
    return out;
}

bool TRVXMLRawByteStringList::SaveToStream(QIODevice &Stream) const
{
    const QByteArray all = Joined();
    // True only when one write call takes every byte.
    return Stream.write(all) == all.size();
}
