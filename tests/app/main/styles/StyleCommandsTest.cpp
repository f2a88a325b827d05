// The "Styles and Formatting" page driven the way a user drives it: list clicks, the choices, the actions.

#include "app/main/styles/StyleCommands.h"

#include "app/main/styles/DefaultFormatting.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/StyledCards.h"
#include "app/support/StyledWindowFixture.h"
#include "app/uStylesProperties.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using qortest::FirstTextStyle;
using qortest::StoredBody;

class StyleCommandsTest : public qortest::StyledWindowFixture
{
protected:
    void SetUp() override
    {
        StyledWindowFixture::SetUp();
        styles = window->StyleCommands();
        ASSERT_NE(styles, nullptr);
    }

    // A card whose body is one paragraph of Text in a text style like Font.
    TCard *AddCard(const QString &title, const QString &text, const TFontInfo &font)
    {
        return qortest::AddStyledCard(window->CardFile(), window->CustomStyles(), title, text, font);
    }
    // A card whose body holds an item in a text style its sheet lacks, so that it cannot be read.
    TCard *AddUnreadableCard(const QString &title, const TFontInfo &font)
    {
        TCard *card = AddCard(title, QStringLiteral("beta"), font);
        TXMLTag *doc = card->GetDocumentTag();
        doc->Items.AddTag("utext textstyleno=\"40\"", doc, doc->Root());
        return card;
    }

    void ShowList()
    {
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->SetModified(false);
    }

    // A card of one line in Courier New, shown, its line selected with the keyboard: the caret's styles for
    // the Styles page.
    TRichViewEdit *ShowMonoCardSelected()
    {
        TCard *mono = AddCard("Mono", "mono", Font("Mono", "Courier New"));
        ShowList();
        window->GotoCard(mono);
        TRichViewEdit *rv = window->CardEditor();
        rv->setFocus();
        QTest::keyClick(rv, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(rv, Qt::Key_End, Qt::ShiftModifier);
        return rv;
    }

    bool Enabled(const char *name) const { return window->Action(QString::fromLatin1(name))->isEnabled(); }

    static TFontInfo Font(const QString &name, const QString &fontName, int size = 10)
    {
        TFontInfo f;
        f.StyleName = name;
        f.FontName = fontName;
        f.Size = size;
        return f;
    }

    tStyleCommands *styles = nullptr;
};

} // namespace

TEST_F(StyleCommandsTest, PageListsTheNamedStylesAndEnablesByTheRules)
{
    QListWidget *list = styles->lb_CustomStyles();
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "Default text");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(styles->cb_StyleApplyObject()->itemText(2), "to all \"Default\"");
    EXPECT_FALSE(Enabled("ac_Styles_ApplyOptions"));

    TCard *card = AddCard("One", "Hello world", Font("Plain", "Arial"));
    ShowList();
    window->GotoCard(card);
    TRichViewEdit *editor = window->CardEditor();

    // Nothing selected in the card: Apply and Update wait, unless the choice is all "Default".
    editor->SetCaretPosition(0);
    styles->UpdateCustomStyleActions();
    EXPECT_FALSE(Enabled("ac_Styles_Apply"));
    EXPECT_FALSE(Enabled("ac_Styles_Change"));
    EXPECT_FALSE(Enabled("ac_Styles_Delete")); // never for the first named style
    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    EXPECT_TRUE(Enabled("ac_Styles_Apply"));
    EXPECT_TRUE(Enabled("ac_Styles_ApplyOptions"));
    styles->cb_StyleApplyObject()->setCurrentIndex(0);
    editor->SetSelection(0, 5);
    EXPECT_TRUE(Enabled("ac_Styles_Apply"));
    EXPECT_TRUE(Enabled("ac_Styles_Change"));
    qortest::ClickRow(list, 1);
    EXPECT_TRUE(Enabled("ac_Styles_Delete"));

    // Read-only mode: nothing that writes into the file.
    window->Action(QStringLiteral("ac_File_Lock"))->setChecked(true);
    styles->UpdateCustomStyleActions();
    EXPECT_FALSE(Enabled("ac_Styles_Apply"));
    EXPECT_FALSE(Enabled("ac_Styles_Change"));
    EXPECT_FALSE(Enabled("ac_Styles_ClearFormatting"));
    window->Action(QStringLiteral("ac_File_Lock"))->setChecked(false);
}

