/*
 * Turns plain text into a card. PlainTextBody builds a rich-text document with one text item per
 * line, using its own copy of the given style or a fresh style. AddPlainTextCard stores that
 * document as the card's XML and hands the card to the card file.
 */
#include "app/import/ImportedCard.h"

#include "app/URLScan.h"
#include "docxml/RichViewXML.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"

#include <QRegularExpression>

TRVDocument PlainTextBody(const QString &Text, const std::shared_ptr<const TRVStyle> &Style)
{
    TRVDocument doc(true, Style ? std::make_shared<TRVStyle>(*Style) : std::make_shared<TRVStyle>());
    // The card editor keeps link targets as item tags; so must a body made for it.
    doc.Properties.Options |= rvoTagsArePChars;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    TRVItemList items;
    // Each line becomes its own item with style 0; splitting leaves no break characters, so
    // "a\r\nb" gives the items "a" and "b".
    for (const QString &line : Text.split(lineBreak))
        items.push_back(std::make_unique<TRVTextItemInfo>(0, line));
    doc.ReplaceItems(std::move(items));
    if (!IsCardEmpty(doc.RVData))
        ScanCardURLs(doc, false);
    return doc;
}

TCard *AddPlainTextCard(tCardFile &aCardfile, const QString &Title, const QString &Text,
                        const std::shared_ptr<const TRVStyle> &Style)
{
    TRVDocument body = PlainTextBody(Text, Style);
    auto card = std::make_unique<TCard>(aCardfile.XMLCards);
    card->SetTitle(Title);
    TRichViewXML xml;
    xml.SetRichView(&body);
    card->XMLtag()->Items.Clear();
    xml.SaveToXML(card->XMLtag());
    card->CleanUp();
    TCard *added = card.release();
    aCardfile.Cards->AddCard(added);
    return added;
}
