#include "app/main/Tf_Main.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithTheApplicationTitle)
{
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));
    Tf_Main window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("qorCardfile"));
    EXPECT_TRUE(window.isVisible());
}