// The style preview and the default-formatting sample sit on task pages hidden at start: they are filled when
// the user first opens their page, not while the window is being made.
TEST_F(StyleCommandsTest, PreviewsOfHiddenPagesAreFilledWhenTheUserOpensThem)
{
    struct tCase
    {
        const char *Action;
        const char *Editor;
        const char *FirstLine;
    };
    static constexpr tCase kCases[] = {
        {"ac_Format_Styles", "RV_CustomStyle", "Sample text"},
        {"ac_Format_Default", "RV_Default", "Sample text."},
    };
    const auto editorOf = [this](const tCase &c) {
        return window->findChild<TRichViewEdit *>(QString::fromLatin1(c.Editor));
    };
    for (const tCase &c : kCases) {
        ASSERT_NE(editorOf(c), nullptr) << c.Editor;
        EXPECT_FALSE(editorOf(c)->isVisible()) << c.Editor;
        EXPECT_TRUE(editorOf(c)->document()->isEmpty())
            << c.Editor << " was filled while its page was hidden";
    }
    for (const tCase &c : kCases) {
        Trigger(c.Action);
        QApplication::processEvents();
        ASSERT_TRUE(editorOf(c)->isVisible()) << c.Editor;
        EXPECT_EQ(editorOf(c)->document()->firstBlock().text(), QString::fromLatin1(c.FirstLine)) << c.Editor;
    }
}

// The list as a mouse user meets it: a clicked row is the chosen style (buttons awake, preview shown), a
// double-clicked row is applied, and the context menu acts on the row it was opened on.
TEST_F(StyleCommandsTest, RowsChosenWithTheMouseAreTheStylesTheCommandsUse)
{
    TCard *card = AddCard("One", "Hello world", Font("Plain", "Arial"));
    ShowList();
    window->GotoCard(card);
    Trigger("ac_Format_Styles");
    QApplication::processEvents();
    TRichViewEdit *editor = window->CardEditor();
    QListWidget *list = styles->lb_CustomStyles();
    ASSERT_TRUE(list->isVisible());
    const auto rowAt = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    const auto selectCardText = [editor] {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    };
    const auto styleAtText = [editor] {
        editor->SetCaretPosition(2);
        return editor->Style().TextStyles[editor->CurTextStyleNo()].StyleName;
    };
    const QString names[] = {list->item(1)->text(), list->item(2)->text(), list->item(3)->text()};

    selectCardText();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(1));
    EXPECT_TRUE(Enabled("ac_Styles_Apply"));
    EXPECT_TRUE(Enabled("ac_Styles_Change"));
    EXPECT_TRUE(Enabled("ac_Styles_Delete"));
    const TRVDocument preview = styles->RV_CustomStyle()->Document();
    ASSERT_GT(preview.RVData.ItemCount(), 0);
    EXPECT_EQ(preview.RVData.GetItemText(0), "Sample text");
    EXPECT_EQ(preview.Style().TextStyles[preview.RVData.Item(0).StyleNo()].StyleName, names[0]);
    QToolButton *apply = nullptr;
    for (QToolButton *button : styles->lb_CustomStyles()->parentWidget()->findChildren<QToolButton *>())
        if (button->defaultAction() == window->Action(QStringLiteral("ac_Styles_Apply")))
            apply = button;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(styleAtText(), names[0]);

    selectCardText();
    // A double click as the window system delivers it: a click, then the double-click press and its release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(2));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowAt(2));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowAt(2));
    EXPECT_EQ(styleAtText(), names[1]) << "a double click applies";

    selectCardText();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowAt(3));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rowAt(3), list->viewport()->mapToGlobal(rowAt(3)));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QMenu *menu = list->findChild<QMenu *>(QStringLiteral("pm_Styles"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(list->currentRow(), 3);
    const QRect item = menu->actionGeometry(window->Action(QStringLiteral("ac_Styles_Apply")));
    QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(styleAtText(), names[2]) << "the menu applied the row it was opened on";
}

// The named style arrives under its own name, even where the card has a style that looks the same.
TEST_F(StyleCommandsTest, ApplyToSelectionBringsTheNamedStyle)
{
    TFontInfo lookalike = window->CustomStyles().TextStyles[1];
    lookalike.StyleName = "Lookalike";
    TCard *card = AddCard("One", "Hello world", lookalike);
    ShowList();
    window->GotoCard(card);
    TRichViewEdit *editor = window->CardEditor();
    editor->SetSelection(6, 11);
    qortest::ClickRow(styles->lb_CustomStyles(), 1);
    styles->cb_StyleApplyObject()->setCurrentIndex(0);
    Trigger("ac_Styles_Apply");
    EXPECT_TRUE(PromptHook::Shown().isEmpty()); // the selection needs no question

    editor->SetCaretPosition(8);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].StyleName, "Heading");
    EXPECT_EQ(editor->Style().ParaStyles[editor->CurParaStyleNo()].StyleName, "Heading");
    EXPECT_EQ(editor->Style().ParaStyles[editor->CurParaStyleNo()].Alignment, rvaCenter);
    editor->SetCaretPosition(2);
    EXPECT_EQ(editor->Style().TextStyles[editor->CurTextStyleNo()].StyleName, "Lookalike");
}

