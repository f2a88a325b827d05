#include "platform/system/IconReadAhead.h"

#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A picture with colour, transparency and edges, so that a scaled or converted copy shows.
QImage Picture(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int alpha = (x * 255) / side;
            image.setPixel(x, y,
                           (x + y) % 5 ? qRgba(qRed(colour), qGreen(colour) ^ y * 7, qBlue(colour), alpha)
                                       : qRgba(0, 0, 0, 255));
        }
    }
    return image;
}

// Whether two icons answer alike everything a window asks of an icon: null or not, sizes, pixmaps and what
// they paint, in every mode and state; Why says where they part.
bool SameIcon(const QIcon &a, const QIcon &b, std::string *why)
{
    if (a.isNull() != b.isNull()) {
        *why = "one is null";
        return false;
    }
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            const std::string where = " in mode " + std::to_string(mode) + " state " + std::to_string(state);
            if (a.availableSizes(mode, state) != b.availableSizes(mode, state)) {
                *why = "available sizes" + where;
                return false;
            }
            for (const int side : {8, 16, 22, 24, 32, 48, 100}) {
                const QSize size(side, side);
                const std::string at = where + " at " + std::to_string(side);
                if (a.actualSize(size, mode, state) != b.actualSize(size, mode, state)) {
                    *why = "actual size" + at;
                    return false;
                }
                if (a.pixmap(size, mode, state).toImage() != b.pixmap(size, mode, state).toImage()) {
                    *why = "pixmap" + at;
                    return false;
                }
                QImage painted[2];
                for (int i = 0; i < 2; ++i) {
                    painted[i] = QImage(side + 5, side + 3, QImage::Format_ARGB32_Premultiplied);
                    painted[i].fill(Qt::transparent);
                    QPainter painter(&painted[i]);
                    (i ? b : a).paint(&painter, QRect(1, 2, side + 3, side), Qt::AlignCenter, mode, state);
                }
                if (painted[0] != painted[1]) {
                    *why = "painting" + at;
                    return false;
                }
            }
        }
    }
    return true;
}

QIcon FromFile(const QString &path, const QSize &size)
{
    QIcon icon;
    icon.addFile(path, size);
    return icon;
}

class IconReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }

    QString Save(const char *name, const QImage &image, const char *format)
    {
        const QString path = fDir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString Write(const char *name, const QByteArray &bytes)
    {
        const QString path = fDir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(qortest::WriteFileBytes(path, bytes));
        return path;
    }

    QTemporaryDir fDir;
};

