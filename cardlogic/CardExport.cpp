#include "cardlogic/CardExport.h"

#include "cardlogic/CardJoin.h"
#include "docxml/RichViewXML.h"
#include "model/oCrdCardFile.h"
#include "model/v3.h"
#include "platform/codepage/CodePage.h"
#include "platform/io/WholeWrite.h"
#include "platform/richview/RVHTMLWriter.h"
#include "platform/richview/RVRTFWriter.h"
#include "platform/richview/RVTextWriter.h"

#include <QSaveFile>
#include <QScopeGuard>

namespace {

QString CannotWrite(const QString &fName, const QString &why)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2").arg(fName, why);
}

} // namespace

void WriteFileAtomically(const QString &fName, const QByteArray &bytes)
{
    QString why;
    if (SaveWhole(fName, bytes, &why))
        return;
    throw tExportError(CannotWrite(fName, why));
}

void Export_rtf(const TRVDocument &joined, const QString &fName)
{
    // Written into the temporary file as it is made: the RTF of many cards is tens of megabytes.
    QSaveFile file(fName);
    if (!file.open(QIODevice::WriteOnly))
        throw tExportError(CannotWrite(fName, file.errorString()));
    QString why;
    if (!RVSaveRTF(joined, file, &why) || !CommitWhole(file, &why))
        throw tExportError(CannotWrite(fName, why));
}

void Export_rtf(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                const TRVStyle &header, const QString &fName)
{
    QSaveFile file(fName);
    if (!file.open(QIODevice::WriteOnly))
        throw tExportError(CannotWrite(fName, file.errorString()));
    // Each card is turned into RTF and let go before the next one is read, as for the HTML page: the joined
    // document of a large file takes several times the memory of its RTF, and making it took longer than
    // writing it.
    TRVDocument buffer = NewBufferDocument(custom);
    TRVRTFPartsWriter writer(buffer.Style(), buffer.Properties.RTFOptions,
                             fName + QStringLiteral(".body.XXXXXX"));
    JoinCardsInTurn(buffer, cards, custom, aListOnly, PgBreaks, header, [&](TRVItemList items) {
        TCustomRVData part;
        part.ReplaceItems(std::move(items), buffer.Style());
        writer.AddPart(part);
    });
    QString why;
    if (!writer.Save(file, &why) || !CommitWhole(file, &why))
        throw tExportError(CannotWrite(fName, why));
}

void Export_txt(const TRVDocument &joined, const QString &fName, int lineWidth)
{
    // UTF-8: the code page would turn every character it lacks into "?" without a word.
    WriteFileAtomically(fName, RVSaveText(joined, lineWidth, CP_UTF8));
}

namespace {

TRVHTMLOptions ExportHtmlOptions()
{
    TRVHTMLOptions options;
    options.Title = QStringLiteral("qorCardfile");
    options.ImagesPrefix = QStringLiteral("img_");
    return options;
}

} // namespace

void Export_html(const TRVDocument &joined, const QString &fName)
{
    try {
        RVSaveHTML(joined, fName, ExportHtmlOptions());
    } catch (const ERichViewError &error) {
        throw tExportError(error.Message());
    }
}

void Export_html(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                 const TRVStyle &header, const QString &fName)
{
    // Each card is turned into HTML and let go before the next one is read: the joined document of a
    // large file takes several times the memory of its page, and most of the time went into making it.
    TRVDocument buffer = NewBufferDocument(custom);
    try {
        TRVHTMLPageWriter page(buffer.Style(), ExportHtmlOptions(), fName);
        JoinCardsInTurn(buffer, cards, custom, aListOnly, PgBreaks, header, [&](TRVItemList items) {
            TCustomRVData part;
            part.ReplaceItems(std::move(items), buffer.Style());
            page.AddPart(part);
        });
        page.Save(buffer.Properties);
    } catch (const ERichViewError &error) {
        throw tExportError(error.Message());
    }
}

void Export_xml(const TCards &cards, bool listOnly, const QString &fName)
{
    tCardFile target;
    target.SetXMLTags();
    for (int i = 0; i < cards.CardsCount(); ++i) {
        const TCard *card = cards.GetCard(i);
        if (!card)
            continue;
        if (listOnly) {
            TCard *copy = target.Cards->AddNewCard(card->Title());
            if (card->XMLtag() && copy->XMLtag())
                copy->XMLtag()->Attr.CopyFrom(card->XMLtag()->Attr);
            copy->GetFromXML();
        } else {
            target.Cards->ImportCard(card);
        }
    }
    QString error;
    if (!target.SaveToFile(fName, &error))
        throw tExportError(error.isEmpty() ? QStringLiteral("The file \"%1\" cannot be written.").arg(fName)
                                           : CannotWrite(fName, error));
}

void Export_xml_document(const TRVDocument &doc, const QString &fName)
{
    TRVDocument copy = doc;
    TRichViewXML xml;
    xml.SetRichView(&copy);
    xml.SetRootElement(QStringLiteral("qorcardfile"));
    xml.SetEncoding(QStringLiteral("UTF-8"));
    xml.SetSaveStyles(true);
    xml.SetSaveStyleNames(true);
    xml.SetSaveBackground(true);
    try {
        xml.SaveToFile(fName);
    } catch (const ERichViewXMLError &error) {
        throw tExportError(error.Message());
    }
}

QStringList TitlesLosingCharactersInFormat3(const TCards &cards)
{
    const unsigned codePage = SystemAnsiCodePage();
    QStringList lossy;
    for (int i = 0; i < cards.CardsCount(); ++i) {
        const TCard *card = cards.GetCard(i);
        if (card && CodePageToUnicode(codePage, UnicodeToCodePage(codePage, card->Title())) != card->Title())
            lossy << card->Title();
    }
    return lossy;
}

void Export_qor_3(const TCards &cards, const TRVStyle &custom, bool listOnly, const QString &fName,
                  TZipMaster *zip, const QString &privateFolder, TOldFormatPrompts &prompts)
{
    QString error;
    if (!InitOldFormat(zip, privateFolder, &prompts, nullptr, &error))
        throw tExportError(error);
    const auto done = qScopeGuard([] { DoneOldFormat(); });
    if (!NewHeapFile(&error))
        throw tExportError(error);
    for (int i = 0; i < cards.CardsCount(); ++i) {
        const TCard *card = cards.GetCard(i);
        if (!card)
            continue;
        QStringList lines;
        if (listOnly) {
            lines << QString();
        } else {
            TRVDocument body;
            try {
                body = LoadCardBody(*card, custom);
            } catch (const ERichViewXMLError &e) {
                throw tExportError(e.Message());
            }
            // RTF is 7-bit text; the old reader takes the body's lines back as RTF.
            lines = QString::fromLatin1(RVSaveRTF(body)).split(QStringLiteral("\r\n"));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
        auto crd = std::make_unique<TCrd>();
        crd->SetID(card->Title());
        // A time that does not convert is written as 0 rather than ending the whole export.
        bool ok = false;
        const double created = card->GetCreatedDT(&ok);
        crd->SetCreatedAt(ok ? created : 0);
        const double modified = card->GetModifiedDT(&ok);
        crd->SetLastOpenAt(ok ? modified : 0);
        crd->SetPhoneNr(card->PhoneNr());
        if (!crd->StringListToHeap(lines, &error))
            throw tExportError(error);
        OldFormatCards()->AddCrd(std::move(crd));
    }
    // The writer shows its own message; the error here only ends the command.
    if (!SaveVersion3File(fName))
        throw tExportError(QString());
}
