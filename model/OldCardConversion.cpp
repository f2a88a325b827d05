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
    return SplitOldTextLines(CodePageToUnicode(CP_ACP, body));
}

bool OldCardToValues(const TCrd &crd, const QByteArray &body, TOldCardValues &values, QString *error)
{
    TOldCardValues result;
    if (!OldDateTimeToCardTime(crd.CreatedAt(), &result.CreatedAt) ||
        !OldDateTimeToCardTime(crd.LastOpenAt(), &result.ModifiedAt)) {
        if (error)
            *error = QStringLiteral("The creation or modification time of card \"%1\" is not a valid date.")
                         .arg(crd.ID());
        return false;
    }
    result.Title = crd.ID();
    result.PhoneNr = crd.PhoneNr();
    result.Background = crd.Color();
    result.Body = body;
    result.BodyIsRtf = IsRtfBody(body);
    values = std::move(result);
    return true;
}

bool ConvertOldCards(const TCrdList &cards, const QString &heapFile, const TOldCardSink &addCard,
                     TOldFormatProgress *progress, QString *error)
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
    if (!cards.CheckCards(heap.size(), error))
        return false;

    if (progress)
        progress->Start(QStringLiteral("Converting to version 4"), cards.Count() - 1);
    bool ok = true;
    for (int i = 0; ok && i < cards.Count(); ++i) {
        if (progress)
            progress->SetPosition(i);
        const TCrd &crd = *cards.Crd(i);
        TOldCardValues values;
        ok = OldCardToValues(crd, heap.mid(crd.ADR(), crd.SIZ()), values, error) && addCard(values, error);
    }
    if (progress)
        progress->Finish();
    return ok;
}
