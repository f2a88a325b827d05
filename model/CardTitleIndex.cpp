#include "model/CardTitleIndex.h"

#include "model/oCrdCard.h"

#include <QLatin1String>
#include <QStringView>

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
    if (!title.IsLatin1())
        return qHash(title.Utf16(), seed);
    // As the UTF-16 text, so that the form a handle keeps never decides the hash.
    const QLatin1String latin1 = title.Latin1();
    QVarLengthArray<char16_t, 128> wide(latin1.size());
    for (qsizetype i = 0; i < latin1.size(); ++i)
        wide[i] = static_cast<unsigned char>(latin1[i].toLatin1());
    return qHash(QStringView(wide.constData(), wide.size()), seed);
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
