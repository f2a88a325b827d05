#include "cardlogic/CardReplace.h"

#include "cardlogic/CardBody.h"
#include "model/oCrdCard.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <vector>

namespace {

bool NameIs(const TXMLTag &tag, const char *name)
{
    return tag.Name.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
}

bool AttrIs(const TXMLTag &tag, const char *name, const char *value)
{
    const TXMLAttr *a = tag.Attr.FindAttrOfName(name);
    return a && a->Value == QLatin1String(value);
}

// The replacement made on the elements of a stored body, element by element: each paragraph's text is
// put together from the text elements that continue its line, as the reader would join them into
// items, and the matches are taken from that. Whatever the reader would make into something else than
// one item per element, or a match running over two elements, is left to the document: the walk then
// answers false and nothing has been changed.
class tElementReplacer
{
public:
    explicit tElementReplacer(const TRVReplaceRule &rule)
        : fRule(rule)
    {}

    bool Items(TXMLTag *node)
    {
        std::vector<TXMLTag *> line;
        auto endLine = [&] {
            const bool ok = line.empty() || Line(line);
            line.clear();
            return ok;
        };
        for (const auto &childPtr : node->Items.List()) {
            TXMLTag *child = childPtr.get();
            if (NameIs(*child, "utext")) {
                if (child->ValueType != vtText)
                    return false;
                // A line break inside the paragraph cannot be part of a match, nor can it touch a word.
                const bool continues = AttrIs(*child, "br", "0") && !AttrIs(*child, "newpara", "0");
                if (!continues && !endLine())
                    return false;
                line.push_back(child);
            } else if (NameIs(*child, "check") || NameIs(*child, "default") || NameIs(*child, "pagebreak") ||
                       NameIs(*child, "linebreak")) {
                // Read into no item of their own: the line goes on.
            } else if (NameIs(*child, "text")) {
                // Text in a code page: what it holds depends on the style sheet.
                return false;
            } else {
                // Any other item stands in the text as a character that is no letter and no part of a
                // match: it ends the line as far as replacing goes.
                if (!endLine())
                    return false;
                if (NameIs(*child, "table") && !Table(child))
                    return false;
            }
        }
        return endLine();
    }

    int Count = 0;
    struct tChange
    {
        TXMLTag *Element;
        QString Text;
    };
    std::vector<tChange> Changes;

private:
    bool Table(TXMLTag *table)
    {
        const TXMLAttr *rows = table->Attr.FindAttrOfName("rows");
        const TXMLAttr *cols = table->Attr.FindAttrOfName("cols");
        if (!rows || !cols)
            return false;
        const int rowCount = rows->Value.toInt();
        const int colCount = cols->Value.toInt();
        const auto &rowNodes = table->Items.List();
        if (int(rowNodes.size()) > rowCount)
            return false;
        for (const auto &row : rowNodes) {
            if (!NameIs(*row, "row") || int(row->Items.List().size()) > colCount)
                return false;
            for (const auto &cell : row->Items.List()) {
                // Merged cells hide the cells they cover from the reader.
                if (!NameIs(*cell, "cell") || cell->Attr.FindAttrOfName("rowspan") ||
                    cell->Attr.FindAttrOfName("colspan") || !Items(cell.get()))
                    return false;
            }
        }
        return true;
    }

    bool Line(const std::vector<TXMLTag *> &line)
    {
        QString paragraph;
        std::vector<qsizetype> starts;
        starts.reserve(line.size());
        for (const TXMLTag *element : line) {
            starts.push_back(paragraph.size());
            paragraph += element->GetValueString();
        }
        const std::vector<qsizetype> matches = RVReplacedMatches(paragraph, fRule);
        if (matches.empty())
            return true;
        const qsizetype length = fRule.Text.size();
        starts.push_back(paragraph.size());
        const QStringView whole(paragraph);
        size_t k = 0;
        qsizetype copied = 0;
        QString text;
        bool touched = false;
        auto finishElement = [&] {
            if (!touched)
                return true;
            text += whole.sliced(copied, starts[k + 1] - copied);
            // An element left empty beside others would be dropped by the editor, handing what it
            // begins over to the next one: the document does that.
            if (text.isEmpty() && line.size() > 1)
                return false;
            Changes.push_back({line[k], text});
            text.clear();
            touched = false;
            return true;
        };
        for (const qsizetype at : matches) {
            while (at >= starts[k + 1]) {
                if (!finishElement())
                    return false;
                ++k;
                copied = starts[k];
            }
            if (at + length > starts[k + 1])
                return false;
            text += whole.sliced(copied, at - copied);
            text += fRule.Replacement;
            copied = at + length;
            touched = true;
            ++Count;
        }
        return finishElement();
    }

    const TRVReplaceRule &fRule;
};

void SetElementText(TXMLTag &element, const QString &text)
{
    if (element.UnicodeMode == xmleUTF8) {
        element.Value = text.toUtf8();
        return;
    }
    element.SetValueString(text);
}

} // namespace

tCardReplace ReplaceInCardBody(TCard &card, const TRVReplaceRule &rule, const TRVStyle &custom, bool store)
{
    tCardReplace result;
    if (rule.Text.isEmpty())
        return result;
    if (TXMLTag *body = card.GetDocumentTag()) {
        tElementReplacer elements(rule);
        if (elements.Items(body)) {
            result.Count = elements.Count;
            if (store) {
                for (const auto &change : elements.Changes)
                    SetElementText(*change.Element, change.Text);
            }
            return result;
        }
    }
    TRVDocument doc;
    if (!LoadCardBody(card, custom, doc, &result.Error)) {
        result.Count = -1;
        return result;
    }
    try {
        result.Count = RVReplaceText(doc.RVData, doc.Style(), rule);
        if (result.Count > 0 && store) {
            doc.DeleteUnusedStyles();
            if (!StoreCardBody(card, doc, &result.Error))
                result.Count = -1;
        }
    } catch (const ERichViewError &e) {
        result.Error = e.Message();
        result.Count = -1;
    }
    return result;
}
