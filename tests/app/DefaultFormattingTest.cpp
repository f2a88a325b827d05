// The default formatting of new cards, pushing it into every card, the format painter and the header style.

#include "app/main/DefaultFormatting.h"

#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/dialogs/tf_StylesOptions.h"
#include "app/main/CardBody.h"
#include "app/main/StyleCommands.h"
#include "app/main/Tf_Main.h"
#include "app/oCustomStyles.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "app/uStylesProperties.h"
#include "model/oCrd.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/richview/RVItem.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts from a shown main window on an unlocked file with the layout's style sheet, no
// stored custom or header style, and its default formatting area in area; TearDown puts back the
// global style sheet and same-property sets that tests change, since these outlive the window.
class DefaultFormattingTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Set before the window is made, so it is built from the layout's styles whatever an
        // earlier test left.
        RVCustomStyles() = LayoutCustomStyles();
        MakeWindow(false);
        // Cleared after MakeWindow and before SetToForm(true), so the form starts with no lock and
        // no stored custom or header style.
        Options().ac_File_Lock__checked = false;
        Options().CustomStyles.reset();
        Options().HeaderStyle.reset();
        window->SetToForm(true);
        window->show();
        area = window->DefaultFormatting();
        // An ASSERT in SetUp ends the test before its body runs when the area is missing.
        ASSERT_NE(area, nullptr);
    }

    void TearDown() override
    {
        CloseWindow();
        RVCustomStyles() = LayoutCustomStyles();
        // AdvancedApplyWithIgnoreSets changes these sets through the options dialog.
        SameTextProperties() = DefaultSameTextProperties();
        SameParaProperties() = DefaultSameParaProperties();
        MainWindowFixture::TearDown();
    }

    // A card whose body is one paragraph in text style Font and paragraph style Para.
    TCard *AddCard(const QString &title, const TFontInfo &font, const TParaInfo &para = TParaInfo())
    {
        // The card joins the open file's card list; its body is stored separately through
        // StoreCardBody.
        TCard *card = window->CardFile().Cards->AddNewCard(title);
        TRVDocument doc = NewEditorDocument();
        doc.Style().TextStyles.Add(font);
        doc.Style().ParaStyles.Add(para);
        TRVItemList items;
        // The item refers to text and paragraph style 1, where the font and paragraph added above
        // are meant to land after the styles the new document starts with.
        auto item = std::make_unique<TRVTextItemInfo>(1, QStringLiteral("some text here"));
        item->ParaNo = 1;
        items.push_back(std::move(item));
        doc.ReplaceItems(std::move(items));
        // EXPECT rather than ASSERT, so a failed store is reported and the card is still returned.
        EXPECT_TRUE(StoreCardBody(*card, doc));
        return card;
    }

    static TRVDocument Body(const TCard *card)
    {
        TRVDocument doc;
        // A failed load is reported and the document comes back as LoadCardBody left it.
        EXPECT_TRUE(LoadCardBody(*card, doc));
        return doc;
    }

    static TFontInfo TextOf(const TCard *card)
    {
        const TRVDocument doc = Body(card);
        // Only the first item is looked at, which is the only one AddCard writes.
        return doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()];
    }

    static TFontInfo Named(const QString &name, const QString &fontName = QStringLiteral("Arial"))
    {
        // Every other field keeps its default, so two fonts made here differ only in name and
        // family.
        TFontInfo f;
        f.StyleName = name;
        f.FontName = fontName;
        return f;
    }

    void ShowList()
    {
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        // Cleared so a later Modified() check sees only what the tested action did.
        window->SetModified(false);
    }

    // A font family the font dialog surely offers at any size and in bold.
    static QString Family()
    {
        // With no such family the first family is used, and an empty name when the database lists
        // none.
        for (const QString &family : QFontDatabase::families()) {
            if (QFontDatabase::isSmoothlyScalable(family) && QFontDatabase::styles(family).contains("Bold"))
                return family;
        }
        return QFontDatabase::families().value(0);
    }

    // Picks Family() in bold at 14 points in the next font dialog.
    static void AnswerFont()
    {
        // The answer is queued and runs when the next dialog opens, which has to be a font dialog
        // for the cast to hold.
        PromptHook::PushDialogAnswer([](QDialog &d) {
            auto &dialog = static_cast<QFontDialog &>(d);
            QFont font(Family(), 14);
            font.setBold(true);
            dialog.setCurrentFont(font);
            dialog.accept();
        });
    }

    // Belongs to the window; FontDialogKeepsWhatIsNotChangedAndOffersTheColour sets it again after
    // rebuilding the window.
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
    // Every item of the sample is checked, not just the first, since the whole sample takes the
    // new font.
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

