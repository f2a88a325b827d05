#include "model/xmltree/ValuePieces.h"

#include "model/xmltree/RVXMLBase.h"

#include <gtest/gtest.h>

namespace {

// An element of a UTF-8 document holding Text as it stands (the reader would mend ill-formed UTF-8).
struct tParsedText
{
    explicit tParsedText(const QByteArray &text, TXMLTagValueEncoding mode = xmleUTF8)
    {
        Tree.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>t</a>");
        TXMLTag &element = *Tree.Items.Items(0);
        element.Value = TXMLBytes(text);
        element.UnicodeMode = mode;
    }
    const TXMLTag &Element() const { return *Tree.Items.Items(0); }
    TXMLTree Tree{QStringLiteral("UTF-8")};
};

QByteArray Repeated(const QByteArray &unit, qsizetype bytes)
{
    QByteArray out;
    while (out.size() < bytes)
        out += unit;
    return out;
}

// Long texts come out in pieces that join to what GetValueString gives, wherever the pieces' natural
// ends fall: inside multi-byte characters, on byte order marks, in ill-formed sequences.
TEST(ValuePieces, PiecesJoinToTheWholeText)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const struct
    {
        const char *name;
        QByteArray text; // UTF-8
        bool inPieces;
        TXMLTagValueEncoding mode = xmleUTF8;
    } cases[] = {
        {"short", "a few words", false},
        {"ascii", Repeated("abc de", 200000), true},
        {"two-byte letters", Repeated("x\xC3\xA9", 200000), true},
        {"three-byte letters", Repeated("\xE2\x82\xAC", 200000), true},
        {"four-byte letters", Repeated("y\xF0\x9F\x98\x80", 200000), true},
        {"a byte order mark first, more of them inside", bom + Repeated("ab" + bom + "c", 200000), true},
        {"only byte order marks", Repeated(bom, 200000), false},
        {"letters from the EF block", Repeated("\xEF\xBC\x81z", 200000), true},
        {"ill-formed: a cut sequence", Repeated("ab\xE2\x82", 200000), false},
        {"ill-formed: a stray continuation byte", Repeated("abc", 100000) + "\x80" + Repeated("d", 100000),
         false},
        // Text an edit stored back is UTF-16; its pieces may part a surrogate pair, as they are joined again.
        {"UTF-16 with surrogate pairs", Repeated(QString(QStringLiteral("a\U0001F600")).toUtf8(), 200000),
         true, xmleRawUnicode},
        {"UTF-16, short", "abc", false, xmleRawUnicode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString utf16 = QString::fromUtf8(c.text);
        const tParsedText parsed(
            c.mode == xmleRawUnicode
                ? QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
                : c.text,
            c.mode);
        const QString whole = parsed.Element().GetValueString();
        QString joined;
        int pieces = 0;
        ValueStringPieces(parsed.Element(), [&](QStringView piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_EQ(joined.size(), whole.size());
        EXPECT_TRUE(joined == whole);
        EXPECT_EQ(pieces > 1, c.inPieces) << pieces;
    }
}

} // namespace
