#include "platform/richedit/TRichViewEdit.h"

#include "EditTestDocuments.h"
#include "platform/richedit/TRVRuler.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextTable>

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace edittest;

namespace {

TRVItemList Items(std::initializer_list<std::unique_ptr<TCustomRVItemInfo> *> list)
{
    TRVItemList items;
    for (auto *item : list)
        items.push_back(std::move(*item));
    return items;
}

TRVDocument Doc(TRVItemList items, std::shared_ptr<TRVStyle> sheet = FeatureSheet())
{
    TRVDocument doc(true, std::move(sheet));
    doc.AppendItems(std::move(items));
    return doc;
}

TRVDocument HelloWorld()
{
    auto a = Text("Hello", 0, 0);
    auto b = Text(" world", 1);
    auto c = Text("Second paragraph", 0, 0);
    return Doc(Items({&a, &b, &c}));
}

void Type(TRichViewEdit &edit, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&edit, &press);
    }
}

void Key(TRichViewEdit &edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&edit, &press);
}

void Click(TRichViewEdit &edit, const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, edit.viewport()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(edit.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, edit.viewport()->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(edit.viewport(), &release);
}

// The middle of the character at a position, in viewport coordinates.
QPoint CharCentre(TRichViewEdit &edit, int position)
{
    QTextCursor c(edit.document());
    c.setPosition(position);
    const QRect left = edit.cursorRect(c);
    c.setPosition(position + 1);
    const QRect right = edit.cursorRect(c);
    return QPoint((left.left() + right.left()) / 2, left.center().y());
}

std::string DumpDoc(const TRVDocument &doc)
{
    return Dump(doc.RVData);
}

TRVDocument StartsWithTable()
{
    auto table = std::make_unique<TRVTableItemInfo>(2, 2);
    table->Cells(0, 0)->AddItem(Text("a", 0, 0));
    table->Cells(1, 1)->AddItem(Text("d", 1, 1));
    auto after = Text("after", 0, 0);
    std::unique_ptr<TCustomRVItemInfo> t = std::move(table);
    return Doc(Items({&t, &after}));
}

TRVDocument AdjacentTables()
{
    std::unique_ptr<TCustomRVItemInfo> a = std::make_unique<TRVTableItemInfo>(1, 1);
    std::unique_ptr<TCustomRVItemInfo> b = std::make_unique<TRVTableItemInfo>(1, 2);
    static_cast<TRVTableItemInfo &>(*b).Cells(0, 1)->AddItem(Text("x", 0, 0));
    return Doc(Items({&a, &b}));
}

TRVDocument OneEmptyParagraph()
{
    auto a = Text("", 3, 2);
    return Doc(Items({&a}));
}

TRVDocument LinesAndBreaks()
{
    auto a = Text("", 0, 0);
    auto b = Text("x", 1, -2);
    std::unique_ptr<TCustomRVItemInfo> line = std::make_unique<TRVBreakItemInfo>();
    auto c = Text("", 2, 1);
    auto d = Text("", 2, -2);
    d->ParaNo = 1;
    std::unique_ptr<TCustomRVItemInfo> pic = std::make_unique<TRVGraphicItemInfo>();
    pic->SetBR(true);
    pic->ParaNo = 1;
    return Doc(Items({&a, &b, &line, &c, &d, &pic}));
}

// Paragraphs far longer than the editor shows in one block: words, an unbreakable run of another
// style, a line break, and a short paragraph after them.
TRVDocument LongParagraphs()
{
    auto a = Text(QString("many words ").repeated(1500), 0, 2);
    auto b = Text(QString(9000, u'x'), 1);
    auto c = Text(" end", 0);
    auto d = Text(QString(5000, u'y'), 3, -2);
    auto e = Text("after", 0, 0);
    for (auto *item : {&b, &c, &d})
        (*item)->ParaNo = 2;
    return Doc(Items({&a, &b, &c, &d, &e}));
}

} // namespace

class RoundTrip : public ::testing::TestWithParam<std::pair<const char *, TRVDocument (*)()>>
{
};

TEST_P(RoundTrip, ModelEditorModelIsTheIdentity)
{
    const TRVDocument original = GetParam().second();
    {
        // The fixture must be in normal form, or the comparison would test the fixture.
        TCustomRVData joined = original.RVData;
        ASSERT_EQ(joined.ConcateItems(0, joined.ItemCount() - 1, original.Style()), 0);
    }
    TRichViewEdit edit;
    edit.LoadDocument(original);
    const TRVDocument back = edit.Document();
    EXPECT_EQ(DumpDoc(back), DumpDoc(original));
    EXPECT_TRUE(back.RVData == original.RVData);
    EXPECT_TRUE(back.Style() == original.Style());
    EXPECT_TRUE(back == original);
    EXPECT_FALSE(edit.Modified());
    // And once more through a second editor, as a card is shown again after being stored.
    TRichViewEdit again;
    again.LoadDocument(back);
    EXPECT_TRUE(again.Document() == original);
}

