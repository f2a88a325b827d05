/*
 * Gives actions their icons from the icon theme, choosing that theme once per process, and draws a
 * lettered square when no listed theme name resolves. ThemeIcon calls InitIconTheme before each
 * lookup, so the theme is chosen before the first icon is fetched. SetActionIcon removes the
 * mnemonic ampersands from the action's text before that text supplies the letters.
 */
#include "app/main/ActionIcons.h"

#include <QAction>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>

void InitIconTheme()
{
    // Static guard: the choice is made only on the first call, so a theme set later by other code
    // is not overridden here.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString current = QIcon::themeName();
    bool haveOxygen = false;
    // Oxygen is used only if some search path holds its index.theme; otherwise both theme names
    // are left as they are.
    for (const QString &path : QIcon::themeSearchPaths())
        haveOxygen = haveOxygen || QDir(path).exists(QStringLiteral("oxygen/index.theme"));
    if (!haveOxygen)
        return;
    // No desktop theme (a bare X server, the offscreen platform): Oxygen is the theme; under a desktop
    // theme it only fills the names that theme lacks.
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("oxygen"));
    else if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("oxygen"));
}

static QIcon LetterIcon(const QString &caption)
{
    QString letters;
    // Keeps up to the first two letters or digits: "Save As" gives "Sa", drawn at 9 pixels; a
    // single character is drawn at 13; a caption with none shows "?".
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
    return QIcon(pixmap);
}

QIcon ThemeIcon(const char *themeName, const QString &caption)
{
    InitIconTheme();
    // "name|other": the first name the theme has.
    QIcon icon;
    for (const QString &name : QString::fromLatin1(themeName ? themeName : "").split(QLatin1Char('|'))) {
        if (icon.isNull() && !name.isEmpty())
            icon = QIcon::fromTheme(name);
    }
    if (icon.isNull())
        icon = LetterIcon(caption);
    return icon;
}

void SetActionIcon(QAction *action, const char *themeName)
{
    if (!action)
        return;
    QString caption = action->text();
    caption.remove(QLatin1Char('&'));
    action->setIcon(ThemeIcon(themeName, caption));
}
