#include "app/import/DelimitedText.h"

#include "platform/codepage/CodePage.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString DecodeTextFile(const QByteArray &Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(Bytes).sliced(3));
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return decode(QByteArrayView(Bytes).sliced(2));
    }
    // Exports of today are UTF-8 without a mark; bytes that are not valid UTF-8 are older text in
    // the Windows code page.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    return CodePageToUnicode(SystemAnsiCodePage(), Bytes);
}

QStringList SplitTextLines(const QString &Text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(lineBreak);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

// The characters a field ends at and that are skipped around delimiters. The blank is not one of
// them: blanks belong to the fields.
bool IsControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() < 32;
}

} // namespace

QStringList SplitDelimitedLine(const QString &Line, QChar Delimiter, std::optional<QChar> Quote,
                               bool *Unclosed)
{
    // A NUL ends the text, as it always has; stopping there also keeps the scan from standing still.
    const qsizetype nul = Line.indexOf(QChar(0));
    const QStringView s = nul < 0 ? QStringView(Line) : QStringView(Line).first(nul);
    const qsizetype n = s.size();
    // Blanks never split and never quote, since they belong to the fields.
    const bool hasDelimiter = Delimiter != QLatin1Char(' ') && !Delimiter.isNull();
    const QChar quote = Quote.value_or(QChar());
    const bool hasQuote = !quote.isNull() && quote != QLatin1Char(' ');
    auto isDelimiter = [&](qsizetype i) { return hasDelimiter && s[i] == Delimiter; };

    QStringList fields;
    bool unclosed = false;
    qsizetype i = 0;
    while (i < n && IsControl(s[i]))
        ++i;
    while (i < n) {
        QString field;
        if (hasQuote && s[i] == quote) {
            ++i;
            unclosed = true;
            while (i < n) {
                if (s[i] == quote) {
                    if (i + 1 < n && s[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    unclosed = false;
                    break;
                }
                field += s[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isDelimiter(i) && !IsControl(s[i]))
                ++i;
            field = s.sliced(start, i - start).toString();
        }
        fields << field;
        while (i < n && IsControl(s[i]))
            ++i;
        if (i < n && isDelimiter(i)) {
            if (i == n - 1)
                fields << QString();
            ++i;
            while (i < n && IsControl(s[i]))
                ++i;
        }
    }
    if (Unclosed)
        *Unclosed = unclosed;
    return fields;
}

QStringList DelimitedRecords(const QStringList &Lines, QChar Delimiter, std::optional<QChar> Quote)
{
    QStringList records;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        QString record = Lines[i];
        if (Quote) {
            bool unclosed = false;
            SplitDelimitedLine(record, Delimiter, Quote, &unclosed);
            while (unclosed && i + 1 < Lines.size()) {
                record += QStringLiteral("\r\n") + Lines[++i];
                SplitDelimitedLine(record, Delimiter, Quote, &unclosed);
            }
        }
        if (!record.isEmpty())
            records << record;
    }
    return records;
}
