/*
 * Drives the main window's editor through its actions and checks the results in the document model
 * rather than on screen. Each test adds a card through the fixture and places the caret or a
 * selection. It queues any dialog or prompt answer with PromptHook before the action fires. It
 * then compares snapshots of the body's item data, or reads the card back from the saved file.
 * TearDown checks the hook's counters, so every queued answer must be used and every dialog that
 * appears must have an answer waiting. Besides the table of commands, the tests cover step-by-step
 * table editing, refusal in read-only mode and on locked cards, checked states that follow the
 * caret, toolbar icons, the Ctrl+K link dialog and the editor's pop-up menu.
 */
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/EditorWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/richview/RVTable.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextTable>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>

namespace {

// The colours the checks expect after the colour prompt is answered with "#ff0000" and "#00ff00".
constexpr TColor kRed = rvcolor::FromHex(0x000000FF);
constexpr TColor kGreen = rvcolor::FromHex(0x0000FF00);

// The main window with a card file of one card, and the card file as it reads back after a save.
class EditorCommandsTest : public qortest::EditorWindowFixture
{
public:
    void TearDown() override
    {
        // The window is destroyed before the hook counters are read, so everything it did up to
        // its destruction counts. Pending events then run before the base fixture tears down.
        window.reset();
        // Each counter must be zero. A nonzero value means a queued answer never found its dialog
        // or prompt, or a dialog appeared with no answer waiting.
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        EXPECT_EQ(PromptHook::PendingAnswers(), 0) << "an expected prompt did not come";
        QCoreApplication::processEvents();
        EditorWindowFixture::TearDown();
    }

    // A new card holding Text, shown in the editor with the focus.
    void NewCard(const QString &title, const QString &text)
    {
        // A fatal assertion here returns only from this helper, and the calling test carries on.
        // The new card is expected to become the current one, and keyClicks then types the text
        // key by key into the focused editor.
        window->AddNewCard(title);
        ASSERT_NE(window->CurrentCard(), nullptr);
        RV()->setFocus();
        QTest::keyClicks(RV(), text);
    }

    void Trigger(const char *name)
    {
        // The isEnabled assertion makes a disabled command fail loudly. An explicitly disabled
        // QAction ignores trigger(), so without this check the case would go on against an
        // unchanged document. processEvents lets queued work from the command finish before the
        // caller inspects the body.
        QAction *action = window->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QCoreApplication::processEvents();
    }

    static const TCustomRVItemInfo *FirstItem(const TRVDocument &doc, int styleNo)
    {
        // Scans only the top-level items of the body, in order, and returns the first whose style
        // number equals styleNo, or nullptr. Items inside table cells are not visited.
        for (int i = 0; i < doc.RVData.ItemCount(); ++i)
            if ((&doc.RVData.Item(i))->StyleNo() == styleNo)
                return (&doc.RVData.Item(i));
        return nullptr;
    }
    static const TCustomRVItemInfo *FirstTextItem(const TRVDocument &doc)
    {
        // Skips text items whose text is empty, so the style found belongs to real text.
        for (int i = 0; i < doc.RVData.ItemCount(); ++i)
            if ((&doc.RVData.Item(i))->IsText() && !doc.RVData.GetItemText(i).isEmpty())
                return (&doc.RVData.Item(i));
        return nullptr;
    }
    static TFontInfo Font(const TRVDocument &doc)
    {
        // With no non-empty text item a default TFontInfo comes back, so a check then compares
        // against default values instead of dereferencing null.
        const TCustomRVItemInfo *item = FirstTextItem(doc);
        return item ? doc.Style().TextStyles[item->StyleNo()] : TFontInfo();
    }
    static TParaInfo Para(const TRVDocument &doc)
    {
        // Looks up the paragraph style through the ParaNo of the same first text item that Font
        // uses.
        const TCustomRVItemInfo *item = FirstTextItem(doc);
        return item ? doc.Style().ParaStyles[item->ParaNo] : TParaInfo();
    }
    static const TRVTableItemInfo *TableOf(const TRVDocument &doc)
    {
        // The cast relies on rvsTable marking a table item. The result is nullptr when the body
        // holds no table, which the last table step expects.
        return static_cast<const TRVTableItemInfo *>(FirstItem(doc, rvsTable));
    }

