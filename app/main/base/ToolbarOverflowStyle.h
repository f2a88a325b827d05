#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's style: the toolkit's own, except that every toolbar's overflow mark (the button that brings
// the toolbar's hidden commands) shares one icon. Each toolbar asks the style for that icon when it is made,
// and the toolkit reads its pictures anew each time: a good part of making the window's toolbars at start-up,
// for buttons that rarely show.
class tToolbarOverflowStyle : public QProxyStyle
{
public:
    // Over the style of that name (as the toolkit's style factory names them).
    explicit tToolbarOverflowStyle(const QString &baseStyleName);

    // Puts the program's style over the one the application chose (the desktop's, or one named on the
    // command line). A style sheet's style is left as it is: it answers for the icons itself.
    static void Install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    // By the mark's direction and the icon theme it was looked up in.
    mutable QHash<QString, QIcon> fOverflowIcons;
};
