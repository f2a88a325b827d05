#include "app/URLScan.h"
#include "app/import/OldFormatHost.h"
#include "app/main/Tf_Main.h"
#include "app/oCustomStyles.h"
#include "docxml/RVXMLMisc.h"
#include "docxml/RichViewXML.h"
#include "model/OldCardConversion.h"
#include "model/oCrd.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTextWriter.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/TZipMaster.h"

#include <QScopeGuard>

#include <exception>
#include <memory>

// Opening a card file of the program's first three versions: its cards are read by the old-format
// reader and converted one by one into a card file of its own, which replaces the open one only
// when every card came through. A failure shows why and leaves the open file, its cards and its
// protection as they were.

namespace {

// The body of an old card as the card editor would hold it: RTF or plain lines, its background,
// link words turned into links, and (when the file is opened) only the styles it uses.
TRVDocument OldCardBody(const TOldCardValues &values, bool dropUnusedStyles)
{
    // The sheet the card editor starts every card with.
    TRVDocument doc(true, NewCardStyle());
    doc.Properties.Options |= rvoTagsArePChars;
    if (values.BodyIsRtf)
        RVLoadRTF(doc, values.Body);
    else
        RVLoadText(doc, values.Body);
    doc.Properties.Color = values.Background;
    if (!IsCardEmpty(doc.RVData))
        ScanCardURLs(doc, false);
    if (dropUnusedStyles)
        doc.DeleteUnusedStyles();
    return doc;
}

bool AddConvertedCard(tCardFile &target, const TOldCardValues &values, bool dropUnusedStyles, QString *error)
{
    try {
        TRVDocument body = OldCardBody(values, dropUnusedStyles);
        auto card = std::make_unique<TCard>(target.XMLCards);
        card->SetTitle(values.Title);
        card->SetCreatedAt(values.CreatedAt);
        card->SetModifiedAt(values.ModifiedAt);
        card->SetPhoneNr(values.PhoneNr);
        TRichViewXML xml;
        xml.SetRichView(&body);
        xml.SetSaveBackground(true);
        xml.SetSavePrint(false);
        xml.SetSaveStyles(true);
        xml.SetSaveStyleNames(true);
        xml.SetSaveImgToFiles(false);
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
        card->CleanUp();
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

} // namespace

// vers 0: the cards go into the new untitled file of an import, whose protection stays as it is;
// otherwise the converted file becomes the open file and takes over the old file's protection.
bool Tf_Main::Open_v1_3(const QString &fName, int vers)
{
    TAppOldFormatPrompts prompts(this);
    TAppOldFormatProgress progress;
    QString error;
    if (!InitOldFormat(fZipMaster.get(), GetPrivateTempDir(), &prompts, &progress, &error)) {
        ShowError(error);
        return false;
    }
    const auto done = qScopeGuard([] { DoneOldFormat(); });

    TOldFileProtection protection;
    if (!OpenOldFile(fName, &protection))
        return false;

    tCardFile converted;
    const auto addCard = [&converted](const TOldCardValues &values, QString *why) {
        return AddConvertedCard(converted, values, true, why);
    };
    if (!ConvertOldCards(*OldFormatCards(), CurrentHeapFileName(), addCard, &progress, &error)) {
        ShowError(QStringLiteral("file %1 cannot be converted: %2").arg(fName, error));
        return false;
    }

    ReleaseCardViews();
    CurrentCardFile->LoadFromBytes(converted.SaveToBytes());
    if (vers != 0) {
        fZipMaster->SetZipFileName(fName);
        fZipMaster->SetPassword(protection.IsProtected ? protection.Password : QString());
        fZipMaster->SetAddEncrypt(protection.IsProtected);
    }
    return true;
}
