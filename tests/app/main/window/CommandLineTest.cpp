/*
 * Checks command-line parsing against a table of argument lists. Each case gives the request
 * expected (run, help, version or error), the positional arguments left over, and a piece of text
 * the message must contain. A second test checks that the toolkit's own options, with their
 * values, are dropped first. It also checks that parsing what remains gives the answer those
 * options would otherwise hide.
 */
#include "app/main/window/StartupArguments.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAreAnsweredAndTheRestIsPassedOn)
{
    const struct
    {
        QStringList Arguments;
        tCommandLineRequest Request;
        // Arguments that are not options, in the order given, including every one that follows
        // "--".
        QStringList Positional;
        // Only containment is checked, so the wording around this piece may change freely.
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
        // Streamed with each expectation so a failing row names its own arguments.
        const std::string where = c.Arguments.join(' ').toStdString();
        EXPECT_EQ(line.Request, c.Request) << where;
        EXPECT_EQ(line.Positional, c.Positional) << where;
        EXPECT_TRUE(line.Message.contains(QString::fromLatin1(c.MessageHolds))) << where;
    }
}

// What the toolkit takes for itself at start is left out before the command line is answered; everything
// else, unknown options included, stays for the answer.
TEST(CommandLine, TheToolkitsOptionsAreLeftOutBeforeTheAnswer)
{
    const struct
    {
        QStringList Arguments;
        QStringList Rest;
    } cases[] = {
        {{"-platform", "offscreen", "cards.qor"}, {"cards.qor"}},
        {{"--platform", "xcb", "-style", "Fusion", "-reverse", "--unknown-option"}, {"--unknown-option"}},
        {{"-style=Fusion", "-stylesheet=a.qss", "-qmljsdebugger=port:1", "-x"}, {"-x"}},
        {{"-display", ":1", "-name", "cards", "-title", "T", "-geometry", "10x10", "-sync", "a"}, {"a"}},
        {{"cards.qor", "-qwindowtitle", "T", "-platformtheme", "gtk3", "--help"}, {"cards.qor", "--help"}},
        {{"-stylus", "-", "--", "x"}, {"-stylus", "-", "--", "x"}},
    };
    // Only exact toolkit names are dropped: "-stylus" is not "-style" and stays, as do "-", "--"
    // and anything after them.
    for (const auto &c : cases)
        EXPECT_EQ(WithoutToolkitOptions(c.Arguments), c.Rest) << c.Arguments.join(' ').toStdString();
    // Strips the toolkit's pair first, so "--version" alone decides the request.
    EXPECT_EQ(ParseCommandLine(WithoutToolkitOptions({"-platform", "offscreen", "--version"})).Request,
              tCommandLineRequest::Version);
    EXPECT_EQ(ParseCommandLine(WithoutToolkitOptions({"-style", "Fusion", "cards.qor"})).Request,
              tCommandLineRequest::Run);
}
