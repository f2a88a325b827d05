/*
 * Checks that TRVByteSink passes on every byte in order, whether it collects them for Take or
 * writes them to a QIODevice, and that a device refusing bytes is reported only when Finish is
 * called.
 */
#include "platform/richview/RVByteSink.h"

#include "support/FillingDevice.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Pieces of every size, numbers and reserved room, across many chunk boundaries.
QByteArray WriteMixture(TRVByteSink &sink)
{
    QByteArray expected;
    for (int i = 0; i < 40000; ++i) {
        sink += "<p>";
        expected += "<p>";
        sink.Number(i * 7919LL - 100000);
        expected += QByteArray::number(i * 7919LL - 100000);
        sink += '|';
        expected += '|';
        const QByteArray piece(i % 97, char('a' + i % 26));
        sink += piece;
        expected += piece;
        // Room asks for 10 bytes but Commit ends after 8, so only the 8 written bytes may appear
        // in the output.
        char *at = sink.Room(10);
        std::memcpy(at, "reserved", 8);
        sink.Commit(at + 8);
        expected += "reserved";
    }
    const QByteArray large(700 * 1024, 'L');
    sink += large;
    expected += large;
    return expected;
}

} // namespace

TEST(ByteSink, CollectsOrHandsOnEveryByteInOrder)
{
    TRVByteSink collected;
    const QByteArray expected = WriteMixture(collected);
    EXPECT_TRUE(collected.Take() == expected);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TRVByteSink streamed(&buffer);
    WriteMixture(streamed);
    QString why;
    EXPECT_TRUE(streamed.Finish(&why)) << why.toStdString();
    EXPECT_TRUE(buffer.data() == expected);
}

TEST(ByteSink, ARefusingDeviceIsReportedAtTheEnd)
{
    // The device accepts 300 KiB and then refuses. Writing continues without error, and the test
    // expects exactly that prefix on the device and the device's error text from Finish.
    qortest::FillingDevice device(300 * 1024);
    TRVByteSink sink(&device);
    const QByteArray expected = WriteMixture(sink);
    QString why;
    EXPECT_FALSE(sink.Finish(&why));
    EXPECT_EQ(why, QStringLiteral("No space left on device"));
    EXPECT_EQ(device.Written.size(), 300 * 1024);
    EXPECT_TRUE(expected.startsWith(device.Written));
}