INSTANTIATE_TEST_SUITE_P(Documents, RoundTrip,
                         ::testing::Values(std::make_pair("every kind", &EveryKind),
                                           std::make_pair(
                                               "empty", +[] { return TRVDocument(true, FeatureSheet()); }),
                                           std::make_pair("hello", &HelloWorld),
                                           std::make_pair("starts with a table", &StartsWithTable),
                                           std::make_pair("adjacent tables", &AdjacentTables),
                                           std::make_pair("one empty paragraph", &OneEmptyParagraph),
                                           std::make_pair("empty lines and breaks", &LinesAndBreaks),
                                           std::make_pair("long paragraphs", &LongParagraphs)),
                         [](const auto &param) {
                             std::string name = param.param.first;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A long paragraph is shown in several blocks; Enter anywhere in them still starts a paragraph
// exactly there, and the pieces join again when the card is read back.
TEST(RichViewEdit, LongParagraphsAreShownInPiecesThatEnterSplitsLikeOne)
{
    auto a = Text(QString(10000, u'a'), 0, 0);
    const TRVDocument original = Doc(Items({&a}));
    struct Case
    {
        const char *Name;
        int Position; // in the text document
        int FirstLength;
    };
    const Case cases[] = {
        {"inside the first piece", 100, 100},
        {"at the start of the second piece", 4097, 4096},
        {"inside the second piece", 4107, 4106},
        {"at the end of the second piece", 8193, 8192},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TRichViewEdit edit;
        edit.LoadDocument(original);
        ASSERT_GT(edit.document()->blockCount(), 2);
        ASSERT_TRUE(edit.Document() == original);
        edit.SetCaretPosition(c.Position);
        Key(edit, Qt::Key_Return);
        const TRVDocument back = edit.Document();
        ASSERT_EQ(back.RVData.ItemCount(), 2) << Dump(back.RVData);
        EXPECT_EQ(back.RVData.Item(0).ItemText.size(), c.FirstLength);
        EXPECT_EQ(back.RVData.Item(1).ItemText.size(), 10000 - c.FirstLength);
        EXPECT_FALSE(back.RVData.Item(1).SameAsPrev());
        // Undone, the paragraph is whole again.
        edit.undo();
        EXPECT_TRUE(edit.Document() == original) << Dump(edit.Document().RVData);
    }
}

// A long text the load takes in pieces from a feed (as a card's long text comes from the card file) is shown,
// announced, read back, typed into and undone exactly as the same text held by its item, wherever the pieces
// end: inside a word the cut moves back to, on a surrogate pair the cut must not split, before a line feed.
TEST(RichViewEdit, ATextFedInPiecesLoadsAsTheSameTextHeldByItsItem)
{
    QString words = QString("many words ").repeated(1500);
    QString pairs = QString(9000, u'x');
    for (const int at : {4095, 4096, 8190, 8191})
        pairs.replace(at, 2, QStringLiteral("\U0001F600"));
    const QString lines = QString(3000, u'a') + u'\n' + QString(6000, u'b') + u'\n' + QString(100, u'c');
    for (const QString &text : {words, pairs, lines, QStringLiteral("short")}) {
        for (const qsizetype size : {qsizetype(1), qsizetype(1000), qsizetype(4096), qsizetype(100000)}) {
            SCOPED_TRACE(testing::Message() << text.left(12).toStdString() << " in pieces of " << size);
            const auto make = [](const QString &t) {
                auto a = Text("before", 0, 0);
                auto b = Text(t, 1);
                auto c = Text(" after", 0);
                auto d = Text("next", 0, 0);
                return Doc(Items({&a, &b, &c, &d}));
            };
            const TRVDocument held = make(text);
            TRVDocument left = make(text);
            left.RVData.Item(1).ItemText.clear();
            const TCustomRVItemInfo *leftItem = &left.RVData.Item(1);
            const TRVTextFeed feed = [&](const TCustomRVItemInfo &item,
                                         const std::function<void(QStringView)> &piece) {
                if (&item != leftItem)
                    return false;
                for (qsizetype at = 0; at < text.size(); at += size)
                    piece(QStringView(text).sliced(at, std::min(size, text.size() - at)));
                return true;
            };
            TRichViewEdit plain, fed;
            QString plainTexts, fedTexts;
            bool plainAsRead = false, fedAsRead = true;
            for (auto [edit, texts, asRead] :
                 {std::tuple{&plain, &plainTexts, &plainAsRead}, std::tuple{&fed, &fedTexts, &fedAsRead}}) {
                QObject::connect(edit, &TRichViewEdit::Loaded,
                                 [edit, texts, asRead](const TCustomRVData &items, bool textsAsRead) {
                                     *asRead = textsAsRead;
                                     for (int i = 0; i < items.ItemCount(); ++i)
                                         edit->LoadedTextPieces(items.Item(i),
                                                                [&](QStringView p) { *texts += p; });
                                 });
            }
            plain.LoadDocument(held);
            fed.LoadDocument(left, feed);
            EXPECT_EQ(fed.document()->blockCount(), plain.document()->blockCount());
            EXPECT_TRUE(fed.document()->toRawText() == plain.document()->toRawText());
            EXPECT_EQ(fedAsRead, plainAsRead);
            EXPECT_TRUE(fedTexts == plainTexts);
            EXPECT_EQ(fedTexts.size(), text.size() + 16);
            // A line feed in a text becomes a paragraph break: what comes back is what the held text gives.
            const TRVDocument shown = plain.Document();
            ASSERT_TRUE(fed.Document() == shown);
            fed.SetCaretPosition(int(text.size()) / 2);
            Type(fed, QStringLiteral("z"));
            EXPECT_FALSE(fed.Document() == shown);
            fed.undo();
            EXPECT_TRUE(fed.Document() == shown);
        }
    }
}

TEST(RichViewEdit, RefusesItemsTheSheetCannotCarryAndStaysUnchanged)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    TRVDocument bad(true, std::make_shared<TRVStyle>());
    bad.RVData.AddItem(Text("x", 7, 0));
    EXPECT_THROW(edit.LoadDocument(bad), ERichViewError);
    EXPECT_TRUE(edit.Document() == HelloWorld());
}

// Every load builds a new text document and deletes the old one: the editor says so, with the document
// that is current by then, so that whatever marks or watches the document can move over to it.
TEST(RichViewEdit, EveryLoadAnnouncesTheNewDocument)
{
    TRichViewEdit editor;
    QList<QTextDocument *> announced;
    QObject::connect(&editor, &TRichViewEdit::DocumentReplaced,
                     [&](QTextDocument *document) { announced.append(document); });
    const QPointer<QTextDocument> first = editor.document();
    editor.LoadDocument(HelloWorld());
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.last(), editor.document());
    EXPECT_TRUE(first.isNull()) << "the document before is deleted";
    editor.Clear();
    editor.Format();
    ASSERT_EQ(announced.size(), 3);
    EXPECT_EQ(announced.last(), editor.document());
}

namespace {

// The texts of the top-level items, those without text left out.
QStringList TopTexts(const TCustomRVData &data)
{
    QStringList texts;
    for (int i = 0; i < data.ItemCount(); ++i)
        if (!data.GetItemText(i).isEmpty())
            texts << data.GetItemText(i);
    return texts;
}

} // namespace

