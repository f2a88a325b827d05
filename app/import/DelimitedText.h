#pragma once

// Reading delimited text (spreadsheet and address-book exports) for the text import.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The text of a text file's bytes: UTF-8 or UTF-16 when a byte-order mark says so, UTF-8 when
// the bytes are valid UTF-8, else the system's ANSI code page.
QString DecodeTextFile(const QByteArray &Bytes);

// The lines of Text; CR LF, CR and LF each end a line, and a line break at the very end adds no
// empty line.
QStringList SplitTextLines(const QString &Text);

// The fields of one line. Characters with codes 1 to 31 are skipped before and after every field; a field
// beginning with Quote runs to the next lone Quote (a doubled one stands for one, and without a closing one
// the field runs to the end); any other field runs up to the next Delimiter or control character. Blanks
// belong to the fields, so a blank Delimiter never splits. An empty field stands between two delimiters, and
// a line ending in the delimiter ends with an empty field. A tab as Delimiter is skipped like any other
// control character, so runs of tabs count as one. When Unclosed is given it tells whether the
// line ended inside a quoted field.
QStringList SplitDelimitedLine(const QString &Line, QChar Delimiter, std::optional<QChar> Quote,
                               bool *Unclosed = nullptr);

// The records of Lines: without Quote every line that is not exactly empty; with Quote a line
// that ends inside a quoted field goes on with the next line (joined by CR LF), so a quoted
// value keeps its line breaks. Records that are exactly empty are left out.
QStringList DelimitedRecords(const QStringList &Lines, QChar Delimiter, std::optional<QChar> Quote);
