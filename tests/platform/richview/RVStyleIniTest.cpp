/*
 * Checks that a style sheet written to an INI section and read back equals the original, and that
 * bad sections are refused. Each round trip passes through the file's text, so only what SaveToINI
 * writes into that text can come back. The shared change tables are applied one property at a time
 * to a sheet holding the styles their references need. Another test builds a sheet with awkward
 * names, tab stops, and a list style with pictures and an image list. The remaining tests check
 * that saving over a larger sheet clears the section while other sections keep their order, and
 * that a refused load returns false with an error naming the cause and leaves the sheet as it was.
 */
#include "platform/ini/IniFile.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVStyleChanges.h"

#include <gtest/gtest.h>

namespace {

// All tests use this section, and the missing-section message at the end names it.
const QString kSection = QStringLiteral("Custom_Styles");

// Saves the sheet, reads the file's text back as another program run would, and loads it.
TRVStyle RoundTrip(const TRVStyle &sheet)
{
    tIniFile out;
    sheet.SaveToINI(out, kSection);
    tIniFile in;
    // Only the text carries over, so anything held in the writer object alone cannot reach the
    // loaded sheet.
    in.SetText(out.Text());
    TRVStyle loaded;
    QString error;
    // When loading fails, the error text is printed so the failure names its cause.
    EXPECT_TRUE(loaded.LoadINI(in, kSection, &error)) << error.toStdString();
    return loaded;
}

TRVStyle TwoPairSheet()
{
    TRVStyle sheet;
    // The changes set NextParaNo and DefStyleNo to 1 and NextStyleNo to 2. Without these styles
    // LoadINI would refuse the sheet, as the bad-sheet cases show.
    sheet.TextStyles.Add().StyleName = QStringLiteral("Second");
    sheet.ParaStyles.Add().StyleName = QStringLiteral("Second");
    // A third text style, so that the style references of the property table have a target.
    sheet.TextStyles.Add().StyleName = QStringLiteral("Third");
    return sheet;
}

} // namespace

// Every property of every kind comes back: one changed property at a time, so that a property the
// layout forgets shows up by name.
TEST(RVStyleIni, EveryTextPropertyRoundTrips)
{
    for (const FontChange &c : FontChanges()) {
        TRVStyle sheet = TwoPairSheet();
        // Only style 1 is changed, so a failure points at exactly one property.
        c.change(sheet.TextStyles[1]);
        EXPECT_EQ(RoundTrip(sheet), sheet) << "text property " << c.property;
    }
}

TEST(RVStyleIni, EveryParagraphPropertyRoundTrips)
{
    for (const ParaChange &c : ParaChanges()) {
        TRVStyle sheet = TwoPairSheet();
        c.change(sheet.ParaStyles[1]);
        EXPECT_EQ(RoundTrip(sheet), sheet) << "paragraph property " << c.property;
    }
}

TEST(RVStyleIni, NamesFlagsListsAndSheetValuesRoundTrip)
{
    TRVStyle sheet = TwoPairSheet();
    // Texts the file could bend: blanks at the ends, quotes, backslashes, line breaks, non-ASCII.
    sheet.TextStyles[0].StyleName = QStringLiteral("  Überschrift \"1\" \\ ");
    sheet.TextStyles[1].StyleName = QStringLiteral("\"quoted\"");
    sheet.TextStyles[1].Standard = false;
    sheet.ParaStyles[1].StyleName = QStringLiteral("line\r\nbreak\ttab");
    sheet.ParaStyles[1].Tabs = {{100, rvtaRight, QStringLiteral(" ")},
                                {200, rvtaCenter, QStringLiteral("-")}};
    sheet.InactiveSelColor = clRed;
    sheet.InactiveSelTextColor = clNone;
    sheet.DefCodePage = 1251;

    TRVListInfo list;
    list.StyleName = QStringLiteral("Numbers");
    list.Standard = false;
    list.OneLevelPreview = true;
    list.ListID = 12345;
    TRVListLevel decimal;
    decimal.ListType = rvlstDecimal;
    decimal.FormatString = QStringLiteral("%0:s. ");
    decimal.FormatStringW = QStringLiteral("%0:s) ");
    decimal.LeftIndent = 24;
    decimal.FirstIndent = -12;
    decimal.MarkerIndent = 3;
    decimal.MarkerAlignment = rvmaRight;
    decimal.Options = TRVListLevelOptions(rvloLegalStyleNumbering);
    decimal.Font = {QStringLiteral("Symbol"), 11, clGreen, SYMBOL_CHARSET, TFontStyles(fsBold | fsItalic)};
    decimal.StartFrom = 7;
    TRVListLevel pictures;
    pictures.ListType = rvlstImageList;
    pictures.Picture.ClassName = QStringLiteral("TPNGObject");
    // The explicit length keeps the zero byte inside the data.
    pictures.Picture.Data = QByteArray("\x89PNG\0\x01\xff", 7);
    pictures.Picture.Transparent = true;
    pictures.Picture.TransparentMode = tmFixed;
    pictures.Picture.TransparentColor = clWhite;
    auto images = std::make_shared<TRVImageList>();
    images->Width = 16;
    images->Height = 12;
    images->Images.push_back({TRVGraphic{QStringLiteral("TBitmap"), QByteArray("BM\0\0", 4)}, true});
    pictures.ImageList = images;
    // Index 0 refers to the single image pushed into the list above.
    pictures.ImageIndex = 0;
    list.Levels = {decimal, pictures};
    sheet.ListStyles.Add(list);
    // A list style with no levels covers the empty case.
    sheet.ListStyles.Add().StyleName = QStringLiteral("Empty list");

    EXPECT_EQ(RoundTrip(sheet), sheet);
}