// A load says whether reading the document back would give the texts just loaded, so that a reader of long
// cards may take them from the loaded items. It may only say so when it is true; where it says no, the read
// really does give other texts (or the case would not need the no).
TEST(RichViewEdit, ALoadSaysWhetherItsTextsReadBackUnchanged)
{
    auto protectedSheet = std::make_shared<TRVStyle>(*FeatureSheet());
    protectedSheet->TextStyles[1].Protection |= rvprConcateProtect;
    const struct
    {
        const char *Name;
        std::function<TRVDocument()> Make;
        bool AsRead;
    } cases[] = {
        {"one long unbroken line",
         [] {
             auto a = Text(QString(20000, u'x'), 0, 0);
             return Doc(Items({&a}));
         },
         true},
        {"styles side by side", &HelloWorld, true},
        {"every kind of item", &EveryKind, true},
        {"long paragraphs of several styles", &LongParagraphs, true},
        {"one style on two lines",
         [] {
             auto a = Text("0221", 0, 0);
             auto b = Text("555123", 0, -2);
             return Doc(Items({&a, &b}));
         },
         true},
        {"a line feed in a text",
         [] {
             auto a = Text("one\ntwo", 0, 0);
             return Doc(Items({&a}));
         },
         false},
        {"a line separator in a text",
         [] {
             auto a = Text(QStringLiteral("one\u2028two"), 0, 0);
             return Doc(Items({&a}));
         },
         false},
        {"an object character in a text",
         [] {
             auto a = Text(QStringLiteral("one\uFFFCtwo"), 0, 0);
             return Doc(Items({&a}));
         },
         false},
        {"two texts of one style on a line",
         [] {
             auto a = Text("call 012", 0, 0);
             auto b = Text("3456", 0);
             return Doc(Items({&a, &b}));
         },
         false},
        {"an empty text between two of one style",
         [] {
             auto a = Text("012", 0, 0);
             auto b = Text("", 1);
             auto c = Text("3456", 0);
             return Doc(Items({&a, &b, &c}));
         },
         false},
        {"a long text in a style that is never joined",
         [protectedSheet] {
             auto a = Text(QString(9000, u'p'), 1, 0);
             return Doc(Items({&a}), protectedSheet);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRVDocument doc = c.Make();
        TRichViewEdit edit;
        int loads = 0;
        QStringList loadedTexts;
        bool asRead = false;
        QObject::connect(&edit, &TRichViewEdit::Loaded, [&](const TCustomRVData &items, bool textsAsRead) {
            ++loads;
            loadedTexts = TopTexts(items);
            asRead = textsAsRead;
        });
        edit.LoadDocument(doc);
        ASSERT_EQ(loads, 1);
        EXPECT_EQ(loadedTexts, TopTexts(doc.RVData));
        TCustomRVData back;
        edit.ReadItems(back);
        EXPECT_EQ(asRead, c.AsRead);
        if (c.AsRead)
            EXPECT_EQ(TopTexts(back), loadedTexts);
        else
            EXPECT_NE(TopTexts(back), loadedTexts);
        // Loading items says it too; showing them again in another form (a reload, a format) is no load.
        edit.LoadItems(doc.RVData);
        EXPECT_EQ(loads, 2);
        EXPECT_EQ(asRead, c.AsRead);
        edit.Format();
        edit.ReloadItems(doc.RVData);
        EXPECT_EQ(loads, 2);
    }
}

TEST(RichViewEdit, TypingTakesTheStyleOfTheTextBeforeTheCaret)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    int changes = 0;
    QObject::connect(&edit, &TRichViewEdit::Changed, [&] { ++changes; });
    edit.SetCaretPosition(5); // after "Hello"
    Type(edit, "X");
    edit.SetCaretPosition(8); // after " w"
    Type(edit, "Y");
    edit.SetCaretPosition(0); // start of the paragraph: the first item's style
    Type(edit, "Z");
    EXPECT_EQ(Dump(edit.Document().RVData), "0 p0 'ZHelloX'\n"
                                            "1 p0 + ' wYorld'\n"
                                            "0 p0 'Second paragraph'\n");
    EXPECT_TRUE(edit.Modified());
    EXPECT_EQ(changes, 3);

    // Enter splits the paragraph; both halves keep the paragraph style, the new one the text style.
    TRichViewEdit centred;
    auto a = Text("centred text", 1, 1);
    centred.LoadDocument(Doc(Items({&a})));
    centred.SetCaretPosition(7);
    Key(centred, Qt::Key_Return);
    Type(centred, "new ");
    EXPECT_EQ(Dump(centred.Document().RVData), "1 p1 'centred'\n1 p1 'new  text'\n");
    Key(centred, Qt::Key_Return, Qt::ShiftModifier); // a line break within the paragraph
    EXPECT_EQ(Dump(centred.Document().RVData), "1 p1 'centred'\n1 p1 'new '\n1 p1 BR ' text'\n");
}

TEST(RichViewEdit, TypingBesideObjectsGivesTextOfTheCaretsStyle)
{
    TRichViewEdit edit;
    std::unique_ptr<TCustomRVItemInfo> pic = std::make_unique<TRVGraphicItemInfo>();
    pic->ParaNo = 2;
    edit.LoadDocument(Doc(Items({&pic})));
    edit.MoveCaretToEnd();
    Type(edit, "caption");
    EXPECT_EQ(Dump(edit.Document().RVData), "-3 p2 \n0 p2 + 'caption'\n");

    // An empty document: typing gives text of style 0 in paragraph style 0; Tab gives a tab item
    // in the style of the caret.
    TRichViewEdit empty;
    Type(empty, "abc");
    Key(empty, Qt::Key_Tab);
    Type(empty, "d");
    EXPECT_EQ(Dump(empty.Document().RVData), "0 p0 'abc'\n-12 p0 +  ts=0\n0 p0 + 'd'\n");

    // Text styles reach labels and tabs too.
    TRichViewEdit every;
    every.LoadDocument(EveryKind());
    every.selectAll();
    every.ApplyTextStyle(4);
    TRVDocument styled = every.Document();
    int labels = 0;
    styled.RVData.ForEachItem([&](const TCustomRVItemInfo &item) {
        if (item.StyleNo() == rvsLabel || item.StyleNo() == rvsTab) {
            EXPECT_EQ(item.AssociatedTextStyleNo(), 4);
            ++labels;
        }
    });
    EXPECT_EQ(labels, 2);
}

TEST(RichViewEdit, FormattingFindsOrAddsStylesAndIsUndoneInOneStep)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    const TRVDocument before = edit.Document();
    const int styles = edit.Style().TextStyles.Count();

    // Bold on "Hello" finds the bold style 1; italic on " world" (bold) adds bold italic.
    edit.SetSelection(0, 5);
    edit.ApplyFontStyle(fsBold, true);
    EXPECT_EQ(edit.CurTextStyleNo(), 1);
    edit.SetSelection(5, 11);
    edit.ApplyFontStyle(fsItalic, true);
    ASSERT_EQ(edit.Style().TextStyles.Count(), styles + 1);
    const TFontInfo &added = edit.Style().TextStyles[styles];
    EXPECT_EQ(added.Style, TFontStyles(fsBold | fsItalic));
    EXPECT_FALSE(added.Standard);
    // "Hello" and " world" are both bold now but of different styles: two items.
    EXPECT_EQ(Dump(edit.Document().RVData),
              QString("1 p0 'Hello'\n%1 p0 + ' world'\n0 p0 'Second paragraph'\n").arg(styles).toStdString());
    // The same conversion again finds the style it added.
    edit.SetSelection(12, 18);
    edit.ApplyStyleConversion([](TFontInfo &f) { f.Style = TFontStyles(fsBold | fsItalic); });
    EXPECT_EQ(edit.Style().TextStyles.Count(), styles + 1);

    // Size, colour, sub/superscript and font name each find or add a style.
    edit.SetSelection(0, 5);
    edit.ApplyFontSizeDelta(-1);
    EXPECT_EQ(edit.Style().TextStyles[edit.CurTextStyleNo()].Size, 9);
    edit.ApplyTextColor(clRed);
    edit.ApplySubSuperScript(rvsssSuperScript);
    edit.ApplyFontName("Verdana");
    const TFontInfo &now = edit.Style().TextStyles[edit.CurTextStyleNo()];
    EXPECT_EQ(now.FontName, "Verdana");
    EXPECT_EQ(now.Color, clRed);
    EXPECT_EQ(now.SubSuperScriptType, rvsssSuperScript);
    EXPECT_TRUE(now.Style.testFlag(fsBold));

    // Paragraph conversions.
    edit.SetCaretPosition(13);
    const int paras = edit.Style().ParaStyles.Count();
    edit.ApplyAlignment(rvaCenter);
    edit.ApplyLineSpacing(150);
    EXPECT_EQ(edit.CurParaStyleNo(), paras + 1);
    EXPECT_EQ(edit.Style().ParaStyles[paras + 1].LineSpacing, 150);
    EXPECT_EQ(edit.Style().ParaStyles[paras + 1].Alignment, rvaCenter);
    edit.ApplyParaStyle(2);
    EXPECT_EQ(edit.CurParaStyleNo(), 2);

    // Undo takes back one operation at a time; all of them give the loaded items again.
    while (edit.document()->isUndoAvailable())
        edit.undo();
    EXPECT_TRUE(edit.Document().RVData == before.RVData);
    edit.redo();
    // Both runs bold and otherwise alike: one item, as the model keeps them.
    EXPECT_EQ(Dump(edit.Document().RVData), "1 p0 'Hello world'\n0 p0 'Second paragraph'\n");
}

