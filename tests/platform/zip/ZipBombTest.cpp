// Entries are inflated only up to a size and a ratio no real archive needs, counted while they
// inflate: extracting, testing and reading into memory all stop there.

#include "support/ZipBomb.h"

#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ZipBomb, EveryReadStopsAtTheLimitAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    qortest::BombEntry bomb;
    bomb.Name = "cards.xml";
    bomb.Units = 1024; // 1 GiB of zeros in about 1 MB
    const QString path = dir.filePath(QStringLiteral("bomb.zip"));
    ASSERT_TRUE(qortest::WriteFileBytes(path, qortest::BuildBombZip(bomb)));

    TZipMaster zip;
    zip.SetZipFileName(path);
    ASSERT_EQ(zip.Count(), 1);
    EXPECT_TRUE(zip.Entry(0).IsRegularFile);

    QByteArray data;
    EXPECT_FALSE(zip.ExtractFileToStream(QStringLiteral("cards.xml"), data));
    EXPECT_EQ(zip.ErrorCode(), TZipError::TooLarge);
    EXPECT_TRUE(data.isEmpty());

    EXPECT_EQ(zip.TestAll(), 0);
    EXPECT_EQ(zip.ErrorCode(), TZipError::TooLarge);

    const QString out = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(zip.ExtractAll(out), 0);
    EXPECT_EQ(zip.ErrorCode(), TZipError::TooLarge);
    EXPECT_TRUE(zip.ErrorMessage().contains(QStringLiteral("cards.xml"))) << qPrintable(zip.ErrorMessage());
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST(ZipBomb, TheLimitFollowsTheCompressedSize)
{
    struct Case
    {
        qint64 Compressed;
        qint64 Limit;
    };
    const Case cases[] = {
        {0, TZipMaster::kInflateRatioFloor},
        {100 << 10, TZipMaster::kInflateRatioFloor},
        {1 << 20, TZipMaster::kMaxInflateRatio << 20},
        {qint64(1) << 30, TZipMaster::kMaxInflatedSize},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TZipMaster::InflateLimit(c.Compressed), c.Limit) << c.Compressed;
}
