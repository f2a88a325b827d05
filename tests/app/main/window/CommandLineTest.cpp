#include "app/main/window/StartupArguments.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAreAnsweredAndTheRestIsPassedOn)
{
    const struct
    {
        QStringList Arguments;
        tCommandLineRequest Request;
        QStringList Positional;
        const char *MessageHolds;
    } cases[] = {
        {{}, tCommandLineRequest::Run, {}, ""},
        {{"cards.qor", "abc", "Work"}, tCommandLineRequest::Run, {"cards.qor", "abc", "Work"}, ""},
        {{"--help"}, tCommandLineRequest::Help, {}, "Usage: qorcardfile"},
        {{"-h"}, tCommandLineRequest::Help, {}, "--version"},
        {{"--version"}, tCommandLineRequest::Version, {}, "qorCardfile 4.1.08"},
        {{"cards.qor", "-v"}, tCommandLineRequest::Version, {"cards.qor"}, "4.1.08"},
        // Help wins wherever it stands, also over an option nobody knows.
        {{"--bogus", "--version", "--help"}, tCommandLineRequest::Help, {}, "Usage:"},
        {{"--bogus", "cards.qor"}, tCommandLineRequest::Error, {"cards.qor"}, "unknown option '--bogus'"},
        {{"-x"}, tCommandLineRequest::Error, {}, "unknown option '-x'"},
        // After "--" everything is an argument: a filter text may begin with a minus.
        {{"--", "cards.qor", "-draft", "--help"},
         tCommandLineRequest::Run,
         {"cards.qor", "-draft", "--help"},
         ""},
        {{"-"}, tCommandLineRequest::Run, {"-"}, ""},
    };
    for (const auto &c : cases) {
        const tCommandLine line = ParseCommandLine(c.Arguments);
        const std::string where = c.Arguments.join(' ').toStdString();
        EXPECT_EQ(line.Request, c.Request) << where;
        EXPECT_EQ(line.Positional, c.Positional) << where;
        EXPECT_TRUE(line.Message.contains(QString::fromLatin1(c.MessageHolds))) << where;
    }
}
