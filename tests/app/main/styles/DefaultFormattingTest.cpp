// The default formatting of new cards, pushing it into every card, the format painter and the header style.

#include "app/main/styles/DefaultFormatting.h"

#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/dialogs/tf_StylesOptions.h"
#include "app/main/styles/StyleCommands.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/StyledCards.h"
#include "app/support/StyledWindowFixture.h"
#include "app/uStylesProperties.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qortest::FirstTextStyle;
using qortest::StoredBody;

class DefaultFormattingTest : public qortest::StyledWindowFixture
{
protected:
    void SetUp() override
    {
        StyledWindowFixture::SetUp();
        area = window->DefaultFormatting();
        ASSERT_NE(area, nullptr);
    }

    // A card whose body is one paragraph in text style Font and paragraph style Para.
    TCard *AddCard(const QString &title, const TFontInfo &font, const TParaInfo &para = TParaInfo())
    {
        return qortest::AddStyledCard(window->CardFile(), window->CustomStyles(), title,
                                      QStringLiteral("some text here"), font, para);
    }

    static TFontInfo Named(const QString &name, const QString &fontName = QStringLiteral("Arial"))
    {
        TFontInfo f;
        f.StyleName = name;
        f.FontName = fontName;
        return f;
    }

    void ShowList()
    {
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->SetModified(false);
    }

    // A font family the font dialog surely offers at any size and in bold.
    static QString Family()
    {
        for (const QString &family : QFontDatabase::families()) {
            if (QFontDatabase::isSmoothlyScalable(family) && QFontDatabase::styles(family).contains("Bold"))
                return family;
        }
        return QFontDatabase::families().value(0);
    }

    // Picks Family() in bold at 14 points (or as told) in the next font dialog.
    static void AnswerFont(int size = 14, bool bold = true)
    {
        PromptHook::PushDialogAnswer([size, bold](QDialog &d) {
            auto &dialog = static_cast<QFontDialog &>(d);
            QFont font(Family(), size);
            font.setBold(bold);
            dialog.setCurrentFont(font);
            dialog.accept();
        });
    }

    // Every text run of a body with its text style, table cells included, in document order.
    static void CollectRuns(const TCustomRVData &data, const TRVStyle &sheet,
                            QList<std::pair<QString, TFontInfo>> &runs, QList<TParaInfo> &paras)
    {
        for (int i = 0; i < data.ItemCount(); ++i) {
            const TCustomRVItemInfo &item = data.Item(i);
            if (sheet.ParaStyles.IsValidIndex(item.ParaNo))
                paras << sheet.ParaStyles[item.ParaNo];
            if (item.IsText() && sheet.TextStyles.IsValidIndex(item.StyleNo()))
                runs.append({data.GetItemText(i), sheet.TextStyles[item.StyleNo()]});
            if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&item)) {
                for (int r = 0; r < table->RowCount(); ++r)
                    for (int c = 0; c < table->ColCount(); ++c)
                        if (const TRVTableCellData *cell = table->Cells(r, c))
                            CollectRuns(*cell, sheet, runs, paras);
            }
        }
    }

    struct tBodyStyles
    {
        QList<std::pair<QString, TFontInfo>> Runs;
        QList<TParaInfo> Paras;
    };

    // The cards' bodies as the window reads them, in the default style it has now.
    QMap<QString, tBodyStyles> AllBodyStyles(const TCards &cards) const
    {
        QMap<QString, tBodyStyles> all;
        for (int i = 0; i < cards.Count(); ++i) {
            const TCard *card = cards.GetCard(i);
            TRVDocument doc;
            EXPECT_TRUE(LoadCardBody(*card, window->CustomStyles(), doc)) << card->Title().toStdString();
            CollectRuns(doc.RVData, doc.Style(), all[card->Title()].Runs, all[card->Title()].Paras);
        }
        return all;
    }

    // A new window whose named styles are Sheet, read from the settings file as at start-up.
    void ReopenWithStyles(const TRVStyle &sheet)
    {
        CloseWindow();
        tIniFile ini;
        sheet.SaveToINI(ini, QStringLiteral("Custom_Styles"));
        MakeWindow(false);
        Options().ac_File_Lock__checked = false;
        Options().CustomStyles = ini.ReadSection(QStringLiteral("Custom_Styles"));
        window->SetToForm(true);
        window->show();
        area = window->DefaultFormatting();
        ASSERT_NE(area, nullptr);
    }

    tDefaultFormatting *area = nullptr;
};

} // namespace

