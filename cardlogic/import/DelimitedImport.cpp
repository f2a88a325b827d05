#include "cardlogic/import/DelimitedImport.h"

#include "cardlogic/import/DelimitedFileReader.h"
#include "cardlogic/import/DelimitedPieces.h"
#include "cardlogic/import/PlainTextCardMaker.h"
#include "model/CardBulkWork.h"
#include "model/oCrdCardFile.h"

namespace {

// A field that holds nothing but blanks and control characters.
bool IsBlankField(const QString &field)
{
    for (const QChar c : field)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

QString DelimitedCardTitle(const QStringList &Fields, int TitleField)
{
    return TitleField >= 0 && TitleField < Fields.size() ? Fields[TitleField] : QStringLiteral("undefined");
}

bool tDelimitedCardRecipe::MakeCard(qsizetype Index, const QStringList &fields, QString &sTitle,
                                    QString &sBody) const
{
    if (Skips(Index))
        return false;
    MakeTitleAndBody(fields, sTitle, sBody);
    return true;
}

void tDelimitedCardRecipe::MakeTitleAndBody(const QStringList &fields, QString &sTitle, QString &sBody) const
{
    sTitle = DelimitedCardTitle(fields, TitleField);
    // Written in place: the room of the caller's last body mostly fits the next one.
    QString &body = sBody;
    body.truncate(0);
    for (int i = 0; i < fields.size(); ++i) {
        // A data line may have more fields than the line of names; those have no check mark to
        // ask and stay out, as unchecked fields do.
        if (FirstRow && (std::size_t(i) >= Checked.size() || !Checked[std::size_t(i)]))
            continue;
        if (IgnoreBlank && IsBlankField(fields[i]))
            continue;
        if (i == TitleField && !IncludeTitle)
            continue;
        if (WithNames) {
            body += Names[i];
            body += QLatin1String(":   ");
        }
        body += fields[i];
        body += QLatin1String("\r\n");
    }
}

tDelimitedImportOutcome ImportDelimitedRecords(tCardFile &aCardfile, const QByteArray &Bytes, QChar Delimiter,
                                               std::optional<QChar> Quote, const tDelimitedCardRecipe &Recipe,
                                               const std::shared_ptr<const TRVStyle> &Style, int Steps,
                                               const std::function<bool(int Step)> &Progress,
                                               const tDelimitedThreads &Threads)
{
    tDelimitedImportOutcome outcome;
    const int before = aCardfile.Cards->CardsCount();
    const auto takeBack = [&] {
        while (aCardfile.Cards->CardsCount() > before)
            aCardfile.Cards->Delete(aCardfile.Cards->CardsCount() - 1);
    };
    const tCardBulkWork making = tCardBulkWork::MakingCards();
    tPlainTextCardMaker maker(Style);
    // Every record ends a line or the file: room for that many cards, an estimate from above (room never
    // filled is never touched).
    const qsizetype breaks = Bytes.count('\n');
    aCardfile.Cards->ReserveMore(std::size_t((breaks > 0 ? breaks : Bytes.count('\r')) + 1));
    if (Threads.Threads != 1) {
        if (const std::optional<tDelimitedImportOutcome> inPieces = ImportDelimitedPieces(
                aCardfile, Bytes, Delimiter, Quote, Recipe, maker, Steps, Progress, Threads)) {
            if (inPieces->Cancelled)
                takeBack();
            return *inPieces;
        }
    }
    tDelimitedFileReader reader(Bytes, Delimiter, Quote);
    QStringList fields;
    QString title;
    QString body;
    int step = 0;
    for (int i = 0; reader.Next(fields); ++i) {
        const int now = Bytes.isEmpty() ? Steps : int(reader.BytesRead() * Steps / Bytes.size());
        if (now != step) {
            step = now;
            if (!Progress(step)) {
                takeBack();
                outcome.Cancelled = true;
                return outcome;
            }
        }
        if (Recipe.MakeCard(i, fields, title, body))
            maker.Add(aCardfile, title, body);
    }
    outcome.UnclosedLine = reader.UnclosedLine();
    return outcome;
}