    // Moves the caret into cell (Row, Col) of the first table; with ToCol, selects the cells up to there.
    void CaretInCell(int row, int col, int toRow = -1, int toCol = -1)
    {
        // Searches only the direct child frames of the editor document's root frame and takes the
        // first QTextTable, so a table nested inside another frame is not found.
        QTextTable *table = nullptr;
        for (QTextFrame *frame : RV()->document()->rootFrame()->childFrames())
            if ((table = qobject_cast<QTextTable *>(frame)))
                break;
        ASSERT_NE(table, nullptr);
        QTextCursor c = table->cellAt(row, col).firstCursorPosition();
        // With toRow set, the anchor stays in the first cell and the position moves to the start
        // of the other cell. This gives a cell range, for example (1,1) to (1,2) for a merge.
        // toCol must then be set as well.
        if (toRow >= 0)
            c.setPosition(table->cellAt(toRow, toCol).firstCursorPosition().position(),
                          QTextCursor::KeepAnchor);
        RV()->setTextCursor(c);
        // Events run so the window can react to the caret move, for example by updating which
        // table commands are enabled.
        QCoreApplication::processEvents();
    }
};

template <class T> T *Child(QDialog &d, const char *name)
{
    // Uses EXPECT rather than ASSERT, so a missing widget records a failure naming it and the
    // helper returns nullptr.
    T *w = d.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

struct CommandCase
{
    // Passed to SCOPED_TRACE, so a failure names the case.
    const char *Name;
    // Object name of the QAction, which Trigger looks up through the window.
    const char *Action;
    std::function<void(EditorCommandsTest &)>
        Before;                                     // places the caret or selection; all selected when empty
    std::function<void()> Answer;                   // answers the command's dialog or chooser
    std::function<void(const TRVDocument &)> Check; // on the body read back from the saved file
};

TEST_F(EditorCommandsTest, EachCommandIsOneUndoStepAndItsResultSurvivesSaveAndReload)
{
    // A 4×3 image encoded as PNG in memory. Its bytes are written to a file for the picture
    // commands and later compared with the image data read back from the saved card.
    QByteArray png;
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The picture and object commands receive this path in the fixture's directory as their prompt
    // answer.
    const QString pngPath = dir.filePath(QStringLiteral("dot.png"));
    {
        QFile f(pngPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    // In "Hello world", positions 6 to 11 cover w, o, r, l and d, so the selection is exactly
    // "world".
    const auto selectWorld = [](EditorCommandsTest &t) { t.RV()->SetSelection(6, 11); };
    const auto caretAtEnd = [](EditorCommandsTest &t) { t.RV()->MoveCaretToEnd(); };
    // Makes all the text bold first, so clearing the format has something to remove. The second
    // selectAll keeps the whole text selected for the command under test.
    const auto bold = [](EditorCommandsTest &t) {
        t.RV()->selectAll();
        t.Trigger("rvActionBold");
        t.RV()->selectAll();
    };
    // Turns a function that fills in a dialog into an Answer. The answer is queued when Answer
    // runs, before the action fires. When the dialog shows, the hook fills it in and accepts it.
    const auto accept = [](std::function<void(QDialog &)> fill) {
        return [fill] {
            PromptHook::PushDialogAnswer([fill](QDialog &d) {
                fill(d);
                d.accept();
            });
        };
    };

    // An empty Answer means the command must not ask anything, because TearDown would count any
    // dialog it opened as unanswered.
    const CommandCase cases[] = {
        {"bold", "rvActionBold", {}, {}, [](auto &d) { EXPECT_TRUE(Font(d).Style.testFlag(fsBold)); }},
        {"italic", "rvActionItalic", {}, {}, [](auto &d) { EXPECT_TRUE(Font(d).Style.testFlag(fsItalic)); }},
        {"underline",
         "rvActionUnderline",
         {},
         {},
         [](auto &d) { EXPECT_TRUE(Font(d).Style.testFlag(fsUnderline)); }},
        {"strike-out",
         "rvActionStrikeout",
         {},
         {},
         [](auto &d) { EXPECT_TRUE(Font(d).Style.testFlag(fsStrikeOut)); }},
        {"font dialog",
         "rvActionFontEx",
         {},
         [] {
             // The font chooser takes its answer as the text form of a QFont from QFont::toString,
             // so family, size and italic travel in one string.
             QFont font(QStringLiteral("Courier New"));
             font.setPointSize(14);
             font.setItalic(true);
             PromptHook::PushText(font.toString());
         },
         [](auto &d) {
             EXPECT_EQ(Font(d).FontName, QStringLiteral("Courier New"));
             EXPECT_EQ(Font(d).Size, 14);
             EXPECT_TRUE(Font(d).Style.testFlag(fsItalic));
         }},
        {"text colour",
         "rvActionFontColor",
         {},
         [] { PromptHook::PushText(QStringLiteral("#ff0000")); },
         [](auto &d) { EXPECT_EQ(Font(d).Color, kRed); }},
        {"highlight colour",
         "rvActionFontBackColor",
         {},
         [] { PromptHook::PushText(QStringLiteral("#00ff00")); },
         [](auto &d) { EXPECT_EQ(Font(d).BackColor, kGreen); }},
        {"grow", "rvActionFontGrowOnePoint", {}, {}, [](auto &d) { EXPECT_EQ(Font(d).Size, 11); }},
        {"shrink", "rvActionFontShrinkOnePoint", {}, {}, [](auto &d) { EXPECT_EQ(Font(d).Size, 9); }},
        {"subscript",
         "rvActionSubscript",
         {},
         {},
         [](auto &d) { EXPECT_EQ(Font(d).SubSuperScriptType, rvsssSubscript); }},
        {"superscript",
         "rvActionSuperscript",
         {},
         {},
         [](auto &d) { EXPECT_EQ(Font(d).SubSuperScriptType, rvsssSuperScript); }},
        {"clear format",
         "rvActionClearFormat",
         bold,
         {},
         [](auto &d) {
             // Clearing the format must remove the bold and also put the text back on style number
             // 0 itself, not on some other style without bold.
             EXPECT_FALSE(Font(d).Style.testFlag(fsBold));
             EXPECT_EQ(FirstTextItem(d)->StyleNo(), 0) << "back to the default style itself";
         }},
        {"centre", "rvActionAlignCenter", {}, {}, [](auto &d) { EXPECT_EQ(Para(d).Alignment, rvaCenter); }},
        {"right", "rvActionAlignRight", {}, {}, [](auto &d) { EXPECT_EQ(Para(d).Alignment, rvaRight); }},
        {"justify",
         "rvActionAlignJustify",
         {},
         {},
         [](auto &d) { EXPECT_EQ(Para(d).Alignment, rvaJustify); }},
        {"spacing 1.5",
         "rvActionLineSpacing150",
         {},
         {},
         [](auto &d) { EXPECT_EQ(Para(d).LineSpacing, 150); }},
        {"spacing 2", "rvActionLineSpacing200", {}, {}, [](auto &d) { EXPECT_EQ(Para(d).LineSpacing, 200); }},
        {"indent", "rvActionIndentInc", {}, {}, [](auto &d) { EXPECT_EQ(Para(d).LeftIndent, 24); }},
        {"bullets",
         "rvActionBullets",
         {},
         {},
         [](auto &d) {
             // Bullets and numbering add a list marker item. Its ListNo selects the list style,
             // and level 0 of that style holds the type that was applied.
             const auto *marker = static_cast<const TRVMarkerItemInfo *>(FirstItem(d, rvsListMarker));
             ASSERT_NE(marker, nullptr);
             EXPECT_EQ(d.Style().ListStyles[marker->ListNo].Levels[0].ListType, rvlstUnicodeBullet);
         }},
        {"numbering",
         "rvActionNumbering",
         {},
         {},
         [](auto &d) {
             const auto *marker = static_cast<const TRVMarkerItemInfo *>(FirstItem(d, rvsListMarker));
             ASSERT_NE(marker, nullptr);
             EXPECT_EQ(d.Style().ListStyles[marker->ListNo].Levels[0].ListType, rvlstDecimal);
         }},
        {"list style",
         "rvActionParaList",
         {},
         accept([](QDialog &dlg) {
             // Picks the list entry by its exact label. value(0) gives nullptr if no entry has
             // that label.
             QListWidget *list = Child<QListWidget>(dlg, "lb_Items");
             list->setCurrentItem(list->findItems(QStringLiteral("I. II. III."), Qt::MatchExactly).value(0));
         }),
         [](auto &d) {
             const auto *marker = static_cast<const TRVMarkerItemInfo *>(FirstItem(d, rvsListMarker));
             ASSERT_NE(marker, nullptr);
             EXPECT_EQ(d.Style().ListStyles[marker->ListNo].Levels[0].ListType, rvlstUpperRoman);
         }},
        {"paragraph dialog",
         "rvActionParagraph",
         {},
         accept([](QDialog &dlg) {
             // Combo indexes are taken from the enum values, so the test relies on the combo's
             // entries following enum order.
             Child<QComboBox>(dlg, "cb_Alignment")->setCurrentIndex(int(rvaRight));
             Child<QSpinBox>(dlg, "se_LeftIndent")->setValue(30);
             Child<QSpinBox>(dlg, "se_FirstIndent")->setValue(-10);
             Child<QSpinBox>(dlg, "se_SpaceBefore")->setValue(6);
             Child<QSpinBox>(dlg, "se_SpaceAfter")->setValue(8);
             Child<QComboBox>(dlg, "cb_LineSpacingType")->setCurrentIndex(int(rvlsSpaceBetween));
             Child<QSpinBox>(dlg, "se_LineSpacing")->setValue(20);
             Child<QCheckBox>(dlg, "chb_KeepWithNext")->setChecked(true);
             Child<QCheckBox>(dlg, "chb_KeepLinesTogether")->setChecked(true);
         }),
         [](auto &d) {
             const TParaInfo p = Para(d);
             EXPECT_EQ(p.Alignment, rvaRight);
             EXPECT_EQ(p.LeftIndent, 30);
             // The negative first indent must come back from the saved file as exactly -10.
             EXPECT_EQ(p.FirstIndent, -10);
             EXPECT_EQ(p.SpaceBefore, 6);
             EXPECT_EQ(p.SpaceAfter, 8);
             EXPECT_EQ(p.LineSpacingType, rvlsSpaceBetween);
             EXPECT_EQ(p.LineSpacing, 20);
             EXPECT_TRUE(p.Options.testFlag(rvpaoKeepWithNext));
             EXPECT_TRUE(p.Options.testFlag(rvpaoKeepLinesTogether));
         }},
        {"paragraph borders",
         "rvActionParaBorder",
         {},
         accept([](QDialog &dlg) {
             // Only the left side is switched off. The read-back flags must therefore be off for
             // that one side alone, as the rect literal in the check states.
             Child<QComboBox>(dlg, "cb_Style")->setCurrentIndex(int(rvbDouble));
             Child<QSpinBox>(dlg, "se_Width")->setValue(2);
             Child<QCheckBox>(dlg, "chb_Left")->setChecked(false);
         }),
         [](auto &d) {
             const TRVBorder b = Para(d).Border;
             EXPECT_EQ(b.Style, rvbDouble);
             EXPECT_EQ(b.Width, 2);
             EXPECT_EQ(b.VisibleBorders, (TRVBooleanRect{false, true, true, true}));
         }},
        {"paragraph fill",
         "rvActionFillColor",
         {},
         [] { PromptHook::PushText(QStringLiteral("#ff0000")); },
         [](auto &d) { EXPECT_EQ(Para(d).Background.Color, kRed); }},
        {"hyperlink", "rvActionInsertHyperlink", selectWorld, accept([](QDialog &dlg) {
             // The dialog opens with the selected text already filled in as the link text.
             EXPECT_EQ(Child<QLineEdit>(dlg, "e_Text")->text(), QStringLiteral("world"));
             Child<QLineEdit>(dlg, "e_Target")->setText(QStringLiteral("https://example.org/"));
         }),
         [](auto &d) {
             bool found = false;
             for (int i = 0; i < d.RVData.ItemCount(); ++i) {
                 const TCustomRVItemInfo *item = (&d.RVData.Item(i));
                 // A link is a text item whose style has Jump set. Its target is kept in the
                 // item's tag text.
                 if (item->IsText() && d.Style().TextStyles[item->StyleNo()].Jump) {
                     found = true;
                     EXPECT_EQ(d.RVData.GetItemText(i), QStringLiteral("world"));
                     EXPECT_EQ(item->Tag.Text, QStringLiteral("https://example.org/"));
                 }
             }
             EXPECT_TRUE(found);
         }},
        {"picture", "rvActionInsertPicture", caretAtEnd, [&] { PromptHook::PushText(pngPath); },
         [&](auto &d) {
             // The saved picture must keep the PNG class and exactly the bytes of the file that
             // was inserted.
             const auto *pic = static_cast<const TRVGraphicItemInfo *>(FirstItem(d, rvsPicture));
             ASSERT_NE(pic, nullptr);
             EXPECT_EQ(pic->Image.ClassName, QStringLiteral("TPNGObject"));
             EXPECT_EQ(pic->Image.Data, png) << "the file's own bytes";
         }},
        {"horizontal line",
         "rvActionInsertHLine",
         caretAtEnd,
         {},
         [](auto &d) { EXPECT_NE(FirstItem(d, rvsBreak), nullptr); }},
        {"object (Edit menu)", "ac_Edit_InsertObject", caretAtEnd, [&] { PromptHook::PushText(pngPath); },
         [&](auto &d) {
             const auto *pic = static_cast<const TRVGraphicItemInfo *>(FirstItem(d, rvsPicture));
             ASSERT_NE(pic, nullptr);
             EXPECT_EQ(pic->Image.Data, png) << "the file's own bytes";
         }},
        {"line (Edit menu)",
         "ac_Edit_InsertHLine",
         caretAtEnd,
         {},
         [](auto &d) { EXPECT_NE(FirstItem(d, rvsBreak), nullptr); }},
        {"page break",
         "rvActionInsertPageBreak",
         [](EditorCommandsTest &t) { t.RV()->SetCaretPosition(6); },
         {},
         [](auto &d) {
             // With the caret at 6, just before "world", the break splits the text. Item 1 must be
             // "world", marked to start a new page and a new paragraph rather than continue the
             // previous one.
             ASSERT_GE(d.RVData.ItemCount(), 2);
             const TCustomRVItemInfo *second = (&d.RVData.Item(1));
             EXPECT_EQ(d.RVData.GetItemText(1), QStringLiteral("world"));
             EXPECT_TRUE(second->PageBreakBefore());
             EXPECT_FALSE(second->SameAsPrev());
         }},
        {"table", "rvActionInsertTable", caretAtEnd, accept([](QDialog &dlg) {
             // Only the counts are set; every other field keeps its default.
             Child<QSpinBox>(dlg, "se_Rows")->setValue(2);
             Child<QSpinBox>(dlg, "se_Columns")->setValue(3);
         }),
         [](auto &d) {
             const TRVTableItemInfo *table = TableOf(d);
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->RowCount(), 2);
             EXPECT_EQ(table->ColCount(), 3);
         }},
    };
    // Each pass names its card "Case 1", "Case 2" and so on. SavedBody therefore reads back only
    // the card of the current case, holding one command's effect on "Hello world".
    int n = 0;
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString title = QStringLiteral("Case %1").arg(++n);
        NewCard(title, QStringLiteral("Hello world"));
        // Before runs after the text is typed, so caret positions refer to "Hello world".
        if (c.Before)
            c.Before(*this);
        else
            RV()->selectAll();
        // The snapshot is taken before the answer is queued and before the action fires. Comparing
        // the whole item data is what proves that one undo restores everything.
        const TCustomRVData before = RV()->Document().RVData;
        if (c.Answer)
            c.Answer();
        Trigger(c.Action);
        const TCustomRVData after = RV()->Document().RVData;
        EXPECT_FALSE(after == before) << "the command changed nothing";
        // Undo and redo go to the editor directly, and the body must then match each snapshot
        // exactly. A command recorded as several undo steps fails the first of these comparisons.
        RV()->undo();
        EXPECT_TRUE(RV()->Document().RVData == before) << "one undo takes the whole command back";
        RV()->redo();
        EXPECT_TRUE(RV()->Document().RVData == after) << "redo brings it back whole";
        // After the redo, the window must still report the file as modified before the card is
        // read back.
        EXPECT_TRUE(window->Modified());
        c.Check(SavedBody(title));
    }
}

// One table goes through every step in order, so each check sees the result of all the steps
// before it. Moving or removing a step changes the expected rows and columns of the steps that
// follow.
TEST_F(EditorCommandsTest, TableCommandsChangeTheTableAndItSurvivesSaveAndReload)
{
    NewCard(QStringLiteral("T"), QStringLiteral("Above"));
    PromptHook::PushDialogAnswer([](QDialog &d) {
        Child<QSpinBox>(d, "se_Rows")->setValue(2);
        Child<QSpinBox>(d, "se_Columns")->setValue(2);
        d.accept();
    });
    // A 2×2 table goes after "Above". A is typed into cell (0,0) and D into (1,1), so their cells
    // can be followed as rows and columns come and go.
    Trigger("rvActionInsertTable");
    CaretInCell(0, 0);
    QTest::keyClicks(RV(), QStringLiteral("A"));
    CaretInCell(1, 1);
    QTest::keyClicks(RV(), QStringLiteral("D"));

    struct Step
    {
        const char *Action;
        std::function<void()> Place;
        std::function<void()> Answer;
        std::function<void(const TRVTableItemInfo *)> Check;
    };
    // Returns a Place function that has the row and column captured by value.
    const auto cell = [this](int r, int c) { return [=, this] { CaretInCell(r, c); }; };
    // Joins the text of every item in one cell. A missing cell, as under a merge, gives an empty
    // string.
    const auto text = [](const TRVTableItemInfo *t, int r, int c) {
        const TRVTableCellData *data = t->Cells(r, c);
        QString s;
        for (int i = 0; data && i < data->ItemCount(); ++i)
            s += data->GetItemText(i);
        return s;
    };
    // A row below (0,0) moves D to (2,1). A row above moves A to (1,0) and D to (3,1). A column
    // right of column 0 moves D to (3,2), and a column left moves A to (1,1). The red cell at
    // (1,1) is A's cell. The next row above moves it to (2,1), and deleting the row at (0,0)
    // brings it back. After the merge and split, deleting the column at (0,0) leaves three columns
    // with A at (1,0).
    const Step steps[] = {
        {"rvActionTableInsertRowsBelow",
         cell(0, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->RowCount(), 3);
             EXPECT_EQ(text(t, 0, 0), QStringLiteral("A"));
             EXPECT_EQ(text(t, 2, 1), QStringLiteral("D"));
         }},
        {"rvActionTableInsertRowsAbove",
         cell(0, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->RowCount(), 4);
             EXPECT_EQ(text(t, 1, 0), QStringLiteral("A"));
         }},
        {"rvActionTableInsertColRight",
         cell(1, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->ColCount(), 3);
             EXPECT_EQ(text(t, 3, 2), QStringLiteral("D"));
         }},
        {"rvActionTableInsertColLeft",
         cell(1, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->ColCount(), 4);
             EXPECT_EQ(text(t, 1, 1), QStringLiteral("A"));
         }},
        {"rvActionTableCellColor", cell(1, 1), [] { PromptHook::PushText(QStringLiteral("#ff0000")); },
         [&](auto *t) {
             EXPECT_EQ(t->Cells(1, 1)->Color, kRed);
             EXPECT_EQ(t->Cells(0, 0)->Color, clNone);
         }},
        {"rvActionTableInsertRowsAbove",
         cell(0, 0),
         {},
         [&](auto *t) { EXPECT_EQ(t->Cells(2, 1)->Color, kRed) << "a cell keeps its colour as rows come"; }},
        {"rvActionTableDeleteRows",
         cell(0, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->RowCount(), 4);
             EXPECT_EQ(t->Cells(1, 1)->Color, kRed);
         }},
        {"rvActionTableMergeCells",
         [this] { CaretInCell(1, 1, 1, 2); },
         {},
         [&](auto *t) {
             EXPECT_EQ(t->Cells(1, 1)->ColSpan, 2);
             EXPECT_EQ(t->Cells(1, 2), nullptr);
             EXPECT_EQ(t->Cells(1, 1)->Color, kRed);
         }},
        {"rvActionTableSplitCells",
         cell(1, 1),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->Cells(1, 1)->ColSpan, 1);
             ASSERT_NE(t->Cells(1, 2), nullptr);
         }},
        {"rvActionTableCellBorders", cell(0, 0),
         [] {
             PromptHook::PushDialogAnswer([](QDialog &d) {
                 Child<QComboBox>(d, "cb_Style")->setCurrentIndex(int(rvbSingle));
                 Child<QSpinBox>(d, "se_Width")->setValue(2);
                 Child<QCheckBox>(d, "chb_Top")->setChecked(false);
                 d.accept();
             });
         },
         [&](auto *t) {
             EXPECT_EQ(t->CellBorderWidth, 2);
             EXPECT_FALSE(t->Cells(0, 0)->VisibleBorders.Top);
             EXPECT_TRUE(t->Cells(0, 1)->VisibleBorders.Top);
         }},
        {"rvActionTableProperties", cell(0, 0),
         [] {
             PromptHook::PushDialogAnswer([](QDialog &d) {
                 Child<QSpinBox>(d, "se_Width")->setValue(50);
                 Child<QSpinBox>(d, "se_BorderWidth")->setValue(3);
                 Child<QSpinBox>(d, "se_CellPadding")->setValue(4);
                 d.accept();
             });
         },
         [&](auto *t) {
             // A width of 50 entered in the dialog must be stored in BestWidth as -50.
             EXPECT_EQ(t->BestWidth, -50);
             EXPECT_EQ(t->BorderWidth, 3);
             EXPECT_EQ(t->CellPadding, 4);
         }},
        {"rvActionTableDeleteCols",
         cell(0, 0),
         {},
         [&](auto *t) {
             EXPECT_EQ(t->ColCount(), 3);
             EXPECT_EQ(text(t, 1, 0), QStringLiteral("A"));
             EXPECT_EQ(t->BorderWidth, 3) << "the table keeps its properties";
         }},
        {"rvActionTableDeleteTable", cell(0, 0), {}, [&](auto *t) { EXPECT_EQ(t, nullptr); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.Action);
        s.Place();
        // Unlike the command table, this loop does not check that the step changed something; it
        // only checks that undo and redo match the snapshots.
        const TCustomRVData before = RV()->Document().RVData;
        if (s.Answer)
            s.Answer();
        Trigger(s.Action);
        const TCustomRVData after = RV()->Document().RVData;
        RV()->undo();
        EXPECT_TRUE(RV()->Document().RVData == before) << "one undo takes the whole command back";
        RV()->redo();
        EXPECT_TRUE(RV()->Document().RVData == after);
        // Each step reads the table back from the saved card "T", so the checks see the table as
        // reloaded rather than as the editor holds it.
        const TRVDocument saved = SavedBody(QStringLiteral("T"));
        s.Check(TableOf(saved));
        if (s.Check == nullptr)
            break;
    }
}