TEST_F(DefaultFormattingTest, SampleIsReadOnlyAndFontDialogChangesItAll)
{
    TRichViewEdit *sample = area->RV_Default();
    EXPECT_TRUE(sample->isReadOnly());
    EXPECT_TRUE(sample->toPlainText().startsWith(
        "Sample text.\nNew cards will be formatted like this.\nA long paragraphs: "));
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
    EXPECT_TRUE(sample->isReadOnly());
    EXPECT_FALSE(sample->SelectionExists());
    const TRVDocument doc = sample->Document();
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        const TFontInfo &f = doc.Style().TextStyles[doc.RVData.Item(i).StyleNo()];
        EXPECT_EQ(f.FontName, Family());
        EXPECT_EQ(f.Size, 14);
    }
    // Cancelled: the sample stays read-only too.
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
    EXPECT_TRUE(sample->isReadOnly());
}

// The sample shows the default style of new cards: when the Styles page changes that default, the sample
// follows it; a change to another named style leaves the sample, and what the user did to it, alone.
TEST_F(DefaultFormattingTest, SampleFollowsTheDefaultChangedOnTheStylesPage)
{
    const auto sampleFont = [this] {
        const TRVDocument doc = area->RV_Default()->Document();
        return doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()].FontName;
    };
    TCard *card = AddCard("Typed", Named("Plain", "Courier New"));
    ShowList();
    window->GotoCard(card);
    TRichViewEdit *rv = window->CardEditor();
    rv->setFocus();
    QTest::keyClick(rv, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(rv, Qt::Key_End, Qt::ShiftModifier);
    tStyleCommands *styles = window->StyleCommands();
    ASSERT_EQ(sampleFont(), "Verdana");

    // "Update Style to Match Selection" on another named style: the sample keeps its look.
    qortest::ClickRow(styles->lb_CustomStyles(), 3);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");
    ASSERT_EQ(styles->lb_CustomStyles()->item(3)->text(), "Keywords");
    EXPECT_EQ(sampleFont(), "Verdana");

    // The same on the default style: the sample shows the new default.
    qortest::ClickRow(styles->lb_CustomStyles(), 0);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");
    ASSERT_EQ(GetDefaultTextStyle(window->CustomStyles()).FontName, "Courier New");
    EXPECT_EQ(sampleFont(), "Courier New");
}

// "Apply to new cards" changes what the next new card starts with and no card that exists.
TEST_F(DefaultFormattingTest, ApplyToNewAffectsOnlyNewCards)
{
    TCard *old = AddCard("Old", Named("Default text", "Verdana"));
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    PromptHook::PushButton(QMessageBox::Cancel);
    Trigger("ac_Styles_Default_ApplyToNew");
    EXPECT_EQ(PromptHook::Shown().last().text, "Change default style for new cards?");
    EXPECT_EQ(GetDefaultTextStyle(window->CustomStyles()).FontName, "Verdana");

    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyToNew");
    EXPECT_EQ(GetDefaultTextStyle(window->CustomStyles()).FontName, Family());
    EXPECT_EQ(GetDefaultTextStyle(window->CustomStyles()).StyleName, "Default");
    EXPECT_EQ(GetDefaultParaStyle(window->CustomStyles()).StyleName, "Default");
    EXPECT_EQ(window->StyleCommands()->lb_CustomStyles()->item(0)->text(), "Default");
    EXPECT_EQ(FirstTextStyle(old).FontName, "Verdana");
    EXPECT_FALSE(window->Modified());

    TCard *fresh = window->CardFile().Cards->AddNewCard(QStringLiteral("Fresh"));
    ShowList();
    window->GotoCard(fresh);
    EXPECT_EQ(window->CardEditor()->Style().TextStyles[0].FontName, Family());
}

