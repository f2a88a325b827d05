#pragma once

// Reading delimited text (spreadsheet and address-book exports) for the text import.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <optional>

// The text of a text file's bytes: UTF-8 or UTF-16 when a byte-order mark says so, UTF-8 when
// the bytes are valid UTF-8, else the system's ANSI code page.
QString DecodeTextFile(const QByteArray &Bytes);
// The decoder DecodeTextFile chooses for Bytes, and in MarkBytes the bytes of byte-order mark it skips; no
// decoder for text in the system's ANSI code page.
std::optional<QStringDecoder> TextFileDecoder(QByteArrayView Bytes, qsizetype &MarkBytes);

// The lines of Text; CR LF, CR and LF each end a line, and a line break at the very end adds no
// empty line.
QStringList SplitTextLines(const QString &Text);

// The records of delimited text, read front to back in one pass, so that any file costs time in
// proportion to its length and memory for one record at a time.
//
// A line break ends a record, except inside a quoted field: a field beginning with Quote runs to the
// next lone Quote (a doubled one stands for one), line breaks in it becoming CR LF; a quote the text
// never closes ends its field at the end of the text (see UnclosedLine). Any other field runs up to
// the next Delimiter or control character. Characters with codes 1 to 31 are skipped before and after
// every field; blanks belong to the fields, so a blank Delimiter never splits and a blank Quote never
// quotes. An empty field stands between two delimiters, and a record ending in the delimiter ends
// with an empty field. A tab as Delimiter is skipped like any other control character, so runs of
// tabs count as one. A NUL ends its record's fields: the rest of its line is passed over. Lines that
// are exactly empty make no record.
class tDelimitedReader
{
public:
    // Text must outlive the reader.
    tDelimitedReader(QStringView Text, QChar Delimiter, std::optional<QChar> Quote);

    // The fields of the next record; false at the end of the text.
    bool Next(QStringList &Fields);
    // How many characters of the text have been read.
    qsizetype Position() const { return fPos; }
    // The line (counted from 1) the reading has reached.
    qsizetype Line() const { return fLine; }
    // The line (counted from 1) on which a quoted field began that the end of the text closed; 0
    // while there is none.
    qsizetype UnclosedLine() const { return fUnclosedLine; }

private:
    bool AtLineBreak() const;
    void SkipLineBreak();
    void SkipControls();
    QString QuotedField();

    QStringView fText;
    QChar fDelimiter;
    QChar fQuote;
    bool fHasDelimiter;
    bool fHasQuote;
    qsizetype fPos = 0;
    qsizetype fLine = 1;
    qsizetype fUnclosedLine = 0;
    bool fStopped = false; // a NUL ended the fields of the current record
};

// The fields of one line, as tDelimitedReader reads a record. When Unclosed is given it tells whether
// the line ended inside a quoted field.
QStringList SplitDelimitedLine(const QString &Line, QChar Delimiter, std::optional<QChar> Quote,
                               bool *Unclosed = nullptr);
