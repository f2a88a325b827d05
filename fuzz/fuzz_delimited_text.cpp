// The delimited-text reader of the text import, over every delimiter and qualifier the wizard offers: the
// reader of the whole decoded text, and the reader that decodes the file a piece at a time, which must read
// the same records and name the same unclosed quote.
#include "cardlogic/import/DelimitedFileReader.h"
#include "cardlogic/import/DelimitedText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = qorfuzz::Bytes(data, size);
    const QString text = DecodeTextFile(bytes);
    for (const QChar delimiter : {QChar(u';'), QChar(u','), QChar(u'\t'), QChar(u'|')})
        for (const std::optional<QChar> quote : {std::optional<QChar>(), std::optional<QChar>(u'"')}) {
            tDelimitedReader reader(text, delimiter, quote);
            tDelimitedFileReader pieces(bytes, delimiter, quote);
            QStringList fields;
            QStringList pieceFields;
            qsizetype position = 0;
            while (reader.Next(fields)) {
                // Every record moves the reader on: the pass ends.
                if (reader.Position() <= position)
                    __builtin_trap();
                position = reader.Position();
                if (!pieces.Next(pieceFields) || pieceFields != fields)
                    __builtin_trap();
            }
            if (pieces.Next(pieceFields) || pieces.UnclosedLine() != reader.UnclosedLine())
                __builtin_trap();
        }
    return 0;
}
