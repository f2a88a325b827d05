#pragma once

// The cards of a delimited text file: what each record makes under the choices of the text import wizard, and
// the run over every record of the file that adds them to a card file.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRVStyle;
class tCardFile;

// The choices a record's card follows, read from the wizard's controls once: asking the check boxes and the
// field list's check marks again for every record was a tenth of importing a million of them.
struct tDelimitedCardRecipe
{
    bool FirstRow = false;
    int TitleField = 0;
    bool WithNames = false;
    bool IgnoreBlank = false;
    bool IncludeTitle = false;
    // With a line of names, each of its fields: whether it goes into the body, and its name.
    std::vector<bool> Checked;
    QStringList Names;

    // What the record of these fields makes, the record at Index of the file: false for the line of field
    // names; else the title and the body, each body line followed by CR LF.
    bool MakeCard(qsizetype Index, const QStringList &Fields, QString &sTitle, QString &sBody) const;
    // Whether the record at Index makes no card, whatever its fields: the line of field names.
    bool Skips(qsizetype Index) const { return (FirstRow && Index == 0) || Index < 0; }
    // The title and body of a record that makes a card (see Skips), as MakeCard makes them.
    void MakeTitleAndBody(const QStringList &Fields, QString &sTitle, QString &sBody) const;
};

// The title a record's card takes from its fields: the title field, or "undefined" when the record has none.
QString DelimitedCardTitle(const QStringList &Fields, int TitleField);

// How a run over the records ended.
struct tDelimitedImportOutcome
{
    // Progress answered false: the cards made were taken out again.
    bool Cancelled = false;
    // The line (counted from 1) on which a quoted value began that the end of the file closed; 0 when none.
    qsizetype UnclosedLine = 0;
};

// How the records of a large file are shared among threads (see ImportDelimitedRecords).
struct tDelimitedThreads
{
    // Threads making cards: 0 for as many as the machine has processors, at most 8; 1 for none beside the
    // calling thread.
    int Threads = 0;
    // Bytes of the file a thread takes at a time (the piece ends at the next line break): 0 to have them
    // chosen by the size of the file, which also keeps a small file on the calling thread.
    qsizetype PieceBytes = 0;
};

// Adds one card per record of Bytes that Recipe makes one of to aCardfile, bodies made as tPlainTextCardMaker
// makes them over a copy of Style. Progress is told the share of the file read, in steps of Steps, each time
// it changes; when it answers false the import stops and the cards it added are deleted again. A large
// UTF-8 file is read and its cards made a piece at a time on several threads (Threads), and the cards are
// added in the file's order: the same cards as one thread makes.
tDelimitedImportOutcome ImportDelimitedRecords(tCardFile &aCardfile, const QByteArray &Bytes, QChar Delimiter,
                                               std::optional<QChar> Quote, const tDelimitedCardRecipe &Recipe,
                                               const std::shared_ptr<const TRVStyle> &Style, int Steps,
                                               const std::function<bool(int Step)> &Progress,
                                               const tDelimitedThreads &Threads = {});
