// Lists and tables typed the way a user types them: keys into the editor of the main window, then the
// card as a saved file holds it.

#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/EditorWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVMarkerText.h"
#include "platform/richview/RVTable.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// One paragraph of a saved body: the list marker it begins with (if any) and its text.
struct tParagraph
{
    const TRVMarkerItemInfo *Marker = nullptr;
    QString Text;
};

std::vector<tParagraph> Paragraphs(const TCustomRVData &data)
{
    std::vector<tParagraph> out;
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (out.empty() || !item.SameAsPrev())
            out.emplace_back();
        if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&item))
            out.back().Marker = out.back().Marker ? nullptr : marker;
        else if (item.StyleNo() == rvsTab)
            out.back().Text += QLatin1Char('\t');
        else
            out.back().Text += data.GetItemText(i);
    }
    return out;
}

int MarkerCount(const TCustomRVData &data)
{
    int n = 0;
    for (int i = 0; i < data.ItemCount(); ++i)
        n += data.Item(i).StyleNo() == rvsListMarker;
    return n;
}

class EditingKeysTest : public qortest::EditorWindowFixture
{
public:
    void NewCard(const QString &title)
    {
        window->AddNewCard(title);
        ASSERT_NE(window->CurrentCard(), nullptr);
        RV()->setFocus();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(RV(), key, mods);
        QCoreApplication::processEvents();
    }

    void Type(const char *text) { QTest::keyClicks(RV(), QString::fromUtf8(text)); }

    // A bulleted list "alpha", "beta", after a paragraph "intro" where asked, the caret at its end.
    void TypeTwoItems(bool intro)
    {
        if (intro) {
            Type("intro");
            Key(Qt::Key_Return);
        }
        Type("alpha");
        Trigger("rvActionBullets");
        Key(Qt::Key_Return);
        Type("beta");
    }

    // The saved card's paragraphs as "intro|* alpha": "* " where a marker stands, so that text typed before a
    // marker shows as "X* beta".
    std::string ShownParagraphs(const QString &title)
    {
        const TRVDocument doc = SavedBody(title);
        QStringList shown(1);
        for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
            const TCustomRVItemInfo &item = doc.RVData.Item(i);
            if (i > 0 && !item.SameAsPrev())
                shown.append(QString());
            shown.last() +=
                item.StyleNo() == rvsListMarker ? QStringLiteral("* ") : doc.RVData.GetItemText(i);
        }
        return shown.join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(EditingKeysTest, EnterContinuesAListAndEnterOnAnEmptyItemEndsIt)
{
    struct Case
    {
        const char *Action;
        QStringList Shown;
    };
    const Case cases[] = {
        {"rvActionBullets", QStringList(4, QStringLiteral("\u2022"))},
        {"rvActionNumbering",
         {QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3."), QStringLiteral("4.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Action);
        const QString title = QString::fromLatin1(c.Action);
        NewCard(title);
        Type("one");
        Trigger(c.Action);
        Key(Qt::Key_Return);
        Type("two");
        Key(Qt::Key_Return);
        // Enter in the middle of an item splits it into two items.
        Type("threefour");
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Left);
        Key(Qt::Key_Return);
        Key(Qt::Key_End);
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Type("after");

        const TRVDocument doc = SavedBody(title);
        const std::vector<tParagraph> paras = Paragraphs(doc.RVData);
        ASSERT_EQ(paras.size(), 5u);
        EXPECT_EQ(MarkerCount(doc.RVData), 4) << "one marker per item";
        TRVMarkerCounter counter(doc.Style().ListStyles);
        const char *texts[] = {"one", "two", "three", "four"};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_NE(paras[i].Marker, nullptr) << i;
            EXPECT_EQ(paras[i].Marker->ListNo, paras[0].Marker->ListNo) << i;
            EXPECT_EQ(paras[i].Marker->Level, 0) << i;
            EXPECT_EQ(counter.Next(*paras[i].Marker), c.Shown[qsizetype(i)]) << i;
            EXPECT_EQ(paras[i].Text, QString::fromLatin1(texts[i])) << i;
        }
        EXPECT_EQ(paras[4].Marker, nullptr) << "the empty item ended the list";
        EXPECT_EQ(paras[4].Text, QStringLiteral("after"));
    }
}

TEST_F(EditingKeysTest, BackspaceAtAnItemsStartRemovesOnlyItsMarker)
{
    NewCard(QStringLiteral("L"));
    Type("one");
    Trigger("rvActionNumbering");
    Key(Qt::Key_Return);
    Type("two");
    Key(Qt::Key_Return);
    Type("three");
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);

    const TRVDocument doc = SavedBody(QStringLiteral("L"));
    const std::vector<tParagraph> paras = Paragraphs(doc.RVData);
    ASSERT_EQ(paras.size(), 3u);
    EXPECT_NE(paras[0].Marker, nullptr);
    EXPECT_EQ(paras[1].Marker, nullptr) << "the marker went, the paragraph stays";
    EXPECT_EQ(paras[1].Text, QStringLiteral("two"));
    EXPECT_NE(paras[2].Marker, nullptr);
    EXPECT_EQ(paras[2].Text, QStringLiteral("three"));
}