TEST_F(EditorCommandsTest, ReadOnlyModeAndLockedCardsRefuseEveryCommand)
{
    NewCard(QStringLiteral("Open"), QStringLiteral("Hello world"));
    // Every editor command is found by its "rvAction" prefix. The lower bound of 40 keeps the test
    // from passing on a nearly empty list.
    QStringList editorActions;
    for (const QString &name : window->ActionNames())
        if (name.startsWith(QLatin1String("rvAction")))
            editorActions += name;
    ASSERT_GT(editorActions.size(), 40);
    // These two leave the document alone and may stay enabled.
    const QStringList harmless = {QStringLiteral("rvActionCopy"), QStringLiteral("rvActionSelectAll")};

    // Every other editor command must be disabled. When it is forced on and triggered anyway, it
    // must still leave the body unchanged and open no dialog.
    const auto expectRefused = [&](const char *how) {
        SCOPED_TRACE(how);
        RV()->selectAll();
        const TRVDocument before = RV()->Document();
        for (const QString &name : editorActions) {
            QAction *action = window->Action(name);
            if (harmless.contains(name))
                continue;
            EXPECT_FALSE(action->isEnabled()) << name.toStdString();
            // Reached some other way than its disabled action, the command still refuses.
            action->setEnabled(true);
            action->trigger();
            // The selection is renewed after each command, so every command has text to act on.
            RV()->selectAll();
        }
        QCoreApplication::processEvents();
        // Compared once, after all the commands, against the body snapshot taken before the first
        // one.
        EXPECT_TRUE(RV()->Document().RVData == before.RVData);
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "no command asked anything";
    };

    // The lock action switches read-only mode on, and the second trigger switches it off again,
    // after which Bold must be enabled.
    Trigger("ac_File_Lock");
    ASSERT_TRUE(window->IsReadOnly());
    EXPECT_TRUE(RV()->isReadOnly()) << "switching the mode on stops typing too";
    expectRefused("read-only mode");
    Trigger("ac_File_Lock");
    ASSERT_FALSE(window->IsReadOnly());
    EXPECT_TRUE(window->Action(QStringLiteral("rvActionBold"))->isEnabled());

    NewCard(QStringLiteral("Locked"), QStringLiteral("Hello world"));
    TCard *locked = window->CurrentCard();
    // The lock is set on the card itself. The test then moves to another card and back with
    // GotoCard, and the commands are tried on the card as it loads again.
    locked->SetLocked(true);
    window->AddNewCard(QStringLiteral("Other"));
    ASSERT_TRUE(window->GotoCard(locked));
    expectRefused("locked card");
}

