// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ActionIcons.h"
#include "app/main/base/IconThemeIndex.h"
#include "app/main/base/ThemeFilesIconEngine.h"
#include "platform/system/IconReadAhead.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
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

} // namespace