// Without Advanced the styles named like the default being replaced, "Default" or the shipped default
// take the new default; other names stay. Locked cards are left alone.
TEST_F(DefaultFormattingTest, ApplyToAllByName)
{
    window->CustomStyles().TextStyles[0].StyleName = "Old default";
    window->CustomStyles().ParaStyles[0].StyleName = "Old default";
    const struct
    {
        const char *name;
        bool replaced;
    } rows[] = {
        {"Old default", true}, {"Default", true},  {"Default text", true},
        {"Keywords", false},   {"default", false},
    };
    QList<TCard *> cards;
    // Like the old default in every property, so a matched one becomes the new default, name and all.
    for (const auto &row : rows)
        cards << AddCard(QString::fromUtf8(row.name), Named(QString::fromUtf8(row.name), "Verdana"));
    TParaInfo factoryPara;
    factoryPara.StyleName = "Normal text";
    factoryPara.Alignment = rvaRight;
    TCard *para = AddCard("Para", Named("Keywords"), factoryPara);
    TCard *locked = AddCard("Locked", Named("Default"));
    locked->SetLocked(true);
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyToAll");
    EXPECT_EQ(PromptHook::Shown()[0].text,
              "Default style will be applied to all cards.\nYou can't undo this action.");
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown()[1].text, "1 locked card(s) were left unchanged.");
    for (int i = 0; i < cards.size(); ++i) {
        const TFontInfo f = FirstTextStyle(cards[i]);
        EXPECT_EQ(f.FontName == Family(), rows[i].replaced) << rows[i].name;
        EXPECT_EQ(f.StyleName, rows[i].replaced ? "Default" : rows[i].name);
    }
    // Matched by its name, the right-aligned paragraph keeps its own alignment and so its own name.
    const TRVDocument paraBody = StoredBody(para);
    EXPECT_EQ(paraBody.Style().ParaStyles[paraBody.RVData.Item(0).ParaNo].StyleName, "Normal text");
    EXPECT_EQ(paraBody.Style().ParaStyles[paraBody.RVData.Item(0).ParaNo].Alignment, rvaRight);
    EXPECT_EQ(FirstTextStyle(locked).FontName, "Arial");
    EXPECT_EQ(area->LastSkippedLocked(), 1);
    EXPECT_TRUE(window->Modified());
}

// Advanced compares with the default being replaced outside the ignore sets; Cancel in the options applies
// nothing.
TEST_F(DefaultFormattingTest, AdvancedApplyWithIgnoreSets)
{
    // Like the old default (Verdana 10) apart from the font name and the name.
    TCard *alike = AddCard("Alike", Named("Anything", "Times"));
    TFontInfo bigger = Named("Anything", "Verdana");
    bigger.Size = 20;
    TCard *different = AddCard("Different", bigger);
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    Trigger("ac_Styles_Default_ApplyAdvanced");
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
    EXPECT_EQ(FirstTextStyle(alike).FontName, "Times");
    EXPECT_EQ(GetDefaultTextStyle(window->CustomStyles()).FontName, "Verdana");

    // In the dialog: stop comparing the font name.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto &dialog = static_cast<tf_StylesOptions &>(d);
        dialog.chlb_TextProperties()->item(0)->setCheckState(Qt::Unchecked);
        dialog.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyAdvanced");
    EXPECT_TRUE(SameTextProperties().Contains(rvfiFontName));
    EXPECT_EQ(FirstTextStyle(alike).FontName, Family());
    EXPECT_EQ(FirstTextStyle(alike).StyleName, "Default");
    EXPECT_EQ(FirstTextStyle(different).Size, 20);
}

