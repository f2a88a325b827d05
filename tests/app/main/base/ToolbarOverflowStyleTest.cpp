// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ToolbarOverflowStyle.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A toolbar of more commands than its room holds, so that its overflow mark shows.
QToolBar *CrowdedToolbar(QMainWindow &window, Qt::ToolBarArea area, Qt::LayoutDirection direction)
{
    auto *toolbar = new QToolBar(&window);
    toolbar->setLayoutDirection(direction);
    for (int i = 0; i < 30; ++i)
        toolbar->addAction(QStringLiteral("Command %1").arg(i));
    window.addToolBar(area, toolbar);
    return toolbar;
}

QToolButton *OverflowMark(const QToolBar *toolbar)
{
    return toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
}

QImage Picture(const QIcon &icon, int side)
{
    return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct tOverflowCase
{
    const char *Name;
    Qt::ToolBarArea Area;
    QStyle::StandardPixmap Mark;
    Qt::LayoutDirection Direction;
};

// Every toolbar of a window shows the one icon the style made for its kind of mark, drawn as the style it
// stands on draws it: per direction the toolbar runs and the way its text reads.
TEST(ToolbarOverflowStyle, ToolbarsShareOneMarkIconDrawnAsTheBaseStylesOwn)
{
    const tOverflowCase cases[] = {
        {"along the top", Qt::TopToolBarArea, QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
        {"along the top, right to left", Qt::TopToolBarArea, QStyle::SP_ToolBarHorizontalExtensionButton,
         Qt::RightToLeft},
        {"down the side", Qt::LeftToolBarArea, QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight},
        {"down the side, right to left", Qt::LeftToolBarArea, QStyle::SP_ToolBarVerticalExtensionButton,
         Qt::RightToLeft},
    };
    // Put over the application's style as the program does it, for the toolbars made from then on.
    const QString chosen = QApplication::style()->name();
    const std::unique_ptr<QStyle> base(QStyleFactory::create(chosen));
    ASSERT_TRUE(base);
    tToolbarOverflowStyle::Install();
    const auto restore = qScopeGuard([&chosen] { QApplication::setStyle(chosen); });
    const QStyle &style = *QApplication::style();
    ASSERT_TRUE(dynamic_cast<const tToolbarOverflowStyle *>(&style));
    qint64 firstKey[2][2] = {};
    for (const tOverflowCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QMainWindow window;
        window.resize(200, 200);
        QToolBar *one = CrowdedToolbar(window, c.Area, c.Direction);
        QToolBar *other = CrowdedToolbar(window, c.Area, c.Direction);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QToolButton *oneMark = OverflowMark(one);
        QToolButton *otherMark = OverflowMark(other);
        ASSERT_TRUE(oneMark && otherMark);
        EXPECT_TRUE(oneMark->isVisible());
        EXPECT_TRUE(otherMark->isVisible());

        EXPECT_EQ(oneMark->icon().cacheKey(), otherMark->icon().cacheKey());
        // Asked again later, as a toolbar made after the first paint asks.
        QStyleOption option;
        option.initFrom(oneMark);
        EXPECT_EQ(style.standardIcon(c.Mark, &option).cacheKey(), oneMark->icon().cacheKey());
        // The two directions and the two marks each keep an icon of their own.
        qint64 &first =
            firstKey[c.Mark == QStyle::SP_ToolBarVerticalExtensionButton][c.Direction == Qt::RightToLeft];
        first = oneMark->icon().cacheKey();

        const QIcon own = base->standardIcon(c.Mark, &option);
        for (const int side : {8, 16, 32})
            EXPECT_EQ(Picture(oneMark->icon(), side), Picture(own, side)) << side;
        window.hide();
    }
    EXPECT_NE(firstKey[0][0], firstKey[0][1]);
    EXPECT_NE(firstKey[0][0], firstKey[1][0]);
    EXPECT_NE(firstKey[1][0], firstKey[1][1]);
}

} // namespace
