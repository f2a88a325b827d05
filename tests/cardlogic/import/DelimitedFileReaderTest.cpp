#include "cardlogic/import/DelimitedFileReader.h"

#include "cardlogic/import/DelimitedText.h"

#include <QStringEncoder>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct Records
{
    std::vector<QStringList> list;
    qsizetype unclosedLine = 0;
};

// What the reader of the whole decoded text reads: the records the file reader must read piece by piece.
Records Whole(const QByteArray &Bytes, QChar Delimiter, std::optional<QChar> Quote)
{
    const QString text = DecodeTextFile(Bytes);
    tDelimitedReader reader(text, Delimiter, Quote);
    Records r;
    QStringList fields;
    while (reader.Next(fields))
        r.list.push_back(fields);
    r.unclosedLine = reader.UnclosedLine();
    return r;
}

Records InPieces(const QByteArray &Bytes, QChar Delimiter, std::optional<QChar> Quote)
{
    tDelimitedFileReader reader(Bytes, Delimiter, Quote);
    Records r;
    QStringList fields;
    qsizetype read = 0;
    while (reader.Next(fields)) {
        r.list.push_back(fields);
        EXPECT_GE(reader.BytesRead(), read);
        read = reader.BytesRead();
    }
    EXPECT_EQ(reader.BytesRead(), Bytes.size());
    r.unclosedLine = reader.UnclosedLine();
    return r;
}

// Lines enough to fill several pieces, each with a quoted value over two lines, a doubled quote and
// characters of two to four bytes, so that pieces end inside records and inside characters.
QByteArray ManyLines(const char *Break, int Lines)
{
    QByteArray text = "Name;Note" + QByteArray(Break);
    for (int i = 0; i < Lines; ++i)
        text += "M\xC3\xBCller " + QByteArray::number(i) + ";\"says \"\"hi\"\"" + Break +
                "\xE6\x97\xA5 \xF0\x9F\x98\x80\";" + QByteArray::number(i % 7) + Break;
    return text;
}

struct FileCase
{
    const char *what;
    QByteArray bytes;
};

} // namespace

// The file reader decodes and reads a piece at a time; whatever the file, it must read the records,
// and name the line of a quote left open, exactly as the reader of the whole decoded text does.
TEST(DelimitedFileReaderTest, ReadsTheRecordsTheReaderOfTheWholeTextReads)
{
    const qsizetype piece = tDelimitedFileReader::kPieceBytes;
    QByteArray unclosed = "Name;Note\r\nSmith;\"never closed\r\n" + ManyLines("\r\n", 60000);
    QByteArray longLine = "Name;Note\n" + QByteArray(3 * piece + 17, 'x') + ";\"" + QByteArray(piece, 'y') +
                          "\n" + QByteArray(piece / 2, 'z') + "\"\nlast;line";
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    QByteArray utf16 = "\xFF\xFE" + QByteArray(toUtf16(QString::fromUtf8(ManyLines("\r\n", 50000))));
    const FileCase cases[] = {
        {"CR LF lines over several pieces", ManyLines("\r\n", 60000)},
        {"LF lines over several pieces", ManyLines("\n", 60000)},
        {"CR lines only: no piece ends in a line feed", ManyLines("\r", 60000)},
        {"a quote never closed near the top", unclosed},
        {"lines and quoted values longer than a piece", longLine},
        {"UTF-8 with a mark, then a second mark kept as text",
         "\xEF\xBB\xBF\xEF\xBB\xBF" + ManyLines("\n", 40000)},
        {"UTF-16 with a mark", utf16},
        {"UTF-8 with a mark, ending inside a character", "\xEF\xBB\xBFName;Note\nSmith;caf\xC3\xA9 \xEF\xBB"},
        {"UTF-8 with a mark, ending inside a character behind one cut short",
         "\xEF\xBB\xBF" + ManyLines("\n", 40000) + "x;\xE2\x82\xF0\x9F\x98"},
        {"not UTF-8: the system's code page", ManyLines("\r\n", 40000) + "\xFC;\x80\r\n"},
        {"empty", QByteArray()},
        {"line breaks only", QByteArray(piece + 3, '\n')},
        {"a piece ending just behind a line break inside a quoted value",
         "a;\"" + QByteArray(piece - 10, 'q') + "\nrest of the quoted value\";b\nnext;line\n"},
        {"a line break cut from its carriage return at a piece's end",
         QByteArray(piece - 1, 'a') + "\r\n" + QByteArray(10, 'b') + "\r\nc"},
    };
    for (const FileCase &c : cases) {
        for (const std::optional<QChar> quote :
             {std::optional<QChar>(QLatin1Char('"')), std::optional<QChar>()}) {
            SCOPED_TRACE(testing::Message() << c.what << (quote ? ", quoted" : ", no qualifier"));
            const Records expected = Whole(c.bytes, QLatin1Char(';'), quote);
            const Records read = InPieces(c.bytes, QLatin1Char(';'), quote);
            EXPECT_EQ(read.unclosedLine, expected.unclosedLine);
            EXPECT_EQ(read.list.size(), expected.list.size());
            // The first record that differs, not the whole file.
            const auto [got, want] =
                std::mismatch(read.list.begin(), read.list.end(), expected.list.begin(), expected.list.end());
            if (got != read.list.end() && want != expected.list.end()) {
                EXPECT_EQ(*got, *want) << "record " << (got - read.list.begin());
            }
        }
    }
}

// The wizard previews the beginning of a file decoded as the whole file is.
TEST(DelimitedFileReaderTest, TheBeginningIsDecodedAsTheWholeFileIs)
{
    const QByteArray utf8 = "\xEF\xBB\xBFM\xC3\xBCller;\xE2\x82\xAC\r\nnext";
    EXPECT_EQ(tDelimitedFileReader::Beginning(utf8, 1000), DecodeTextFile(utf8));
    EXPECT_EQ(tDelimitedFileReader::Beginning(utf8, 10), QStringLiteral("Müller"));
    // A character the beginning cuts in two is left out.
    EXPECT_EQ(tDelimitedFileReader::Beginning(utf8, 5), QStringLiteral("M"));
    // A byte beyond the beginning that is not UTF-8 makes the whole file code-page text.
    const QByteArray eightBit = "M\xC3\xBCller;x\r\n\xFC";
    EXPECT_EQ(tDelimitedFileReader::Beginning(eightBit, 8), DecodeTextFile(eightBit).first(8));
    EXPECT_EQ(tDelimitedFileReader::Beginning(QByteArray(), 10), QString());
}