// Across cards: off-screen on the stored bodies, locked cards left alone and counted, the file marked
// modified only when a card changed.
TEST_F(StyleCommandsTest, ApplyLikeSelectedAndByNameAcrossCards)
{
    TCard *a = AddCard("A", "alpha", Font("Plain", "Arial"));
    TCard *b = AddCard("B", "beta", Font("Plain too", "Arial"));
    TCard *locked = AddCard("C", "gamma", Font("Plain", "Arial"));
    locked->SetLocked(true);
    TCard *other = AddCard("D", "delta", Font("Keywords", "Courier New", 12));
    ShowList();
    window->GotoCard(a);
    window->CardEditor()->SetSelection(0, 3);
    qortest::ClickRow(styles->lb_CustomStyles(), 1); // "Heading"
    styles->cb_StyleApplyObject()->setCurrentIndex(1);
    styles->cb_StyleApplyCards()->setCurrentIndex(1);

    // Cancel at the warning: nothing happens.
    PromptHook::PushButton(QMessageBox::Cancel);
    Trigger("ac_Styles_Apply");
    EXPECT_EQ(FirstTextStyle(b).StyleName, "Plain too");
    EXPECT_FALSE(window->Modified());

    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");
    ASSERT_GE(PromptHook::Shown().size(), 3);
    EXPECT_EQ(PromptHook::Shown()[1].text,
              "Selected style will be applied to all cards.\nYou can't undo this action.");
    EXPECT_EQ(PromptHook::Shown()[2].text, "1 locked card(s) were left unchanged.");
    EXPECT_EQ(styles->LastSkippedLocked(), 1);
    EXPECT_EQ(FirstTextStyle(a).StyleName, "Heading");
    EXPECT_EQ(FirstTextStyle(a).Size, 14);
    EXPECT_EQ(FirstTextStyle(b).StyleName, "Heading");
    EXPECT_EQ(FirstTextStyle(locked).StyleName, "Plain");
    EXPECT_EQ(FirstTextStyle(other).StyleName, "Keywords");
    EXPECT_TRUE(window->Modified());
    // The shown card shows its new body, and the named styles got no reference copies.
    window->CardEditor()->SetCaretPosition(1);
    EXPECT_EQ(window->CardEditor()->Style().TextStyles[window->CardEditor()->CurTextStyleNo()].StyleName,
              "Heading");
    EXPECT_EQ(window->CustomStyles().TextStyles.Count(), 5);

    // By name, in the selected card only: the card's "Keywords" becomes the named "Keywords".
    window->SetModified(false);
    window->GotoCard(other);
    qortest::ClickRow(styles->lb_CustomStyles(), 3);
    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    styles->cb_StyleApplyCards()->setCurrentIndex(0);
    Trigger("ac_Styles_Apply");
    EXPECT_EQ(FirstTextStyle(other).FontName, "Verdana");
    EXPECT_TRUE(FirstTextStyle(other).Style.testFlag(fsItalic));
    EXPECT_EQ(FirstTextStyle(a).StyleName, "Heading");
    EXPECT_TRUE(window->Modified());

    // Nothing matches: no card is stored and the file stays unmodified.
    window->SetModified(false);
    Trigger("ac_Styles_Apply");
    EXPECT_FALSE(window->Modified());
}

