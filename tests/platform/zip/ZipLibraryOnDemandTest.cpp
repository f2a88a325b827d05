// The archive library is loaded by the first archive the process works on, not at its start.

#include "platform/zip/LibzipOnDemand.h"
#include "platform/zip/TZipMaster.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

bool Mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Run in a process of its own (the threadsafe death-test style starts the test program anew), so that no
// earlier test has loaded the library yet.
TEST(ZipLibraryOnDemand, LoadedByTheFirstArchiveAndNotBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto fail = [](const char *why) {
                std::fprintf(stderr, "%s\n", why);
                std::_Exit(1);
            };
            if (Mapped("/libzip.so") || Mapped("/libcrypto.so") || LibzipLoaded())
                fail("the archive library was loaded before any archive work");
            QTemporaryDir dir;
            TZipMaster zip;
            zip.SetZipFileName(dir.filePath(QStringLiteral("cards.qor")));
            zip.SetPassword(QStringLiteral("secret"));
            zip.SetAddEncrypt(true);
            if (!zip.AddStreamToFile(QStringLiteral("qorfile4.xml"), QByteArray("<cards/>"),
                                     TZipWriteMode::Replace))
                fail("the archive could not be written");
            TZipMaster reader;
            reader.SetZipFileName(dir.filePath(QStringLiteral("cards.qor")));
            reader.SetPassword(QStringLiteral("secret"));
            QByteArray bytes;
            if (!reader.ExtractFileToStream(QStringLiteral("qorfile4.xml"), bytes) || bytes != "<cards/>")
                fail("the archive did not read back");
            if (!Mapped("/libzip.so") || !LibzipLoaded())
                fail("the archive library is not the one loaded");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