TEST_F(EditingKeysTest, TabAndShiftTabAtAnItemsStartChangeItsLevel)
{
    // A card holding one item of a list style with three levels.
    TCard *card = window->CardFile().Cards->AddNewCard(QStringLiteral("Levels"));
    {
        TRVDocument doc;
        TRVListInfo list;
        list.StyleName = QStringLiteral("Outline");
        list.Levels.resize(3);
        for (int i = 0; i < 3; ++i) {
            list.Levels[size_t(i)].ListType = rvlstDecimal;
            list.Levels[size_t(i)].FormatString = QStringLiteral("%%1:s.").arg(i);
            list.Levels[size_t(i)].LeftIndent = 24 * (i + 1);
        }
        doc.Style().ListStyles.Add(list);
        TRVItemList items;
        items.push_back(std::make_unique<TRVMarkerItemInfo>(0, 0));
        auto text = std::make_unique<TRVTextItemInfo>(0, QStringLiteral("top"));
        text->SetSameAsPrev(true);
        items.push_back(std::move(text));
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
    }
    window->UpdateList();
    ASSERT_TRUE(window->GotoCard(card));
    RV()->setFocus();
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Type("deeper");
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab); // the deepest level is as deep as it goes
    Type("deepest");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Type("back");
    // Away from an item's start, Tab is a tab again.
    Key(Qt::Key_Tab);
    Type("x");

    const TRVDocument doc = SavedBody(QStringLiteral("Levels"));
    const std::vector<tParagraph> paras = Paragraphs(doc.RVData);
    ASSERT_EQ(paras.size(), 4u);
    const int levels[] = {0, 1, 2, 1};
    const char *texts[] = {"top", "deeper", "deepest", "back\tx"};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(paras[i].Marker, nullptr) << i;
        EXPECT_EQ(paras[i].Marker->Level, levels[i]) << i;
        EXPECT_EQ(paras[i].Text, QString::fromLatin1(texts[i])) << i;
    }
    EXPECT_EQ(MarkerCount(doc.RVData), 4);
}

TEST_F(EditingKeysTest, AToolbarListTakesLevelsFromTabAndShiftTabAndHomeStopsAfterTheMarker)
{
    struct Case
    {
        const char *Action;
        QStringList Shown;
    };
    const Case cases[] = {
        {"rvActionBullets",
         {QStringLiteral("\u2022"), QStringLiteral("\u25E6"), QStringLiteral("\u25AA"),
          QStringLiteral("\u25E6")}},
        {"rvActionNumbering",
         {QStringLiteral("1."), QStringLiteral("a."), QStringLiteral("i."), QStringLiteral("b.")}},
    };
    QToolBar *paragraph = window->Toolbar(QStringLiteral("TB_Paragraph"));
    ASSERT_NE(paragraph, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Action);
        const QString title = QString::fromLatin1(c.Action);
        NewCard(title);
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(QApplication::focusWidget(), RV());
        Type("alpha");
        QWidget *button = paragraph->widgetForAction(Action(c.Action));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Key(Qt::Key_Return);
        Key(Qt::Key_Tab);
        Type("beta");
        Key(Qt::Key_Return);
        Key(Qt::Key_Tab);
        Type("gamma");
        Key(Qt::Key_Return);
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        Type("delta");
        // Away from an item's start Shift+Tab does nothing, and the letters after it still go to the card.
        Key(Qt::Key_Left);
        Key(Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), RV()) << "Shift+Tab left the editor";
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
        // Home goes to the item's start, which is after its marker.
        Key(Qt::Key_Home);
        Type("Z");
        Key(Qt::Key_Up);
        Key(Qt::Key_End);
        Key(Qt::Key_Home, Qt::ShiftModifier);
        Type("G");

        const TRVDocument doc = SavedBody(title);
        const std::vector<tParagraph> paras = Paragraphs(doc.RVData);
        ASSERT_EQ(paras.size(), 4u);
        EXPECT_EQ(MarkerCount(doc.RVData), 4) << "one marker per item";
        TRVMarkerCounter counter(doc.Style().ListStyles);
        const int levels[] = {0, 1, 2, 1};
        const char *texts[] = {"alpha", "beta", "G", "Zdelqta"};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_NE(paras[i].Marker, nullptr) << i;
            EXPECT_EQ(paras[i].Marker->ListNo, paras[0].Marker->ListNo) << i;
            EXPECT_EQ(paras[i].Marker->Level, levels[i]) << i;
            EXPECT_EQ(counter.Next(*paras[i].Marker), c.Shown[qsizetype(i)]) << i;
            EXPECT_EQ(paras[i].Text, QString::fromLatin1(texts[i])) << i;
        }
    }
}

