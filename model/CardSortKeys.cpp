#include "model/CardSortKeys.h"

#include "model/oCrdCard.h"

#include <algorithm>
#include <cstring>

struct tCardSortKeys::tPart
{
    std::optional<QCollator> Collator;
    std::vector<char> Block;
};

namespace {

// ASCII text folded as QString::toCaseFolded folds it and in UTF-8, which for ASCII is the text itself, up to
// its first NUL (see AppendBytes).
template <class Unit> void AppendFoldedAscii(std::vector<char> &block, const Unit *p, qsizetype n)
{
    for (qsizetype k = 0; k < n && p[k] != 0; ++k) {
        const char c = static_cast<char>(p[k]);
        block.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
}

} // namespace

tCardSortKeys::tCardSortKeys(std::size_t Count, std::size_t Parts, int SortBy)
    : fSortBy(SortBy)
    , fBytes(fLocale.language() == QLocale::C)
{
    fParts.resize(Parts + 1);
    for (std::unique_ptr<tPart> &part : fParts)
        part = std::make_unique<tPart>();
    if (fBytes)
        fByteKeys.resize(Count);
    else
        fCollatorKeys.resize(Count);
}

tCardSortKeys::~tCardSortKeys() = default;

int tCardSortKeys::CompareBytes(const tBytes &x, const tBytes &y)
{
    // As QCollatorSortKey compares the C locale's keys (as C strings, each here cut at its NUL): the bytes
    // both have, then the shorter first.
    const std::uint32_t common = std::min(x.Size, y.Size);
    if (common > 0)
        if (const int c = std::memcmp(x.Data, y.Data, common); c != 0)
            return c;
    return x.Size < y.Size ? -1 : x.Size > y.Size ? 1 : 0;
}

void tCardSortKeys::MakeFirst(std::size_t Part, std::size_t i, const TCard *Card)
{
    MakeKey(Part, i, Card, false);
}

void tCardSortKeys::MakeKey(std::size_t Part, std::size_t i, const TCard *Card, bool Second)
{
    tPart &part = *fParts[Part];
    // The title is read where it is kept: most titles need no string of their own to be keyed.
    const bool title = (fSortBy == 0) != Second;
    if (fBytes) {
        if (title) {
            AppendBytes(part, i, Card->TitleValue());
            return;
        }
    }
    QString text;
    switch (fSortBy) {
    case 0:
        text = Second ? Card->CreatedAt() : Card->Title();
        break;
    case 1:
        text = Second ? Card->Title() : Card->CreatedAt();
        break;
    case 2:
        text = Second ? Card->Title() : Card->ModifiedAt();
        break;
    default:
        text = Second ? Card->Title() : QString::number(Card->IconID());
        break;
    }
    if (fBytes) {
        AppendBytes(part, i, text);
        return;
    }
    if (!part.Collator) {
        part.Collator.emplace(fLocale);
        part.Collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    fCollatorKeys[i].emplace(part.Collator->sortKey(text));
}

void tCardSortKeys::AppendBytes(tPart &part, std::size_t i, const TXMLAttrValue &text)
{
    if (!text.IsAscii()) {
        AppendBytes(part, i, text.ToString());
        return;
    }
    const std::size_t at = part.Block.size();
    if (text.IsLatin1()) {
        const QLatin1String latin1 = text.Latin1();
        AppendFoldedAscii(part.Block, latin1.data(), latin1.size());
    } else {
        const QStringView utf16 = text.Utf16();
        AppendFoldedAscii(part.Block, utf16.utf16(), utf16.size());
    }
    fByteKeys[i] = {reinterpret_cast<const char *>(at), static_cast<std::uint32_t>(part.Block.size() - at)};
}

void tCardSortKeys::AppendBytes(tPart &part, std::size_t i, const QString &text)
{
    const std::size_t at = part.Block.size();
    // What the C locale's collator makes of the folded text. Its keys compare as C strings, so that nothing
    // after a NUL counts.
    const QByteArray utf8 = text.toCaseFolded().toUtf8();
    const qsizetype size = utf8.contains('\0') ? utf8.indexOf('\0') : utf8.size();
    part.Block.insert(part.Block.end(), utf8.cbegin(), utf8.cbegin() + size);
    fByteKeys[i] = {reinterpret_cast<const char *>(at), static_cast<std::uint32_t>(size)};
}

void tCardSortKeys::PartMade(std::size_t Part, std::size_t Begin, std::size_t End)
{
    if (!fBytes)
        return;
    // The block has stopped growing: offsets become addresses.
    const char *base = fParts[Part]->Block.data();
    for (std::size_t i = Begin; i < End; ++i)
        fByteKeys[i].Data = base + reinterpret_cast<std::uintptr_t>(fByteKeys[i].Data);
}

void tCardSortKeys::BeginRun()
{
    fParts.back()->Block.clear();
}

void tCardSortKeys::RunMade(const std::uint32_t *Items, std::size_t Count)
{
    if (!fBytes)
        return;
    const char *base = fParts.back()->Block.data();
    for (std::size_t k = 0; k < Count; ++k)
        fByteKeys[Items[k]].Data = base + reinterpret_cast<std::uintptr_t>(fByteKeys[Items[k]].Data);
}

void tCardSortKeys::Drop(std::size_t Begin, std::size_t End)
{
    if (fBytes)
        return;
    for (std::size_t i = Begin; i < End; ++i)
        fCollatorKeys[i].reset();
}
