/*
 * Exercises tIniFile, an in-memory INI document that keeps text it does not understand while
 * letting typed values be read and written. It covers parsing with SetText and SetBytes, lookups
 * that ignore case, writes that change a value in place or append a key or section, and deletion.
 * It also covers lenient integer and colour parsing, several encodings and line ends, and Save and
 * Load against real files, including failures. Most tests compare the serialized Text() exactly,
 * which pins down the layout: trimmed "key=value" lines, a blank line between sections, and new
 * keys after a section's last key line.
 */
#include "platform/ini/IniFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a document from a UTF-8 literal so a test can start from exact file text.
tIniFile FromText(const char *text)
{
    tIniFile ini;
    ini.SetText(QString::fromUtf8(text));
    return ini;
}

TEST(IniFile, UnknownTextSurvivesAndNewKeysAreAppendedInWritingOrder)
{
    // Mixes a comment, a line without '=', a key with blanks around '=' and a trailing blank, and
    // a second section, to show what is kept verbatim.
    const char *original = "; hand-written comment\n"
                           "[General]\n"
                           "Known=1\n"
                           "not a key line\n"
                           "Unknown Key = some value \n"
                           "\n"
                           "[Other]\n"
                           "x=y\n";
    tIniFile ini = FromText(original);
    // Section and key lookups ignore case, so this rewrites the existing "Known" line in place and
    // keeps its spelling.
    ini.WriteInteger("general", "KNOWN", 5);
    // The new key lands after the section's last key line, before the blank separator line; '='
    // and ';' in the value are stored as they are.
    ini.WriteString("General", "Added", "a=b;c");
    // A section that does not exist yet is appended at the end, after a blank line.
    ini.WriteBool("New", "Flag", true);
    ini.WriteString("Other", "z", "");

    // "Unknown Key" is never written, yet it comes back trimmed and without blanks around '='. Key
    // lines are therefore rebuilt on output, while the comment and the non-key line are copied
    // unchanged.
    EXPECT_EQ(ini.Text(), QString::fromUtf8("; hand-written comment\n"
                                            "[General]\n"
                                            "Known=5\n"
                                            "not a key line\n"
                                            "Unknown Key=some value\n"
                                            "Added=a=b;c\n"
                                            "\n"
                                            "[Other]\n"
                                            "x=y\n"
                                            "z=\n"
                                            "\n"
                                            "[New]\n"
                                            "Flag=1\n"));
    EXPECT_EQ(ini.Sections(), QStringList({"General", "Other", "New"}));
    // Keys gives the names as spelled in the file, in file order.
    EXPECT_EQ(ini.Keys("GENERAL"), QStringList({"Known", "Unknown Key", "Added"}));
    EXPECT_EQ(ini.ReadString("General", "added", "-"), "a=b;c");
}

