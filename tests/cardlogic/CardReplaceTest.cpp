/*
 * Checks that ReplaceInCardBody, which changes a card's stored body without the editor, gives the
 * same count and the same body as the document route. The document route loads the body, runs
 * RVReplaceText, drops unused styles and stores the body back. Each case's body is an XML fragment
 * that CardXml and FileXml wrap into a one-card file. Described turns a body into one string of
 * style names, line flags and texts, so two bodies compare as strings and show plainly in a
 * failure. Each case also checks that counting alone reports the same number and leaves the card
 * as it was.
 */
#include "cardlogic/CardReplace.h"

#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"
#include "platform/richview/RVTextReplace.h"
#include "support/CardFileXml.h"

#include <gtest/gtest.h>

using cardfilexml::CardXml;
using cardfilexml::FileXml;

namespace {

// A card's body as the editor would show it: each item's style name, line flags and text, cells nested.
QString Described(const TCustomRVData &data, const TRVStyle &style)
{
    // Each item starts with "+" when it continues the previous item, "/" when it starts a new
    // line, and "|" otherwise. Text is written as StyleName:text and any other item as its style
    // number. For example, a paragraph whose second run continues its line gives
    // "|A:first+B:second", where A and B are the runs' style names.
    QString out;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        out += item.SameAsPrev() ? QStringLiteral("+")
               : item.BR()       ? QStringLiteral("/")
                                 : QStringLiteral("|");
        if (item.IsText())
            out += style.TextStyles[item.StyleNo()].StyleName + QLatin1Char(':') + item.ItemText;
        else
            out += QString::number(item.StyleNo());
        // The cells are appended after the table's own entry, row by row, each in brackets and
        // described with the same sheet.
        if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&item)) {
            for (int r = 0; r < table->RowCount(); ++r)
                for (int c = 0; c < table->ColCount(); ++c)
                    if (const TRVTableCellData *cell = table->Cells(r, c))
                        out += QStringLiteral("[") + Described(*cell, style) + QStringLiteral("]");
        }
    }
    return out;
}

// Both sides of a comparison are read with LayoutCustomStyles, so any difference comes from the
// stored bodies themselves.
QString DescribedBody(const TCard &card)
{
    TRVDocument doc;
    EXPECT_TRUE(LoadCardBody(card, LayoutCustomStyles(), doc));
    return Described(doc.RVData, doc.Style());
}

} // namespace

// A card not in the editor is changed in its stored elements where that gives the same body as the
// document would, and through the document where a match runs over elements or an element would empty.
TEST(CardReplaceTest, StoredBodiesChangeAsTheirDocumentsWould)
{
    // The cases put the match within one element, across runs ("runs", "checkpoint"), inside
    // cells, in a link's text, among XML entities, in a code-page text element, and nowhere. Some
    // cases ("emptied run", "emptied paragraph") empty an element or a whole paragraph. Rule is
    // taken as given.
    const struct
    {
        const char *Name;
        QByteArray Body;
        TRVReplaceRule Rule;
    } cases[] = {
        {"paragraphs",
         "\r\n<utext>budget and budget</utext>\r\n<utext>Budget budgets</utext>",
         {"budget", "BUDGET"}},
        {"runs",
         "\r\n<utext>a bud</utext>\r\n<utext textstyleno=\"1\" br=\"0\">get b</utext>",
         {"budget", "X"}},
        {"whole words",
         "\r\n<utext>budget budgetbudget budget</utext>\r\n<utext textstyleno=\"1\" br=\"0\">budget</utext>",
         {"budget", "b", true, true}},
        {"cells",
         "\r\n<table rows=\"1\" cols=\"2\">\r\n<row>\r\n<cell>\r\n<utext>in "
         "budget</utext>\r\n</cell>\r\n<cell>"
         "\r\n<utext>budget</utext>\r\n<utext newpara=\"0\">budget</utext>\r\n</cell>\r\n</row>\r\n</table>",
         {"budget", "BUDGET"}},
        {"link",
         "\r\n<utext textstyleno=\"2\" tag=\"https://example.org/budget\">the budget</utext>",
         {"budget", "b"}},
        {"entities", "\r\n<utext>&lt;budget&amp;budget&gt;</utext>", {"budget", "<&>"}},
        {"emptied run",
         "\r\n<utext>budget</utext>\r\n<utext textstyleno=\"1\" br=\"0\">budget</utext>",
         {"budget", ""}},
        {"emptied paragraph", "\r\n<utext>budget</utext>\r\n<utext>x</utext>", {"budget", ""}},
        {"code page", "\r\n<text textstyleno=\"3\">budget</text>\r\n<utext>budget</utext>", {"budget", "B"}},
        {"checkpoint",
         "\r\n<utext>bud</utext>\r\n<check>here</check>\r\n<utext br=\"0\">get</utext>",
         {"budget", "B"}},
        {"nowhere", "\r\n<utext>nothing</utext>", {"budget", "B"}},
    };
    const TRVStyle custom = LayoutCustomStyles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Two files are loaded from the same bytes, so the function under test and the document
        // route start from identical cards.
        tCardFile viaElements;
        viaElements.LoadFromBytes(FileXml(CardXml(1, c.Body)));
        tCardFile viaDocument;
        viaDocument.LoadFromBytes(FileXml(CardXml(1, c.Body)));
        TCard &card = *viaElements.Cards->GetCard(0);
        TCard &expected = *viaDocument.Cards->GetCard(0);
        // The description is taken before any change, for the no-match check and for the
        // counting-only check below.
        const QString before = DescribedBody(card);

        const int replaced = ReplaceInCardBody(card, c.Rule, custom).Count;
        TRVDocument doc;
        ASSERT_TRUE(LoadCardBody(expected, custom, doc));
        // This is the reference result: replacing through a loaded document, dropping the styles
        // the replacement left unused and storing the body, as the editor's path would.
        const int count = RVReplaceText(doc.RVData, doc.Style(), c.Rule);
        doc.DeleteUnusedStyles();
        ASSERT_TRUE(StoreCardBody(expected, doc));
        EXPECT_EQ(replaced, count);
        EXPECT_EQ(DescribedBody(card), DescribedBody(expected));
        // When nothing matched, the stored body must not even be rewritten into a different form.
        if (count == 0) {
            EXPECT_EQ(DescribedBody(card), before);
        }

        // Counting alone leaves the card as it is.
        tCardFile counted;
        counted.LoadFromBytes(FileXml(CardXml(1, c.Body)));
        // With the fourth argument false, the count must still equal the document route's count.
        EXPECT_EQ(ReplaceInCardBody(*counted.Cards->GetCard(0), c.Rule, custom, false).Count, count);
        EXPECT_EQ(DescribedBody(*counted.Cards->GetCard(0)), before);
    }
}
