/*
 * Converts old-format cards into the values of new cards. The heap file is read whole and each
 * card's body is cut from it by offset and size. The card's dates, title, phone number, colour and
 * body go to addCard in order, and conversion stops at the first card that fails. Cards whose
 * dates were left empty are counted for OldDatesLeftEmptyMessage.
 */
#include "model/OldCardConversion.h"

#include "model/OldFormatValues.h"
#include "platform/codepage/CodePage.h"

#include <QFile>

bool IsRtfBody(const QByteArray &body)
{
    return body.startsWith("{\\rtf");
}

QStringList OldBodyPlainLines(const QByteArray &body)
{
    // Bodies are decoded from the system's ANSI code page.
    return SplitOldTextLines(CodePageToUnicode(CP_ACP, body));
}

bool OldCardToValues(const TCrd &crd, const QByteArray &body, TOldCardValues &values, bool *DatesLeftEmpty)
{
    TOldCardValues result;
    // A time the card model cannot show costs the card its date, not the whole file its cards.
    const bool created = OldDateTimeToCardTime(crd.CreatedAt(), &result.CreatedAt);
    const bool modified = OldDateTimeToCardTime(crd.LastOpenAt(), &result.ModifiedAt);
    if (DatesLeftEmpty)
        *DatesLeftEmpty = !created || !modified;
    result.Title = crd.ID();
    result.PhoneNr = crd.PhoneNr();
    result.Background = crd.Color();
    result.Body = body;
    result.BodyIsRtf = IsRtfBody(body);
    // values is written only once the whole card is built.
    values = std::move(result);
    return true;
}

QString OldDatesLeftEmptyMessage(int count)
{
    return count == 1 ? QStringLiteral("The date of 1 card could not be converted and was left empty.")
                      : QStringLiteral("The dates of %1 cards could not be converted and were left empty.")
                            .arg(count);
}

bool ConvertOldCards(const TCrdList &cards, const QString &heapFile, const TOldCardSink &addCard,
                     TOldFormatProgress *progress, QString *error, int *DatesLeftEmpty)
{
    QFile file(heapFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open the heap file %1: %2").arg(heapFile, file.errorString());
        return false;
    }
    const QByteArray heap = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read the heap file %1: %2").arg(heapFile, file.errorString());
        return false;
    }
    // Checked against the heap's size before any card reaches addCard.
    if (!cards.CheckCards(heap.size(), error))
        return false;

    if (progress)
        progress->Start(QStringLiteral("Converting to version 4"), cards.Count() - 1);
    bool ok = true;
    int emptyDates = 0;
    for (int i = 0; ok && i < cards.Count(); ++i) {
        if (progress)
            progress->SetPosition(i);
        const TCrd &crd = *cards.Crd(i);
        TOldCardValues values;
        bool emptyDate = false;
        ok = OldCardToValues(crd, heap.mid(crd.ADR(), crd.SIZ()), values, &emptyDate) &&
             addCard(values, error);
        if (emptyDate)
            ++emptyDates;
    }
    // The count covers only the cards reached before a stop.
    if (DatesLeftEmpty)
        *DatesLeftEmpty = emptyDates;
    if (progress)
        progress->Finish();
    return ok;
}