TEST(RichViewEdit, StyleAppliedWithoutSelectionIsUsedForTyping)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.SetCaretPosition(5);
    edit.ApplyTextStyle(3);
    EXPECT_EQ(edit.CurTextStyleNo(), 3);
    Type(edit, "!");
    EXPECT_EQ(Dump(edit.Document().RVData),
              "0 p0 'Hello'\n3 p0 + '!'\n1 p0 + ' world'\n0 p0 'Second paragraph'\n");
}

TEST(RichViewEdit, ListsAddAndRemoveMarkers)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.SetSelection(2, 14);
    edit.ApplyListStyle(1, 0);
    EXPECT_EQ(Dump(edit.Document().RVData), "-11 p0  list=1/0\n0 p0 + 'Hello'\n1 p0 + ' world'\n"
                                            "-11 p0  list=1/0\n0 p0 + 'Second paragraph'\n");
    // The list level's indents place the paragraph: the first line starts at the marker.
    EXPECT_EQ(edit.document()->begin().blockFormat().leftMargin(), 20);
    EXPECT_EQ(edit.document()->begin().blockFormat().textIndent(), -15);
    TRVListInfo squares;
    squares.Levels.resize(1);
    squares.Levels[0].FormatStringW = QString(QChar(0x25A0));
    edit.SetCaretPosition(20);
    edit.ApplyListStyleInfo(squares);
    EXPECT_EQ(edit.Style().ListStyles.Count(), 3);
    EXPECT_FALSE(edit.Style().ListStyles[2].Standard);
    EXPECT_EQ(Dump(edit.Document().RVData), "-11 p0  list=1/0\n0 p0 + 'Hello'\n1 p0 + ' world'\n"
                                            "-11 p0  list=2/0\n0 p0 + 'Second paragraph'\n");
    edit.selectAll();
    edit.RemoveListMarkers();
    EXPECT_TRUE(edit.Document().RVData == HelloWorld().RVData);
    EXPECT_EQ(edit.document()->begin().blockFormat().leftMargin(), 0);
    EXPECT_EQ(edit.document()->begin().blockFormat().textIndent(), 0);
}

TEST(RichViewEdit, DeleteUnusedStylesRenumbersTheItems)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.SetSelection(0, 5);
    edit.ApplyFontStyle(fsItalic, true); // adds a non-standard style after the five of the sheet
    const int added = edit.CurTextStyleNo();
    edit.SetSelection(0, 5);
    edit.ApplyFontStyle(fsItalic, false); // back to 0: the added style is unused
    edit.SetSelection(6, 11);
    edit.ApplyFontStyle(fsStrikeOut, true);
    const int used = edit.CurTextStyleNo();
    ASSERT_EQ(used, added + 1);
    edit.SetCaretPosition(3);
    edit.DeleteUnusedStyles();
    EXPECT_EQ(edit.Style().TextStyles.Count(), added + 1);
    EXPECT_EQ(Dump(edit.Document().RVData),
              QString("0 p0 'Hello'\n1 p0 + ' '\n%1 p0 + 'world'\n0 p0 'Second paragraph'\n")
                  .arg(added)
                  .toStdString());
    EXPECT_EQ(edit.CaretPosition(), 3);
    EXPECT_TRUE(edit.Modified());
}

