// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/ForwardingIconEngine.h"

#include <QIcon>
#include <QSize>
#include <QString>

#include <optional>

class tIconReadAhead;

// The icon of a file being decoded on the icon read-ahead's thread, taken from the read-ahead only when a
// picture, a size or a name is first asked of it: the window holds its icon from the start, and the picture
// is long decoded when the first one is drawn. Every answer is that of the read-ahead's icon of the file;
// only whether it is null is answered before: not null, as the toolkit's icon of a file name is not.
class tReadAheadIconEngine : public tForwardingIconEngine
{
public:
    tReadAheadIconEngine(tIconReadAhead &readAhead, QString path, QSize size);

    QString key() const override;
    QIconEngine *clone() const override;
    bool isNull() override;

protected:
    QIcon &Forwarded() override;

private:
    tIconReadAhead *fReadAhead;
    QString fPath;
    QSize fSize;
    std::optional<QIcon> fIcon;
};