// The painter follows what the user selects, never what the program selects.
TEST_F(DefaultFormattingTest, FormatPainterPaintsUserSelectionsOnly)
{
    TFontInfo red = Named("Red", "Times");
    red.Color = clRed;
    TCard *card = AddCard("One", red);
    ShowList();
    window->GotoCard(card);
    TRichViewEdit *editor = window->CardEditor();
    editor->SetCaretPosition(1); // in the red style
    Trigger("ac_FormatPainter");
    ASSERT_TRUE(window->Action("ac_FormatPainter")->isChecked());
    EXPECT_NE(editor->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(area->RVStyle_FormatPainter().TextStyles[0].Color, clRed);

    // Make the text plain first, then let a find select a word: nothing is painted.
    editor->SetSelection(0, 14);
    editor->ApplyStyleConversion([](TFontInfo &f) { f.Color = clBlack; });
    editor->SetCaretPosition(0);
    TRVSearchOptions options;
    ASSERT_TRUE(editor->SearchText(QStringLiteral("text"), options));
    QCoreApplication::processEvents();
    editor->SetCaretPosition(6);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].Color, clBlack);

    // The user selects with the keyboard: painted.
    editor->setFocus();
    editor->SetCaretPosition(5);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    editor->SetCaretPosition(6);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].Color, clRed);

    // And with the mouse: a release over a selection paints it.
    editor->SetSelection(10, 14);
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    editor->SetCaretPosition(12);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].Color, clRed);

    // Escape switches it off.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(window->Action("ac_FormatPainter")->isChecked());
    EXPECT_EQ(editor->viewport()->cursor().shape(), Qt::IBeamCursor);
}

// The header style keeps its name, goes into the settings file and comes back after a restart.
TEST_F(DefaultFormattingTest, HeaderStyleSurvivesSaveAndRestart)
{
    TFontInfo verdana = Named("Body", "Verdana");
    verdana.Size = 16;
    TParaInfo right;
    right.Alignment = rvaRight;
    right.StyleName = "Right";
    TCard *card = AddCard("One", verdana, right);
    ShowList();
    window->GotoCard(card);
    window->CardEditor()->SetCaretPosition(2);
    Trigger("ac_CurrStyleToHeader");
    const TRVStyle &header = window->RV_Header()->Style();
    EXPECT_EQ(header.TextStyles[0].FontName, "Verdana");
    EXPECT_EQ(header.TextStyles[0].Size, 16);
    EXPECT_EQ(header.TextStyles[0].StyleName, "Card Header");
    EXPECT_EQ(header.ParaStyles[0].Alignment, rvaRight);
    EXPECT_EQ(header.ParaStyles[0].StyleName, "Card Header");
    const TRVStyle expected = header;

    const QString file = Path(QStringLiteral("settings.ini"));
    window->GetFromForm();
    QString error;
    ASSERT_TRUE(Options().SaveToINI(file, &error)) << error.toStdString();
    CloseWindow();

    MakeWindow(false);
    Options().HeaderStyle.reset();
    ASSERT_TRUE(Options().ReadFromINI(true, file, &error)) << error.toStdString();
    ASSERT_TRUE(Options().HeaderStyle.has_value());
    window->SetToForm(true);
    EXPECT_EQ(window->RV_Header()->Style(), expected);
    EXPECT_EQ(window->RV_Header()->Properties().Color, clInfoBk);
}

// The options dialog's Header page edits the same header style, and its name stays.
TEST_F(DefaultFormattingTest, HeaderPageLookRoundTrips)
{
    tHeaderLook look = area->HeaderLook();
    EXPECT_EQ(look.Font.Name, "Arial");
    EXPECT_EQ(look.Alignment, rvaCenter);
    look.Font.Name = "Verdana";
    look.Font.Size = 15;
    look.Background = clYellow;
    look.Alignment = rvaLeft;
    area->SetHeaderLook(look);
    EXPECT_EQ(area->HeaderLook(), look);
    EXPECT_EQ(window->RV_Header()->Style().TextStyles[0].StyleName, "Card Header");
    EXPECT_EQ(window->RV_Header()->Style().ParaStyles[0].SpaceAfter, 7);
}