// An item's marker is no place to type, and the keys that move the caret never leave it there, as word
// processors never do: Left from the start of an item's text goes on to the end of the paragraph before
// (Ctrl+Left as from the start of any paragraph), and at the start of the card it stays; Right, Down and
// Ctrl+Home arrive after the marker. Shift+Left and Backspace keep what they do there (the marker selected,
// the marker removed). Each case types "X" where the caret ended.
TEST_F(EditingKeysTest, KeysThatMoveTheCaretNeverLeaveItBeforeAnItemsMarker)
{
    struct tStep
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    };
    struct Case
    {
        const char *Name;
        bool ListFirst;          // the card begins with the list, no paragraph before it
        std::vector<tStep> Keys; // from the end of the last item
        std::string Paragraphs;  // "* " where a marker stands
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Case cases[] = {
        {"Left from the second item",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Left, none}},
         "intro|* alphaX|* beta"},
        {"Left from the first item",
         false,
         {{Qt::Key_Up, none}, {Qt::Key_Home, none}, {Qt::Key_Left, none}},
         "introX|* alpha|* beta"},
        {"Left twice from the second item",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Left, none}, {Qt::Key_Left, none}},
         "intro|* alphXa|* beta"},
        {"Left from an empty item",
         false,
         {{Qt::Key_Return, none}, {Qt::Key_Left, none}},
         "intro|* alpha|* betaX|* "},
        {"Left at the start of the card",
         true,
         {{Qt::Key_Up, none}, {Qt::Key_Home, none}, {Qt::Key_Left, none}, {Qt::Key_Left, none}},
         "* Xalpha|* beta"},
        {"Left with the keypad's arrow",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Left, Qt::KeypadModifier}},
         "intro|* alphaX|* beta"},
        {"Ctrl+Left from the second item",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Left, Qt::ControlModifier}},
         "intro|* alphaX|* beta"},
        {"Shift+Left from the second item",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Left, Qt::ShiftModifier}},
         "intro|* alpha|Xbeta"},
        {"Right from the end of the first item",
         false,
         {{Qt::Key_Up, none}, {Qt::Key_End, none}, {Qt::Key_Right, none}},
         "intro|* alpha|* Xbeta"},
        {"Down from the start of intro",
         false,
         {{Qt::Key_Up, none}, {Qt::Key_Up, none}, {Qt::Key_Home, none}, {Qt::Key_Down, none}},
         "intro|* Xalpha|* beta"},
        {"Ctrl+Home", true, {{Qt::Key_Home, Qt::ControlModifier}}, "* Xalpha|* beta"},
        {"Backspace at the second item",
         false,
         {{Qt::Key_Home, none}, {Qt::Key_Backspace, none}},
         "intro|* alpha|Xbeta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString title = QString::fromLatin1(c.Name);
        NewCard(title);
        TypeTwoItems(!c.ListFirst);
        for (const tStep &step : c.Keys)
            Key(step.Key, step.Mods);
        Type("X");

        EXPECT_EQ(ShownParagraphs(title), c.Paragraphs);
    }
}

// A click left of a bullet, or on the bullet itself, leaves the caret after the marker, as the arrow keys do.
TEST_F(EditingKeysTest, AClickOnAnItemsMarkerLeavesTheCaretAfterIt)
{
    struct Case
    {
        const char *Name;
        int XFromMarker; // where the click falls, from the left edge of the second item's marker
    };
    const Case cases[] = {{"left of the marker", -3}, {"on the marker's left edge", 0}, {"on the marker", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString title = QString::fromLatin1(c.Name);
        NewCard(title);
        TypeTwoItems(true);
        QTextCursor at(RV()->document()->lastBlock());
        const QRect caret = RV()->cursorRect(at);
        QTest::mouseClick(RV()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::max(0, caret.left() + c.XFromMarker), caret.center().y()));
        Type("X");

        EXPECT_EQ(ShownParagraphs(title), "intro|* alpha|* Xbeta");
    }
}

