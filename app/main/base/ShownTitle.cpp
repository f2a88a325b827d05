#include "app/main/base/ShownTitle.h"

QString ShownTitle(const QString &title)
{
    if (title.size() <= kShownTitleChars)
        return title;
    // A character beyond the basic plane is kept whole or left out.
    const qsizetype cut =
        title[kShownTitleChars - 1].isHighSurrogate() ? kShownTitleChars - 1 : kShownTitleChars;
    return title.left(cut) + QChar(0x2026);
}
