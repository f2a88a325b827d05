// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ActionIcons.h"

#include "app/main/base/GreyedIconEngine.h"
#include "app/main/base/ThemeFilesIconEngine.h"

#include <QAction>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

namespace {

// Where icon themes are installed: the toolkit's search path, then the desktop's usual icon folders
// (~/.icons and the data folders' icons), which a platform without a desktop theme (offscreen, a bare X
// server) leaves off the toolkit's path.
QStringList IconThemeFolders()
{
    QStringList folders = QIcon::themeSearchPaths();
    folders << QDir::homePath() + QStringLiteral("/.icons");
    folders << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                         QStandardPaths::LocateDirectory);
    folders.removeDuplicates();
    return folders;
}

// The installed fallback theme; read again only when the places to look change. Asking the file system
// for every icon name in every folder of a large theme took most of the start-up: its icon cache, or one
// listing of each folder, answers instead.
// Its icons are kept by name, so that commands showing the same picture share it and its files are read
// once.
struct tFallbackTheme
{
    tIconThemeIndex Index;
    QHash<QString, QIcon> Icons;
};

tFallbackTheme &FallbackTheme()
{
    static QStringList readFor;
    static tFallbackTheme theme;
    const QStringList searchPaths = IconThemeFolders();
    if (searchPaths != readFor || theme.Index.IsEmpty()) {
        readFor = searchPaths;
        theme = {};
        for (const QString &path : searchPaths) {
            theme.Index = tIconThemeIndex::Read(QDir(path).filePath(QString::fromLatin1(kFallbackIconTheme)));
            if (!theme.Index.IsEmpty())
                break;
        }
    }
    return theme;
}

// The toolkit consults the fallback theme only below a theme that names no parent of its own, and
// most desktop themes name hicolor; so the fallback's files are looked up here, in every size it has.
// Their pictures are read when the icon is first drawn.
QIcon FallbackThemeIcon(const QString &name)
{
    tFallbackTheme &theme = FallbackTheme();
    if (const auto known = theme.Icons.constFind(name); known != theme.Icons.cend())
        return *known;
    QList<tIconThemeIndex::tFile> files = theme.Index.Files(name);
    const QIcon icon = files.isEmpty() ? QIcon() : QIcon(new tThemeFilesIconEngine(std::move(files)));
    theme.Icons.insert(name, icon);
    return icon;
}

QSet<qint64> &LetterIconKeys()
{
    static QSet<qint64> keys;
    return keys;
}

QIcon LetterIcon(const QString &caption)
{
    QString letters;
    for (const QChar ch : caption) {
        if (ch.isLetterOrNumber())
            letters += ch;
        if (letters.size() == 2)
            break;
    }
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 3, 3);
    QFont font;
    font.setPixelSize(letters.size() > 1 ? 9 : 13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, letters.isEmpty() ? QStringLiteral("?") : letters);
    p.end();
    const QIcon icon = tGreyedIconEngine::Wrap(QIcon(pixmap));
    LetterIconKeys().insert(icon.cacheKey());
    return icon;
}

} // namespace

void InitIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A fallback the desktop's platform chose stays; the toolkit's own default, hicolor, holds no
    // action icons at all.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
}

namespace {

// Buttons of one picture keep sharing one icon once greyed, so that the picture is still read, scaled and
// greyed once for them all.
QIcon GreyedWhenDisabled(const QIcon &icon)
{
    static QHash<qint64, QIcon> wrapped;
    if (const auto known = wrapped.constFind(icon.cacheKey()); known != wrapped.cend())
        return *known;
    const QIcon greyed = tGreyedIconEngine::Wrap(icon);
    wrapped.insert(icon.cacheKey(), greyed);
    return greyed;
}

} // namespace

QIcon ThemeIcon(const char *themeName, const QString &caption)
{
    InitIconTheme();
    // "name|other": the first name the desktop's theme has, else the first the fallback theme has.
    QStringList names = QString::fromLatin1(themeName ? themeName : "").split(QLatin1Char('|'));
    names.removeAll(QString());
    for (const QString &name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return GreyedWhenDisabled(icon);
    }
    for (const QString &name : names) {
        const QIcon icon = FallbackThemeIcon(name);
        if (!icon.isNull())
            return GreyedWhenDisabled(icon);
    }
    return LetterIcon(caption);
}

void SetActionIcon(QAction *action, const char *themeName)
{
    if (!action)
        return;
    QString caption = action->text();
    caption.remove(QLatin1Char('&'));
    action->setIcon(ThemeIcon(themeName, caption));
}

bool IsLetterIcon(const QIcon &icon)
{
    return !icon.isNull() && LetterIconKeys().contains(icon.cacheKey());
}
