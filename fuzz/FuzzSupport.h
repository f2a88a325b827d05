#pragma once

#include <QByteArray>
#include <QCoreApplication>
#ifdef QORFUZZ_WIDGETS
#include <QApplication>
#endif

#include <cstddef>
#include <cstdint>

// What every target needs: the input as Qt bytes (not copied), and one application object for
// the parts that look at it. A target that builds widgets defines QORFUZZ_WIDGETS before including
// this: it then gets a QApplication on the offscreen platform, so that it runs without a display and
// nothing depends on the machine's desktop.
namespace qorfuzz {

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace qorfuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
#ifdef QORFUZZ_WIDGETS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, as the widgets the targets keep are not: at exit the graphics side of Qt is
    // torn down by its own static objects first, and an application object ending after them crashes.
    static QApplication *const app = new QApplication(*argc, *argv);
    (void)app;
#else
    static QCoreApplication app(*argc, *argv);
#endif
    return 0;
}
