#include "cardlogic/CardBody.h"

#include "cardlogic/oCustomStyles.h"
#include "docxml/RVXMLMisc.h"
#include "docxml/RVXMLStyles.h"
#include "docxml/RichViewXML.h"
#include "model/oCrdCard.h"
#include "model/xmltree/RVXMLBase.h"

// The per-document values every card starts from; the loaded card may replace background and margins.
TRVDocument NewEditorDocument(const TRVStyle &custom)
{
    TRVDocument doc(true, NewCardStyle(custom));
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

namespace {

// Reads the card's body into Doc; with Sheet, the body's items against that sheet, its own not read.
bool ReadCardBody(const TCard &card, const TRVStyle &custom, const TRVStyle *sheet, TRVDocument &doc,
                  QString *error)
{
    doc = NewEditorDocument(custom);
    doc.Properties.Color = clNone;
    TXMLTag *element = card.XMLtag();
    if (!element)
        return true;
    TRichViewXML xml;
    PrepareCardXML(xml, &doc);
    if (sheet) {
        doc.Style() = *sheet;
        xml.SetStyleLoadingMode(slmIgnore);
    }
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

} // namespace

bool LoadCardBody(const TCard &card, const TRVStyle &custom, TRVDocument &doc, QString *error)
{
    return ReadCardBody(card, custom, nullptr, doc, error);
}

bool LoadCardBodyOnSheet(const TCard &card, const TRVStyle &sheet, TRVDocument &doc, QString *error)
{
    // The document's own sheet is replaced by Sheet before anything is read.
    return ReadCardBody(card, sheet, &sheet, doc, error);
}

bool LoadCardStyleSheet(const TCard &card, const TRVStyle &custom, TRVStyle &sheet)
{
    // The sheet a body's own sheet replaces: the default style of new cards as it is now, which the user may
    // have changed since the last card was read.
    sheet = *NewCardStyle(custom);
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
        xml.SaveToXML(body);
    } catch (const ERichViewXMLError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
    element->Items.Clear();
    while (!body->Items.IsEmpty())
        element->Items.AddTagObject(body->Items.Extract(0), element);
    card.CleanUp();
    return true;
}
