/*
 * Picks a decoder for a text file's bytes from a leading byte-order mark or from whether the bytes
 * are valid UTF-8, falling back to the system's ANSI code page, and reads delimited records with
 * tDelimitedReader. The reader keeps its position, its line count and the line of a quote left
 * open. Each Next call skips bare line breaks, reads fields as quoted or plain runs, skips control
 * characters around them and consumes the record's line break. Callers call Next until it answers
 * false and read Position, Line and UnclosedLine between calls.
 */
#include "cardlogic/import/DelimitedText.h"

#include "platform/codepage/CodePage.h"

#include <QRegularExpression>
#include <QStringDecoder>

std::optional<QStringDecoder> TextFileDecoder(QByteArrayView Bytes, qsizetype &MarkBytes)
{
    // Reset first, so a caller sees 0 also when no decoder is returned.
    MarkBytes = 0;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        MarkBytes = 3;
        // A second mark goes too, as QString::fromUtf8 drops it.
        return QStringDecoder(QStringConverter::Utf8);
    }
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        MarkBytes = 2;
        // The first two-byte mark picks little-endian UTF-16 and the second picks big-endian, as
        // the test below decides.
        return QStringDecoder(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
    }
    // Exports of today are UTF-8 without a mark; bytes that are not valid UTF-8 are older text in the
    // Windows code page.
    if (Bytes.isValidUtf8())
        return QStringDecoder(QStringConverter::Utf8);
    // No decoder makes DecodeTextFile fall back to the code page, and makes ImportDelimitedPieces
    // decline to split the file.
    return std::nullopt;
}

QString DecodeTextFile(const QByteArray &Bytes)
{
    qsizetype mark = 0;
    std::optional<QStringDecoder> decoder = TextFileDecoder(Bytes, mark);
    if (!decoder)
        return CodePageToUnicode(SystemAnsiCodePage(), Bytes);
    // The mark bytes are skipped so the decoded text does not begin with the mark's character.
    const QByteArrayView text = QByteArrayView(Bytes).sliced(mark);
    // The bytes of a UTF-8 character the file ends inside become replacement characters, which a decoder
    // waiting for more would keep.
    if (QByteArrayView(decoder->name()) == "UTF-8")
        return QString::fromUtf8(text);
    return (*decoder)(text);
}

QStringList SplitTextLines(const QString &Text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(lineBreak);
    // Splitting "a\nb\n" gives "a", "b", "", and the trailing empty entry is dropped, leaving two
    // lines; an empty Text gives no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

// The characters a field ends at and that are skipped around delimiters. The blank is not one of
// them: blanks belong to the fields.
bool IsControl(QChar c)
{
    // NUL is left out because Next and QuotedField treat it as the end of a record's fields; CR
    // and LF fall in the range, so callers test AtLineBreak separately.
    return c.unicode() >= 1 && c.unicode() < 32;
}

} // namespace

tDelimitedReader::tDelimitedReader(QStringView Text, QChar Delimiter, std::optional<QChar> Quote)
    : fText(Text)
    , fDelimiter(Delimiter)
    , fQuote(Quote.value_or(QChar()))
    , fHasDelimiter(Delimiter != QLatin1Char(' ') && !Delimiter.isNull())
    , fHasQuote(!fQuote.isNull() && fQuote != QLatin1Char(' '))
{}

bool tDelimitedReader::AtLineBreak() const
{
    // The caller must ensure fPos is inside the text.
    return fText[fPos] == QLatin1Char('\r') || fText[fPos] == QLatin1Char('\n');
}

void tDelimitedReader::SkipLineBreak()
{
    // CR LF counts as one break and advances the line once, as a lone CR or LF does.
    if (fText[fPos] == QLatin1Char('\r') && fPos + 1 < fText.size() && fText[fPos + 1] == QLatin1Char('\n'))
        ++fPos;
    ++fPos;
    ++fLine;
}

void tDelimitedReader::SkipControls()
{
    while (fPos < fText.size() && IsControl(fText[fPos]) && !AtLineBreak())
        ++fPos;
}

QString tDelimitedReader::QuotedField()
{
    const qsizetype n = fText.size();
    // Taken before the loop because line breaks inside the field advance fLine.
    const qsizetype openedOn = fLine;
    QString field;
    qsizetype start = ++fPos;
    while (fPos < n) {
        const QChar c = fText[fPos];
        if (c == fQuote) {
            field += fText.sliced(start, fPos - start);
            // A doubled quote stands for one: the text "a""b" in quotes yields a"b.
            if (fPos + 1 < n && fText[fPos + 1] == fQuote) {
                field += fQuote;
                fPos += 2;
                start = fPos;
                continue;
            }
            ++fPos;
            return field;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            field += fText.sliced(start, fPos - start);
            field += QLatin1String("\r\n");
            SkipLineBreak();
            start = fPos;
            continue;
        }
        // A NUL sets fStopped, which makes Next's atEnd true; the field then does not count as
        // unclosed.
        if (c.isNull()) {
            fStopped = true;
            break;
        }
        ++fPos;
    }
    field += fText.sliced(start, fPos - start);
    // The loop ends without a closing quote only at the end of the text, so the field is recorded
    // as open from the line it began on.
    if (!fStopped)
        fUnclosedLine = openedOn;
    return field;
}

bool tDelimitedReader::Next(QStringList &Fields)
{
    Fields.clear();
    const qsizetype n = fText.size();
    // Skipping runs of breaks here means text that ends in line breaks makes Next return false
    // instead of an empty record.
    while (fPos < n && AtLineBreak())
        SkipLineBreak();
    if (fPos >= n)
        return false;
    fStopped = false;
    const auto isDelimiter = [this] { return fHasDelimiter && fText[fPos] == fDelimiter; };
    const auto atEnd = [&] { return fPos >= n || fStopped || fText[fPos].isNull() || AtLineBreak(); };
    SkipControls();
    while (!atEnd()) {
        if (fHasQuote && fText[fPos] == fQuote) {
            Fields << QuotedField();
        } else {
            const qsizetype start = fPos;
            while (fPos < n && !isDelimiter() && !IsControl(fText[fPos]) && !fText[fPos].isNull())
                ++fPos;
            Fields << fText.sliced(start, fPos - start).toString();
        }
        SkipControls();
        // A delimiter followed by the end of the record adds one empty field, so "a," reads as "a"
        // and "".
        if (!atEnd() && isDelimiter()) {
            ++fPos;
            if (atEnd())
                Fields << QString();
            SkipControls();
        }
    }
    // A NUL ends the fields; what stands behind it on its line is passed over.
    while (fPos < n && !AtLineBreak())
        ++fPos;
    // Consuming the break leaves Position at the start of the next record, which RecordStarts
    // relies on.
    if (fPos < n)
        SkipLineBreak();
    return true;
}

QStringList SplitDelimitedLine(const QString &Line, QChar Delimiter, std::optional<QChar> Quote,
                               bool *Unclosed)
{
    tDelimitedReader reader(Line, Delimiter, Quote);
    QStringList fields;
    // Only the first record is read; Unclosed is true when that record ran to the end of Line
    // inside a quote.
    reader.Next(fields);
    if (Unclosed)
        *Unclosed = reader.UnclosedLine() > 0;
    return fields;
}
