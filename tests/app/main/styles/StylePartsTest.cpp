// The pieces of the named styles that need no window: the comparison property sets and their settings
// sections, ReplaceMatchingStyles, a run changing many card bodies, and the shipped factory file.

#include "app/dialogs/tf_StylesOptions.h"
#include "app/main/styles/StyleCommands.h"
#include "app/uStylesProperties.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "platform/ini/IniFile.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"
#include "platform/system/PromptHook.h"
#include "support/RVTestItems.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using rvtestitems::TextItem;

namespace {

const QString kFactoryFile =
    QStringLiteral(QOR_SOURCE_DIR "/resources/settings/qorCardfile Default Settings.ini");

// Counts how many of the ordinals 0 to members-1 the set contains, by casting each int to the enum
// P; members must be the enum's property count, and any member at or beyond it is not counted.
template <typename P> int Count(TRVSet<P> set, int members)
{
    int n = 0;
    for (int i = 0; i < members; ++i)
        n += set.Contains(static_cast<P>(i)) ? 1 : 0;
    return n;
}

// Collects the keys in their stored order, keeping duplicates, so a caller can check how many keys
// a section write produced.
QStringList Keys(const tIniKeyValues &values)
{
    QStringList keys;
    for (const auto &[key, value] : values)
        keys << key;
    return keys;
}

} // namespace

// A set member is a property that is ignored when styles are compared. Of the table entries, 13 of
// 24 text properties and 21 of 35 paragraph properties start out ignored.
TEST(StylesProperties, FactorySetsAndTables)
{
    ASSERT_EQ(TextPropertyTable().size(), 24u);
    ASSERT_EQ(ParaPropertyTable().size(), 35u);
    // Counting over all RVFontInfoPropertyCount ordinals also counts any member that has no table
    // entry, so 13 means the factory set holds nothing beyond the tabled properties.
    EXPECT_EQ(Count(DefaultSameTextProperties(), RVFontInfoPropertyCount), 13);
    EXPECT_EQ(Count(DefaultSameParaProperties(), RVParaInfoPropertyCount), 21);
    // Properties without an entry are always compared.
    for (TRVFontInfoProperty p :
         {rvfiAllCaps, rvfiSubSuperScriptType, rvfiHidden, rvfiUnderlineType, rvfiCustom})
        EXPECT_FALSE(DefaultSameTextProperties().Contains(p));
    // Outline level is compared under the factory paragraph set.
    EXPECT_FALSE(DefaultSameParaProperties().Contains(rvpiOutlineLevel));
    // Paragraph entry i stands for the property of ordinal i.
    for (size_t i = 0; i < ParaPropertyTable().size(); ++i)
        EXPECT_EQ(int(ParaPropertyTable()[i].Property), int(i)) << ParaPropertyTable()[i].Name;
}

// A key's value "1" puts the property in the ignored set and "0" takes it out. Keys are matched to
// table names without regard to letter case. A key not in the table is skipped on reading.
TEST(StylesProperties, SettingsSectionsReadAndWrite)
{
    // Nothing read: the factory sets.
    EXPECT_EQ(LoadSameTextProperties(std::nullopt), DefaultSameTextProperties());
    // An empty section behaves like no section at all.
    EXPECT_EQ(LoadSameParaProperties(tIniKeyValues{}), DefaultSameParaProperties());

    // Some keys: those change, the rest keeps its factory membership; letter case of keys is ignored.
    const tIniKeyValues some{{"fontname", "1"}, {"Charset", "0"}, {"Unknown", "1"}};
    TRVFontInfoProperties expected = DefaultSameTextProperties();
    expected.Include(rvfiFontName);
    expected.Exclude(rvfiCharset);
    // "fontname"=1 adds FontName, "Charset"=0 removes Charset, and "Unknown" has no effect on the
    // set.
    EXPECT_EQ(LoadSameTextProperties(some), expected);

    // Writing: every key in table order (also without anything read), unknown keys kept after them.
    const tIniKeyValues first = SaveSameTextProperties(DefaultSameTextProperties(), std::nullopt);
    ASSERT_EQ(first.size(), 24u);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].first, QString::fromLatin1(TextPropertyTable()[i].Name));
    // FontName is not in the factory set, so it is written as "0". Entry 2 (Charset) is in it, so
    // it is written as "1".
    EXPECT_EQ(first[0].second, "0");
    EXPECT_EQ(first[2].second, "1");
    // 24 table keys plus the one unknown key make 25. "fontname" and "Charset" fold into their
    // table keys instead of being written twice.
    const tIniKeyValues again = SaveSameTextProperties(expected, some);
    ASSERT_EQ(again.size(), 25u);
    EXPECT_EQ(again.back(), (std::pair<QString, QString>{"Unknown", "1"}));
    EXPECT_EQ(LoadSameTextProperties(again), expected);

    // Every one of the 35 keys is written, the absent ones as "0", so reading the section back
    // yields exactly {rvpiTabs}. Factory membership does not creep back in.
    const tIniKeyValues para = SaveSameParaProperties(TRVParaInfoProperties{rvpiTabs}, std::nullopt);
    EXPECT_EQ(Keys(para).size(), 35);
    EXPECT_EQ(LoadSameParaProperties(para), TRVParaInfoProperties{rvpiTabs});
}