// "Apply to new cards" changes what the next new card starts with and no card that exists.
TEST_F(DefaultFormattingTest, ApplyToNewAffectsOnlyNewCards)
{
    // Verdana matches the default that the Cancel below must leave in place.
    TCard *old = AddCard("Old", Named("Default text", "Verdana"));
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    // Cancel on the confirmation leaves the default text style's family at Verdana.
    PromptHook::PushButton(QMessageBox::Cancel);
    Trigger("ac_Styles_Default_ApplyToNew");
    EXPECT_EQ(PromptHook::Shown().last().text, "Change default style for new cards?");
    EXPECT_EQ(GetDefaultTextStyle().FontName, "Verdana");

    // With OK the new family becomes the default for new cards, text and paragraph styles are both
    // named "Default", and the styles list shows that name first.
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyToNew");
    EXPECT_EQ(GetDefaultTextStyle().FontName, Family());
    EXPECT_EQ(GetDefaultTextStyle().StyleName, "Default");
    EXPECT_EQ(GetDefaultParaStyle().StyleName, "Default");
    EXPECT_EQ(window->StyleCommands()->lb_CustomStyles()->item(0)->text(), "Default");
    // The existing card keeps its own font, and because no card changed the file stays unmodified.
    EXPECT_EQ(TextOf(old).FontName, "Verdana");
    EXPECT_FALSE(window->Modified());

    TCard *fresh = window->CardFile().Cards->AddNewCard(QStringLiteral("Fresh"));
    ShowList();
    // The new card's editor starts with the new family in text style 0.
    window->GotoCard(fresh);
    EXPECT_EQ(window->CardEditor()->Style().TextStyles[0].FontName, Family());
}

// Without Advanced the styles named like the default being replaced, "Default" or the shipped default
// take the new default; other names stay. Locked cards are left alone.
TEST_F(DefaultFormattingTest, ApplyToAllByName)
{
    // Renaming style 0 of the global sheet makes "Old default" the name of the default being
    // replaced, so the first row tests that match.
    RVCustomStyles().TextStyles[0].StyleName = "Old default";
    RVCustomStyles().ParaStyles[0].StyleName = "Old default";
    // Rows one to three carry the names that take the new default; "Keywords" is an unrelated name
    // and lowercase "default" shows that names are matched with case.
    const struct
    {
        const char *name;
        bool replaced;
    } rows[] = {
        {"Old default", true}, {"Default", true},  {"Default text", true},
        {"Keywords", false},   {"default", false},
    };
    QList<TCard *> cards;
    for (const auto &row : rows)
        cards << AddCard(QString::fromUtf8(row.name), Named(QString::fromUtf8(row.name)));
    // The text style "Keywords" stays, so this card checks that the paragraph style "Normal text"
    // is replaced on its own, as the check on paraBody below expects.
    TParaInfo factoryPara;
    factoryPara.StyleName = "Normal text";
    factoryPara.Alignment = rvaRight;
    TCard *para = AddCard("Para", Named("Keywords"), factoryPara);
    // A name that would be replaced, on a locked card, so only the lock keeps it Arial.
    TCard *locked = AddCard("Locked", Named("Default"));
    locked->SetLocked(true);
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    // The first OK answers the cannot-undo confirmation, the second the message about locked
    // cards.
    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyToAll");
    EXPECT_EQ(PromptHook::Shown()[0].text,
              "Default style will be applied to all cards.\nYou can't undo this action.");
    // Asserted before Shown()[1] is read, so a missing second message stops the test instead of
    // indexing past the end.
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown()[1].text, "1 locked card(s) were left unchanged.");
    for (int i = 0; i < cards.size(); ++i) {
        const TFontInfo f = TextOf(cards[i]);
        // Replaced rows take Family() and the name "Default"; the others keep their own name.
        EXPECT_EQ(f.FontName == Family(), rows[i].replaced) << rows[i].name;
        EXPECT_EQ(f.StyleName, rows[i].replaced ? "Default" : rows[i].name);
    }
    const TRVDocument paraBody = Body(para);
    EXPECT_EQ(paraBody.Style().ParaStyles[paraBody.RVData.Item(0).ParaNo].StyleName, "Default");
    EXPECT_EQ(TextOf(locked).FontName, "Arial");
    EXPECT_EQ(area->LastSkippedLocked(), 1);
    EXPECT_TRUE(window->Modified());
}

