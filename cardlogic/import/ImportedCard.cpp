/*
 * Makes card bodies from plain text or from old-format card values and stores them as new cards of
 * a card file. PlainTextBody turns each line from SplitPlainTextLines into a text item and scans
 * it for links. WritePlainTextBody writes that document through TRichViewXML into a card's XML tag
 * and cleans it up, and AddPlainTextCard wraps this into a new appended card. AddOldFormatCard
 * follows the same path from RTF or plain text, saving styles and background, and reports failures
 * as a message instead of throwing.
 */
#include "cardlogic/import/ImportedCard.h"

#include "cardlogic/URLScan.h"
#include "cardlogic/oCustomStyles.h"
#include "docxml/RVXMLMisc.h"
#include "docxml/RichViewXML.h"
#include "model/OldCardConversion.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTextWriter.h"

#include <exception>

void SplitPlainTextLines(QStringView Text, std::vector<QStringView> &Lines)
{
    Lines.clear();
    const qsizetype n = Text.size();
    qsizetype start = 0;
    // The loop runs one step past the end with an assumed LF, so the text after the last break is
    // always pushed: "a\r\nb\n" gives "a", "b", "".
    for (qsizetype i = 0; i <= n; ++i) {
        const char16_t c = i < n ? Text[i].unicode() : u'\n';
        if (c != u'\r' && c != u'\n')
            continue;
        Lines.push_back(Text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
}

TRVDocument PlainTextBody(const QString &Text, const std::shared_ptr<const TRVStyle> &Style)
{
    // The document gets its own copy of Style, because link scanning adds styles to the sheet it
    // works on.
    TRVDocument doc(true, Style ? std::make_shared<TRVStyle>(*Style) : std::make_shared<TRVStyle>());
    // The card editor keeps link targets as item tags; so must a body made for it.
    doc.Properties.Options |= rvoTagsArePChars;
    TRVItemList items;
    std::vector<QStringView> lines;
    SplitPlainTextLines(Text, lines);
    for (const QStringView line : lines)
        items.push_back(std::make_unique<TRVTextItemInfo>(0, line.toString()));
    doc.ReplaceItems(std::move(items));
    // An empty body skips the link scan.
    if (!IsCardEmpty(doc.RVData))
        ScanCardURLs(doc, false);
    return doc;
}

void WritePlainTextBody(TCard &Card, const QString &Text, const std::shared_ptr<const TRVStyle> &Style)
{
    TRVDocument body = PlainTextBody(Text, Style);
    TRichViewXML xml;
    xml.SetRichView(&body);
    // A body made from plain text keeps the default background, whose attributes the clean-up below
    // would take away again.
    xml.SetSaveBackground(false);
    // The old children are cleared before saving, so the new body replaces them instead of
    // following them.
    Card.XMLtag()->Items.Clear();
    xml.SaveToXML(Card.XMLtag());
    Card.CleanUp();
}

TCard *AddPlainTextCard(tCardFile &aCardfile, const QString &Title, const QString &Text,
                        const std::shared_ptr<const TRVStyle> &Style)
{
    // The card is held by unique_ptr until its body is written, so an exception in
    // WritePlainTextBody frees it and does not add it to the list.
    auto card = std::make_unique<TCard>(aCardfile.XMLCards);
    card->SetTitle(Title);
    WritePlainTextBody(*card, Text, Style);
    TCard *added = card.release();
    aCardfile.Cards->AddCard(added);
    return added;
}

std::shared_ptr<TRVStyle> CardEditorDefaultStyle(const TRVStyle &custom)
{
    // The named default style, as new cards get it.
    return NewCardStyle(custom);
}

namespace {

// The body of an old card as the card editor would hold it: RTF or plain lines, its background,
// link words turned into links, and (when the file is opened) only the styles it uses.
TRVDocument OldCardBody(const TOldCardValues &values, const TRVStyle &custom, bool dropUnusedStyles)
{
    TRVDocument doc(true, CardEditorDefaultStyle(custom));
    doc.Properties.Options |= rvoTagsArePChars;
    if (values.BodyIsRtf)
        RVLoadRTF(doc, values.Body);
    else
        RVLoadText(doc, values.Body);
    doc.Properties.Color = values.Background;
    if (!IsCardEmpty(doc.RVData))
        ScanCardURLs(doc, false);
    // Unused styles are dropped after the link scan, so any link styles the scan put in use are
    // kept.
    if (dropUnusedStyles)
        doc.DeleteUnusedStyles();
    return doc;
}

} // namespace

bool AddOldFormatCard(tCardFile &target, const TOldCardValues &values, const TRVStyle &custom,
                      bool dropUnusedStyles, QString *error)
{
    try {
        TRVDocument body = OldCardBody(values, custom, dropUnusedStyles);
        auto card = std::make_unique<TCard>(target.XMLCards);
        card->SetTitle(values.Title);
        card->SetCreatedAt(values.CreatedAt);
        card->SetModifiedAt(values.ModifiedAt);
        card->SetPhoneNr(values.PhoneNr);
        TRichViewXML xml;
        xml.SetRichView(&body);
        // Unlike a plain-text body, the old card's background, styles and style names are saved,
        // and images stay inside the XML instead of going to files.
        xml.SetSaveBackground(true);
        xml.SetSavePrint(false);
        xml.SetSaveStyles(true);
        xml.SetSaveStyleNames(true);
        xml.SetSaveImgToFiles(false);
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
        card->CleanUp();
        // The card is added only after every step has succeeded, so an exception above leaves the
        // target's card list as it was.
        target.Cards->AddCard(card.release());
        return true;
    } catch (const ERichViewXMLError &e) {
        if (error)
            *error = QStringLiteral("The card \"%1\" cannot be converted: %2").arg(values.Title, e.Message());
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("The card \"%1\" cannot be converted: %2")
                         .arg(values.Title, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
