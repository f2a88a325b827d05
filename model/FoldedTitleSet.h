#pragma once

#include <QSet>
#include <QStringView>

#include <cstddef>

// Titles told apart as QString::toCaseFolded tells them apart, without a folded copy of each: the set holds
// views of titles that must outlive it (a group's title, a tab's caption), and folds each character as it
// hashes and compares. Folding a million group titles into strings of their own to put them in a set took
// a fifth of opening a file of that many groups, and as much memory again as the titles.
class tFoldedTitleSet
{
public:
    void Reserve(std::size_t count) { fTitles.reserve(qsizetype(count)); }
    // True when no title equal to this one but for letter case was in the set; it is in the set afterwards.
    bool Insert(QStringView title);
    bool Contains(QStringView title) const;
    std::size_t Size() const { return std::size_t(fTitles.size()); }

    // Equal when both fold to the same characters; equal titles hash alike.
    static bool Equal(QStringView a, QStringView b);
    static size_t Hash(QStringView title, size_t seed);

private:
    struct tKey
    {
        QStringView Title;
        friend bool operator==(const tKey &a, const tKey &b) { return Equal(a.Title, b.Title); }
        friend size_t qHash(const tKey &key, size_t seed) noexcept { return Hash(key.Title, seed); }
    };
    QSet<tKey> fTitles;
};
