/*
 * Gives a card of the oldest formats its creation time from the old-format clock, and reads a card
 * file's version off its first line.
 */
#include "model/v2_oCrd.h"

#include "model/OldFormatValues.h"

namespace v2_oCrd {

TCard::TCard()
    : fCreatedAt(OldFormatNow())
{}

} // namespace v2_oCrd

int GetFileVersionFromHeader(const QString &line)
{
    static const QString v3Header = QStringLiteral("<~QOR CARDFILE QOR FILE VERSION~>");
    static const QString v1Header = QStringLiteral("QB7TN Another cardfile");
    if (line.startsWith(v3Header))
        return OldStrToIntDef(line.mid(v3Header.size()), 0);
    if (line.startsWith(v1Header)) {
        // Example: the version-1 header followed by three blanks gives 1; followed by " x" it
        // gives 2.
        for (const QChar c : QStringView(line).mid(v1Header.size())) {
            if (c != QLatin1Char(' '))
                return 2;
        }
        return 1;
    }
    return 0;
}