// An icon made from a picture decoded ahead is the icon QIcon::addFile makes of the file (with no size
// given, the icon QIcon makes of the file's name); files the
// read-ahead leaves to the file (another format, another size than the one given, missing, damaged, or
// started after the read-ahead finished) make that icon too.
TEST_F(IconReadAheadTest, AnIconFromThePictureDecodedAheadIsTheIconOfTheFile)
{
    const struct
    {
        const char *Name;
        QString Path;
        QSize Size;
        bool Taken;
    } cases[] = {
        {"a picture of the size given", Save("red.png", Picture(32, qRgb(200, 30, 30)), "PNG"), QSize(32, 32),
         true},
        {"the theme's toolbar picture",
         QStringLiteral("/usr/share/icons/oxygen/base/32x32/actions/document-open.png"), QSize(32, 32), true},
        {"the theme's menu picture",
         QStringLiteral("/usr/share/icons/oxygen/base/22x22/actions/edit-copy.png"), QSize(22, 22), true},
        {"a picture of another size than given", Save("small.png", Picture(22, qRgb(20, 90, 200)), "PNG"),
         QSize(32, 32), false},
        {"an upper-case suffix", Save("GREEN.PNG", Picture(24, qRgb(20, 200, 30)), "PNG"), QSize(24, 24),
         true},
        {"a picture of another format", Save("blue.bmp", Picture(32, qRgb(0, 0, 255)), "BMP"), QSize(32, 32),
         false},
        {"a missing file", fDir.filePath(QStringLiteral("missing.png")), QSize(32, 32), false},
        {"a damaged file", Write("damaged.png", QByteArray("\x89PNG\r\n\x1a\nnot a picture")), QSize(32, 32),
         false},
        {"no size given", Save("unsized.png", Picture(16, qRgb(90, 90, 0)), "PNG"), QSize(), true},
        {"no size given, a large picture", Save("large.png", Picture(64, qRgb(30, 90, 160)), "PNG"), QSize(),
         true},
        {"no size given, a damaged file", Write("damaged2.png", QByteArray("\x89PNG\r\n\x1a\nbroken")),
         QSize(), false},
    };
    tIconReadAhead readAhead;
    readAhead.SetSizes({QSize(32, 32)});
    for (const auto &c : cases)
        readAhead.Start(c.Path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Path.isEmpty() || QFileInfo(c.Path).isAbsolute());
        const int takenBefore = readAhead.PicturesTaken();
        std::string why;
        EXPECT_TRUE(SameIcon(readAhead.IconOfFile(c.Path, c.Size), FromFile(c.Path, c.Size), &why)) << why;
        EXPECT_EQ(readAhead.PicturesTaken() - takenBefore, c.Taken ? 1 : 0);
        // A second icon of the same file takes the same picture.
        EXPECT_TRUE(SameIcon(readAhead.IconOfFile(c.Path, c.Size), FromFile(c.Path, c.Size), &why)) << why;
    }

    readAhead.Finish();
    const QString late = Save("late.png", Picture(32, qRgb(60, 60, 60)), "PNG");
    readAhead.Start(late);
    const int takenBefore = readAhead.PicturesTaken();
    std::string why;
    EXPECT_TRUE(SameIcon(readAhead.IconOfFile(late, QSize(32, 32)), FromFile(late, QSize(32, 32)), &why))
        << why;
    EXPECT_TRUE(SameIcon(readAhead.IconOfFile(cases[0].Path, cases[0].Size),
                         FromFile(cases[0].Path, cases[0].Size), &why))
        << why;
    EXPECT_EQ(readAhead.PicturesTaken(), takenBefore);
}

// The normal pixmaps scaled ahead are the ones the icon scales itself, pixel for pixel and in the same form,
// whatever the picture's shape and kind of transparency; sizes the picture already fits get none.
TEST_F(IconReadAheadTest, PicturesScaledAheadAreTheIconsOwnScaling)
{
    QImage opaque = Picture(32, qRgb(10, 120, 30)).convertToFormat(QImage::Format_RGB888);
    QImage opaqueWithAlpha = Picture(32, qRgb(120, 10, 30));
    opaqueWithAlpha.fill(qRgba(120, 10, 30, 255));
    const struct
    {
        const char *Name;
        QString Path;
        QSize Size;
        int Scaled;
    } cases[] = {
        {"see-through", Save("through.png", Picture(32, qRgb(200, 30, 30)), "PNG"), QSize(32, 32), 3},
        {"no alpha channel", Save("opaque.png", opaque, "PNG"), QSize(32, 32), 3},
        {"an alpha channel, every pixel opaque", Save("full.png", opaqueWithAlpha, "PNG"), QSize(32, 32), 3},
        {"a palette with a see-through colour",
         Save("palette.png", Picture(32, qRgb(0, 0, 200)).convertToFormat(QImage::Format_Indexed8), "PNG"),
         QSize(32, 32), 3},
        {"wider than high", Save("wide.png", Picture(48, qRgb(90, 90, 0)).scaled(48, 20), "PNG"),
         QSize(48, 20), 3},
        {"the theme's toolbar picture",
         QStringLiteral("/usr/share/icons/oxygen/base/32x32/actions/document-open.png"), QSize(32, 32), 3},
        {"already small enough", Save("tiny.png", Picture(16, qRgb(0, 90, 90)), "PNG"), QSize(16, 16), 0},
    };
    const QList<QSize> sizes{QSize(24, 24), QSize(16, 16), QSize(40, 30)};
    tIconReadAhead readAhead;
    readAhead.SetSizes(sizes);
    for (const auto &c : cases)
        readAhead.Start(c.Path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const tIconReadAhead::tFileIcon made = readAhead.FileIcon(c.Path, c.Size);
        const QIcon direct = FromFile(c.Path, c.Size);
        std::string why;
        EXPECT_TRUE(SameIcon(made.Icon, direct, &why)) << why;
        EXPECT_EQ(made.Scaled.size(), c.Scaled);
        for (const tIconReadAhead::tScaledPixmap &scaled : made.Scaled) {
            SCOPED_TRACE(scaled.Size.width());
            EXPECT_TRUE(sizes.contains(scaled.Size));
            const QImage expected = direct.pixmap(scaled.Size).toImage();
            EXPECT_EQ(scaled.Pixmap.toImage().format(), expected.format());
            EXPECT_TRUE(scaled.Pixmap.toImage() == expected);
        }
    }
}

