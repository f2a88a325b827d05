// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/ForwardingIconEngine.h"

#include <QIcon>
#include <QImage>

#include <functional>

// An icon that draws its greyed (disabled) pictures itself and answers every other question as the icon it
// wraps. The toolkit greys a picture on a scale that runs from black through the window's colour to white,
// which keeps the light parts of an icon light; on a dark palette a greyed toolbar button then shows as a
// light grey picture, as bright as the enabled buttons beside it. Here a greyed picture keeps a fixed part of
// its contrast to the window's colour, in grey, on any palette.
class tGreyedIconEngine : public tForwardingIconEngine
{
public:
    explicit tGreyedIconEngine(QIcon icon);

    // Icon with greyed pictures made this way; a null icon stays null.
    static QIcon Wrap(const QIcon &icon);
    // How much of a picture's contrast to the ground its greyed form keeps.
    static constexpr double kKeptContrast = 0.4;

    // The greyed form of Normal's pixels on a window of the colour Window; for any thread.
    static QImage GreyedImage(const QImage &normal, const QColor &window);
    // Greying for pictures made on another thread at start-up, on the palette the application has now.
    static std::function<QImage(const QImage &)> GreyingAhead();
    // Takes Greyed, made by GreyingAhead's greying from the very pixels of Normal, as Normal's greyed form
    // while the palette's window colour is still the one it was made on.
    static void KeepGreyedAhead(const QPixmap &normal, const QImage &greyed);
    // How many greyed pictures made ahead were taken (for tests).
    static int GreyedAheadKept();

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QString key() const override;
    QIconEngine *clone() const override;

protected:
    QIcon &Forwarded() override { return fIcon; }

private:
    // The greyed form of the normal picture.
    static QPixmap Greyed(const QPixmap &normal);

    QIcon fIcon;
};
