#include "cardlogic/CardJoin.h"

#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "docxml/RichViewXML.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVItem.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kCardHeader = QStringLiteral("Card Header");

QString CardName(const TCard &card)
{
    return QStringLiteral("\"%1\"").arg(card.Title());
}

} // namespace

std::unique_ptr<TCards> CreateCardsFromJoinType(int aJoinType, const tJoinSource &source)
{
    auto cards = source.File && source.File->Cards ? std::make_unique<TCards>(*source.File->Cards)
                                                   : std::make_unique<TCards>(nullptr);
    switch (aJoinType) {
    case -1:
    case jtAllCards:
        if (source.File && source.File->Cards) {
            // A copy is sorted: the file's own list keeps its order.
            for (const TCards::Entry &entry : source.File->Cards->List())
                cards->AddCard(entry.Card);
            cards->SetSortBy(source.Listed ? source.Listed->SortBy() : 0);
            cards->Sort();
        }
        break;
    case jtAllGroup:
    case jtFilteredCards:
        if (source.Listed) {
            for (const TCards::Entry &entry : source.Listed->List())
                cards->AddCard(entry.Card);
        }
        break;
    case jtSelectedCards:
        for (TCard *card : source.Selected)
            cards->AddCard(card);
        break;
    case jtSelectedText:
        if (!source.Selected.isEmpty())
            cards->AddCard(source.Selected.first());
        break;
    default:
        break;
    }
    return cards;
}

int FindRVtextStyle(const TRVStyle &sheet, const QString &aStyleName)
{
    for (int i = 0; i < sheet.TextStyles.Count(); ++i) {
        if (sheet.TextStyles[i].StyleName == aStyleName)
            return i;
    }
    return -1;
}

int FindRVparaStyle(const TRVStyle &sheet, const QString &aStyleName)
{
    for (int i = 0; i < sheet.ParaStyles.Count(); ++i) {
        if (sheet.ParaStyles[i].StyleName == aStyleName)
            return i;
    }
    return -1;
}

int GetUpdatedHeaderTextStyle(TRVStyle &sheet, const TRVStyle &header)
{
    int index = FindRVtextStyle(sheet, kCardHeader);
    if (index < 0) {
        sheet.TextStyles.Add();
        index = sheet.TextStyles.Count() - 1;
    }
    sheet.TextStyles[index] = header.TextStyles[0];
    sheet.TextStyles[index].StyleName = kCardHeader;
    return index;
}

int GetUpdatedHeaderParaStyle(TRVStyle &sheet, const TRVStyle &header)
{
    int index = FindRVparaStyle(sheet, kCardHeader);
    if (index < 0) {
        sheet.ParaStyles.Add();
        index = sheet.ParaStyles.Count() - 1;
    }
    sheet.ParaStyles[index] = header.ParaStyles[0];
    sheet.ParaStyles[index].StyleName = kCardHeader;
    return index;
}

TRVDocument NewBufferDocument(const TRVStyle &custom)
{
    // Style 0 is the user's default formatting, as in the card editor: titles of a list-only join show in
    // it. Its references point into the named styles' sheet, not this one.
    auto style = std::make_shared<TRVStyle>();
    TFontInfo &text = style->TextStyles[0];
    text = GetDefaultTextStyle(custom);
    text.NextStyleNo = -1;
    text.BaseStyleNo = -1;
    TParaInfo &para = style->ParaStyles[0];
    para = GetDefaultParaStyle(custom);
    para.NextParaNo = -1;
    para.DefStyleNo = -1;
    TRVDocument doc(true, std::move(style));
    doc.Properties.Options |= rvoTagsArePChars;
    return doc;
}

TRVDocument LoadCardBody(const TCard &card, const TRVStyle &custom)
{
    TRVDocument doc = NewBufferDocument(custom);
    if (TXMLTag *element = card.XMLtag(); element && card.GetDocumentTag()) {
        TRichViewXML xml;
        PrepareCardXML(xml, &doc);
        try {
            xml.LoadFromXML(element);
        } catch (const ERichViewXMLError &error) {
            throw ERichViewXMLError(QStringLiteral("The text of card %1 cannot be read: %2")
                                        .arg(CardName(card), error.Message()));
        }
    }
    return doc;
}

void JoinCardsInTurn(TRVDocument &buffer, const TCards &cards, const TRVStyle &custom, bool aListOnly,
                     bool PgBreaks, const TRVStyle &header, const std::function<void(TRVItemList)> &take)
{
    const int headerText = GetUpdatedHeaderTextStyle(buffer.Style(), header);
    const int headerPara = GetUpdatedHeaderParaStyle(buffer.Style(), header);
    bool first = true;
    for (int i = 0; i < cards.CardsCount(); ++i) {
        const TCard *card = cards.GetCard(i);
        if (!card)
            continue;
        TRVItemList joined;
        if (aListOnly) {
            joined.push_back(std::make_unique<TRVTextItemInfo>(0, card->Title()));
            take(std::move(joined));
            continue;
        }
        auto title = std::make_unique<TRVTextItemInfo>(headerText, card->Title());
        title->ParaNo = headerPara;
        title->SetPageBreakBefore(PgBreaks && !first);
        first = false;
        joined.push_back(std::move(title));
        // An empty paragraph after the title keeps it apart from the body. It stays outside the header's
        // paragraph style: that style's rules frame the title alone.
        joined.push_back(std::make_unique<TRVTextItemInfo>(headerText, QString()));
        // A card without a body (never edited) adds nothing below its title; nothing is written into it.
        if (!card->XMLtag() || !card->GetDocumentTag()) {
            take(std::move(joined));
            continue;
        }
        // Each body is read with its own sheet, whose styles then merge into the buffer's; a card's
        // background belongs to that card alone.
        TRVDocument body = LoadCardBody(*card, custom);
        const TRVStyleMaps maps = buffer.Style().MergeWith(body.Style(), rvs_merge_SmartMerge);
        RVRenumberItems(body.RVData, maps);
        // The body is read for the join alone: its items move over rather than being copied.
        TRVItemList items = body.RVData.TakeItems();
        if (!items.empty()) {
            // The body's first item starts its own paragraph below the title.
            items.front()->SetSameAsPrev(false);
            items.front()->SetBR(false);
        }
        std::move(items.begin(), items.end(), std::back_inserter(joined));
        take(std::move(joined));
    }
}

TRVDocument JoinCards(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                      const TRVStyle &header)
{
    TRVDocument buffer = NewBufferDocument(custom);
    // The items of all cards are collected and placed in one step: placing them card by card would
    // check the whole growing document each time.
    TRVItemList joined;
    JoinCardsInTurn(buffer, cards, custom, aListOnly, PgBreaks, header, [&joined](TRVItemList items) {
        std::move(items.begin(), items.end(), std::back_inserter(joined));
    });
    if (!joined.empty())
        buffer.ReplaceItems(std::move(joined));
    return buffer;
}