TEST_F(StyleCommandsTest, ClearFormattingOfAllCards)
{
    TFontInfo big = Font("Big", "Times", 24);
    TCard *a = AddCard("A", "alpha", big);
    TCard *locked = AddCard("B", "beta", big);
    locked->SetLocked(true);
    ShowList();
    window->GotoCard(a);
    styles->cb_ClearFormatingObject()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_ClearFormatting");
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown()[0].text,
              "Formatting will be removed from all cards.\nYou can't undo this action.");
    EXPECT_EQ(PromptHook::Shown()[1].text, "1 locked card(s) were left unchanged.");
    EXPECT_EQ(FirstTextStyle(a).StyleName, "Default text");
    EXPECT_EQ(StoredBody(a).Style().TextStyles.Count(), 1);
    EXPECT_EQ(FirstTextStyle(locked).StyleName, "Big");
    EXPECT_TRUE(window->Modified());
}

TEST_F(StyleCommandsTest, AddUpdateDelete)
{
    TCard *card = AddCard("One", "Hello", Font("Mine", "Courier New", 16));
    ShowList();
    window->GotoCard(card);
    window->CardEditor()->SetSelection(0, 2);
    QListWidget *list = styles->lb_CustomStyles();

    const struct
    {
        QString name;
        QString reason;
    } refused[] = {
        {QString(), QStringLiteral("A style needs a name.")},
        {QStringLiteral("   "), QStringLiteral("A style needs a name.")},
        {QStringLiteral("Heading"), QStringLiteral("There is a style \"Heading\" already.")},
    };
    for (const auto &row : refused) {
        PromptHook::PushText(row.name);
        PromptHook::PushButton(QMessageBox::Ok);
        Trigger("ac_Styles_Add");
        EXPECT_EQ(list->count(), 5) << row.name.toStdString();
        EXPECT_EQ(PromptHook::Shown().last().text, row.reason) << row.name.toStdString();
    }
    PromptHook::PushText(QStringLiteral("Code"));
    Trigger("ac_Styles_Add");
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(5)->text(), "Code");
    EXPECT_EQ(list->currentRow(), 0); // the first entry is selected again
    EXPECT_EQ(window->CustomStyles().TextStyles[5].FontName, "Courier New");
    EXPECT_EQ(window->CustomStyles().ParaStyles[5].StyleName, "Code");

    // Update "Keywords" from the caret's styles: its look changes, its name stays.
    qortest::ClickRow(list, 3);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");
    EXPECT_EQ(PromptHook::Shown().last().text,
              "Format of selected text in the Card will be applied to style \"Keywords\"");
    EXPECT_EQ(window->CustomStyles().TextStyles[3].FontName, "Courier New");
    EXPECT_EQ(window->CustomStyles().TextStyles[3].StyleName, "Keywords");

    qortest::ClickRow(list, 0);
    EXPECT_FALSE(Enabled("ac_Styles_Delete"));
    // No control reaches Delete while the default style is selected; the action is enabled here to stand in
    // for another way there, and the command still refuses.
    window->Action(QStringLiteral("ac_Styles_Delete"))->setEnabled(true);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Delete");
    EXPECT_EQ(PromptHook::Shown().last().text, "You can't delete Default text style");
    qortest::ClickRow(list, 2);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Delete");
    EXPECT_EQ(PromptHook::Shown().last().text, "Style \"Subheading\" will be deleted");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(window->CustomStyles().TextStyles[2].StyleName, "Keywords");
    EXPECT_EQ(window->CustomStyles().ParaStyles[2].StyleName, "Keywords");
    EXPECT_FALSE(Enabled("ac_Styles_Delete"));
}

