/*
 * Tests tUIDHash and tUIDEqual, which compare TXMLAttrValue identifiers and plain QStringViews
 * ignoring letter case. This lets a std::unordered_map keyed by TXMLAttrValue be searched with a
 * QStringView without building a handle first.
 */
#include "model/UIDKey.h"

#include <QString>

#include <gtest/gtest.h>
#include <unordered_map>

// Identifiers match whatever their letter case and whichever form their handle keeps them in (inline,
// one byte a character, UTF-16): equal ones must hash alike, or a table finds a member only sometimes.
TEST(UIDKey, EqualIgnoringCaseMeansEqualHashInEveryFormAndFromPlainText)
{
    const struct
    {
        const char16_t *A;
        const char16_t *B;
        bool Equal;
    } cases[] = {
        {u"c1A2b", u"C1a2B", true}, // inline
        {u"c10000000-1A2B-4C3D-8E9F-100000000000", u"C10000000-1a2b-4c3d-8e9f-100000000000", true},
        {u"c10000000-1A2B-4C3D-8E9F-100000000000", u"c10000000-1A2B-4C3D-8E9F-100000000001", false},
        {u"Gr\u00FC\u00DFe-\u00B5", u"GR\u00DC\u00DFE-\u00B5", true}, // Latin-1 beyond ASCII
        {u"\u00B5-id", u"\u039C-ID", true},                           // Latin-1 against UTF-16
        {u"\u0416\u0443\u043A-long-identifier", u"\u0436\u0423\u041A-LONG-IDENTIFIER", true},
        {u"abc", u"abcd", false},
        {u"", u"", true},
    };
    const tUIDHash hash;
    const tUIDEqual equal;
    // Each pair is compared three ways: handle to handle, and handle to view in both directions.
    // Equal pairs must also hash alike in the same three ways; unequal pairs' hashes are not
    // compared, since they may collide.
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.A), b = QString::fromUtf16(c.B);
        const TXMLAttrValue va(a), vb(b);
        EXPECT_EQ(equal(va, vb), c.Equal) << qPrintable(a) << " / " << qPrintable(b);
        EXPECT_EQ(equal(va, QStringView(b)), c.Equal) << qPrintable(a) << " / " << qPrintable(b);
        EXPECT_EQ(equal(QStringView(a), vb), c.Equal) << qPrintable(a) << " / " << qPrintable(b);
        if (c.Equal) {
            EXPECT_EQ(hash(va), hash(vb)) << qPrintable(a);
            EXPECT_EQ(hash(va), hash(QStringView(b))) << qPrintable(a);
            EXPECT_EQ(hash(QStringView(a)), hash(vb)) << qPrintable(a);
        }
    }
}

TEST(UIDKey, ATableOfHandlesIsAskedWithPlainTextInAnyCase)
{
    std::unordered_map<TXMLAttrValue, int, tUIDHash, tUIDEqual> table;
    table[TXMLAttrValue(QStringLiteral("c10000000-1A2B-4C3D-8E9F-100000000000"))] = 1;
    // The differently cased key finds the entry made above, so += raises it to 2 instead of adding
    // a second entry.
    table[TXMLAttrValue(QStringLiteral("C10000000-1a2b-4c3d-8e9f-100000000000"))] += 1;
    EXPECT_EQ(table.size(), 1u) << "one identifier, whatever its case";
    const auto found = table.find(QStringView(u"C10000000-1A2B-4C3D-8E9F-100000000000"));
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->second, 2);
    // The key is one character short of the stored one, so it must find nothing.
    EXPECT_EQ(table.find(QStringView(u"c10000000-1a2b-4c3d-8e9f-10000000000")), table.end());
}