TEST(RichViewEdit, InsertedDocumentMergesStylesAndIsOneUndoStep)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    auto sheet = std::make_shared<TRVStyle>();
    TFontInfo &red = sheet->TextStyles.Add();
    red.Color = clRed;
    auto a = Text("red", 1, 0);
    auto b = Text("plain", 0, 0);
    const TRVDocument insert = Doc(Items({&a, &b}), sheet);
    const int styles = edit.Style().TextStyles.Count();
    edit.SetCaretPosition(2);
    ASSERT_TRUE(edit.InsertDocument(insert));
    EXPECT_EQ(edit.Style().TextStyles.Count(), styles + 1);
    // The text after the caret continues the last inserted paragraph and joins its text.
    EXPECT_EQ(Dump(edit.Document().RVData), QString("0 p0 'He'\n%1 p0 + 'red'\n0 p0 'plainllo'\n"
                                                    "1 p0 + ' world'\n0 p0 'Second paragraph'\n")
                                                .arg(styles)
                                                .toStdString());
    EXPECT_EQ(edit.CaretPosition(), 2 + 3 + 1 + 5);
    edit.undo();
    EXPECT_TRUE(edit.Document().RVData == HelloWorld().RVData);

    // Into an empty editor the first paragraph keeps its style.
    TRichViewEdit blank;
    auto centred = Text("centred", 0, 1);
    ASSERT_TRUE(blank.InsertDocument(Doc(Items({&centred}))));
    EXPECT_EQ(Dump(blank.Document().RVData), "0 p1 'centred'\n");

    // A whole document with every kind of item goes in and comes out again.
    TRichViewEdit empty;
    ASSERT_TRUE(empty.InsertDocument(EveryKind()));
    EXPECT_EQ(Dump(empty.Document().RVData), Dump(EveryKind().RVData));
}

TEST(RichViewEdit, LinkClickRaisesJumpWithTheTarget)
{
    auto a = Text("Go to ", 0, 0);
    auto b = Text("the site", 2);
    b->Tag.Text = "https://example.org/";
    auto c = Text(" now", 0);
    TRVDocument doc = Doc(Items({&a, &b, &c}));
    doc.Properties.Options |= rvoTagsArePChars;
    TRichViewEdit edit;
    edit.resize(400, 200);
    edit.show();
    edit.LoadDocument(doc);
    QStringList jumps;
    QStringList hovers;
    QObject::connect(&edit, &TRichViewEdit::Jump, [&](const QString &t) { jumps << t; });
    QObject::connect(&edit, &TRichViewEdit::LinkHovered, [&](const QString &t) { hovers << t; });

    const QPoint onLink = CharCentre(edit, 8);
    const QPoint offLink = CharCentre(edit, 2);
    ASSERT_TRUE(edit.LinkAt(onLink));
    EXPECT_EQ(edit.LinkAt(onLink)->Target, "https://example.org/");
    EXPECT_EQ(edit.LinkAt(onLink)->Text, "the site");
    EXPECT_FALSE(edit.LinkAt(offLink));

    // Editable: a plain click only places the caret, Ctrl+click follows the link.
    Click(edit, onLink, Qt::NoModifier);
    EXPECT_TRUE(jumps.isEmpty());
    Click(edit, onLink, Qt::ControlModifier);
    EXPECT_EQ(jumps, QStringList{"https://example.org/"});
    Click(edit, offLink, Qt::ControlModifier);
    EXPECT_EQ(jumps.size(), 1);
    // Read-only: a plain click follows it.
    edit.setReadOnly(true);
    Click(edit, onLink, Qt::NoModifier);
    EXPECT_EQ(jumps.size(), 2);

    QMouseEvent move(QEvent::MouseMove, onLink, edit.viewport()->mapToGlobal(onLink), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &move);
    EXPECT_EQ(hovers.value(hovers.size() - 1), "https://example.org/");
    EXPECT_EQ(edit.viewport()->cursor().shape(), Qt::PointingHandCursor);

    // The hot picture of the every-kind document is a link too.
    edit.LoadDocument(EveryKind());
    const int hotPos = [&] {
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().objectType() != 0 &&
                    edit.LinkAt(CharCentre(edit, it.fragment().position())))
                    return it.fragment().position();
        return -1;
    }();
    ASSERT_GE(hotPos, 0);
    Click(edit, CharCentre(edit, hotPos), Qt::NoModifier);
    EXPECT_EQ(jumps.value(2), "card:Phone list");
}

TEST(RichViewEdit, ApplyHyperlinkGivesTheLinkStyleAndTag)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.SetSelection(0, 5);
    edit.ApplyHyperlink("card:Hello");
    const TRVDocument doc = edit.Document();
    const TCustomRVItemInfo &item = doc.RVData.Item(0);
    EXPECT_EQ(item.ItemText, "Hello");
    EXPECT_EQ(item.Tag.Text, "card:Hello");
    const TFontInfo &style = doc.Style().TextStyles[item.StyleNo()];
    EXPECT_TRUE(style.Jump);
    EXPECT_EQ(style.Color, clBlue);
    EXPECT_TRUE(style.Style.testFlag(fsUnderline));
}

TEST(RichViewEdit, SearchForwardBackwardWithCaseAndWholeWords)
{
    auto a = Text("Cat cat", 0, 0);
    auto b = Text("catalogue", 1);
    auto c = Text("a cat again", 0, 0);
    // "Cat catcatalogue" / "a cat again"
    TRichViewEdit edit;
    edit.LoadDocument(Doc(Items({&a, &b, &c})));
    struct Case
    {
        TRVSearchOptions Options;
        int From;
        int Start; // -1: not found
    };
    const Case cases[] = {
        {{false, false, true}, 0, 0}, {{true, false, true}, 0, 4},     {{false, true, true}, 5, 19},
        {{false, false, true}, 5, 7}, {{false, false, false}, 30, 19}, {{true, true, false}, 18, -1},
        {{true, true, true}, 22, -1},
    };
    for (const Case &row : cases) {
        edit.SetCaretPosition(row.From);
        const bool found = edit.SearchText("cat", row.Options);
        EXPECT_EQ(found, row.Start >= 0) << row.From;
        if (found) {
            EXPECT_EQ(edit.textCursor().selectionStart(), row.Start) << row.From;
        }
    }
    // A match may run across items; replacing keeps the style of its start.
    edit.SetCaretPosition(0);
    ASSERT_TRUE(edit.SearchText("catcat", {false, false, true}));
    ASSERT_TRUE(edit.ReplaceSelection("dog"));
    EXPECT_EQ(Dump(edit.Document().RVData), "0 p0 'Cat dog'\n1 p0 + 'alogue'\n0 p0 'a cat again'\n");
}