TEST_F(StyleCommandsTest, SaveLoadRestoreAndRefusedFiles)
{
    const QString saved = Path(QStringLiteral("styles.ini"));
    ASSERT_TRUE(qortest::WriteFileBytes(saved, "[Other]\nKeep=1\n"));
    window->CustomStyles().TextStyles[4].StyleName = "Link";
    styles->SetCustomStyles();
    PromptHook::PushText(saved);
    Trigger("ac_Styles_Save");
    tIniFile ini;
    ASSERT_TRUE(ini.Load(saved));
    EXPECT_EQ(ini.ReadString("Other", "Keep", {}), "1");

    const TRVStyle before = window->CustomStyles();
    window->CustomStyles() = LayoutCustomStyles();
    PromptHook::PushText(saved);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Load");
    EXPECT_EQ(PromptHook::Shown().last().text, "All styles will be replaced");
    EXPECT_EQ(window->CustomStyles(), before);
    EXPECT_EQ(styles->lb_CustomStyles()->item(4)->text(), "Link");

    // A sheet that would break cards, and a file without the section: refused, the styles stay.
    const QString bad = Path(QStringLiteral("bad.ini"));
    ASSERT_TRUE(qortest::WriteFileBytes(bad, "[Custom_Styles]\nTextStyleCount=1\nParaStyleCount=0\n"));
    const QString none = Path(QStringLiteral("none.ini"));
    ASSERT_TRUE(qortest::WriteFileBytes(none, "[Other]\nKeep=1\n"));
    for (const QString &file : {bad, none}) {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        PromptHook::PushButton(QMessageBox::Ok);
        styles->LoadCustomStyles(file);
        ASSERT_EQ(PromptHook::Shown().size(), 2) << file.toStdString();
        EXPECT_EQ(PromptHook::Shown()[1].kind, PromptHook::Kind::Error);
        EXPECT_EQ(window->CustomStyles(), before);
    }
    EXPECT_TRUE(PromptHook::Shown()[1].text.contains("no section [Custom_Styles]"));

    // Restore Default styles reads the factory file beside the program.
    tSettingsPlaces places = SettingsPlaces();
    places.ProgramFolder = QStringLiteral(QOR_SOURCE_DIR "/resources/settings");
    SetSettingsPlaces(places);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_RestoreDefault");
    EXPECT_EQ(window->CustomStyles(), LayoutCustomStyles());
}

// The named styles and the comparison sets go through the settings; new cards start with style 0.
TEST_F(StyleCommandsTest, SettingsAndTheDefaultOfNewCards)
{
    window->CustomStyles().TextStyles[0].FontName = "Courier New";
    SameTextProperties() = {rvfiSize};
    Options().SameTextProperties = tIniKeyValues{{"Future", "1"}};
    window->GetFromForm();
    ASSERT_TRUE(Options().CustomStyles.has_value());
    ASSERT_EQ(Options().SameTextProperties->size(), 25u);
    EXPECT_EQ(Options().SameTextProperties->back().first, "Future");

    window->CustomStyles() = LayoutCustomStyles();
    SameTextProperties() = {};
    window->SetToForm(true);
    EXPECT_EQ(window->CustomStyles().TextStyles[0].FontName, "Courier New");
    EXPECT_EQ(SameTextProperties(), TRVFontInfoProperties{rvfiSize});

    TCard *fresh = window->CardFile().Cards->AddNewCard(QStringLiteral("Fresh"));
    ShowList();
    window->GotoCard(fresh);
    EXPECT_EQ(window->CardEditor()->Style().TextStyles[0].FontName, "Courier New");
    EXPECT_EQ(window->CardEditor()->Style().TextStyles.Count(), 1);

    // A settings file without a usable section gives the shipped named styles.
    Options().CustomStyles = tIniKeyValues{{"TextStyleCount", "0"}};
    window->SetToForm(true);
    EXPECT_EQ(window->CustomStyles(), LayoutCustomStyles());
}

