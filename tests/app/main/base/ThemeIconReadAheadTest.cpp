// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ActionIcons.h"
#include "app/main/base/IconThemeIndex.h"
#include "app/main/base/ThemeFilesIconEngine.h"
#include "platform/system/IconReadAhead.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>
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
    QFile index(root.filePath(QStringLiteral("index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Tiny\nDirectories=22x22/actions,32x32/actions\n\n[22x22/actions]\nSize=22\n\n"
        "[32x32/actions]\nSize=32\n");
    index.close();
    QImage picture(22, 22, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 40, 40, 160));
    for (const char *file :
         {"22x22/actions/damaged.png", "22x22/actions/small.png", "32x32/actions/small.png"})
        ASSERT_TRUE(picture.save(root.filePath(QString::fromLatin1(file)), "PNG"));
    QFile damaged(root.filePath(QStringLiteral("32x32/actions/damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    damaged.close();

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

    const auto iconsNow = [&icons] {
        std::vector<QIcon> made;
        for (const auto &icon : icons)
            made.push_back(
                QIcon(new tThemeFilesIconEngine(icon.Theme.Files(QString::fromLatin1(icon.Name)))));
        return made;
    };
    tIconReadAhead &readAhead = tIconReadAhead::Instance();
    ASSERT_TRUE(readAhead.Sizes().isEmpty());
    std::vector<std::vector<QImage>> direct;
    for (const QIcon &icon : iconsNow())
        direct.push_back(Drawn(icon));

    readAhead.SetSizes({QSize(24, 24)});
    const int takenBefore = readAhead.PicturesTaken();
    const std::vector<QIcon> ahead = iconsNow();
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        SCOPED_TRACE(icons[i].Name);
        EXPECT_EQ(Drawn(ahead[i]), direct[i]);
    }
    // The oxygen icons' toolbar pictures came from the read-ahead; the damaged and the odd-sized file did
    // not.
    EXPECT_EQ(readAhead.PicturesTaken() - takenBefore, 8);

    const QIcon unknown = ThemeIcon("no-such-icon-anywhere", QStringLiteral("Quux"));
    EXPECT_TRUE(IsLetterIcon(unknown));
    readAhead.Finish();
    EXPECT_EQ(Drawn(unknown), Drawn(ThemeIcon("no-such-icon-anywhere", QStringLiteral("Quux"))));
}

// What the theme icons of a table of names draw, a digest of the pictures a line.
std::string ThemeIconsDrawn()
{
    std::string text;
    for (const char *name :
         {"document-new", "document-open", "edit-copy", "format-text-bold", "no-such-icon"}) {
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const QImage &image : Drawn(ThemeIcon(name, QStringLiteral("Caption"))))
            digest.addData(QByteArrayView(image.constBits(), image.sizeInBytes()));
        text += std::string(name) + " " + digest.result().toHex().toStdString() + "\n";
    }
    return text;
}

enum class tThemeReading {
    Here,
    Ahead,
};

// The icons a fresh process draws when its fallback theme is read one way; with a theme of the test's own
// put before the installed ones (after the reading ahead started, if it does) when Elsewhere.
std::string DrawnByAFreshProcess(tThemeReading reading, bool elsewhere)
{
    std::string output;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (reading == tThemeReading::Ahead)
                ReadFallbackThemeAhead();
            QTemporaryDir dir;
            if (elsewhere) {
                const QDir root(dir.filePath(QString::fromLatin1(kFallbackIconTheme)));
                root.mkpath(QStringLiteral("32x32/actions"));
                QFile index(root.filePath(QStringLiteral("index.theme")));
                index.open(QIODevice::WriteOnly);
                index.write(
                    "[Icon Theme]\nName=Own\nDirectories=32x32/actions\n\n[32x32/actions]\nSize=32\n");
                index.close();
                QImage picture(32, 32, QImage::Format_ARGB32);
                picture.fill(qRgba(10, 160, 90, 200));
                picture.save(root.filePath(QStringLiteral("32x32/actions/document-new.png")), "PNG");
                QIcon::setThemeSearchPaths(QStringList{dir.path()} + QIcon::themeSearchPaths());
            }
            std::fprintf(stderr, "<<<%s>>>", ThemeIconsDrawn().c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([&output](const std::string &text) {
            output = text;
            return true;
        }));
    const std::size_t begin = output.find("<<<");
    const std::size_t end = output.find(">>>");
    return begin == std::string::npos || end == std::string::npos ? output
                                                                  : output.substr(begin + 3, end - begin - 3);
}

// The fallback theme read on another thread at start-up gives the icons reading it here gives; when the
// places to look for themes change before the first icon, what was read ahead is passed over.
TEST(ThemeIconReadAhead, TheFallbackThemeReadAheadGivesTheIconsReadingItHereGives)
{
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "places changed" : "same places");
        const std::string here = DrawnByAFreshProcess(tThemeReading::Here, elsewhere);
        EXPECT_EQ(std::count(here.begin(), here.end(), '\n'), 5) << here;
        EXPECT_EQ(DrawnByAFreshProcess(tThemeReading::Ahead, elsewhere), here);
    }
    EXPECT_NE(DrawnByAFreshProcess(tThemeReading::Here, true),
              DrawnByAFreshProcess(tThemeReading::Here, false));
}

} // namespace