TEST(RichViewEdit, ModifiedFlagReadOnlyAndUndo)
{
    TRichViewEdit edit;
    QList<bool> flags;
    QObject::connect(&edit, &TRichViewEdit::ModifiedChanged, [&](bool m) { flags << m; });
    edit.LoadDocument(HelloWorld());
    EXPECT_FALSE(edit.Modified());
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    ASSERT_TRUE(edit.InsertText("abc"));
    EXPECT_TRUE(edit.Modified());
    // Undo does not clear the editor's changed flag: the card was still changed.
    edit.undo();
    EXPECT_TRUE(edit.Modified());
    edit.Clear();
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(flags, (QList<bool>{true, false}));

    edit.LoadDocument(HelloWorld());
    edit.setReadOnly(true);
    EXPECT_FALSE(edit.InsertText("x"));
    edit.selectAll();
    edit.ApplyFontStyle(fsBold, true);
    Type(edit, "typed");
    EXPECT_TRUE(edit.Document().RVData == HelloWorld().RVData);
    EXPECT_FALSE(edit.Modified());
}

TEST(RichViewEdit, CopyAndPasteWithinTheProgramKeepItems)
{
    TRichViewEdit edit;
    edit.LoadDocument(EveryKind());
    const TRVDocument original = edit.Document();
    edit.selectAll();
    edit.copy();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(TRichViewEdit::NativeMimeType()));
    EXPECT_TRUE(mime->text().contains("Hello bold example.org marked"));
    EXPECT_FALSE(mime->text().contains(QChar::ObjectReplacementCharacter));
    EXPECT_TRUE(mime->hasHtml());

    TRichViewEdit other;
    bool plain = true;
    QObject::connect(&other, &TRichViewEdit::Pasted, [&](bool p) { plain = p; });
    other.paste();
    EXPECT_FALSE(plain);
    EXPECT_EQ(Dump(other.Document().RVData), Dump(original.RVData));
    EXPECT_EQ(other.Style().TextStyles.Count(), original.Style().TextStyles.Count());
}

TEST(RichViewEdit, PasteFromOtherProgramsAndTheRtfHook)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.MoveCaretToEnd();
    auto *html = new QMimeData;
    html->setHtml("<p><b>strong</b> and plain</p>");
    html->setText("strong and plain");
    QApplication::clipboard()->setMimeData(html);
    edit.paste();
    // Bold text finds the bold style of the sheet; no style is added.
    EXPECT_EQ(edit.Style().TextStyles.Count(), FeatureSheet()->TextStyles.Count());
    EXPECT_EQ(Dump(edit.Document().RVData), "0 p0 'Hello'\n1 p0 + ' world'\n0 p0 'Second paragraph'\n"
                                            "1 p0 + 'strong'\n0 p0 + ' and plain'\n");

    auto *text = new QMimeData;
    text->setText("line one\nline two");
    QApplication::clipboard()->setMimeData(text);
    bool plain = false;
    QObject::connect(&edit, &TRichViewEdit::Pasted, [&](bool p) { plain = p; });
    edit.paste();
    EXPECT_TRUE(plain);
    EXPECT_EQ(edit.Document().RVData.ItemCount(), 6);

    // RTF goes to the hook, which takes it: the built-in paste does not run.
    int hooked = 0;
    edit.PasteHook = [&](const QMimeData &m) {
        ++hooked;
        return m.hasFormat("text/rtf");
    };
    auto *rtf = new QMimeData;
    rtf->setData("text/rtf", "{\\rtf1 x}");
    rtf->setText("x");
    QApplication::clipboard()->setMimeData(rtf);
    const TRVDocument before = edit.Document();
    edit.paste();
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(edit.Document().RVData == before.RVData);
}

TEST(RichViewEdit, BackgroundMarginsZoomAndSelectionDocument)
{
    TRVDocument doc = HelloWorld();
    doc.Properties.Color = clYellow;
    doc.Properties.LeftMargin = 20;
    doc.Properties.BackgroundStyle = bsTiled;
    doc.Properties.BackgroundBitmap = Png(4, 4, Qt::green);
    TRichViewEdit edit;
    edit.LoadDocument(doc);
    EXPECT_EQ(edit.viewport()->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(edit.document()->rootFrame()->frameFormat().leftMargin(), 20);
    EXPECT_TRUE(edit.Document().Properties == doc.Properties);

    edit.SetSelection(3, 9);
    edit.SetZoomPercent(200);
    EXPECT_EQ(edit.document()->rootFrame()->frameFormat().leftMargin(), 40);
    EXPECT_EQ(edit.textCursor().selectionStart(), 3);
    EXPECT_TRUE(edit.Document() == doc);

    const TRVDocument part = edit.SelectionDocument();
    EXPECT_EQ(Dump(part.RVData), "0 p0 'lo'\n1 p0 + ' wor'\n");
    EXPECT_EQ(edit.SelectedText(), "lo wor");
}

TEST(RVRuler, DraggingIndentMarkersAppliesAParagraphConversion)
{
    QWidget window;
    auto *ruler = new TRVRuler(&window);
    auto *edit = new TRichViewEdit(&window);
    ruler->setGeometry(0, 0, 400, 24);
    edit->setGeometry(0, 24, 400, 200);
    ruler->SetEditor(edit);
    window.show();
    edit->LoadDocument(HelloWorld());
    edit->SetCaretPosition(2);
    const QPoint origin = edit->viewport()->mapTo(&window, QPoint(0, 0));
    const int left = origin.x() + 5; // the document's left margin; indent 0

    auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, ruler->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ruler, &press);
        QMouseEvent move(QEvent::MouseMove, to, ruler->mapToGlobal(to), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(ruler, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, ruler->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ruler, &release);
    };
    const int paras = edit->Style().ParaStyles.Count();
    drag(QPoint(left, 20), QPoint(left + 30, 20)); // left indent, lower half
    ASSERT_EQ(edit->CurParaStyleNo(), paras);
    EXPECT_EQ(edit->Style().ParaStyles[paras].LeftIndent, 30);
    EXPECT_EQ(edit->Style().ParaStyles[paras].FirstIndent, -30);
    drag(QPoint(left, 3), QPoint(left + 40, 3)); // first-line indent, upper half
    EXPECT_EQ(edit->Style().ParaStyles[edit->CurParaStyleNo()].FirstIndent, 10);
    // The other paragraph keeps its style.
    edit->SetCaretPosition(14);
    EXPECT_EQ(edit->CurParaStyleNo(), 0);
    EXPECT_EQ(TRVRuler::PixelsPerUnit(ruInches), 96.0);
}