// A card whose sheet has nothing the named style replaces is not read at all: a body that cannot be read
// is then no reason for an error, and the card stays as it was.
TEST_F(StyleCommandsTest, CardsWhoseSheetDoesNotChangeAreNotRead)
{
    TCard *a = AddCard("A", "alpha", Font("Plain", "Arial"));
    TCard *damaged = AddUnreadableCard(QStringLiteral("B"), Font("Keywords", "Courier New", 12));
    TRVDocument unreadable;
    ASSERT_FALSE(LoadCardBody(*damaged, window->CustomStyles(), unreadable));
    ShowList();
    window->GotoCard(a);
    // "Heading" to all text of that name: neither card has a style of that name.
    qortest::ClickRow(styles->lb_CustomStyles(), 1);
    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    styles->cb_StyleApplyCards()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");
    EXPECT_EQ(FirstTextStyle(a).StyleName, "Plain");
    EXPECT_FALSE(window->Modified());
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        EXPECT_NE(p.kind, PromptHook::Kind::Error) << p.text.toStdString();
    ASSERT_FALSE(LoadCardBody(*damaged, window->CustomStyles(), unreadable));
}

// Hundreds of cards whose text cannot be read are named in a box that fits the screen: the first few, and
// how many more.
TEST_F(StyleCommandsTest, ManyUnreadableCardsAreNamedInAShortList)
{
    constexpr int kDamaged = 300;
    TCard *a = AddCard("A", "alpha", Font("Plain", "Arial"));
    for (int i = 0; i < kDamaged; ++i)
        AddUnreadableCard(QStringLiteral("Damaged %1").arg(i), Font("Heading", "Courier New", 12));
    ShowList();
    window->GotoCard(a);
    // "Heading" to all text of that name: every damaged card has a style of that name, so each is read.
    qortest::ClickRow(styles->lb_CustomStyles(), 1);
    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    styles->cb_StyleApplyCards()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");
    QStringList errors;
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        if (p.kind == PromptHook::Kind::Error)
            errors << p.text;
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Damaged 0\n"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral("... and %1 more").arg(kDamaged - 10)))
        << errors.first().toStdString();
    EXPECT_LE(errors.first().count(QLatin1Char('\n')), 12);
}

