// The delimited-text reader of the text import, over every delimiter and qualifier the wizard offers.
#include "app/import/DelimitedText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = DecodeTextFile(qorfuzz::Bytes(data, size));
    for (const QChar delimiter : {QChar(u';'), QChar(u','), QChar(u'\t'), QChar(u'|')})
        for (const std::optional<QChar> quote : {std::optional<QChar>(), std::optional<QChar>(u'"')}) {
            tDelimitedReader reader(text, delimiter, quote);
            QStringList fields;
            qsizetype position = 0;
            while (reader.Next(fields)) {
                // Every record moves the reader on: the pass ends.
                if (reader.Position() <= position)
                    __builtin_trap();
                position = reader.Position();
            }
        }
    return 0;
}