TEST(RichViewEdit, LookFollowsTheStyleSheet)
{
    TRichViewEdit edit;
    edit.LoadDocument(EveryKind());
    auto formatAt = [&](int position) {
        QTextCursor c(edit.document());
        c.setPosition(position + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatAt(0).fontPointSize(), 10);
    EXPECT_EQ(formatAt(7).fontWeight(), QFont::Bold); // "bold"
    EXPECT_TRUE(formatAt(11).fontUnderline());        // the link
    EXPECT_EQ(formatAt(11).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(edit.document()->findBlock(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    const QTextBlock paged = [&] {
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            if (b.text() == "On a new page")
                return b;
        return QTextBlock();
    }();
    ASSERT_TRUE(paged.isValid());
    EXPECT_TRUE(paged.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(paged.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(paged.blockFormat().topMargin(), 6);

    // A style changed in place shows after Format; the items keep their numbers.
    const TRVDocument before = edit.Document();
    edit.Style().TextStyles[1].Color = clRed;
    edit.Style().TextStyles[1].Size = 20;
    edit.Format();
    EXPECT_EQ(formatAt(7).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatAt(7).fontPointSize(), 20);
    EXPECT_TRUE(edit.Document().RVData == before.RVData);
}

TEST(RichViewEdit, ReloadItemsKeepsTheCaretAndMarksTheChange)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.SetCaretPosition(4);
    TCustomRVData items;
    edit.ReadItems(items);
    items.Item(0).ItemText = "Hallo";
    edit.ReloadItems(items);
    EXPECT_EQ(edit.CaretPosition(), 4);
    EXPECT_TRUE(edit.Modified());
    EXPECT_EQ(edit.Document().RVData.Item(0).ItemText, "Hallo");
}

TEST(RichViewEdit, HostilePasteComesInAsTextAndLosesNothing)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    edit.MoveCaretToEnd();
    // Tables nested far deeper than the model allows.
    QString html;
    for (int i = 0; i < 60; ++i)
        html += "<table><tr><td>";
    html += "deep";
    for (int i = 0; i < 60; ++i)
        html += "</td></tr></table>";
    auto *mime = new QMimeData;
    mime->setHtml(html);
    mime->setText("deep");
    QApplication::clipboard()->setMimeData(mime);
    edit.paste();
    EXPECT_EQ(Dump(edit.Document().RVData), "0 p0 'Hello'\n1 p0 + ' world'\n0 p0 'Second paragraphdeep'\n");
}

TEST(RichViewEdit, EditingThatMakesNeighboursAlikeJoinsThem)
{
    // Two runs with the same link target in different styles; giving both the same style leaves
    // one item, as the model keeps its documents.
    auto a = Text("one", 2, 0);
    a->Tag.Text = "card:X";
    auto b = Text("two", 1);
    b->Tag.Text = "card:X";
    TRichViewEdit edit;
    edit.LoadDocument(Doc(Items({&a, &b})));
    edit.SetSelection(3, 6);
    edit.ApplyTextStyle(2);
    EXPECT_EQ(Dump(edit.Document().RVData), "2 p0 'onetwo' tag=0/card:X\n");
}

TEST(RichViewEdit, SelectionsCuttingThroughTablesCopyAndPaste)
{
    TRichViewEdit edit;
    edit.LoadDocument(EveryKind());
    const int end = edit.document()->characterCount() - 1;
    // Every start and end around the tables: the selection reads back to valid items and pastes.
    for (int start = end - 40; start < end; start += 7) {
        edit.SetSelection(start, end - (end - start) / 3);
        const TRVDocument part = edit.SelectionDocument();
        EXPECT_NO_THROW(part.RVData.Validate(part.Style())) << start;
        edit.copy();
        TRichViewEdit other;
        other.paste();
        EXPECT_NO_THROW(other.Document().RVData.Validate(other.Style())) << start;
    }
}

// Going back to a place in a card by item number: every item of every kind is found again, and a caret
// anywhere in an item names that item.
TEST(RichViewEdit, TheCaretGoesToAnItemAndNamesTheItemItStandsIn)
{
    TRichViewEdit edit;
    edit.LoadDocument(HelloWorld());
    const struct
    {
        int Position;
        int Item;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 1}, {12, 2}, {27, 2}, {28, 2}};
    for (const auto &c : cases) {
        edit.SetCaretPosition(c.Position);
        EXPECT_EQ(edit.CaretItemNo(), c.Item) << c.Position;
    }
    edit.SetCaretToItem(1);
    EXPECT_EQ(edit.CaretPosition(), 5);
    edit.SetCaretToItem(2);
    EXPECT_EQ(edit.CaretPosition(), 12);
    edit.SetCaretToItem(3); // beyond the items: the caret stays
    EXPECT_EQ(edit.CaretPosition(), 12);

    const TRVDocument every = edittest::EveryKind();
    edit.LoadDocument(every);
    const int count = edit.Document().RVData.ItemCount();
    ASSERT_GT(count, 10);
    for (int item = count - 1; item >= 0; --item) {
        edit.SetCaretToItem(item);
        EXPECT_EQ(edit.CaretItemNo(), item);
    }

    edit.Clear();
    EXPECT_EQ(edit.CaretItemNo(), -1);
    edit.SetCaretToItem(0);
    EXPECT_EQ(edit.CaretPosition(), 0);
}

// The caret's item number is counted in place, paragraph by paragraph. It must name the item a read of the
// text up to and including the caret's character ends with (less the empty paragraph a prefix ending on a
// paragraph break would begin), at every position of documents with every item kind, tables and empty lines.
// A caret in a table's cell names the table: the table is one item, however much of it such a read would cut.
TEST(RichViewEdit, TheCaretsItemNumberIsTheItemAReadOfTheTextUpToItEndsWith)
{
    const auto readUpTo = [](TRichViewEdit &edit, int position) {
        QTextCursor at(edit.document());
        at.setPosition(position);
        if (QTextTable *table = at.currentTable()) {
            while (auto *outer = qobject_cast<QTextTable *>(table->parentFrame()))
                table = outer;
            // The k-th table of the text is the k-th table item of the whole read.
            const QList<QTextFrame *> frames = edit.document()->rootFrame()->childFrames();
            const TCustomRVData all = std::move(edit.Document().RVData);
            for (int item = 0, k = static_cast<int>(frames.indexOf(table)); item < all.ItemCount(); ++item) {
                if (all.GetItemStyle(item) == rvsTable && k-- == 0)
                    return item;
            }
            return -2;
        }
        const int end = std::min(position + 1, edit.document()->characterCount() - 1);
        edit.SetSelection(0, end);
        const TCustomRVData items = std::move(edit.SelectionDocument().RVData);
        int count = items.ItemCount();
        if (edit.document()->findBlock(end).position() == end && count > 1 &&
            items.GetItemStyle(count - 1) >= 0 && items.IsParaStart(count - 1) &&
            items.GetItemText(count - 1).isEmpty())
            --count;
        return std::max(count - 1, 0);
    };
    const std::pair<const char *, TRVDocument (*)()> documents[] = {
        {"every kind", &EveryKind},
        {"hello", &HelloWorld},
        {"starts with a table", &StartsWithTable},
        {"adjacent tables", &AdjacentTables},
        {"one empty paragraph", &OneEmptyParagraph},
        {"empty lines and breaks", &LinesAndBreaks},
    };
    for (const auto &[name, make] : documents) {
        TRichViewEdit edit;
        edit.LoadDocument(make());
        const int end = edit.document()->characterCount() - 1;
        std::vector<int> expected;
        for (int position = 0; position <= end; ++position)
            expected.push_back(readUpTo(edit, position));
        for (int position = 0; position <= end; ++position) {
            edit.SetCaretPosition(position);
            EXPECT_EQ(edit.CaretItemNo(), expected[static_cast<size_t>(position)])
                << name << " at " << position;
        }
        // Every item is found again at its first position.
        const int count = edit.Document().RVData.ItemCount();
        for (int item = 0; item < count; ++item) {
            const auto first = std::find(expected.begin(), expected.end(), item);
            if (first == expected.end())
                continue;
            edit.SetCaretToItem(item);
            EXPECT_EQ(edit.CaretPosition(), first - expected.begin()) << name << " item " << item;
        }
    }
}

// A pasted line of many characters goes in as the pieces a loaded one is shown in (laid out as one block
// it took a minute for a megabyte) and reads back as one paragraph; HTML nested deeper than the HTML reader
// takes in reasonable time comes in as the clipboard's plain text.
TEST(RichViewEdit, LongPastedLinesGoInPiecesAndDeeplyNestedHtmlAsText)
{
    const auto nested = [](int depth, const char *tag, int voids = 0) {
        QString html = "<html><body>";
        for (int i = 0; i < depth; ++i)
            html += QStringLiteral("<%1>").arg(QLatin1String(tag));
        html += QStringLiteral("<wbr>").repeated(voids) + "fromhtml";
        for (int i = 0; i < depth; ++i)
            html += QStringLiteral("</%1>").arg(QLatin1String(tag));
        return html + "</body></html>";
    };
    const QString line(100000, u'x');
    struct Case
    {
        const char *Name;
        QString Html; // none: plain text only
        QString Text;
        QString Expected; // what follows "Second paragraph"
        int MinBlocks;
    };
    const Case cases[] = {
        {"a long line and a short one", {}, line + "\r\nnext", line, 3 + 100000 / 4096},
        {"HTML nested 200 deep", nested(200, "span"), "fromtext", "fromhtml", 2},
        {"HTML nested 5000 deep", nested(5000, "b"), "fromtext", "fromtext", 2},
        {"HTML 500 deep holding many elements that hold none", nested(500, "span", 3000), "fromtext",
         "fromhtml", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TRichViewEdit edit;
        edit.LoadDocument(HelloWorld());
        edit.MoveCaretToEnd();
        auto *mime = new QMimeData;
        if (!c.Html.isEmpty())
            mime->setHtml(c.Html);
        mime->setText(c.Text);
        QApplication::clipboard()->setMimeData(mime);
        edit.paste();
        EXPECT_GE(edit.document()->blockCount(), c.MinBlocks);
        if (!c.Html.isEmpty()) {
            // Paste Special's HTML takes the same way.
            TRichViewEdit special;
            special.LoadDocument(HelloWorld());
            special.MoveCaretToEnd();
            ASSERT_TRUE(special.PasteAs(*mime, rvpfHTML));
            EXPECT_EQ(special.Document().RVData.Item(2).ItemText, "Second paragraph" + c.Expected);
        }
        const TRVDocument back = edit.Document();
        ASSERT_GE(back.RVData.ItemCount(), 3) << Dump(back.RVData).substr(0, 500);
        EXPECT_EQ(back.RVData.Item(2).ItemText, "Second paragraph" + c.Expected);
        if (c.Text.endsWith("next")) {
            ASSERT_EQ(back.RVData.ItemCount(), 4);
            EXPECT_EQ(back.RVData.Item(3).ItemText, QStringLiteral("next"));
            EXPECT_FALSE(back.RVData.Item(3).SameAsPrev());
            // Undone in one step.
            edit.undo();
            EXPECT_TRUE(edit.Document() == HelloWorld()) << Dump(edit.Document().RVData).substr(0, 500);
        }
    }
}
