/*
 * Runs the X utilities xprop and xwininfo as child processes and parses their text output into
 * rectangles and window lists. Run collects a program's standard output, PropertyNumbers turns an
 * xprop answer into numbers, and WindowInfo picks one integer field from xwininfo's report.
 * WorkArea, FrameOnScreen and StackingOrder build on these. SettledFrame and WaitUntilStacked poll
 * them through QTest waits, which keep processing events while the window manager acts.
 */
#include "desktop/DesktopQueries.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace qortest::desktop {

namespace {

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that hangs past ten seconds or crashes records a test failure and yields an empty
    // string, which the parsers below read as a property that is not set.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString Hex(WId window)
{
    return QStringLiteral("0x") + QString::number(quint64(window), 16);
}

// The numbers of an xprop answer such as "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 800" or
// "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"; none when the property is not set.
QList<quint64> PropertyNumbers(const QStringList &where, const char *property)
{
    const QString answer = Run(QStringLiteral("xprop"), where + QStringList{QString::fromLatin1(property)});
    // The numbers follow the first "=" or "#": "= 0, 0, 1280, 800" gives 0, 0, 1280, 800, and "#
    // 0x400007, 0x600003" gives two window ids.
    const qsizetype start = answer.indexOf(QRegularExpression(QStringLiteral("[=#]")));
    QList<quint64> numbers;
    if (start < 0)
        return numbers;
    for (const QString &part : answer.mid(start + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Base 0 lets both decimal and "0x" hex parse; parts that do not parse are dropped.
        const quint64 value = part.trimmed().toULongLong(&ok, 0);
        if (ok)
            numbers << value;
    }
    return numbers;
}

int WindowInfo(const QString &info, const char *field)
{
    // Anchoring at a line start keeps a field such as "Width" from matching inside a longer field
    // name; a missing field reads as 0.
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(QLatin1String(field)) +
                                      QStringLiteral(":\\s*(-?\\d+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QRect WorkArea()
{
    const QList<quint64> n = PropertyNumbers({QStringLiteral("-root")}, "_NET_WORKAREA");
    // Only the first four numbers, the first desktop's, are used; fewer than four give an empty
    // rectangle, which SetUp treats as no window manager.
    if (n.size() < 4)
        return {};
    return QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3]));
}

std::optional<QRect> FrameOnScreen(WId window)
{
    const QList<quint64> extents =
        PropertyNumbers({QStringLiteral("-id"), Hex(window)}, "_NET_FRAME_EXTENTS");
    // Without four extents the window manager has not framed the window yet.
    if (extents.size() != 4)
        return std::nullopt;
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Hex(window)});
    if (!info.contains(QLatin1String("IsViewable")))
        return std::nullopt;
    // For a client at 100,50 sized 400x300 with extents 2,2,24,2 the frame is 98,26 sized 404x326.
    const QRect client(WindowInfo(info, "Absolute upper-left X"), WindowInfo(info, "Absolute upper-left Y"),
                       WindowInfo(info, "Width"), WindowInfo(info, "Height"));
    // The extents are left, right, top, bottom.
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QList<WId> StackingOrder()
{
    QList<WId> order;
    for (quint64 id : PropertyNumbers({QStringLiteral("-root")}, "_NET_CLIENT_LIST_STACKING"))
        order << WId(id);
    return order;
}

std::optional<QRect> SettledFrame(QWidget &window)
{
    std::optional<QRect> last;
    int sameReadings = 0;
    // Stable over a few readings a tenth of a second apart: the window manager has placed it and the
    // program has done whatever it does once it sees its frame.
    const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            const std::optional<QRect> now = FrameOnScreen(window.winId());
            // The first reading compares with an empty last and counts 0, so five equal readings
            // in a row are needed to reach 4; a missing or changed reading starts over.
            sameReadings = now && now == last ? sameReadings + 1 : 0;
            last = now;
            return sameReadings >= 4;
        },
        8000);
    // If the 8000 ms limit passes first, nothing is returned even though a frame was seen.
    return settled ? last : std::nullopt;
}

bool WaitUntilStacked(QWidget &window)
{
    return QTest::qWaitFor([&] { return StackingOrder().contains(window.winId()); }, 5000);
}

bool IsStackedAbove(QWidget &upper, QWidget &lower)
{
    const QList<WId> order = StackingOrder();
    const qsizetype up = order.indexOf(upper.winId());
    const qsizetype low = order.indexOf(lower.winId());
    EXPECT_GE(up, 0) << "the window manager does not list " << upper.objectName().toStdString();
    EXPECT_GE(low, 0) << "the window manager does not list " << lower.objectName().toStdString();
    // The list runs bottom to top, so a higher index lies above: order [window, box] gives up 1,
    // low 0, true.
    return up >= 0 && low >= 0 && up > low;
}

} // namespace qortest::desktop