TEST_F(EditorCommandsTest, ChecksFollowTheCaretAndTheTablesToolbarShowsItselfInTables)
{
    // In "plain bold", positions 6 to 10 select "bold". Bold is set on that word only, while
    // centring applies to the whole paragraph.
    NewCard(QStringLiteral("C"), QStringLiteral("plain bold"));
    RV()->SetSelection(6, 10);
    Trigger("rvActionBold");
    Trigger("rvActionAlignCenter");
    QAction *bold = window->Action(QStringLiteral("rvActionBold"));
    QAction *center = window->Action(QStringLiteral("rvActionAlignCenter"));
    // Position 8 is inside "bold" and position 2 is inside "plain". Centring belongs to the
    // paragraph, so its check stays on at both places.
    RV()->SetCaretPosition(8);
    EXPECT_TRUE(bold->isChecked());
    RV()->SetCaretPosition(2);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_TRUE(center->isChecked());

    QToolBar *tables = window->Toolbar(QStringLiteral("tb_Tables"));
    ASSERT_NE(tables, nullptr);
    RV()->MoveCaretToEnd();
    // Accepted with its defaults, since only where the caret stands relative to a table matters
    // here.
    PromptHook::PushDialogAnswer([](QDialog &d) { d.accept(); });
    Trigger("rvActionInsertTable");
    CaretInCell(0, 0);
    EXPECT_TRUE(tables->isVisible());
    EXPECT_TRUE(window->Action(QStringLiteral("rvActionTableDeleteRows"))->isEnabled());
    // A cell that was never merged has nothing to split.
    EXPECT_FALSE(window->Action(QStringLiteral("rvActionTableSplitCells"))->isEnabled());
    // Position 1 lies in "plain", before the table.
    RV()->SetCaretPosition(1);
    EXPECT_TRUE(tables->isVisible()) << "the toolbar keeps its row, greyed";
    EXPECT_FALSE(window->Action(QStringLiteral("rvActionTableDeleteRows"))->isEnabled());
}

