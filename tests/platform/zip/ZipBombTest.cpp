// Entries are inflated only up to a size and a ratio no real archive needs, counted while they
// inflate: extracting, testing and reading into memory all stop there.

#include "support/ZipBomb.h"

#include "platform/zip/TZipMaster.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// An entry read piece by piece hands on nothing beyond the size its directory claims before the whole
// entry was inflated: a bomb claiming a small size fails at the limit having handed on no more than that
// size, and an entry that is merely understated still reads back whole.
TEST(ZipBomb, AReaderIsHandedNothingBeyondTheClaimedSizeBeforeTheEnd)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *Name;
        qint64 Units;
        qint64 UnitSize;
        TZipError Expected;
    };
    const Case cases[] = {
        {"1 GiB of zeros claiming 1000 bytes", 1024, 1 << 20, TZipError::TooLarge},
        {"3 MB of zeros claiming 1000 bytes", 3, 1 << 20, TZipError::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        qortest::BombEntry bomb;
        bomb.Name = "cards.xml";
        bomb.Unit = QByteArray(c.UnitSize, '\0');
        bomb.Units = c.Units;
        bomb.ClaimedSize = 1000;
        const QString path = dir.filePath(QStringLiteral("understated.zip"));
        ASSERT_TRUE(qortest::WriteFileBytes(path, qortest::BuildBombZip(bomb)));

        TZipMaster zip;
        zip.SetZipFileName(path);
        const std::unique_ptr<TZipEntryReader> entry = zip.OpenEntryReader(QStringLiteral("cards.xml"));
        ASSERT_TRUE(entry) << zip.ErrorMessage().toStdString();
        qint64 handedOn = 0;
        std::vector<char> buffer(1 << 16);
        qint64 n = 0;
        while ((n = entry->read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0) {
            if (c.Expected != TZipError::None) {
                EXPECT_LE(handedOn + n, 1000);
            }
            handedOn += n;
        }
        EXPECT_EQ(entry->ErrorCode(), c.Expected) << entry->ErrorMessage().toStdString();
        if (c.Expected == TZipError::None) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(handedOn, c.Units * c.UnitSize);
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_TRUE(entry->ErrorMessage().contains(QStringLiteral("more than any real archive holds")));
        }
    }
}
