/*
 * Decides from a card's stored element values alone whether a search text could be in the card.
 * The values are joined in document order, non-breaking spaces on both sides are made blanks, and
 * the texts are compared with letter case ignored. Any text or card the stored values cannot speak
 * for gets the answer yes.
 */
#include "model/CardText.h"

#include "model/oCrdCard.h"
#include "model/xmltree/RVXMLBase.h"
#include "model/xmltree/RVXMLWalk.h"

#include <algorithm>
#include <iterator>

namespace {

void AppendValues(const TXMLTag &tag, QString &out)
{
    VisitDescendants(tag, [&out](const TXMLTag &t) {
        if (!t.Value.isEmpty())
            out += t.GetValueString();
        return true;
    });
}

// The editor's search sees a non-breaking space as a blank.
QString Blanked(QString text)
{
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

bool CanRuleOut(const QString &text)
{
    for (const QChar c : text) {
        // Any control character, "?", object mark, line or paragraph separator or surrogate makes
        // the answer yes, whatever the card holds.
        if (c.unicode() < 0x20 || c == QLatin1Char('?') || c == QChar::ObjectReplacementCharacter ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.isSurrogate())
            return false;
    }
    // An empty text is never ruled out: every card may contain it.
    return !text.isEmpty();
}

// Elements whose plain text is only the text of the elements in them: nothing is written out for them
// that their values do not hold.
bool OnlyStoredText(const TXMLTag &tag)
{
    static const QByteArrayView kPlain[] = {"utext", "text",     "table",     "row",       "cell",
                                            "image", "hotimage", "hotspot",   "control",   "bullet",
                                            "check", "default",  "linebreak", "pagebreak", "tab"};
    return VisitDescendants(tag, [](const TXMLTag &t) {
        const QByteArrayView name(t.Name);
        return std::any_of(std::begin(kPlain), std::end(kPlain), [&](QByteArrayView plain) {
            return name.compare(plain, Qt::CaseInsensitive) == 0;
        });
    });
}

} // namespace

QString CardStoredText(const TCard &card)
{
    QString text;
    if (const TXMLTag *tag = card.XMLtag())
        AppendValues(*tag, text);
    return text;
}

bool CardMayContainText(const TCard &card, const QString &text)
{
    if (!CanRuleOut(text))
        return true;
    // Both sides are blanked, so a card holding a non-breaking space between "a" and "b" still
    // matches a search for "a b".
    return Blanked(CardStoredText(card)).contains(Blanked(text), Qt::CaseInsensitive);
}

bool CardPlainTextMayContain(const TCard &card, const QString &text)
{
    if (!CanRuleOut(text) || text.contains(QLatin1Char('-')))
        return true;
    // Unless OnlyStoredText finds the document made only of kPlain elements, its plain form may
    // hold text the values lack.
    if (const TXMLTag *document = card.GetDocumentTag(); document && !OnlyStoredText(*document))
        return true;
    return CardMayContainText(card, text);
}
