#include "model/UIDKey.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

namespace {

// The hash of the case-folded text, computed from one unit after the other; a text with surrogates (never
// an identifier this program makes) is folded whole, as QString folds it.
std::size_t FoldedHash(QStringView units)
{
    QVarLengthArray<char16_t, 64> folded;
    folded.reserve(units.size());
    for (const QChar unit : units) {
        const char16_t c = unit.unicode();
        if (QChar::isSurrogate(c))
            return qHash(units.toString().toCaseFolded());
        folded.append(static_cast<char16_t>(QChar::toCaseFolded(char32_t(c))));
    }
    return qHash(QStringView(folded.data(), folded.size()));
}

} // namespace

std::size_t tUIDHash::operator()(QStringView uid) const
{
    return FoldedHash(uid);
}

std::size_t tUIDHash::operator()(const TXMLAttrValue &uid) const
{
    if (!uid.IsLatin1())
        return FoldedHash(uid.Utf16());
    const QLatin1String text = uid.Latin1();
    QVarLengthArray<char16_t, 64> folded;
    folded.reserve(text.size());
    for (const char c : text)
        folded.append(static_cast<char16_t>(QChar::toCaseFolded(char32_t(static_cast<unsigned char>(c)))));
    return qHash(QStringView(folded.data(), folded.size()));
}

bool tUIDEqual::operator()(const TXMLAttrValue &a, const TXMLAttrValue &b) const
{
    if (a.IsLatin1() && b.IsLatin1())
        return a.Latin1().compare(b.Latin1(), Qt::CaseInsensitive) == 0;
    if (a.IsLatin1())
        return (*this)(a, b.Utf16());
    return (*this)(b, a.Utf16());
}

bool tUIDEqual::operator()(const TXMLAttrValue &a, QStringView b) const
{
    if (a.IsLatin1())
        return b.compare(a.Latin1(), Qt::CaseInsensitive) == 0;
    return b.compare(a.Utf16(), Qt::CaseInsensitive) == 0;
}
