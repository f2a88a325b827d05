// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ActionIcons.h"
#include "app/main/base/GreyedIconEngine.h"
#include "app/main/base/IconThemeIndex.h"
#include "app/main/base/ThemeFilesIconEngine.h"
#include "platform/system/IconReadAhead.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What an icon shows in each mode at the toolbar's size and around it, painted and as a pixmap.
std::vector<QImage> Drawn(const QIcon &icon)
{
    std::vector<QImage> drawn;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const int side : {16, 22, 24, 32}) {
            drawn.push_back(icon.pixmap(QSize(side, side), mode).toImage());
            QImage painted(side + 4, side + 2, QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            QPainter painter(&painted);
            icon.paint(&painter, QRect(2, 1, side, side), Qt::AlignCenter, mode);
            painter.end();
            drawn.push_back(painted);
        }
    }
    return drawn;
}

// With the toolbar's pictures read ahead, as at start-up, the theme's icons draw as they do when each reads
// its files itself: the window's toolbar icons, and in a theme of the test's own an icon whose toolbar file
// is damaged and one whose toolbar file holds a picture of another size than its folder says. A name no
// theme has is still drawn from its caption.
TEST(ThemeIconReadAhead, IconsDrawAsWhenTheyReadTheirFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.filePath(QStringLiteral("tiny")));
    for (const char *folder : {"22x22/actions", "32x32/actions"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(qortest::WriteFileBytes(
        root.filePath(QStringLiteral("index.theme")),
        "[Icon Theme]\nName=Tiny\nDirectories=22x22/actions,32x32/actions\n\n[22x22/actions]\nSize=22\n\n"
        "[32x32/actions]\nSize=32\n"));
    QImage picture(22, 22, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 40, 40, 160));
    for (const char *file :
         {"22x22/actions/damaged.png", "22x22/actions/small.png", "32x32/actions/small.png"})
        ASSERT_TRUE(picture.save(root.filePath(QString::fromLatin1(file)), "PNG"));
    ASSERT_TRUE(qortest::WriteFileBytes(root.filePath(QStringLiteral("32x32/actions/damaged.png")),
                                        QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x')));

    const tIconThemeIndex oxygen = tIconThemeIndex::Read(QStringLiteral("/usr/share/icons/oxygen"));
    const tIconThemeIndex tiny = tIconThemeIndex::Read(root.path());
    ASSERT_FALSE(oxygen.IsEmpty());
    ASSERT_FALSE(tiny.IsEmpty());
    const struct
    {
        const tIconThemeIndex &Theme;
        const char *Name;
    } icons[] = {
        {oxygen, "document-new"},
        {oxygen, "document-open"},
        {oxygen, "format-text-bold"},
        {oxygen, "edit-paste"},
        {oxygen, "go-previous"},
        {oxygen, "insert-table"},
        {oxygen, "format-justify-fill"},
        {oxygen, "color-fill"},
        {tiny, "damaged"},
        {tiny, "small"},
    };

    // Each icon as it is, and greyed as the window's buttons are.
    const auto iconsNow = [&icons] {
        std::vector<QIcon> made;
        for (const auto &icon : icons) {
            const QIcon files(new tThemeFilesIconEngine(icon.Theme.Files(QString::fromLatin1(icon.Name))));
            made.push_back(files);
            made.push_back(tGreyedIconEngine::Wrap(files));
        }
        return made;
    };
    const auto drawnAll = [](const std::vector<QIcon> &made) {
        std::vector<std::vector<QImage>> drawn;
        for (const QIcon &icon : made)
            drawn.push_back(Drawn(icon));
        return drawn;
    };
    tIconReadAhead &readAhead = tIconReadAhead::Instance();
    ASSERT_TRUE(readAhead.Sizes().isEmpty());
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    const std::vector<std::vector<QImage>> direct = drawnAll(iconsNow());
    QApplication::setPalette(dark);
    const std::vector<std::vector<QImage>> directDark = drawnAll(iconsNow());
    QApplication::setPalette(light);

    // Greyed ahead on the palette the icons are then drawn on, and on one that changed in between (nothing
    // greyed ahead is taken then).
    for (const bool paletteChanged : {false, true}) {
        SCOPED_TRACE(paletteChanged ? "palette changed" : "same palette");
        readAhead.SetSizes({QSize(24, 24)});
        readAhead.SetDerive(tGreyedIconEngine::GreyingAhead());
        const int takenBefore = readAhead.PicturesTaken();
        const int greyedBefore = tGreyedIconEngine::GreyedAheadKept();
        const std::vector<QIcon> ahead = iconsNow();
        if (paletteChanged)
            QApplication::setPalette(dark);
        const std::vector<std::vector<QImage>> drawn = drawnAll(ahead);
        QApplication::setPalette(light);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(icons[i / 2].Name);
            SCOPED_TRACE(i % 2 ? "greyed as a button" : "as it is");
            EXPECT_EQ(drawn[i], (paletteChanged ? directDark : direct)[i]);
        }
        // The oxygen icons' toolbar pictures came from the read-ahead, and those larger than the toolbar's
        // size (all but the fill colour's, whose largest file is smaller) scaled and greyed; the damaged and
        // the odd-sized file did not.
        EXPECT_EQ(readAhead.PicturesTaken() - takenBefore, 8);
        EXPECT_EQ(tGreyedIconEngine::GreyedAheadKept() - greyedBefore, paletteChanged ? 0 : 7);
        readAhead.Finish();
    }

    const QIcon unknown = ThemeIcon("no-such-icon-anywhere", QStringLiteral("Quux"));
    EXPECT_TRUE(IsLetterIcon(unknown));
    readAhead.Finish();
    EXPECT_EQ(Drawn(unknown), Drawn(ThemeIcon("no-such-icon-anywhere", QStringLiteral("Quux"))));
}

} // namespace