// Advanced compares with the default being replaced outside the ignore sets; Cancel in the options applies
// nothing.
TEST_F(DefaultFormattingTest, AdvancedApplyWithIgnoreSets)
{
    // Like the old default (Verdana 10) apart from the font name and the name.
    TCard *alike = AddCard("Alike", Named("Anything", "Times"));
    // Same family as the old default but size 20, so it stays different however the font name is
    // compared.
    TFontInfo bigger = Named("Anything", "Verdana");
    bigger.Size = 20;
    TCard *different = AddCard("Different", bigger);
    ShowList();
    AnswerFont();
    QTest::mouseClick(area->b_Default_Font(), Qt::LeftButton);

    // Rejecting the options dialog shows no prompt, touches no card and leaves the default for new
    // cards at Verdana.
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    Trigger("ac_Styles_Default_ApplyAdvanced");
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
    EXPECT_EQ(TextOf(alike).FontName, "Times");
    EXPECT_EQ(GetDefaultTextStyle().FontName, "Verdana");

    // In the dialog: stop comparing the font name.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto &dialog = static_cast<tf_StylesOptions &>(d);
        // Unchecking the first row of the text property list and pressing OK adds the font name to
        // the ignore set that SameTextProperties holds.
        dialog.chlb_TextProprties()->item(0)->setCheckState(Qt::Unchecked);
        dialog.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    // Answers the confirmation that follows the dialog.
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Default_ApplyAdvanced");
    EXPECT_TRUE(SameTextProperties().Contains(rvfiFontName));
    // With the font name ignored, "Alike" (Times, otherwise like Verdana 10) matches and takes the
    // new default; "Different" still differs in size and keeps 20.
    EXPECT_EQ(TextOf(alike).FontName, Family());
    EXPECT_EQ(TextOf(alike).StyleName, "Default");
    EXPECT_EQ(TextOf(different).Size, 20);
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
    // Position 1 lies in "some", styled red; turning the painter on copies that style into
    // RVStyle_FormatPainter and takes the I-beam off the viewport cursor.
    editor->SetCaretPosition(1); // in the red style
    Trigger("ac_FormatPainter");
    ASSERT_TRUE(window->Action("ac_FormatPainter")->isChecked());
    EXPECT_NE(editor->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(area->RVStyle_FormatPainter().TextStyles[0].Color, clRed);

    // Make the text plain first, then let a find select a word: nothing is painted.
    editor->SetSelection(0, 14);
    // SetSelection and ApplyStyleConversion are program actions, so the painter leaves this black
    // conversion alone and later paints show up as red.
    editor->ApplyStyleConversion([](TFontInfo &f) { f.Color = clBlack; });
    editor->SetCaretPosition(0);
    TRVSearchOptions options;
    // In "some text here", "text" spans positions 5 to 9; the search selects it, and the check at
    // 6 inside it still finds black.
    ASSERT_TRUE(editor->SearchText(QStringLiteral("text"), options));
    // processEvents lets any queued handling of the selection run before the check.
    QCoreApplication::processEvents();
    editor->SetCaretPosition(6);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].Color, clBlack);

    // The user selects with the keyboard: painted.
    editor->setFocus();
    editor->SetCaretPosition(5);
    // From 5, two Shift+Right select "te" (5 to 7); position 6 lies inside and is now red.
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    editor->SetCaretPosition(6);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].Color, clRed);

    // And with the mouse: a release over a selection paints it.
    editor->SetSelection(10, 14);
    // SetSelection(10, 14) covers "here"; the mouse release is what the painter reacts to, and
    // position 12 inside it checks the paint.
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
    // A card in Verdana 16, right aligned, whose styles at caret position 2 ac_CurrStyleToHeader
    // copies into the header under the name "Card Header".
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
    // Copied because the window and its header are closed below.
    const TRVStyle expected = header;

    const QString file = Path(QStringLiteral("settings.ini"));
    // GetFromForm takes the header style from the window into Options before it is written to the
    // settings file.
    window->GetFromForm();
    QString error;
    ASSERT_TRUE(Options().SaveToINI(file, &error)) << error.toStdString();
    CloseWindow();

    MakeWindow(false);
    // Cleared so the comparison below can only pass through what ReadFromINI reads back.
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
    // Every field set on the look comes back, and the header style keeps its name "Card Header".
    EXPECT_EQ(area->HeaderLook(), look);
    EXPECT_EQ(window->RV_Header()->Style().TextStyles[0].StyleName, "Card Header");
    EXPECT_EQ(window->RV_Header()->Style().ParaStyles[0].SpaceAfter, 7);
}

