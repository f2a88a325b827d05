/*
 * Checks that filling the font database ahead with tFontSetUpAhead leaves fonts exactly as the
 * main thread alone would. Each way of setting up runs in a fresh child process through
 * EXPECT_EXIT, so nothing has asked for a font before it. The child prints DatabaseDescription
 * between kBegin and kEnd on stderr, and the parent cuts that text out and compares the three
 * results. The whole comparison is repeated under three FONTCONFIG_FILE values: the run's own, a
 * missing file, and a file cut off mid-tag.
 */
#include "platform/system/FontSetUpAhead.h"

#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The markers let the description be cut out of stderr, which can carry other messages too;
// sizeof(kBegin) - 1 is the marker's length without its terminating null, 9 here.
const char kBegin[] = "<<<fonts\n";
const char kEnd[] = "fonts>>>\n";

// What the font database holds and which font it gives for the requests a window makes: families with their
// styles and writing systems, and for a table of requests the font taken and its measures, the fallbacks a
// line of several scripts needs included.
std::string DatabaseDescription()
{
    std::string text;
    // Every entry becomes a line of its own, so two descriptions differ at the line where the
    // databases part.
    const auto add = [&text](const QString &line) { text += line.toStdString() + "\n"; };
    for (const QString &family : QFontDatabase::families()) {
        QStringList systems;
        // Writing systems are written as their enum numbers, joined with commas further down.
        for (const QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family))
            systems << QString::number(system);
        add(QStringLiteral("family %1 fixed %2 scalable %3 systems %4")
                .arg(family)
                .arg(QFontDatabase::isFixedPitch(family))
                .arg(QFontDatabase::isScalable(family))
                .arg(systems.join(QLatin1Char(','))));
        for (const QString &style : QFontDatabase::styles(family))
            add(QStringLiteral("  style %1 weight %2 italic %3")
                    .arg(style)
                    .arg(QFontDatabase::weight(family, style))
                    .arg(QFontDatabase::italic(family, style)));
    }
    const QString sample =
        QStringLiteral("Card index \u00c4\u00d6\u00df \u6f22\u5b57 \u0634\u0645\u0633 \u0416");
    // An empty name stands for the application's default font (see the choice below), and a family
    // that does not exist makes the database pick a substitute.
    for (const char *family : {"", "Sans Serif", "Serif", "Monospace", "DejaVu Sans", "DejaVu Sans Mono",
                               "Droid Sans Fallback", "No Such Family"}) {
        // emphasised sets both bold and italic, so each of the 8 families gets 2 × 2 = 4 requests,
        // 32 in all, each adding two lines.
        for (const bool emphasised : {false, true}) {
            for (const int points : {9, 20}) {
                // family[0] is zero only for the empty name.
                QFont font = family[0] ? QFont(QString::fromLatin1(family)) : QApplication::font();
                font.setPointSize(points);
                font.setBold(emphasised);
                font.setItalic(emphasised);
                const QFontInfo info(font);
                const QFontMetrics metrics(font);
                // The two-argument arg call fills %4 and %5 at once.
                add(QStringLiteral("request %1 %2 %3pt: %4 / %5 %6px bold %7 italic %8 fixed %9")
                        .arg(QString::fromLatin1(family))
                        .arg(emphasised)
                        .arg(points)
                        .arg(info.family(), info.styleName())
                        .arg(info.pixelSize())
                        .arg(info.bold())
                        .arg(info.italic())
                        .arg(info.fixedPitch()));
                add(QStringLiteral("  height %1 ascent %2 sample %3 bounds %4")
                        .arg(metrics.height())
                        .arg(metrics.ascent())
                        .arg(metrics.horizontalAdvance(sample))
                        .arg(metrics.boundingRect(sample).width()));
            }
        }
    }
    for (const QFontDatabase::SystemFont which :
         {QFontDatabase::GeneralFont, QFontDatabase::FixedFont, QFontDatabase::TitleFont,
          QFontDatabase::SmallestReadableFont})
        add(QStringLiteral("system font %1: %2").arg(which).arg(QFontDatabase::systemFont(which).toString()));
    return text;
}

enum class tSetUp {
    MainThread,
    AheadAndWaitedFor,
    // The main thread asks for fonts at once, while the thread may still be filling the database.
    AheadWhileTheMainThreadAsks,
};

// The description a fresh process gives after setting its fonts up one way (the application is made before
// the test runs, and nothing has asked for a font yet).
std::string DescribedByAFreshProcess(tSetUp setUp)
{
    std::string output;
    // The "threadsafe" style runs the test binary again for the child, so the child starts with no
    // font asked for yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string description;
            if (setUp == tSetUp::MainThread) {
                description = DatabaseDescription();
            } else {
                tFontSetUpAhead fontSetUp;
                // Without Wait the description below is taken while the fill may still be running,
                // which is the race the third setup checks.
                fontSetUp.FillDatabase();
                if (setUp == tSetUp::AheadAndWaitedFor)
                    fontSetUp.Wait();
                description = DatabaseDescription();
            }
            std::fprintf(stderr, "%s%s%s", kBegin, description.c_str(), kEnd);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([&output](const std::string &text) {
            // The matcher accepts any output and only keeps it, so a failing comparison can show
            // both full descriptions.
            output = text;
            return true;
        }));
    // fontconfig's own complaints about a configuration go to the same output, in no fixed order.
    const std::size_t begin = output.find(kBegin);
    const std::size_t end = output.find(kEnd);
    // When a marker is missing, the whole output is returned with a prefix, so the comparison
    // fails and shows what the child printed.
    if (begin == std::string::npos || end == std::string::npos)
        return "no description: " + output;
    // Example: for "warning\n<<<fonts\nA\nfonts>>>\n", begin is 8 and end is 19, so the text
    // starts at 8 + 9 = 17 and is 19 - 8 - 9 = 2 characters long, giving "A\n".
    return output.substr(begin + sizeof(kBegin) - 1, end - begin - (sizeof(kBegin) - 1));
}

TEST(FontSetUpAhead, FillsTheDatabaseTheMainThreadWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("fonts.conf"));
    ASSERT_TRUE(
        qortest::WriteFileBytes(damaged, "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</di"));
    const struct
    {
        const char *Name;
        QString Configuration;
    } cases[] = {
        {"the test's fonts", QFile::decodeName(qgetenv("FONTCONFIG_FILE"))},
        {"no configuration file", QStringLiteral("/nonexistent/fonts.conf")},
        {"a configuration that is no XML", damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qortest::ScopedEnv configuration("FONTCONFIG_FILE", c.Configuration);
        const std::string mainThread = DescribedByAFreshProcess(tSetUp::MainThread);
        // This guards against two failed or empty descriptions comparing equal: the main-thread
        // one must at least hold the request lines.
        EXPECT_THAT(mainThread, ::testing::HasSubstr("request Sans Serif"));
        EXPECT_EQ(DescribedByAFreshProcess(tSetUp::AheadAndWaitedFor), mainThread);
        EXPECT_EQ(DescribedByAFreshProcess(tSetUp::AheadWhileTheMainThreadAsks), mainThread);
    }
}

} // namespace
