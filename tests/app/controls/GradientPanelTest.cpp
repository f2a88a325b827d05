/*
 * Checks how TGradientPanel paints and how rvcolor converts stored colours to QColor and back. The
 * panel tests grab the widget into an image and sample pixels at the start, the end and across the
 * gradient. Near lets each channel differ by a small tolerance, because interpolated pixels are
 * rounded.
 */
#include "app/controls/uGradientPanel.h"
#include "platform/richview/RVColor.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult Near(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    // Red, green and blue each must be within the tolerance. Alpha is not compared.
    if (qAbs(actual.red() - expected.red()) <= tolerance &&
        qAbs(actual.green() - expected.green()) <= tolerance &&
        qAbs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " instead of " << expected.name().toStdString();
}

} // namespace

TEST(GradientPanel, NewPanelPaintsWhiteAtTheTopAndNavyAtTheBottom)
{
    TGradientPanel panel;
    EXPECT_EQ(panel.StartColor(), clWhite);
    EXPECT_EQ(panel.EndColor(), clNavy);
    EXPECT_EQ(panel.Direction(), gdVertical);
    // A height of 101 makes row 50 exactly halfway. Halfway between (255,255,255) and (0,0,128) is
    // about (127.5,127.5,191.5), which is within tolerance of (128,128,191).
    panel.resize(40, 101);
    const QImage image = panel.grab().toImage();
    for (int x : {0, 20, 39}) {
        EXPECT_TRUE(Near(image.pixelColor(x, 0), Qt::white)) << x;
        EXPECT_TRUE(Near(image.pixelColor(x, 50), QColor(128, 128, 191))) << x;
        EXPECT_TRUE(Near(image.pixelColor(x, 100), QColor(0, 0, 128))) << x;
    }
}

TEST(GradientPanel, PaintsEachDirectionBetweenTheStoredColours)
{
    struct Row
    {
        TGradientDirection direction;
        TColor start, end;
        QColor first, last;
    };
    const Row rows[] = {
        {gdHorizontal, clRed, clBlue, QColor(255, 0, 0), QColor(0, 0, 255)},
        {gdVertical, rvcolor::FromHex(0x00336699), clLime, QColor(0x99, 0x66, 0x33), QColor(0, 255, 0)},
        // A system colour follows the panel's palette.
        {gdVertical, clInfoBk, clBtnFace, QColor(1, 2, 3), QColor(4, 5, 6)},
    };
    for (const Row &row : rows) {
        TGradientPanel panel;
        QPalette palette = panel.palette();
        // These palette roles give the two system colours in the last row distinct, known values
        // to look for.
        palette.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
        palette.setColor(QPalette::Button, QColor(4, 5, 6));
        panel.setPalette(palette);
        panel.resize(60, 30);
        panel.SetDirection(row.direction);
        panel.SetStartColor(row.start);
        panel.SetEndColor(row.end);
        const QImage image = panel.grab().toImage();
        const QPoint first(0, 0);
        // The far edge along the gradient: the last column for horizontal, the last row for
        // vertical.
        const QPoint last = row.direction == gdHorizontal ? QPoint(59, 0) : QPoint(0, 29);
        // Across the gradient every pixel has the same colour.
        const QPoint across = row.direction == gdHorizontal ? QPoint(0, 29) : QPoint(59, 0);
        EXPECT_TRUE(Near(image.pixelColor(first), row.first));
        EXPECT_TRUE(Near(image.pixelColor(across), row.first));
        EXPECT_TRUE(Near(image.pixelColor(last), row.last));
    }
}

TEST(ColorConversion, StoredValuesBecomeQtColoursAndBack)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(40, 50, 60));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(70, 80, 90));
    struct Row
    {
        TColor stored;
        QColor shown;
    };
    const Row rows[] = {
        {clBlack, QColor(0, 0, 0)},
        {clRed, QColor(255, 0, 0)},
        {clNavy, QColor(0, 0, 128)},
        {rvcolor::FromHex(0x00123456), QColor(0x56, 0x34, 0x12)},
        {clBtnFace, QColor(10, 20, 30)},
        {clInfoBk, QColor(40, 50, 60)},
        {clHighlight, QColor(70, 80, 90)},
        {clNone, QColor()},
        {clDefault, QColor()},
    };
    for (const Row &row : rows) {
        const QColor shown = rvcolor::ToQColor(row.stored, palette);
        EXPECT_EQ(shown, row.shown) << std::hex << row.stored;
        // Only non-negative values other than clNone and clDefault are converted back. An invalid
        // QColor maps to clNone, as checked after the loop.
        if (row.stored >= 0 && row.stored != clNone && row.stored != clDefault) {
            EXPECT_EQ(rvcolor::FromQColor(shown), row.stored) << std::hex << row.stored;
        }
    }
    EXPECT_EQ(rvcolor::FromQColor(QColor()), clNone);
    // A red given in HSV still converts to clRed, so the conversion goes by the colour's value and
    // not by how it was specified.
    EXPECT_EQ(rvcolor::FromQColor(QColor::fromHsv(0, 255, 255)), clRed);
}
