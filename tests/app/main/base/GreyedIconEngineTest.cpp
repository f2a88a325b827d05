// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/GreyedIconEngine.h"

#include "app/main/base/LinearLight.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The tables give what the formulas give: every 8-bit value to light, and for light back to 8 bits each
// step lies exactly where the formula's rounding goes up, the light just below it still giving the value
// before. The formula never gives less for more light, so that settles every light there is.
TEST(LinearLight, TablesGiveExactlyWhatTheFormulasGive)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(tLinearLight::ToLinear(value), tLinearLight::ToLinearByFormula(value));
    }
    const tLinearLight::tSteps &steps = tLinearLight::Steps();
    for (int value = 1; value < 256; ++value) {
        SCOPED_TRACE(value);
        const double step = steps[size_t(value - 1)];
        const double below = std::nextafter(step, -std::numeric_limits<double>::infinity());
        EXPECT_EQ(tLinearLight::FromLinearByFormula(step), value);
        EXPECT_EQ(tLinearLight::FromLinearByFormula(below), value - 1);
        EXPECT_EQ(tLinearLight::FromLinear(step), value);
        EXPECT_EQ(tLinearLight::FromLinear(below), value - 1);
        // Round trips land on themselves.
        EXPECT_EQ(tLinearLight::FromLinear(tLinearLight::ToLinear(value)), value);
    }
    // Around evenly spaced light values, finer than any two steps lie, and beyond both ends.
    for (int i = 0; i <= 1 << 13; ++i) {
        const double light = double(i) / (1 << 13);
        for (const double near : {std::nextafter(light, -1.0), light, std::nextafter(light, 2.0)})
            ASSERT_EQ(tLinearLight::FromLinear(near), tLinearLight::FromLinearByFormula(near)) << near;
    }
    for (const double light : {-1.0, -1e-300, 0.0, 1e-300, 0.5, 1.0, 1.0 + 1e-12, 2.0}) {
        SCOPED_TRACE(light);
        EXPECT_EQ(tLinearLight::FromLinear(light), tLinearLight::FromLinearByFormula(light));
    }
}

// Greying as the formulas do it, pixel by pixel.
QImage GreyedByFormula(const QImage &normal, const QColor &window)
{
    const double ground = tLinearLight::Luminance(window.rgb());
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double light = 0.2126 * tLinearLight::ToLinearByFormula(qRed(pixel)) +
                                 0.7152 * tLinearLight::ToLinearByFormula(qGreen(pixel)) +
                                 0.0722 * tLinearLight::ToLinearByFormula(qBlue(pixel));
            const int grey = tLinearLight::FromLinearByFormula(ground + (light - ground) *
                                                                            tGreyedIconEngine::kKeptContrast);
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel)));
        }
    }
    return image;
}

// A greyed picture is the one the formulas make, on the light window colour Fusion brings, a dark one and
// a middle grey: a picture holding every value of each channel, 65,536 colours, opaque and see-through
// pixels, and runs of one colour beside single pixels.
TEST(GreyedIconEngine, GreyedPicturesAreTheFormulasPictures)
{
    QImage picture(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int alpha = (y % 4 == 3) ? (x * 37 + y) & 255 : 255;
            picture.setPixel(x, y, qRgba(x, y, (x * 7 + y * 13) & 255, alpha));
        }
    }
    for (int x = 0; x < 256; x += 5)
        picture.setPixel(x, 10, 0);
    const QIcon icon = tGreyedIconEngine::Wrap(QIcon(QPixmap::fromImage(picture)));
    const QPalette saved = QApplication::palette();
    for (const QColor &window :
         {QColor(0xef, 0xef, 0xef), QColor(0x35, 0x35, 0x35), QColor(0x80, 0x80, 0x80)}) {
        SCOPED_TRACE(window.name().toStdString());
        QPalette palette = saved;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
        const QImage normal = icon.pixmap(QSize(256, 256), QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(QSize(256, 256), QIcon::Disabled).toImage();
        // Both as a pixmap keeps them, alpha multiplied in.
        const QImage expected = QPixmap::fromImage(GreyedByFormula(normal, window)).toImage();
        EXPECT_TRUE(greyed == expected);
    }
    QApplication::setPalette(saved);
}

} // namespace
