#pragma once

// Reading the records of a delimited text file without holding its whole text.

#include "cardlogic/import/DelimitedText.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

// The records tDelimitedReader reads from DecodeTextFile(Bytes), decoded a piece at a time: the text
// of a large file is never held at once, only the records the current piece holds. A record longer
// than a piece (a long line, a quoted value over many lines) makes the pieces grow, each one twice
// the last, so that reading stays linear in the length of the file.
class tDelimitedFileReader
{
public:
    // Bytes must outlive the reader.
    tDelimitedFileReader(QByteArrayView Bytes, QChar Delimiter, std::optional<QChar> Quote);

    // The fields of the next record; false at the end of the file.
    bool Next(QStringList &Fields);
    // About how many bytes of the file have been read (exactly, at its end): for progress.
    qsizetype BytesRead() const { return fBytesRead; }
    // The line (counted from 1) on which a quoted field began that the end of the file closed; 0
    // while there is none.
    qsizetype UnclosedLine() const;

    // The text of the first MaxBytes bytes of the file (or all of it), decoded as a reader decodes it.
    static QString Beginning(QByteArrayView Bytes, qsizetype MaxBytes);

    // Bytes decoded at once while the records fit.
    static constexpr qsizetype kPieceBytes = 1 << 20;

private:
    // Keeps the text from Keep on, appends decoded pieces until the text read holds more complete lines
    // than before (or the file is decoded), and reads on over them.
    void ReadOn(qsizetype Keep);
    void Decode(qsizetype Bytes);
    void CountBytesRead();
    bool AtEnd() const { return fDecoded == fBytes.size(); }

    QByteArrayView fBytes;
    QChar fDelimiter;
    std::optional<QChar> fQuote;
    // Null when the text is not UTF-8 or UTF-16: it is then decoded at once.
    std::optional<QStringDecoder> fDecoder;
    qsizetype fDecoded = 0;
    // Where the file's last complete character ends (UTF-8); the bytes after it are decoded on their own.
    qsizetype fCompleteEnd = 0;
    qsizetype fCharsDecoded = 0;
    qsizetype fBytesRead = 0;
    // Decoded text not yet read; fReader reads the part of it that ends in a line break.
    QString fText;
    std::optional<tDelimitedReader> fReader;
    // Where the text fReader reads ends.
    qsizetype fReaderEnd = 0;
    // Lines before the first line of fText.
    qsizetype fLinesBefore = 0;
};
