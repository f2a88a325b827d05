#include "model/FoldedTitleSet.h"

#include <QChar>

namespace {

// The characters of a title as QString::toCaseFolded makes them, one at a time: a surrogate pair is one
// character, a lone surrogate stays as it is (folding leaves it alone).
class tFoldedReader
{
public:
    explicit tFoldedReader(QStringView text)
        : fAt(text.utf16())
        , fEnd(text.utf16() + text.size())
    {}
    bool AtEnd() const { return fAt == fEnd; }
    char32_t Next()
    {
        char32_t c = *fAt++;
        if (QChar::isHighSurrogate(c) && fAt != fEnd && QChar::isLowSurrogate(*fAt))
            c = QChar::surrogateToUcs4(char16_t(c), *fAt++);
        return QChar::toCaseFolded(c);
    }

private:
    const char16_t *fAt;
    const char16_t *fEnd;
};

} // namespace

bool tFoldedTitleSet::Equal(QStringView a, QStringView b)
{
    tFoldedReader x(a);
    tFoldedReader y(b);
    while (!x.AtEnd() && !y.AtEnd())
        if (x.Next() != y.Next())
            return false;
    return x.AtEnd() && y.AtEnd();
}

size_t tFoldedTitleSet::Hash(QStringView title, size_t seed)
{
    // FNV-1a over the folded characters, then mixed so that the table's low bits depend on every one.
    quint64 h = 0xcbf29ce484222325ull ^ quint64(seed);
    tFoldedReader reader(title);
    while (!reader.AtEnd()) {
        h ^= reader.Next();
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

bool tFoldedTitleSet::Insert(QStringView title)
{
    const qsizetype before = fTitles.size();
    fTitles.insert(tKey{title});
    return fTitles.size() != before;
}

bool tFoldedTitleSet::Contains(QStringView title) const
{
    return fTitles.contains(tKey{title});
}