// A card whose body has no sheet of its own reads as a new card does, in the default style as it is now:
// after the default changed, a style applied to all text like the new default's reaches such a card too.
TEST_F(StyleCommandsTest, CardsWithoutASheetOfTheirOwnAreComparedInTheCurrentDefault)
{
    TRichViewEdit *rv = ShowMonoCardSelected();
    // A run across all cards while the default is still the shipped one: "Heading" to all of its name.
    qortest::ClickRow(styles->lb_CustomStyles(), 1);
    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    styles->cb_StyleApplyCards()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");
    // The default becomes the selected Courier text.
    qortest::ClickRow(styles->lb_CustomStyles(), 0);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");
    ASSERT_EQ(window->CustomStyles().TextStyles[0].FontName, "Courier New");

    TCard *fresh = window->CardFile().Cards->AddNewCard(QStringLiteral("Fresh"));
    ASSERT_NE(fresh->XMLtag(), nullptr);
    ASSERT_EQ(fresh->XMLtag()->Items.FindTagOfName("style"), nullptr);
    window->AddNewCard(QStringLiteral("Typed"));
    rv->setFocus();
    QTest::keyClicks(rv, QStringLiteral("new"));
    QTest::keyClick(rv, Qt::Key_Home, Qt::ShiftModifier);
    qortest::ClickRow(styles->lb_CustomStyles(), 1);
    styles->cb_StyleApplyObject()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");
    EXPECT_EQ(FirstTextStyle(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Typed"))).StyleName,
              "Heading");
    EXPECT_EQ(StoredBody(fresh).Style().TextStyles[0].StyleName, "Heading");
}

// The choice to all "Default" in all cards, on cards typed in the editor: every style of the name takes the
// named style only where it agrees with the card's own first style of that name, so the bold run stays bold
// and the link stays a link while all of them take the named style's new size.
TEST_F(StyleCommandsTest, ByNameKeepsWhatTheEditorGaveEachStyle)
{
    window->AddNewCard(QStringLiteral("Typed"));
    TRichViewEdit *rv = window->CardEditor();
    rv->setFocus();
    QTest::keyClicks(rv, QStringLiteral("plain bold link"));
    rv->SetSelection(6, 10);
    QTest::keyClick(rv, Qt::Key_B, Qt::ControlModifier);
    rv->SetSelection(11, 15);
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("e_Target"))->setText(QStringLiteral("https://example.org/"));
        d.accept();
    });
    QTest::keyClick(rv, Qt::Key_K, Qt::ControlModifier);

    // The named default style is updated from 14-point text of another card.
    window->AddNewCard(QStringLiteral("Other"));
    rv->setFocus();
    QTest::keyClicks(rv, QStringLiteral("big"));
    rv->SetSelection(0, 3);
    auto *sizeBox = window->findChild<QComboBox *>(QStringLiteral("cb_FontSize"));
    ASSERT_NE(sizeBox, nullptr);
    sizeBox->lineEdit()->setFocus();
    sizeBox->lineEdit()->selectAll();
    QTest::keyClicks(sizeBox->lineEdit(), QStringLiteral("14"));
    QTest::keyClick(sizeBox->lineEdit(), Qt::Key_Return);
    rv->setFocus();
    rv->SetSelection(0, 3);
    qortest::ClickRow(styles->lb_CustomStyles(), 0);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");
    ASSERT_EQ(window->CustomStyles().TextStyles[0].Size, 14);
    const QString name = window->CustomStyles().TextStyles[0].StyleName;

    styles->cb_StyleApplyObject()->setCurrentIndex(2);
    styles->cb_StyleApplyCards()->setCurrentIndex(1);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Apply");

    const TRVDocument doc = StoredBody(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Typed")));
    const auto run = [&doc](const QString &text) {
        for (int i = 0; i < doc.RVData.ItemCount(); ++i)
            if (doc.RVData.Item(i).IsText() && doc.RVData.GetItemText(i).contains(text))
                return doc.Style().TextStyles[doc.RVData.Item(i).StyleNo()];
        ADD_FAILURE() << text.toStdString();
        return TFontInfo();
    };
    EXPECT_EQ(run("plain").Size, 14);
    EXPECT_EQ(run("plain").StyleName, name);
    EXPECT_EQ(run("bold").Size, 14);
    EXPECT_TRUE(run("bold").Style.testFlag(fsBold));
    EXPECT_TRUE(run("link").Jump);
}

// The named styles are the window's: a default changed on one window's Styles page reaches that window's new
// cards and its default-formatting sample, while a second window, which read the settings after the change,
// keeps the styles it read and starts its cards from them.
TEST_F(StyleCommandsTest, EachWindowKeepsItsOwnNamedStyles)
{
    ShowMonoCardSelected();
    qortest::ClickRow(styles->lb_CustomStyles(), 0);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Styles_Change");

    Tf_Main other;
    other.SetToForm(true);
    other.show();
    QCoreApplication::processEvents();

    // Card > New, answering the title prompt.
    const auto newCardFont = [](Tf_Main &w) {
        QAction *add = w.Action(QStringLiteral("ac_Card_New"));
        if (!add || !add->isEnabled()) {
            ADD_FAILURE() << "Card > New is not available";
            return QString();
        }
        PromptHook::PushText(QStringLiteral("Fresh"));
        add->trigger();
        EXPECT_EQ(w.CurrentCard() ? w.CurrentCard()->Title() : QString(), "Fresh");
        const QString font = w.CardEditor()->Style().TextStyles[0].FontName;
        w.SetModified(false);
        return font;
    };
    const auto sampleFont = [](const Tf_Main &w) {
        return w.DefaultFormatting()->RV_Default()->Style().TextStyles[0].FontName;
    };
    EXPECT_EQ(window->CustomStyles().TextStyles[0].FontName, "Courier New");
    EXPECT_EQ(sampleFont(*window), "Courier New");
    EXPECT_EQ(newCardFont(*window), "Courier New");
    EXPECT_EQ(other.CustomStyles(), LayoutCustomStyles());
    EXPECT_EQ(other.StyleCommands()->lb_CustomStyles()->item(0)->text(), "Default text");
    EXPECT_EQ(sampleFont(other), "Verdana");
    EXPECT_EQ(newCardFont(other), "Verdana");
}