TEST_F(EditorCommandsTest, ToolbarsShowIconsOnlyAndEveryButtonHasOne)
{
    // Every named toolbar. One name has a capitalised prefix, and it is looked up exactly as
    // written.
    for (const char *name :
         {"tb_Standard", "tb_Navigation", "tb_Edit", "tb_Text", "TB_Paragraph", "tb_Insert", "tb_Tables"}) {
        QToolBar *toolbar = window->Toolbar(QString::fromLatin1(name));
        ASSERT_NE(toolbar, nullptr) << name;
        EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        int buttons = 0;
        for (QAction *action : toolbar->actions()) {
            // Separators and actions without an object name are not counted as buttons.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            ++buttons;
            EXPECT_FALSE(action->icon().isNull()) << name << " " << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
        // Each toolbar must hold more than two counted buttons.
        EXPECT_GT(buttons, 2) << name;
    }
    // The window's list of unknown action names must be empty; its contents are printed on
    // failure.
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(' ').toStdString();
}

TEST_F(EditorCommandsTest, CtrlKMakesChangesAndRemovesTheLinkUnderTheCaret)
{
    NewCard(QStringLiteral("L"), QStringLiteral("Hello world"));
    // Lists every link in a body as "text=target", so one comparison checks both the text and the
    // target of each link.
    const auto links = [](const TRVDocument &d) {
        QStringList found;
        for (int i = 0; i < d.RVData.ItemCount(); ++i) {
            const TCustomRVItemInfo &item = d.RVData.Item(i);
            if (item.IsText() && d.Style().TextStyles[item.StyleNo()].Jump)
                found += d.RVData.GetItemText(i) + QLatin1Char('=') + item.Tag.Text;
        }
        return found;
    };
    RV()->SetSelection(6, 11);
    // The answer is queued before the key press. With no link under the selection yet, the dialog
    // must not offer a remove button.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        Child<QLineEdit>(d, "e_Target")->setText(QStringLiteral("https://example.org/"));
        EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("b_Remove")), nullptr) << "no link to remove yet";
        d.accept();
    });
    QTest::keyClick(RV(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(links(RV()->Document()), QStringList{QStringLiteral("world=https://example.org/")});
    // The plain-text check shows that Ctrl+K reached the link command, leaving the editor's text
    // as typed.
    EXPECT_EQ(RV()->toPlainText(), QStringLiteral("Hello world"))
        << "Ctrl+K did not delete to the line's end";

    // The caret inside the link edits the whole link.
    RV()->SetCaretPosition(8);
    // Position 8 lies inside "world", and the dialog must open with that link's text and target.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        EXPECT_EQ(Child<QLineEdit>(d, "e_Text")->text(), QStringLiteral("world"));
        EXPECT_EQ(Child<QLineEdit>(d, "e_Target")->text(), QStringLiteral("https://example.org/"));
        Child<QLineEdit>(d, "e_Text")->setText(QStringLiteral("planet"));
        Child<QLineEdit>(d, "e_Target")->setText(QStringLiteral("card:Planet"));
        d.accept();
    });
    Trigger("rvActionInsertHyperlink");
    EXPECT_EQ(links(SavedBody(QStringLiteral("L"))), QStringList{QStringLiteral("planet=card:Planet")});

    // Position 9 lies inside "planet", which now runs from 6 to 12. The remove button must drop
    // the link and keep its text.
    RV()->SetCaretPosition(9);
    PromptHook::PushDialogAnswer([](QDialog &d) { Child<QPushButton>(d, "b_Remove")->click(); });
    Trigger("rvActionInsertHyperlink");
    const TRVDocument saved = SavedBody(QStringLiteral("L"));
    EXPECT_TRUE(links(saved).isEmpty());
    // The text is joined over all items, so the check does not depend on how the words are split
    // into items.
    QString text;
    for (int i = 0; i < saved.RVData.ItemCount(); ++i)
        text += saved.RVData.GetItemText(i);
    EXPECT_EQ(text, QStringLiteral("Hello planet"));
}