// An icon that takes its picture later holds none until something is asked of it that needs it, and then
// answers as the icon of the file; so do the icons of files never read ahead. Until then it is not null, as
// the toolkit's icon of a file name is not, even of a missing or damaged file.
TEST_F(IconReadAheadTest, AnIconTakingItsPictureLaterIsTheIconOfTheFile)
{
    const struct
    {
        const char *Name;
        QString Path;
        QSize Size;
        bool Ahead;
        bool Taken;
    } cases[] = {
        {"no size given", Save("program.png", Picture(64, qRgb(30, 90, 160)), "PNG"), QSize(), true, true},
        {"the size given", Save("sized.png", Picture(32, qRgb(160, 90, 30)), "PNG"), QSize(32, 32), true,
         true},
        {"a picture of another size than given", Save("other.png", Picture(22, qRgb(20, 90, 200)), "PNG"),
         QSize(32, 32), true, false},
        {"a damaged file", Write("damaged.png", QByteArray("\x89PNG\r\n\x1a\nbroken")), QSize(), true, false},
        {"a missing file", fDir.filePath(QStringLiteral("missing.png")), QSize(), true, false},
        {"not read ahead", Save("notahead.png", Picture(32, qRgb(0, 160, 0)), "PNG"), QSize(), false, false},
    };
    tIconReadAhead readAhead;
    readAhead.SetSizes({QSize(24, 24)});
    for (const auto &c : cases) {
        if (c.Ahead)
            readAhead.Start(c.Path);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QIcon direct = FromFile(c.Path, c.Size);
        const int takenBefore = readAhead.PicturesTaken();
        const QIcon later = readAhead.LaterIconOfFile(c.Path, c.Size);
        const QIcon copy = later;
        // What a window does with its icon before it draws it.
        EXPECT_FALSE(later.isNull());
        EXPECT_EQ(readAhead.PicturesTaken(), takenBefore);
        std::string why;
        EXPECT_TRUE(SameIcon(later, direct, &why)) << why;
        EXPECT_TRUE(SameIcon(copy, direct, &why)) << why;
        EXPECT_EQ(readAhead.PicturesTaken() - takenBefore, c.Taken ? 1 : 0);
    }
}

// On a screen of twice the pixels QIcon::addFile also takes the file's "@2x" form: the picture decoded ahead,
// which has only the file's own, is not used there. Run in a process whose application has that screen.
TEST_F(IconReadAheadTest, AHighResolutionScreenKeepsTheFilesDoubleSizeForm)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const qortest::ScopedEnv scale("QT_SCALE_FACTOR", QStringLiteral("2"));
    EXPECT_EXIT(
        {
            const QString path = Save("double.png", Picture(32, qRgb(200, 200, 0)), "PNG");
            Save("double@2x.png", Picture(64, qRgb(0, 200, 200)), "PNG");
            if (qApp->devicePixelRatio() != 2.0) {
                std::fputs("the screen is not of twice the pixels\n", stderr);
                std::_Exit(2);
            }
            tIconReadAhead readAhead;
            readAhead.SetSizes({QSize(32, 32)});
            readAhead.Start(path);
            std::string why;
            if (!SameIcon(readAhead.IconOfFile(path, QSize(32, 32)), FromFile(path, QSize(32, 32)), &why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
