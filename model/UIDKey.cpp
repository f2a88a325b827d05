#include "model/UIDKey.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

namespace {

// The hash of the case-folded text, computed from one unit after the other, so that a handle's one byte a
// character and a plain UTF-16 text of the same identifier hash alike; a text with surrogates (never an
// identifier this program makes) is folded whole, as QString folds it.
template <typename Text> std::size_t FoldedHash(Text text)
{
    QVarLengthArray<char16_t, 64> folded;
    folded.reserve(text.size());
    for (const QChar unit : text) {
        if (unit.isSurrogate())
            return qHash(text.toString().toCaseFolded());
        folded.append(static_cast<char16_t>(QChar::toCaseFolded(char32_t(unit.unicode()))));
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
    return uid.IsLatin1() ? FoldedHash(uid.Latin1()) : FoldedHash(uid.Utf16());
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
