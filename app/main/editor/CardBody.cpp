/*
 * Sets up the editor document and the XML reader and writer the card editor uses, and moves a
 * card's body between its XML element and a document. LoadCardBody and LoadCardStyleSheet start
 * from the same fresh document or sheet. They return true with that unchanged state when the card
 * has no element, and false when reading throws. StoreCardBody writes into a scratch tree first,
 * so the card's element is changed only by a write that succeeded.
 */
#include "app/main/editor/CardBody.h"

#include "app/oCustomStyles.h"
#include "docxml/RVXMLMisc.h"
#include "docxml/RVXMLStyles.h"
#include "docxml/RichViewXML.h"
#include "model/oCrdCard.h"
#include "model/xmltree/RVXMLBase.h"

// The per-document values every card starts from; the loaded card may replace background and margins.
TRVDocument NewEditorDocument()
{
    // The options let the user select text, copy it in several formats at once, and format only on
    // invalidation.
    TRVDocument doc(true, NewCardStyle());
    TRVDocumentProperties &p = doc.Properties;
    p.Options = TRVOptions(rvoAllowSelection | rvoClientTextWidth | rvoShowPageBreaks | rvoTagsArePChars |
                           rvoAutoCopyText | rvoAutoCopyUnicodeText | rvoAutoCopyRTF | rvoAutoCopyImage |
                           rvoDblClickSelectsWord | rvoRClickDeselects | rvoFormatInvalidate);
    return doc;
}

// The document XML component as the card editor uses it.
void PrepareCardXML(TRichViewXML &xml, TRVDocument *doc)
{
    xml.SetRichView(doc);
    xml.SetRootElement(QStringLiteral("qorcardfile"));
    xml.SetEncoding(QStringLiteral("UTF-8"));
    xml.SetLoadBackground(true);
    xml.SetSaveBackground(true);
    xml.SetLoadPrint(false);
    xml.SetSavePrint(false);
    xml.SetInsLoadBackground(false);
    xml.SetInsLoadPrint(false);
    xml.SetSaveStyles(true);
    xml.SetSaveStyleNames(true);
    xml.SetUseStyleNames(false);
    // Loading a whole card replaces the document's styles; inserting merges them into what is
    // already there. Background is read and saved, print settings are not.
    xml.SetStyleLoadingMode(slmReplace);
    xml.SetInsStyleLoadingMode(slmMerge);
    xml.SetSaveImgToFiles(false);
    xml.SetLoadTagMode(true);
    xml.SetDefaultStyleNo(0);
    xml.SetDefaultParaNo(0);
    xml.SetDefaultBreakColor(clNone);
    xml.SetDefaultBreakWidth(1);
    xml.SetDefaultVAlign(rvvaBaseline);
}

bool LoadCardBody(const TCard &card, TRVDocument &doc, QString *error)
{
    doc = NewEditorDocument();
    // The colour is cleared before reading, so after loading a colour other than clNone can only
    // have come from the card itself.
    doc.Properties.Color = clNone;
    TXMLTag *element = card.XMLtag();
    if (!element)
        return true;
    TRichViewXML xml;
    PrepareCardXML(xml, &doc);
    try {
        xml.LoadFromXML(element);
        return true;
    } catch (const ERichViewXMLError &e) {
        if (error)
            *error = e.Message();
    } catch (const ERichViewError &e) {
        if (error)
            *error = e.Message();
    }
    return false;
}

bool LoadCardStyleSheet(const TCard &card, TRVStyle &sheet)
{
    // Every card starts from the same sheet; made once, copied for each card.
    static const TRVStyle base = NewEditorDocument().Style();
    sheet = base;
    TXMLTag *element = card.XMLtag();
    if (!element)
        return true;
    try {
        TRVIntegerList textMap, paraMap, listMap;
        ReadStylesFromXML(element->Items.FindTagOfName("style"), sheet, slmReplace, textMap, paraMap,
                          listMap);
        return true;
    } catch (const ERichViewXMLError &) {
    } catch (const ERichViewError &) {
    }
    return false;
}

bool StoreCardBody(TCard &card, const TRVDocument &doc, QString *error)
{
    if (!card.XMLtag())
        return false;
    // The copy is made only after the element check, so a card without an element costs no copy of
    // the document.
    return StoreCardBody(card, TRVDocument(doc), error);
}

bool StoreCardBody(TCard &card, TRVDocument &&doc, QString *error)
{
    TXMLTag *element = card.XMLtag();
    if (!element)
        return false;
    TRVDocument &copy = doc;
    TXMLTree scratch(QStringLiteral("UTF-8"));
    TXMLTag *body = scratch.Items.AddTag("card", &scratch, &scratch);
    TRichViewXML xml;
    PrepareCardXML(xml, &copy);
    try {
        // A throw here leaves the card's element untouched, because everything is written under
        // the scratch tree's "card" tag first.
        xml.SaveToXML(body);
    } catch (const ERichViewXMLError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
    element->Items.Clear();
    // The written children are moved across one at a time from the scratch tree into the emptied
    // element, so nothing has to be written a second time.
    while (!body->Items.IsEmpty())
        element->Items.AddTagObject(body->Items.Extract(0), element);
    card.CleanUp();
    return true;
}
