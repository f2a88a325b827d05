/*
 * Wraps the style the application chose and answers the two toolbar overflow-mark icons from a
 * cache; every other request goes straight to the wrapped style. Install builds the proxy from the
 * chosen style's name, and standardIcon fills the cache on first request per key.
 */
#include "app/main/base/ToolbarOverflowStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleOption>

tToolbarOverflowStyle::tToolbarOverflowStyle(const QString &baseStyleName)
    : QProxyStyle(baseStyleName)
{}

void tToolbarOverflowStyle::Install()
{
    const QStyle *chosen = QApplication::style();
    // With no style, an unnamed one, or a style sheet's style, nothing is replaced: the proxy can
    // only be rebuilt from a name the style factory knows.
    if (!chosen || chosen->name().isEmpty() || chosen->inherits("QStyleSheetStyle"))
        return;
    QApplication::setStyle(new tToolbarOverflowStyle(chosen->name()));
}

QIcon tToolbarOverflowStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                          const QWidget *widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The mark points the way the toolbar runs, mirrored for right-to-left text; a theme may draw its own.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    // The key is the mark, 1 for right-to-left or 0 otherwise, and the theme, as
    // "<mark>/1/<theme>". A change of icon theme makes a new key, so the icon is looked up again.
    const QString key = QStringLiteral("%1/%2/%3")
                            .arg(int(standardIcon))
                            .arg(direction == Qt::RightToLeft ? 1 : 0)
                            .arg(QIcon::themeName());
    auto found = fOverflowIcons.constFind(key);
    if (found == fOverflowIcons.constEnd())
        found = fOverflowIcons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}
