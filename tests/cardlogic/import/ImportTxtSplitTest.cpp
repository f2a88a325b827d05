#include "cardlogic/import/DelimitedText.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct SplitCase
{
    const char *what;
    QString line;
    QChar delimiter;
    std::optional<QChar> quote;
    QStringList fields;
    bool unclosed = false;
};

} // namespace

TEST(ImportTxtSplitTest, SplitsLinesAsTheWizardReadsThem)
{
    const QChar semi(';'), comma(','), tab('\t'), blank(' ');
    const QChar dq('"');
    const SplitCase cases[] = {
        {"plain", "a;b;c", semi, std::nullopt, {"a", "b", "c"}},
        {"empty middle field", "a;;c", semi, std::nullopt, {"a", "", "c"}},
        {"trailing delimiter", "a;b;", semi, std::nullopt, {"a", "b", ""}},
        {"leading delimiter", ";b", semi, std::nullopt, {"", "b"}},
        {"blanks stay inside fields",
         "New York; Boston ;x",
         semi,
         std::nullopt,
         {"New York", " Boston ", "x"}},
        {"quoted separator", "\"Smith, John\",555", comma, dq, {"Smith, John", "555"}},
        {"no qualifier splits at the comma",
         "\"Smith, John\",555",
         comma,
         std::nullopt,
         {"\"Smith", " John\"", "555"}},
        {"doubled quote", "\"say \"\"hi\"\"\",x", comma, dq, {"say \"hi\"", "x"}},
        {"text after the closing quote", "\"ab\"cd,e", comma, dq, {"ab", "cd", "e"}},
        {"unclosed quote runs to the end", "\"ab,cd", comma, dq, {"ab,cd"}, true},
        {"quoted line break", "\"one\r\ntwo\",x", comma, dq, {"one\r\ntwo", "x"}},
        {"tabs run together", "a\t\tc", tab, std::nullopt, {"a", "c"}},
        {"tab at the ends adds nothing", "\ta\tb\t", tab, std::nullopt, {"a", "b"}},
        {"tab ends a field under the semicolon", "a\tb;c", semi, std::nullopt, {"a", "b", "c"}},
        {"blank delimiter never splits", "a b c", blank, std::nullopt, {"a b c"}},
        {"apostrophe qualifier", "'it''s',x", comma, QChar('\''), {"it's", "x"}},
        {"leading control characters skipped",
         "\x01\x02"
         "a;b",
         semi,
         std::nullopt,
         {"a", "b"}},
        {"NUL ends the line", QString("a;b") + QChar(0) + QString(";c"), semi, std::nullopt, {"a", "b"}},
        {"empty line", "", semi, std::nullopt, {}},
        {"non-ASCII", "Müller;€;日本", semi, std::nullopt, {"Müller", "€", "日本"}},
    };
    for (const SplitCase &c : cases) {
        bool unclosed = !c.unclosed;
        EXPECT_EQ(SplitDelimitedLine(c.line, c.delimiter, c.quote, &unclosed), c.fields) << c.what;
        EXPECT_EQ(unclosed, c.unclosed) << c.what;
    }
}

namespace {

// Every record of Text, its fields joined by "|", and the line an unclosed quote began on.
QStringList Records(const QString &text, QChar delimiter, std::optional<QChar> quote,
                    qsizetype *unclosedLine = nullptr)
{
    tDelimitedReader reader(text, delimiter, quote);
    QStringList records;
    QStringList fields;
    while (reader.Next(fields))
        records << fields.join(u'|');
    if (unclosedLine)
        *unclosedLine = reader.UnclosedLine();
    return records;
}

} // namespace

TEST(ImportTxtSplitTest, QuotedValuesKeepTheirLineBreaksAcrossLines)
{
    const QString text = "a,\"one\n\r\ntwo\",b\r\n\r\nc,d";
    qsizetype unclosed = -1;
    EXPECT_EQ(Records(text, ',', '"', &unclosed), (QStringList{"a|one\r\n\r\ntwo|b", "c|d"}));
    EXPECT_EQ(unclosed, 0);
    EXPECT_EQ(Records(text, ',', std::nullopt), (QStringList{"a|\"one", "two\"|b", "c|d"}));
    // A quote left open at the end of the file takes the rest of it, nothing is lost, and the line it
    // began on is named.
    EXPECT_EQ(Records("x\r\n\"open\rrest,more\n", ',', '"', &unclosed),
              (QStringList{"x", "open\r\nrest,more\r\n"}));
    EXPECT_EQ(unclosed, 2);
    // Exactly empty lines make no record; a line of control characters makes one without fields; a NUL
    // ends its record, and the next line is the next record.
    EXPECT_EQ(Records(QString("\n\n\x01\r\na;b") + QChar(0) + "c;d\ne", ';', '"'),
              (QStringList{"", "a|b", "e"}));
}

TEST(ImportTxtSplitTest, TextFilesAreReadByTheirByteOrderMarkAsUtf8OrAsWindows1252)
{
    // UTF-8 without a mark is UTF-8; one byte that cannot be UTF-8 makes the whole file Windows-1252.
    EXPECT_EQ(DecodeTextFile("M\xC3\xBCller;\xE2\x82\xAC"), QStringLiteral("Müller;€"));
    EXPECT_EQ(DecodeTextFile("M\xC3\xBCller \xFC"), QStringLiteral("MÃ¼ller ü"));
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBFM\xC3\xBCller"), QStringLiteral("Müller"));
    EXPECT_EQ(DecodeTextFile(QByteArray("\xFF\xFEM\0\xFC\0", 6)), QStringLiteral("Mü"));
    EXPECT_EQ(DecodeTextFile(QByteArray("\xFE\xFF\0M\0\xFC", 6)), QStringLiteral("Mü"));
    EXPECT_EQ(DecodeTextFile("M\xFCller \x80"), QStringLiteral("Müller €"));
    EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
}