namespace {

// The stored default font is what OK without a change keeps, even where this machine shows something else
// in its place (a family that is not installed); the font colour is offered beside the font.
// The font dialog starts on the face the default is drawn in, also in a family without a "Regular" face
// (the DejaVu families of the tests' font set call it "Book"), where the dialog by itself starts on the
// family's first face, an italic or condensed one; a new size then leaves the face as it was.
TEST_F(DefaultFormattingTest, FontDialogStartsOnTheFaceOfTheDefault)
{
    const struct
    {
        const char *Family;
        bool Bold;
        bool Italic;
    } cases[] = {
        {"DejaVu Serif", false, false}, {"DejaVu Sans", false, false}, {"DejaVu Sans Mono", false, false},
        {"DejaVu Serif", true, false},  {"DejaVu Serif", false, true}, {"DejaVu Sans", true, true},
    };
    for (const auto &c : cases) {
        const QString family = QString::fromLatin1(c.Family);
        SCOPED_TRACE(c.Family + std::string(c.Bold ? " bold" : "") + (c.Italic ? " italic" : ""));
        ASSERT_TRUE(QFontDatabase::hasFamily(family)) << "not in tests/fonts/fonts.conf";
        TRVStyle sheet = LayoutCustomStyles();
        sheet.TextStyles[0].FontName = family;
        sheet.TextStyles[0].Size = 11;
        sheet.TextStyles[0].Style = TFontStyles();
        sheet.TextStyles[0].Style.setFlag(fsBold, c.Bold);
        sheet.TextStyles[0].Style.setFlag(fsItalic, c.Italic);
        ASSERT_NO_FATAL_FAILURE(ReopenWithStyles(sheet));

        QFont stored(family, 11);
        stored.setBold(c.Bold);
        stored.setItalic(c.Italic);
        const QString face = QFontInfo(stored).styleName();
        PromptHook::PushDialogAnswer([&](QDialog &d) {
            auto &dialog = static_cast<QFontDialog &>(d);
            const QFont shown = dialog.currentFont();
            EXPECT_EQ(shown.family(), family);
            EXPECT_EQ(shown.italic(), c.Italic);
            EXPECT_EQ(shown.bold(), c.Bold);
            EXPECT_EQ(QFontInfo(shown).styleName(), face);
            QFont bigger = shown;
            bigger.setPointSize(16);
            dialog.setCurrentFont(bigger);
            QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
        const TRVDocument doc = area->RV_Default()->Document();
        const TFontInfo chosen = doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()];
        EXPECT_EQ(chosen.FontName, family);
        EXPECT_EQ(chosen.Size, 16);
        EXPECT_EQ(chosen.Style.testFlag(fsBold), c.Bold);
        EXPECT_EQ(chosen.Style.testFlag(fsItalic), c.Italic);
    }
}

TEST_F(DefaultFormattingTest, FontDialogKeepsWhatIsNotChangedAndOffersTheColour)
{
    const QString missing = QStringLiteral("Qor Family Nobody Installs");
    ASSERT_FALSE(QFontDatabase::hasFamily(missing));
    TRVStyle sheet = LayoutCustomStyles();
    sheet.TextStyles[0].FontName = missing;
    sheet.TextStyles[0].Size = 13;
    sheet.TextStyles[0].Style = TFontStyles();
    sheet.TextStyles[0].Color = clBlack;
    ASSERT_NO_FATAL_FAILURE(ReopenWithStyles(sheet));
    const auto sampleFont = [this] {
        const TRVDocument doc = area->RV_Default()->Document();
        return doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()];
    };
    ASSERT_EQ(sampleFont().FontName, missing);

    PromptHook::PushDialogAnswer([](QDialog &d) { d.accept(); });
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
    EXPECT_EQ(sampleFont().FontName, missing) << "OK without a change keeps the stored family";
    EXPECT_EQ(sampleFont().Size, 13);
    EXPECT_EQ(sampleFont().Style, TFontStyles());
    EXPECT_EQ(sampleFont().Color, clBlack);

    // The colour alone changes the colour alone; a new size leaves the family as it was.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto *color = d.findChild<Tf_OptionsColorBox *>(QStringLiteral("cb_FontColor"));
        ASSERT_NE(color, nullptr);
        ASSERT_TRUE(color->isVisibleTo(&d));
        const int red = color->findText(QStringLiteral("Red"));
        ASSERT_GE(red, 0);
        color->setCurrentIndex(red);
        emit color->activated(red);
        auto &dialog = static_cast<QFontDialog &>(d);
        QFont font = dialog.currentFont();
        font.setPointSize(20);
        dialog.setCurrentFont(font);
        d.accept();
    });
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
    EXPECT_EQ(sampleFont().FontName, missing);
    EXPECT_EQ(sampleFont().Size, 20);
    EXPECT_EQ(sampleFont().Color, rvcolor::FromHex(0x000000FF));
}

} // namespace