TEST_F(EditingKeysTest, TabMovesThroughATableAndAddsARowAtItsEnd)
{
    NewCard(QStringLiteral("T"));
    Type("Above");
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QSpinBox *>(QStringLiteral("se_Rows"))->setValue(2);
        d.findChild<QSpinBox *>(QStringLiteral("se_Columns"))->setValue(2);
        d.accept();
    });
    Trigger("rvActionInsertTable");
    Type("A");
    Key(Qt::Key_Tab);
    Type("B");
    Key(Qt::Key_Tab);
    Type("C");
    Key(Qt::Key_Tab);
    Type("D");
    Key(Qt::Key_Tab);
    Type("E");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Tab, Qt::ControlModifier);

    const TRVDocument doc = SavedBody(QStringLiteral("T"));
    const TRVTableItemInfo *table = nullptr;
    QString outside;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        if (doc.RVData.Item(i).StyleNo() == rvsTable)
            table = static_cast<const TRVTableItemInfo *>(&doc.RVData.Item(i));
        else
            outside += doc.RVData.GetItemText(i);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(outside, QStringLiteral("Above")) << "nothing typed landed outside the table";
    ASSERT_EQ(table->RowCount(), 3) << "Tab in the last cell added a row";
    ASSERT_EQ(table->ColCount(), 2);
    const char *expected[3][2] = {{"A", "B"}, {"C", "\tD"}, {"E", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            const TRVTableCellData *cell = table->Cells(r, c);
            ASSERT_NE(cell, nullptr);
            QString text;
            for (const tParagraph &p : Paragraphs(*cell))
                text += p.Text;
            EXPECT_EQ(text, QString::fromLatin1(expected[r][c])) << r << "," << c;
        }
}

TEST_F(EditingKeysTest, TheTablesToolbarKeepsItsRowAsTheCaretMoves)
{
    NewCard(QStringLiteral("T"));
    Type("Above");
    QCoreApplication::processEvents();
    const int top = RV()->mapTo(window.get(), QPoint(0, 0)).y();
    PromptHook::PushDialogAnswer([](QDialog &d) { d.accept(); });
    Trigger("rvActionInsertTable");
    QCoreApplication::processEvents();
    QToolBar *tables = window->Toolbar(QStringLiteral("tb_Tables"));
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(tables->isVisible());
    EXPECT_TRUE(window->Action(QStringLiteral("rvActionTableDeleteRows"))->isEnabled());
    EXPECT_EQ(RV()->mapTo(window.get(), QPoint(0, 0)).y(), top) << "the editor stays where it was";
    RV()->MoveCaretToStart();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tables->isVisible()) << "greyed, in its place";
    EXPECT_FALSE(window->Action(QStringLiteral("rvActionTableDeleteRows"))->isEnabled());
    EXPECT_EQ(RV()->mapTo(window.get(), QPoint(0, 0)).y(), top);
}

// Whatever leaves the window without a card to edit (a group without cards, a filter that finds none,
// read-only mode) and brings one back, the Tables toolbar keeps its row: the editor and the list stay where
// the user is about to click.
TEST_F(EditingKeysTest, TheTablesToolbarKeepsItsRowWhenNoCardIsShown)
{
    // The window starts on a file without cards.
    ASSERT_EQ(window->CurrentCard(), nullptr);
    QCoreApplication::processEvents();
    // The card panel holds the editor, or the label that stands for it while no card is shown.
    QWidget *cardPanel = window->findChild<QWidget *>(QStringLiteral("pn_Card"));
    ASSERT_NE(cardPanel, nullptr);
    const auto places = [this, cardPanel] {
        QCoreApplication::processEvents();
        return std::pair(cardPanel->geometry(), window->LV()->mapTo(window.get(), QPoint(0, 0)));
    };
    const auto start = places();
    const auto typeIntoFilter = [this](const QString &text) {
        Trigger("ac_FocusFilter");
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    Options().DontShowAgain_Lock = true;
    const struct
    {
        const char *Name;
        std::function<void()> Act;
    } steps[] = {
        {"the first card of the file",
         [this] {
             NewCard(QStringLiteral("T"));
             Type("Text");
         }},
        {"a filter that finds no card", [&] { typeIntoFilter(QStringLiteral("no such card")); }},
        {"the filter cleared", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"read-only mode on", [this] { Trigger("ac_File_Lock"); }},
        {"read-only mode off", [this] { Trigger("ac_File_Lock"); }},
        {"a group without cards",
         [this] {
             PromptHook::PushDialogAnswer([](QDialog &dialog) {
                 dialog.findChild<QLineEdit *>(QStringLiteral("e_GroupName"))
                     ->setText(QStringLiteral("Empty"));
                 dialog.accept();
             });
             Trigger("ac_Groups_New");
         }},
    };
    for (const auto &step : steps) {
        step.Act();
        const auto now = places();
        EXPECT_EQ(now.first, start.first) << "the card panel moved after " << step.Name;
        EXPECT_EQ(now.second, start.second) << "the list moved after " << step.Name;
    }
    EXPECT_EQ(window->LVModel()->rowCount(), 0) << "the new group is shown, without cards";
}

} // namespace