// The section is emptied before writing, so a sheet saved over a larger one loads as itself.
TEST(RVStyleIni, SmallerSheetLeavesNoStaleKeys)
{
    tIniFile ini;
    ini.WriteString(QStringLiteral("Before"), QStringLiteral("Key"), QStringLiteral("1"));
    TRVStyle big = TwoPairSheet();
    big.TextStyles.Add().StyleName = QStringLiteral("Fourth");
    big.SaveToINI(ini, kSection);
    // The style section sits between two other sections, so the test can see that rewriting it
    // keeps their order.
    ini.WriteString(QStringLiteral("After"), QStringLiteral("Key"), QStringLiteral("2"));

    const TRVStyle small;
    // The default sheet is saved into the same file, over the bigger one.
    small.SaveToINI(ini, kSection);
    // Keys left over from the bigger sheet's text styles 1 and 2 must be gone.
    for (const QString &key : ini.Keys(kSection))
        EXPECT_FALSE(key.startsWith(QStringLiteral("TextStyle1.")) ||
                     key.startsWith(QStringLiteral("TextStyle2.")))
            << key.toStdString();
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Before"), kSection, QStringLiteral("After")}));
    // Loading starts from a different sheet, so equality with small shows the load replaced all of
    // it.
    TRVStyle loaded = TwoPairSheet();
    ASSERT_TRUE(loaded.LoadINI(ini, kSection));
    EXPECT_EQ(loaded, small);
}

// A sheet that would leave items pointing nowhere is refused whole, and the sheet in use stays.
TEST(RVStyleIni, BadSheetsAreRefusedAndChangeNothing)
{
    const struct
    {
        const char *name;
        const char *text; // the section's keys
        // A piece of the expected error text; only containment is checked.
        const char *reason;
    } cases[] = {
        {"no text style", "TextStyleCount=0\nParaStyleCount=1", "no text style"},
        {"no paragraph style", "TextStyleCount=1\nParaStyleCount=0", "no paragraph style"},
        {"no counts", "TextStyle0.FontName=Arial\nParaStyle0.Alignment=1", "no text style"},
        {"negative count", "TextStyleCount=-1\nParaStyleCount=1", "out of range"},
        {"huge count", "TextStyleCount=99999999\nParaStyleCount=1", "out of range"},
        {"next text style outside", "TextStyleCount=1\nParaStyleCount=1\nTextStyle0.NextStyleNo=1",
         "text style 0"},
        {"base style outside", "TextStyleCount=2\nParaStyleCount=1\nTextStyle1.BaseStyleNo=-2",
         "text style 1"},
        {"next paragraph outside", "TextStyleCount=1\nParaStyleCount=1\nParaStyle0.NextParaNo=3",
         "paragraph style 0"},
        {"default text style outside", "TextStyleCount=1\nParaStyleCount=1\nParaStyle0.DefStyleNo=1",
         "paragraph style 0"},
        {"alignment outside", "TextStyleCount=1\nParaStyleCount=1\nParaStyle0.Alignment=9", "Alignment"},
        {"size no number", "TextStyleCount=1\nParaStyleCount=1\nTextStyle0.Size=big", "Size"},
        {"broken escape", "TextStyleCount=1\nParaStyleCount=1\nTextStyle0.StyleName=\"a\\\"", "StyleName"},
        {"picture no hex",
         "TextStyleCount=1\nParaStyleCount=1\nListStyleCount=1\nListStyle0.LevelCount=1\n"
         "ListStyle0.Level0.Picture.Data=XYZ",
         "Data"},
    };
    for (const auto &c : cases) {
        tIniFile ini;
        // Each case is a whole file holding only the section, parsed from text as a saved file
        // would be.
        ini.SetText(QStringLiteral("[%1]\n%2\n").arg(kSection, QString::fromUtf8(c.text)));
        TRVStyle sheet = TwoPairSheet();
        // The copy is taken before the load, so equality afterwards shows that a refused load made
        // no partial change.
        const TRVStyle before = sheet;
        QString error;
        EXPECT_FALSE(sheet.LoadINI(ini, kSection, &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(sheet, before) << c.name;
    }

    // A file without the section fails with a message naming it, and again leaves the sheet
    // unchanged.
    tIniFile empty;
    TRVStyle sheet = TwoPairSheet();
    QString error;
    EXPECT_FALSE(sheet.LoadINI(empty, kSection, &error));
    EXPECT_EQ(error, QStringLiteral("The file has no section [Custom_Styles]."));
    EXPECT_EQ(sheet, TwoPairSheet());
}