// Pushing a new default into every card of the shipped sample and into a card typed in the editor (Ctrl+B,
// the font size box, Ctrl+K): each run keeps what sets it apart from the old default (bold, italic, size,
// colour, underline, link) and takes the new default in the rest; paragraphs keep their alignment and
// indents. The file as it was goes to its backup first.
TEST_F(DefaultFormattingTest, ApplyToAllKeepsWhatSetsEachStyleApartAndBacksUpFirst)
{
    const QString path = Path(QStringLiteral("Sample.qor"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SOURCE_DIR "/resources/samples/Sample.qor"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    window->OpenFile(path);
    ASSERT_EQ(window->CurrentFileName(), path);

    window->AddNewCard(QStringLiteral("Typed"));
    TRichViewEdit *rv = window->RV();
    rv->setFocus();
    QTest::keyClicks(rv, QStringLiteral("plain bold big link"));
    rv->SetSelection(6, 10);
    QTest::keyClick(rv, Qt::Key_B, Qt::ControlModifier);
    rv->SetSelection(11, 14);
    auto *sizeBox = window->findChild<QComboBox *>(QStringLiteral("cb_FontSize"));
    ASSERT_NE(sizeBox, nullptr);
    sizeBox->lineEdit()->setFocus();
    sizeBox->lineEdit()->selectAll();
    QTest::keyClicks(sizeBox->lineEdit(), QStringLiteral("16"));
    QTest::keyClick(sizeBox->lineEdit(), Qt::Key_Return);
    rv->setFocus();
    rv->SetSelection(15, 19);
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("e_Target"))->setText(QStringLiteral("https://example.org/"));
        d.accept();
    });
    QTest::keyClick(rv, Qt::Key_K, Qt::ControlModifier);
    window->StoreCurrentCard();

    const QMap<QString, tBodyStyles> before = AllBodyStyles(*window->CardFile().Cards);
    const TFontInfo oldText = GetDefaultTextStyle(window->CustomStyles());
    const TParaInfo oldPara = GetDefaultParaStyle(window->CustomStyles());
    AnswerFont(12, false);
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);
    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok); // the sample's locked card is left alone
    Trigger("ac_Styles_Default_ApplyToAll");
    EXPECT_EQ(area->LastSkippedLocked(), 1);
    const TFontInfo newText = GetDefaultTextStyle(window->CustomStyles());
    const TParaInfo newPara = GetDefaultParaStyle(window->CustomStyles());
    ASSERT_FALSE(newText.SameProperty(oldText, rvfiFontName) && newText.SameProperty(oldText, rvfiSize));

    const QMap<QString, tBodyStyles> after = AllBodyStyles(*window->CardFile().Cards);
    ASSERT_EQ(after.keys(), before.keys());
    int kept = 0;
    for (auto card = before.cbegin(); card != before.cend(); ++card) {
        const tBodyStyles &was = card.value();
        const tBodyStyles &now = after[card.key()];
        ASSERT_EQ(now.Runs.size(), was.Runs.size()) << card.key().toStdString();
        if (window->CardFile().Cards->GetCardbyTitle(card.key())->Locked()) {
            for (int i = 0; i < was.Runs.size(); ++i)
                EXPECT_EQ(now.Runs[i].second, was.Runs[i].second);
            continue;
        }
        for (int i = 0; i < was.Runs.size(); ++i) {
            const TFontInfo &a = was.Runs[i].second;
            const TFontInfo &b = now.Runs[i].second;
            const std::string where = (card.key() + ": " + was.Runs[i].first).toStdString();
            for (const TRVFontInfoProperty p :
                 {rvfiFontName, rvfiSize, rvfiBold, rvfiItalic, rvfiUnderline, rvfiColor, rvfiJump}) {
                if (a.SameProperty(oldText, p)) {
                    EXPECT_TRUE(b.SameProperty(newText, p)) << where << " property " << p;
                } else {
                    EXPECT_TRUE(b.SameProperty(a, p)) << where << " lost property " << p;
                    ++kept;
                }
            }
        }
        ASSERT_EQ(now.Paras.size(), was.Paras.size()) << card.key().toStdString();
        for (int i = 0; i < was.Paras.size(); ++i) {
            for (const TRVParaInfoProperty p :
                 {rvpiAlignment, rvpiFirstIndent, rvpiLeftIndent, rvpiBorder_Style}) {
                if (!was.Paras[i].SameProperty(oldPara, p)) {
                    EXPECT_TRUE(now.Paras[i].SameProperty(was.Paras[i], p)) << card.key().toStdString();
                }
            }
        }
    }
    EXPECT_GT(kept, 10) << "the sample and the typed card hold formatting of their own";

    // The typed card, run by run.
    const QList<std::pair<QString, TFontInfo>> typed = after.value("Typed").Runs;
    const auto run = [&typed](const QString &text) {
        for (const auto &r : typed)
            if (r.first.contains(text))
                return r.second;
        ADD_FAILURE() << text.toStdString();
        return TFontInfo();
    };
    EXPECT_EQ(run("plain").FontName, Family());
    EXPECT_EQ(run("plain").Size, 12);
    EXPECT_EQ(run("plain").StyleName, "Default");
    EXPECT_TRUE(run("bold").Style.testFlag(fsBold));
    EXPECT_EQ(run("bold").Size, 12);
    EXPECT_EQ(run("big").Size, 16);
    EXPECT_EQ(run("big").FontName, Family());
    EXPECT_TRUE(run("link").Jump);
    EXPECT_EQ(run("link").Size, 12);

    // The backup holds the cards as they were, the typed one included.
    const QString backupName = BackupFileName(path, Options().e_BackupLocation__Text);
    tCardFile backup;
    ASSERT_EQ(ReadCompressedCardFile(backupName, QString(), backup), tCardFileReadResult::Ok);
    EXPECT_EQ(AllBodyStyles(*backup.Cards).value("Typed").Runs.size(), before["Typed"].Runs.size());
    for (auto card = before.cbegin(); card != before.cend(); ++card) {
        const tBodyStyles b = AllBodyStyles(*backup.Cards).value(card.key());
        ASSERT_EQ(b.Runs.size(), card.value().Runs.size());
        for (int i = 0; i < b.Runs.size(); ++i)
            EXPECT_EQ(b.Runs[i].second, card.value().Runs[i].second) << card.key().toStdString();
    }
    EXPECT_EQ(QFile::permissions(backupName), QFile::permissions(path));
}