// SameTextProperties() and SameParaProperties() are shared, writable sets, so each test starts and
// ends at the factory sets. Scripted prompts take their answers from PromptHook::PushButton and
// are recorded in PromptHook::Shown().
class StylesOptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        SameTextProperties() = DefaultSameTextProperties();
        SameParaProperties() = DefaultSameParaProperties();
    }
    void TearDown() override
    {
        SameTextProperties() = DefaultSameTextProperties();
        SameParaProperties() = DefaultSameParaProperties();
        PromptHook::Reset();
    }
};

// A checked item means the property is compared, so FontName, which is in the set, shows unchecked
// and Charset shows checked.
TEST_F(StylesOptionsDialog, ListsShowTheSetsAndOkWritesThem)
{
    SameTextProperties() = {rvfiFontName};
    tf_StylesOptions dialog(nullptr);
    QListWidget *text = dialog.chlb_TextProperties();
    ASSERT_EQ(text->count(), 24);
    EXPECT_EQ(text->item(0)->text(), "FontName");
    EXPECT_EQ(text->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(text->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.windowTitle(), "Apply Styles Options");

    // Every item checked: every listed property is compared.
    for (int i = 0; i < text->count(); ++i)
        text->item(i)->setCheckState(Qt::Checked);
    QListWidget *para = dialog.chlb_ParaProperties();
    // Paragraph item 0 is the property of ordinal 0, rvpiFirstIndent. Unchecking it adds that
    // property to the set when OK is clicked.
    para->item(0)->setCheckState(Qt::Unchecked);
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("b_Ok"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(SameTextProperties().IsEmpty());
    TRVParaInfoProperties expectedPara = DefaultSameParaProperties();
    expectedPara.Include(rvpiFirstIndent);
    EXPECT_EQ(SameParaProperties(), expectedPara);
}

// Restoring defaults writes the shared set as soon as the prompt is answered with Ok, not at OK. A
// Cancel answer leaves the set untouched, and closing the dialog with reject() does not undo a
// restore.
TEST_F(StylesOptionsDialog, RestoreDefaultsActsAtTheClickEvenWhenCancelled)
{
    SameTextProperties() = {};
    SameParaProperties() = {};
    tf_StylesOptions dialog(nullptr);
    PromptHook::PushButton(QMessageBox::Cancel);
    QTest::mouseClick(dialog.lbl_TextToDefault(), Qt::LeftButton);
    EXPECT_TRUE(SameTextProperties().IsEmpty());

    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(dialog.lbl_TextToDefault(), Qt::LeftButton);
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(dialog.lbl_ParaToDefault(), Qt::LeftButton);
    // The cancelled prompt counts too, so three prompts are recorded and the two restores sit at
    // indexes 1 and 2.
    ASSERT_EQ(PromptHook::Shown().size(), 3);
    EXPECT_EQ(PromptHook::Shown()[1].text, "All Text style settings will be changed to Default");
    EXPECT_EQ(PromptHook::Shown()[2].text, "All Paragraph style settings will be changed to Default");
    dialog.reject();
    EXPECT_EQ(SameTextProperties(), DefaultSameTextProperties());
    EXPECT_EQ(SameParaProperties(), DefaultSameParaProperties());
    EXPECT_EQ(dialog.chlb_TextProperties()->item(2)->checkState(), Qt::Unchecked); // Charset: ignored again
}

// Which styles of a card's sheet a named style replaces.
TEST(ReplaceMatchingStyles, Cases)
{
    // Each variant differs from plain in one property only (bold, font name, or Unicode), which
    // isolates what each property set ignores.
    TFontInfo plain;
    plain.StyleName = "Default";
    TFontInfo boldArial = plain;
    boldArial.Style = TFontStyles(fsBold);
    boldArial.StyleName = "Other";
    TFontInfo plainVerdana = plain;
    plainVerdana.FontName = "Verdana";
    plainVerdana.StyleName = "Third";
    TFontInfo plainAnsi = plain;
    plainAnsi.Unicode = false;
    plainAnsi.StyleName = "Ansi";

    TParaInfo left;
    left.StyleName = "Default";
    TParaInfo centred = left;
    centred.Alignment = rvaCenter;
    centred.StyleName = "Centred";
    // tabbed differs from left only by one tab stop.
    TParaInfo tabbed = left;
    tabbed.Tabs.push_back({50, rvtaLeft, {}});
    tabbed.StyleName = "Tabbed";

    TFontInfo heading;
    heading.StyleName = "Heading";
    heading.Size = 14;
    heading.NextStyleNo = 3; // meaningful in the named styles only
    TParaInfo headingPara;
    headingPara.StyleName = "Heading";
    headingPara.Alignment = rvaCenter;

    // text and para pick which halves of the sheet are examined. refText and refPara are the
    // selected styles to match. The heading pair replaces each match.
    const struct
    {
        const char *name;
        tStyleApplyObject object;
        bool text, para;
        TFontInfo refText;
        TParaInfo refPara;
        TRVFontInfoProperties sameText;
        TRVParaInfoProperties samePara;
        std::vector<bool> textReplaced; // over plain, boldArial, plainVerdana, plainAnsi
        std::vector<bool> paraReplaced; // over left, centred, tabbed
    } cases[] = {
        {"like plain, factory sets",
         saoLikeSelected,
         true,
         true,
         plain,
         left,
         DefaultSameTextProperties(),
         DefaultSameParaProperties(),
         {true, false, false, true},
         {true, false, true}},
        {"font name not compared",
         saoLikeSelected,
         true,
         false,
         plain,
         left,
         TRVFontInfoProperties{rvfiFontName},
         {},
         {true, false, true, false},
         {false, false, false}},
        {"everything compared",
         saoLikeSelected,
         true,
         true,
         plain,
         left,
         {},
         {},
         {true, false, false, false},
         {true, false, false}},
        {"like centred, paragraphs only",
         saoLikeSelected,
         false,
         true,
         plain,
         centred,
         {},
         {},
         {false, false, false, false},
         {false, true, false}},
        {"like bold",
         saoLikeSelected,
         true,
         true,
         boldArial,
         centred,
         {},
         {},
         {false, true, false, false},
         {false, true, false}},
        {"by name",
         saoSameName,
         true,
         true,
         boldArial,
         centred,
         {},
         {},
         {false, false, false, false},
         {false, false, false}},
    };
    for (const auto &c : cases) {
        // A new sheet has a style at index 0 (the by-name part below relies on this). Clearing
        // both lists makes the indexes line up with the expected vectors.
        TRVStyle sheet;
        sheet.TextStyles.Clear();
        sheet.ParaStyles.Clear();
        for (const TFontInfo &f : {plain, boldArial, plainVerdana, plainAnsi})
            sheet.TextStyles.Add(f);
        for (const TParaInfo &p : {left, centred, tabbed})
            sheet.ParaStyles.Add(p);
        const TRVStyle before = sheet;
        tStyleReplacement how{c.object, c.text,      c.para,     c.refText, c.refPara,
                              heading,  headingPara, c.sameText, c.samePara};
        const bool changed = ReplaceMatchingStyles(sheet, how);
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            // No original style is named "Heading", so that name marks a replaced entry.
            const bool replaced = sheet.TextStyles[i].StyleName == "Heading";
            EXPECT_EQ(replaced, c.textReplaced[size_t(i)]) << c.name << " text " << i;
            if (replaced) {
                EXPECT_EQ(sheet.TextStyles[i].Size, 14) << c.name;
                EXPECT_EQ(sheet.TextStyles[i].NextStyleNo, -1) << c.name; // no reference into another sheet
            } else {
                EXPECT_EQ(sheet.TextStyles[i], before.TextStyles[i]) << c.name;
            }
            any = any || replaced;
        }
        for (int i = 0; i < 3; ++i) {
            const bool replaced = sheet.ParaStyles[i].StyleName == "Heading";
            EXPECT_EQ(replaced, c.paraReplaced[size_t(i)]) << c.name << " para " << i;
            any = any || replaced;
        }
        // The return value is true exactly when at least one style in either half was replaced.
        EXPECT_EQ(changed, any) << c.name;
    }

    // By name: only the styles named like the named style, in both halves.
    TRVStyle sheet;
    sheet.TextStyles[0].StyleName = "Heading";
    // Add() returns the new default text style, whose size stays 10 below because its name does
    // not match.
    sheet.TextStyles.Add().StyleName = "Default";
    sheet.ParaStyles[0].StyleName = "Heading";
    tStyleReplacement byName{saoSameName, true, true, {}, {}, heading, headingPara, {}, {}};
    EXPECT_TRUE(ReplaceMatchingStyles(sheet, byName));
    EXPECT_EQ(sheet.TextStyles[0].Size, 14);
    EXPECT_EQ(sheet.TextStyles[1].Size, 10);
    EXPECT_EQ(sheet.ParaStyles[0].Alignment, rvaCenter);
    // Replacing a style with an identical one is not counted as a change.
    EXPECT_FALSE(ReplaceMatchingStyles(sheet, byName)); // already in place: nothing changes
}

// A run over many cards stores each changed body exactly as loading, changing and storing a copy of it
// one card at a time does: the saved files are byte for byte the same, and cards it leaves alone keep
// their bodies.
TEST(ChangeCardBodies, StoresWhatACardByCardStoreStores)
{
    const TRVStyle custom = LayoutCustomStyles();
    // Builds 300 cards whose style "Big" has size 10, 11 or 12 by n % 3. The reference of size 11
    // then matches for n = 1, 4, 7 and so on, which is 100 cards. The second item uses non-ASCII
    // text and text style 1.
    const auto fill = [&](tCardFile &file) {
        for (int n = 0; n < 300; ++n) {
            auto sheet = std::make_shared<TRVStyle>();
            TFontInfo big;
            big.Size = 10 + n % 3;
            big.StyleName = "Big";
            sheet->TextStyles.Add(big);
            TRVDocument doc(true, sheet);
            TRVItemList items;
            items.push_back(TextItem(0, QStringLiteral("card %1 plain").arg(n), true));
            items.push_back(TextItem(1, QStringLiteral("Größe %1").arg(n), false));
            doc.ReplaceItems(std::move(items));
            TCard *card = file.Cards->AddNewCard(QStringLiteral("Card %1").arg(n));
            ASSERT_TRUE(StoreCardBody(*card, doc));
        }
    };
    // Both read from one saved file, so that their cards' identities and times agree.
    QTemporaryDir dir;
    QString error;
    const QString sourcePath = dir.filePath(QStringLiteral("source.xml"));
    {
        // The scope destroys the source file object before both copies read the saved file.
        tCardFile source;
        fill(source);
        ASSERT_TRUE(source.SaveToFile(sourcePath, &error)) << error.toStdString();
    }
    tCardFile run, oneByOne;
    ASSERT_TRUE(run.LoadFromFile(sourcePath, &error)) << error.toStdString();
    ASSERT_TRUE(oneByOne.LoadFromFile(sourcePath, &error)) << error.toStdString();
    TFontInfo reference;
    reference.Size = 11;
    reference.StyleName = "Big";
    // Only text styles are examined, so the empty TParaInfo reference is never compared. Style 1
    // of the named styles is the replacement.
    const tStyleReplacement how{saoLikeSelected,
                                true,
                                false,
                                reference,
                                TParaInfo(),
                                custom.TextStyles[1],
                                custom.ParaStyles[1],
                                DefaultSameTextProperties(),
                                DefaultSameParaProperties()};

    QList<TCard *> cards;
    for (int i = 0; i < run.Cards->Count(); ++i)
        cards << run.Cards->GetCard(i);
    // The run is given the named styles, a callback that changes a loaded body's sheet, and a
    // callback that changes a bare sheet. Both callbacks report whether ReplaceMatchingStyles
    // changed anything.
    const tCardRunResult result = ChangeCardBodies(
        cards, custom, [&how](TRVDocument &doc) { return ReplaceMatchingStyles(doc.Style(), how); }, {},
        [&how](TRVStyle &sheet) { return ReplaceMatchingStyles(sheet, how); });
    EXPECT_EQ(result.Changed.size(), 100);
    EXPECT_TRUE(result.Unreadable.isEmpty());

    int changed = 0;
    // The card-by-card reference loads each body against the named styles, replaces matches, and
    // drops unused styles before storing. Unmatched cards are skipped, so their stored bodies stay
    // as they were read.
    for (int i = 0; i < oneByOne.Cards->Count(); ++i) {
        TCard *card = oneByOne.Cards->GetCard(i);
        TRVDocument doc;
        ASSERT_TRUE(LoadCardBody(*card, custom, doc));
        if (!ReplaceMatchingStyles(doc.Style(), how))
            continue;
        doc.DeleteUnusedStyles();
        const TRVDocument kept = doc;
        ASSERT_TRUE(StoreCardBody(*card, kept));
        ++changed;
    }
    EXPECT_EQ(changed, 100);

    const QString runPath = dir.filePath(QStringLiteral("run.xml"));
    const QString onePath = dir.filePath(QStringLiteral("one.xml"));
    ASSERT_TRUE(run.SaveToFile(runPath, &error)) << error.toStdString();
    ASSERT_TRUE(oneByOne.SaveToFile(onePath, &error)) << error.toStdString();
    QFile a(runPath), b(onePath);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The byte-for-byte equality covers both the 100 changed bodies and the 200 untouched ones.
    EXPECT_TRUE(a.readAll() == b.readAll());
}

// The shipped factory file: read by an independent INI reader, and holding what the program ships.
TEST(FactoryFile, ReadByConfigParserAndHoldsTheShippedStyles)
{
    // strict=True makes the parser reject duplicate sections or keys. optionxform=str keeps key
    // case, which is otherwise lowercased. With interpolation off, a "%" in a value is read
    // literally.
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None, strict=True)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "s = c['Custom_Styles']\n"
        "n = int(s['TextStyleCount'])\n"
        "print(n, s['ParaStyleCount'], len(c['SameTextProperties']), len(c['SameParaProperties']))\n"
        "print('|'.join(s['TextStyle%d.StyleName' % i] for i in range(n)))\n"
        "print(c['Header_Style']['TextStyle0.StyleName'], c['SameTextProperties']['Charset'])\n");
    QByteArray output;
    // RunProgram returns the exit status, and the captured output is printed if python3 at that
    // path fails.
    ASSERT_EQ(qortest::RunProgram(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-c"), script, kFactoryFile}, &output),
              0)
        << output.toStdString();
    // Expected "5 5 24 35": five text and five paragraph styles, and setting sections whose key
    // counts equal the table sizes. The last line also holds Charset's value, "1", as in the
    // factory text set.
    EXPECT_EQ(QString::fromUtf8(output).trimmed().split('\n'),
              (QStringList{"5 5 24 35", "Default text|Heading|Subheading|Keywords|Jump", "Card Header 1"}));

    // The program's own reader must rebuild from the file exactly the sheets and comparison sets
    // the code builds in memory.
    tIniFile ini;
    ASSERT_TRUE(ini.Load(kFactoryFile));
    TRVStyle custom;
    ASSERT_TRUE(custom.LoadINI(ini, QStringLiteral("Custom_Styles")));
    EXPECT_EQ(custom, LayoutCustomStyles());
    TRVStyle header;
    ASSERT_TRUE(header.LoadINI(ini, QStringLiteral("Header_Style")));
    EXPECT_EQ(header, LayoutHeaderStyle());
    EXPECT_EQ(LoadSameTextProperties(ini.ReadSection(QStringLiteral("SameTextProperties"))),
              DefaultSameTextProperties());
    EXPECT_EQ(LoadSameParaProperties(ini.ReadSection(QStringLiteral("SameParaProperties"))),
              DefaultSameParaProperties());
}
