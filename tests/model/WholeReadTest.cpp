#include "platform/io/WholeRead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Whatever the size and however far the file was read already, the bytes are the ones readAll gives: files
// read with their memory made present ahead (from 4 MiB on) and ones read as before, ending anywhere in a
// page or a huge page.
TEST(WholeRead, ReadsWhatReadAllReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qsizetype size : {qsizetype(0), qsizetype(100), qsizetype(4 << 20) - 1, qsizetype(4 << 20),
                                 qsizetype(9 << 20) + 12345}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 31 + i / 4096);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), size);
        out.close();
        for (const qint64 skip : {qint64(0), qint64(7)}) {
            SCOPED_TRACE(testing::Message() << size << " bytes from " << skip);
            QFile in(path);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            ASSERT_TRUE(in.seek(std::min<qint64>(skip, size)));
            const QByteArray read = ReadAllAhead(in);
            EXPECT_TRUE(read == bytes.mid(std::min<qint64>(skip, size)));
            EXPECT_TRUE(in.atEnd());
        }
    }
}