TEST(IniFile, ValuesAreNotEscapedAndLineBreaksCannotInjectKeys)
{
    tIniFile ini;
    // Backslashes, quotes, percent signs, ';' and '#' go through unescaped and are not taken as
    // comment starts on the way back.
    ini.WriteString("S", "Path", R"(C:\Cards\"quoted" %PATH% ;x #y)");
    ini.WriteString("S", "Evil", "a\n[Window]\r\nf_Main__Left=5");
    const QString text = ini.Text();
    EXPECT_TRUE(text.contains(R"(Path=C:\Cards\"quoted" %PATH% ;x #y)"));
    // Three newlines means exactly the header, Path and Evil lines: the LF and CRLF inside the
    // value never start lines of their own.
    EXPECT_EQ(text.count('\n'), 3);

    tIniFile back;
    back.SetBytes(ini.Bytes());
    EXPECT_EQ(back.ReadString("S", "Path", ""), R"(C:\Cards\"quoted" %PATH% ;x #y)");
    // Each line break, LF or CRLF alike, became one space.
    EXPECT_EQ(back.ReadString("S", "Evil", ""), "a [Window] f_Main__Left=5");
    EXPECT_FALSE(back.SectionExists("Window"));
}

TEST(IniFile, LenientNumbers)
{
    // The expected result of ParseInteger and of ParseColor for one input; nullopt means the input
    // is rejected.
    struct Case
    {
        const char *text;
        std::optional<qint32> integer;
        std::optional<qint32> color;
    };
    // Hex with '$' or "0x" may run past INT_MAX and is taken as a signed 32-bit value: $FF000018
    // is 4278190104, minus 2^32 gives -16777192. Decimal past the 32-bit range and more than eight
    // hex digits ("$123456789") are rejected. Blanks and a '+' are allowed, but the whole string
    // must be a number ("12abc" and "1.5" fail). Colour names are accepted only by ParseColor and
    // ignore case ("CLNONE").
    const Case cases[] = {
        {"0", 0, 0},
        {" 42 ", 42, 42},
        {"-16777192", -16777192, -16777192},
        {"+7", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()},
        {"2147483648", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"$FF000018", -16777192, -16777192},
        {"$1fffffff", 536870911, 536870911},
        {"0x10", 16, 16},
        {"$", std::nullopt, std::nullopt},
        {"$123456789", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"yes", std::nullopt, std::nullopt},
        {"clInfoBk", std::nullopt, -16777192},
        {"CLNONE", std::nullopt, 536870911},
        {"clMaroon", std::nullopt, 128},
        {"clNoSuchColour", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tIniFile::ParseInteger(QString::fromLatin1(c.text)), c.integer);
        EXPECT_EQ(tIniFile::ParseColor(QString::fromLatin1(c.text)), c.color);
    }
}

TEST(IniFile, TypedReadsFallBackToTheDefault)
{
    const tIniFile ini = FromText("[s]\nb2=2\nb0=0\nbx=true\nbneg=-1\nn=12\nnx=twelve\nc=clRed\ncx=red\n"
                                  "empty=\n");
    // Bool reads go through the integer rules, so any nonzero number is true, including 2 and -1.
    EXPECT_TRUE(ini.ReadBool("s", "b2", false));
    EXPECT_FALSE(ini.ReadBool("s", "b0", true));
    // "true" is no number, so ReadBool returns whichever default it is given, as the next check
    // shows.
    EXPECT_TRUE(ini.ReadBool("s", "bx", true));
    EXPECT_FALSE(ini.ReadBool("s", "bx", false));
    EXPECT_TRUE(ini.ReadBool("s", "bneg", false));
    EXPECT_TRUE(ini.ReadBool("s", "missing", true));
    EXPECT_EQ(ini.ReadInteger("s", "n", 0), 12);
    EXPECT_EQ(ini.ReadInteger("s", "nx", 3), 3);
    // An empty value exists and reads as "" through ReadString, but it is no number, so
    // ReadInteger falls back to the default.
    EXPECT_EQ(ini.ReadInteger("s", "empty", 4), 4);
    EXPECT_EQ(ini.ReadInteger("missing", "n", 5), 5);
    // A colour name gives its number; "red" is not a name ParseColor knows, so the default is
    // kept.
    EXPECT_EQ(ini.ReadColor("s", "c", 0), 255);
    EXPECT_EQ(ini.ReadColor("s", "cx", 77), 77);
    EXPECT_EQ(ini.ReadString("s", "empty", "d"), "");
    EXPECT_EQ(ini.ReadString("s", "missing", "d"), "d");
    EXPECT_TRUE(ini.ValueExists("S", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("s", "missing"));
}

TEST(IniFile, DuplicateSectionsAndKeys)
{
    // The first occurrence of a key wins, as for every lookup; nothing is dropped.
    tIniFile ini = FromText("[A]\nk=1\nk=2\n[b]\nx=1\n[a]\nm=3\n");
    EXPECT_EQ(ini.ReadInteger("A", "K", 0), 1);
    EXPECT_EQ(ini.ReadInteger("A", "m", 0), 3);
    // Only the first "k" line is changed; "k=2" stays behind it.
    ini.WriteInteger("A", "k", 9);
    // The key of the later "[a]" block is moved under the first "[A]", so the text holds one
    // section for each name, ignoring case.
    EXPECT_EQ(ini.Text(), "[A]\nk=9\nk=2\nm=3\n\n[b]\nx=1\n");
    ini.DeleteKey("a", "K");
    // DeleteKey removed both "k" lines, otherwise the surviving "k=2" would still be found.
    EXPECT_FALSE(ini.ValueExists("A", "k"));
}

TEST(IniFile, DeletingKeysAndSections)
{
    tIniFile ini = FromText("[MRU]\n1=a\n2=b\n3=c\n[Next]\nx=1\n[Dictionaries]\nen_US=1\n");
    ini.DeleteKey("mru", "2");
    // Deleting a missing key, or a key from a missing section, changes nothing.
    ini.DeleteKey("mru", "missing");
    ini.DeleteKey("nosuch", "1");
    EXPECT_EQ(ini.Keys("MRU"), QStringList({"1", "3"}));

    ini.EraseSection("dictionaries");
    EXPECT_FALSE(ini.SectionExists("Dictionaries"));
    ini.WriteBool("Dictionaries", "de_DE", true);

    // All old keys of the section ("x") are replaced, while the section keeps its place and the
    // header keeps its stored spelling "Next".
    ini.WriteSection("next", {{"y", "2"}, {"z", "3"}});
    EXPECT_EQ(ini.Text(), "[MRU]\n1=a\n3=c\n\n[Next]\ny=2\nz=3\n\n[Dictionaries]\nde_DE=1\n");
    EXPECT_EQ(ini.ReadSection("NEXT"), (tIniKeyValues{{"y", "2"}, {"z", "3"}}));
}

// A whole section written at once reads and saves exactly as the same keys written one by one into the
// emptied section: later keys of the same name in another case replace the value in place, names and values
// are made one line and trimmed, the file's other sections and their comments stay.
TEST(IniFile, AWrittenSectionIsTheSameAsItsKeysWrittenOneByOne)
{
    // The comment inside [Styles] belongs to that section and goes when the section is cleared or
    // replaced; the top comment and [Other] must survive either way.
    const char *file = "; top\n[Styles]\nold=1\n; gone with the section\n\n[Other]\nk=v\n";
    tIniKeyValues many;
    // Names repeat after 350, so the last 50 pairs replace values of earlier keys of the same
    // name.
    for (int i = 0; i < 400; ++i)
        many.emplace_back(QStringLiteral("TextStyle%1.Name").arg(i % 350), QStringLiteral("value %1").arg(i));
    const struct
    {
        const char *Name;
        const char *Section;
        tIniKeyValues Values;
    } cases[] = {
        {"empty", "Styles", {}},
        {"an existing section", "styles", {{"a", "1"}, {"b", "2"}}},
        {"a new section", "New", {{"a", "1"}}},
        {"names again in another case",
         "Styles",
         {{"Key", "1"},
          {"KEY", "2"},
          {"other", "3"},
          {"key", "4"},
          {QString::fromUtf8("Straße"), "5"},
          {QString::fromUtf8("STRASSE"), "6"},
          {QString::fromUtf8("ÄÖ"), "7"},
          {QString::fromUtf8("äö"), "8"}}},
        {"names and values over lines and with blanks",
         "Styles",
         {{" padded ", " v "}, {"padded", "w"}, {"two\nlines", "a\r\nb\rc\n"}, {"two lines", "x"}}},
        {"hundreds of names, some again", "Styles", many},
    };
    for (const auto &c : cases) {
        tIniFile atOnce = FromText(file);
        atOnce.WriteSection(c.Section, c.Values);
        tIniFile oneByOne = FromText(file);
        oneByOne.ClearSection(c.Section);
        // Writing and then deleting a probe key leaves the section header present even when Values
        // is empty, to match WriteSection on the "empty" and new-section cases.
        oneByOne.WriteString(c.Section, "probe", "");
        oneByOne.DeleteKey(c.Section, "probe");
        for (const auto &[key, value] : c.Values)
            oneByOne.WriteString(c.Section, key, value);
        // Both the serialized file and the parsed pairs must be identical, so ordering, trimming
        // and line joining agree between the two paths.
        EXPECT_EQ(atOnce.Text(), oneByOne.Text()) << c.Name;
        EXPECT_EQ(atOnce.ReadSection(c.Section), oneByOne.ReadSection(c.Section)) << c.Name;
    }
}

TEST(IniFile, EncodingsAndLineEnds)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QString expected = QString::fromUtf8("Zürich €");
    // Builds UTF-16LE by hand: the FF FE byte order mark, then each code unit as low byte then
    // high byte; every character here fits in one unit.
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("[s]\r\nv=") + expected + QStringLiteral("\r\n")) {
        utf16le.append(char(c.unicode() & 0xFF));
        utf16le.append(char(c.unicode() >> 8));
    }
    // The cases cover no BOM, a UTF-8 BOM, CRLF, and lone CR with no final line end.
    const Case cases[] = {
        {"utf-8 LF", QByteArray("[s]\nv=Z\xC3\xBCrich \xE2\x82\xAC\n")},
        {"utf-8 BOM CRLF", QByteArray("\xEF\xBB\xBF[s]\r\nv=Z\xC3\xBCrich \xE2\x82\xAC\r\n")},
        {"utf-8 CR", QByteArray("[s]\rv=Z\xC3\xBCrich \xE2\x82\xAC")},
        {"utf-16le", utf16le},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tIniFile ini;
        ini.SetBytes(c.bytes);
        EXPECT_EQ(ini.ReadString("s", "v", ""), expected);
        tIniFile back;
        // Whatever the input encoding, the bytes Bytes() produces must parse back to the same
        // value.
        back.SetBytes(ini.Bytes());
        EXPECT_EQ(back.ReadString("s", "v", ""), expected);
    }
    // Bytes that are no UTF-8 are still read, one character a byte.
    tIniFile latin;
    // 0xFC is not valid UTF-8, so the byte is read as the character of the same number.
    latin.SetBytes(QByteArray("[s]\nv=Z\xFCrich\n"));
    EXPECT_EQ(latin.ReadString("s", "v", ""), QString::fromUtf8("Zürich"));
}

TEST(IniFile, SaveCreatesTheFolderAndReplacesTheFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "a" nor "b" exists yet, so Save has to create both folders.
    const QString path = dir.filePath("a/b/settings.ini");
    tIniFile ini;
    ini.WriteString("General", "k", "v");
    QString error;
    ASSERT_TRUE(ini.Save(path, &error)) << error.toStdString();
    // Output is UTF-8 with LF line ends and no byte order mark.
    EXPECT_EQ(qortest::ReadFileBytes(path), QByteArray("[General]\nk=v\n"));

    tIniFile again;
    ASSERT_TRUE(again.Load(path));
    again.WriteString("General", "k2", "v2");
    ASSERT_TRUE(again.Save(path));
    EXPECT_EQ(qortest::ReadFileBytes(path), QByteArray("[General]\nk=v\nk2=v2\n"));
    // Listing hidden files too shows Save leaves no temporary or backup file next to the target.
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList({"settings.ini"}));

    tIniFile missing;
    // A missing file loads as an empty document and counts as success.
    EXPECT_TRUE(missing.Load(dir.filePath("nothing.ini")));
    EXPECT_TRUE(missing.Sections().isEmpty());
}

TEST(IniFile, SaveIntoAFolderThatCannotBeMadeFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file stands where a folder must be created, so making "plain/sub" fails.
    ASSERT_TRUE(qortest::WriteFileBytes(dir.filePath("plain"), "x"));
    tIniFile ini;
    ini.WriteString("s", "k", "v");
    QString error;
    EXPECT_FALSE(ini.Save(dir.filePath("plain/sub/settings.ini"), &error));
    EXPECT_TRUE(error.contains("settings.ini")) << error.toStdString();
    // The failed save must not touch the file that blocked it.
    EXPECT_EQ(qortest::ReadFileBytes(dir.filePath("plain")), QByteArray("x"));
}

TEST(IniFile, SaveFailuresAreReportedAndKeepTheOldFile)
{
    // Root ignores permission bits, so the save would not fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.ini");
    ASSERT_TRUE(qortest::WriteFileBytes(path, "[s]\nold=1\n"));
    // With the target made read-only, Save must fail, say so in the error and keep the old
    // contents.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);

    tIniFile ini;
    ini.WriteString("s", "new", "1");
    QString error;
    EXPECT_FALSE(ini.Save(path, &error));
    EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    EXPECT_EQ(qortest::ReadFileBytes(path), QByteArray("[s]\nold=1\n"));

    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission on "locked", neither a subfolder nor a new file can be created in
    // it.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    error.clear();
    EXPECT_FALSE(ini.Save(locked + "/sub/settings.ini", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ini.Save(locked + "/settings.ini", &error));
    // Write permission is restored so QTemporaryDir can delete the tree.
    chmod(QFile::encodeName(locked).constData(), 0755);
    chmod(QFile::encodeName(path).constData(), 0644);
}

} // namespace