TEST_F(EditorCommandsTest, ThePopUpMenuAddsSelectAllAndPasteSpecialAndTheTableMenuInTables)
{
    NewCard(QStringLiteral("P"), QStringLiteral("Hello"));
    const auto names = [this] {
        // Builds the menu the editor would pop up at the caret. Submenus are listed by their own
        // object name.
        std::unique_ptr<QMenu> menu = window->RVAPopupMenuPopup(RV()->cursorRect().center());
        QStringList found;
        for (QAction *action : menu->actions())
            found += action->menu() ? action->menu()->objectName() : action->objectName();
        return found;
    };
    QStringList items = names();
    EXPECT_TRUE(items.contains(QStringLiteral("rvActionSelectAll")));
    EXPECT_TRUE(items.contains(QStringLiteral("rvActionPasteSpecial")));
    // Select all must come before paste special in the menu.
    EXPECT_LT(items.indexOf(QStringLiteral("rvActionSelectAll")),
              items.indexOf(QStringLiteral("rvActionPasteSpecial")));
    // The table submenu appears only while the caret is in a table.
    EXPECT_FALSE(items.contains(QStringLiteral("mi_Table")));
    RV()->MoveCaretToEnd();
    PromptHook::PushDialogAnswer([](QDialog &d) { d.accept(); });
    Trigger("rvActionInsertTable");
    CaretInCell(0, 0);
    EXPECT_TRUE(names().contains(QStringLiteral("mi_Table")));
}

} // namespace
