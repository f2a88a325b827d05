// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/ReadAheadIconEngine.h"

#include "platform/system/IconReadAhead.h"

tReadAheadIconEngine::tReadAheadIconEngine(tIconReadAhead &readAhead, QString path, QSize size)
    : fReadAhead(&readAhead)
    , fPath(std::move(path))
    , fSize(size)
{}

QIcon &tReadAheadIconEngine::Forwarded()
{
    if (!fIcon)
        fIcon = fReadAhead->IconOfFile(fPath, fSize);
    return *fIcon;
}

QString tReadAheadIconEngine::key() const
{
    return QStringLiteral("qorReadAhead");
}

QIconEngine *tReadAheadIconEngine::clone() const
{
    return new tReadAheadIconEngine(*this);
}

// Until it is read, as the toolkit's icon of a file name: a name given makes an icon.
bool tReadAheadIconEngine::isNull()
{
    return fIcon && fIcon->isNull();
}