namespace {

// The stored default font is what OK without a change keeps, even where this machine shows something else
// in its place (a family that is not installed); the font colour is offered beside the font.
TEST_F(DefaultFormattingTest, FontDialogKeepsWhatIsNotChangedAndOffersTheColour)
{
    const QString missing = QStringLiteral("Qor Family Nobody Installs");
    // The family must be absent so the font dialog has to show something else in its place.
    ASSERT_FALSE(QFontDatabase::hasFamily(missing));
    // The window is closed and made again so it starts from a sheet whose default font is this
    // missing family, 13 points, plain, black.
    CloseWindow();
    TRVStyle sheet = LayoutCustomStyles();
    sheet.TextStyles[0].FontName = missing;
    sheet.TextStyles[0].Size = 13;
    sheet.TextStyles[0].Style = TFontStyles();
    sheet.TextStyles[0].Color = clBlack;
    tIniFile ini;
    // The same sheet goes into the settings as CustomStyles, read back from an in-memory INI
    // section, and into the global sheet.
    sheet.SaveToINI(ini, QStringLiteral("Custom_Styles"));
    RVCustomStyles() = sheet;
    MakeWindow(false);
    Options().ac_File_Lock__checked = false;
    Options().CustomStyles = ini.ReadSection(QStringLiteral("Custom_Styles"));
    // These steps redo SetUp for the rebuilt window, including finding the area again.
    window->SetToForm(true);
    window->show();
    area = window->DefaultFormatting();
    ASSERT_NE(area, nullptr);
    const auto sampleFont = [this] {
        const TRVDocument doc = area->RV_Default()->Document();
        return doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()];
    };
    ASSERT_EQ(sampleFont().FontName, missing);

    // Accepted unchanged: the dialog showed a substitute family, yet the stored family, size,
    // style and colour stay.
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
        // setCurrentIndex alone does not emit activated, so the signal is sent as a user's pick
        // would send it.
        emit color->activated(red);
        auto &dialog = static_cast<QFontDialog &>(d);
        // currentFont() holds the substitute family; only the size changes, and the checks below
        // find the missing family kept, size 20 and the colour picked in the box.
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
