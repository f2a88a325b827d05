#include "model/FoldedTitleSet.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The group tabs take a title as already there exactly when QString::toCaseFolded makes it equal to one on
// the strip; the set folds character by character instead of copying, so every pair of these titles must be
// told apart as the folded copies tell them apart, in either order, and equal ones must hash alike.
TEST(FoldedTitleSet, TellsTitlesApartExactlyAsTheirFoldedCopiesDo)
{
    const QStringList titles = {
        QStringLiteral("Work"),
        QStringLiteral("WORK"),
        QStringLiteral("work "),
        QStringLiteral(""),
        QString::fromUtf16(u"stra\u00DFe"), // ß
        QString::fromUtf16(u"STRA\u1E9EE"), // capital sharp s folds to ß
        QStringLiteral("STRASSE"),          // full folding would make this equal; Qt's does not
        QString::fromUtf16(u"\u03A3\u03BF\u03C6\u03B9\u03B1"), // Σοφια
        QString::fromUtf16(u"\u03C3\u03BF\u03C6\u03B9\u03B1"), // σοφια
        QString::fromUtf16(u"\u03C2\u03BF\u03C6\u03B9\u03B1"), // final sigma folds to σ
        QString::fromUtf16(u"\u01C4"),                         // Ǆ
        QString::fromUtf16(u"\u01C5"),                         // ǅ
        QString::fromUtf16(u"\u01C6"),                         // ǆ
        QString::fromUtf16(u"\u0130stanbul"),                  // İ
        QStringLiteral("istanbul"),
        QString::fromUtf16(u"\u0131stanbul"), // ı
        QString::fromUtf16(u"\u212A"),        // Kelvin sign folds to k
        QStringLiteral("k"),
        QString::fromUtf16(u"\uFB01le"), // ﬁ stays one character
        QStringLiteral("file"),
        QString::fromUtf16(u"\U00010400"), // Deseret capital long I, a surrogate pair
        QString::fromUtf16(u"\U00010428"), // its small letter
        QString(QChar(0xD801)),            // lone surrogates: each stays as it is
        QString(QChar(0xD802)),
        QString(QChar(0xDC00)),
        QString(QChar(0xD801)) + QStringLiteral("A"),
        QString(QChar(0xD801)) + QStringLiteral("a"),
    };
    for (const QString &a : titles) {
        for (const QString &b : titles) {
            const bool equal = a.toCaseFolded() == b.toCaseFolded();
            EXPECT_EQ(tFoldedTitleSet::Equal(a, b), equal) << a.toStdString() << " / " << b.toStdString();
            if (equal) {
                EXPECT_EQ(tFoldedTitleSet::Hash(a, 7), tFoldedTitleSet::Hash(b, 7)) << a.toStdString();
            }
            tFoldedTitleSet set;
            EXPECT_TRUE(set.Insert(a));
            EXPECT_EQ(set.Insert(b), !equal) << a.toStdString() << " / " << b.toStdString();
            EXPECT_TRUE(set.Contains(b));
            EXPECT_EQ(set.Size(), equal ? 1u : 2u);
        }
    }
}
