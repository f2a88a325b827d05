/*
 * Turns entry names read from an archive into relative paths that stay inside the extraction
 * folder, and checks whether a name to be stored is already in that form.
 */
#include "platform/zip/ZipNames.h"

#include <QStringList>

namespace {

bool IsDriveComponent(const QString &part)
{
    return part.size() == 2 && part.at(1) == u':' && part.at(0).isLetter();
}

} // namespace

QString ZipSafeRelativePath(const QString &storedName)
{
    QString name = storedName;
    name.replace(u'\\', u'/');
    QStringList kept;
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        // ".." is dropped, not resolved against the part before it: "C:\a\..\b" becomes "a/b".
        if (part == u"." || part == u"..")
            continue;
        // Only the first component counts as a drive, so "a/C:" keeps its "C:".
        if (i == 0 && IsDriveComponent(part))
            continue;
        for (QChar &c : part) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = u'_';
        }
        kept.append(part);
    }
    return kept.join(u'/');
}

bool ZipIsStorableName(const QString &name)
{
    return !name.isEmpty() && ZipSafeRelativePath(name) == name;
}
