/*
 * Drives the main window through real key, mouse and clipboard events over a small card file, and
 * checks both what the editor shows and what each card stores. Each test shows a card with
 * GotoCard, edits the rich-text editor, then leaves the card or rebuilds the list, which are the
 * points where these tests expect the editor to be written back. The card's XML is then read into
 * a fresh TRVDocument through TRichViewXML. Prompts are scripted with PromptHook: a button or text
 * is pushed before the action that asks, and Shown records every prompt raised. Shell opens go
 * through a hook that a test may replace and TearDown clears.
 */
#include "app/help/WebSite.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLWalk.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The main window over a small card file, driven the way a user drives it.
class CardEditorTest : public qortest::MainWindowFixture
{
protected:
    // Settings are changed only after MakeWindow, because the window reads the settings file while
    // it is made and would overwrite earlier changes; SetToForm then carries them into the
    // controls before the window is shown.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow(false);
        // After the window has read the settings file.
        tOptions &o = Options();
        o.ac_File_Lock__checked = false;
        // The background colour a card without its own shows; ACardsBackgroundDoesNotCarryOver
        // compares the second card against this value.
        o.cb_CardBackground__Selected = rvcolor::FromHex(0x00E0FFFF);
        o.RV_Header__Visible = true;
        window->SetToForm(true);
        window->show();
        // Showing the window starts a new untitled file, so the cards come after it.
        for (const char *title : {"First", "Second", "Phone list"})
            window->CardFile().Cards->AddNewCard(QString::fromUtf8(title));
        // Selecting the "all" tab and rebuilding the list puts the three new cards in the list
        // view; clearing the modified flag afterwards lets every test start from an unmarked file,
        // whatever adding the cards did to it.
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->SetModified(false);
    }

    void TearDown() override
    {
        // The hook is reset before the base teardown because some tests install a lambda that
        // captures a local by reference, and it must not outlive the test.
        SetShellOpenHook({});
        MainWindowFixture::TearDown();
    }

    TCard *Card(const char *title) const
    {
        // Looks the card up by its exact title on each call, so a test always sees the card object
        // the file holds now.
        return window->CardFile().Cards->GetCardbyTitle(QString::fromUtf8(title));
    }

    // The text stored in a card's element, as the document XML reads it back.
    static QString StoredText(TCard *card)
    {
        // Loads the card's XML into a document of its own, so the editor's state plays no part.
        // Item texts are joined with no separator, so a card with no items reads back as an empty
        // string.
        TRVDocument doc;
        TRichViewXML xml;
        xml.SetRichView(&doc);
        xml.LoadFromXML(card->XMLtag());
        QString text;
        for (int i = 0; i < doc.RVData.ItemCount(); ++i)
            text += doc.RVData.GetItemText(i);
        return text;
    }

    void Show(const char *title)
    {
        // ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed Show; the assertion still marks the test failed.
        ASSERT_TRUE(window->GotoCard(Card(title)));
        ASSERT_EQ(window->CurrentCard(), Card(title));
    }

    // Gives a card a body with one link whose text is Text and whose target is Target.
    static void StoreLinkBody(TCard *card, const QString &text, const QString &target)
    {
        TRVDocument doc;
        // With rvoTagsArePChars set, an item's tag holds text, which is where the link target is
        // kept.
        doc.Properties.Options |= rvoTagsArePChars;
        // Style 0 stays plain and a copy of it, made a jump and underlined, is added as style 1.
        // The body is "see " in style 0 followed by the link text in style 1, so for "phones" the
        // link covers characters 4 to 9.
        TFontInfo link = doc.Style().TextStyles[0];
        link.Jump = true;
        link.Style |= fsUnderline;
        doc.Style().TextStyles.Add(link);
        TRVItemList items;
        items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("see ")));
        auto item = std::make_unique<TRVTextItemInfo>(1, text);
        item->Tag.Text = target;
        item->SetSameAsPrev(true);
        items.push_back(std::move(item));
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        // The element is emptied first so the saved document becomes the card's only body instead
        // of being added after the old one.
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
    }

    // A Ctrl+click at the character Position of the editor.
    void CtrlClickAt(int position)
    {
        TRichViewEdit *rv = window->RV();
        QTextCursor cursor(rv->document());
        cursor.setPosition(position);
        // The point is the centre of the caret rectangle moved 2 pixels right, so the click falls
        // inside the character that follows Position rather than on the boundary in front of it.
        const QPoint at = rv->cursorRect(cursor).center() + QPoint(2, 0);
        QTest::mouseClick(rv->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        // Lets the handling that the click queued run before the caller checks the result.
        QCoreApplication::processEvents();
    }
};

TEST_F(CardEditorTest, AnEditSurvivesLeavingAndComingBackAndMarksTheFile)
{
    Show("First");
    const QString modifiedBefore = Card("First")->ModifiedAt();
    QTest::qWait(20); // the modification time has millisecond resolution
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("Buy milk"));
    EXPECT_TRUE(window->Modified()) << "typing marks the file";
    // Moving to another card is what stores the edited one, so the stored text and the new
    // modification time are read only after this.
    Show("Second");
    EXPECT_EQ(StoredText(Card("First")), QStringLiteral("Buy milk"));
    EXPECT_NE(Card("First")->ModifiedAt(), modifiedBefore);
    EXPECT_EQ(StoredText(Card("Second")), QString()) << "the edit stays with its card";
    Show("First");
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("Buy milk"));
    EXPECT_FALSE(window->RV()->Modified()) << "loading a card clears the editor's changed flag";
    // The header above the editor shows the title of the card that was loaded.
    EXPECT_EQ(window->RV_Header()->toPlainText(), QStringLiteral("First"));
}

// A body of megabytes is decoded from the card straight into the editor. Shown, typed into and undone, or
// typed into and stored, it is the same card as when its text was held whole, whether that text came from a
// file (UTF-8) or from an earlier store (UTF-16).
TEST_F(CardEditorTest, ALongBodyIsShownTypedIntoAndStoredWhole)
{
    // Each repetition is 15 UTF-16 units: 11 for "long words ", 1 for the accented letter, 2 for
    // the surrogate pair of the emoji and 1 for the space. That gives 300000 units plus 3 for
    // "end", or 360003 bytes in UTF-8, where the same parts take 11, 2, 4 and 1 bytes.
    const QString body =
        QStringLiteral("long words \u00E9\U0001F600 ").repeated(20000) + QStringLiteral("end");
    TCard *card = window->CardFile().Cards->AddNewCard(QStringLiteral("Long"));
    window->UpdateList();
    // The body is written again at the start of each pass because the first pass leaves the card
    // storing body plus 'z'.
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "UTF-16");
        {
            TRVDocument doc;
            TRVItemList items;
            items.push_back(std::make_unique<TRVTextItemInfo>(0, body));
            doc.ReplaceItems(std::move(items));
            TRichViewXML xml;
            xml.SetRichView(&doc);
            card->XMLtag()->Items.Clear();
            xml.SaveToXML(card->XMLtag());
        }
        if (utf8) {
            // As a card file read from disk holds it.
            const TXMLTag *text = nullptr;
            // Finds the element that holds the whole body as raw Unicode, then swaps its value for
            // the same text as UTF-8 bytes.
            VisitDescendants(*card->XMLtag(), [&](const TXMLTag &t) {
                if (t.UnicodeMode == xmleRawUnicode && t.GetValueString() == body)
                    text = &t;
                return true;
            });
            ASSERT_NE(text, nullptr);
            // The visitor hands out const references, so the cast is needed to rewrite the value
            // in place.
            auto *element = const_cast<TXMLTag *>(text);
            element->Value = TXMLBytes(body.toUtf8());
            element->UnicodeMode = xmleUTF8;
        }
        // Showing another card first makes sure Long is read again from the XML rewritten above
        // instead of staying on screen from the last pass.
        Show("First");
        Show("Long");
        const TRVDocument shown = window->RV()->Document();
        // A single item shows that the whole body arrived as one text item and was not split.
        ASSERT_EQ(shown.RVData.ItemCount(), 1);
        EXPECT_TRUE(shown.RVData.Item(0).ItemText == body);
        window->RV()->setFocus();
        // Ctrl+End, typing and Ctrl+Z leave the text as it was before the edit; the card must then
        // store a body equal to the original, or not be stored at all.
        QTest::keyClick(window->RV(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(window->RV(), QStringLiteral("z"));
        QTest::keyClick(window->RV(), Qt::Key_Z, Qt::ControlModifier);
        Show("First");
        EXPECT_TRUE(StoredText(card) == body) << "typed and undone";
        Show("Long");
        QTest::keyClick(window->RV(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(window->RV(), QStringLiteral("z"));
        Show("First");
        EXPECT_TRUE(StoredText(card) == body + u'z') << "typed and stored";
    }
}

TEST_F(CardEditorTest, StoringAgainWithoutAnEditLeavesTheFileUnmarked)
{
    Show("First");
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("note"));
    // UpdateList here stands in for a save, so the typed text is stored.
    window->UpdateList(); // stores the card, as a save does
    EXPECT_EQ(StoredText(Card("First")), QStringLiteral("note"));
    window->SetModified(false); // the save went through
    // A second store with no edit in between must leave the file unmarked.
    window->UpdateList();
    EXPECT_FALSE(window->Modified());
    // One more letter makes "note" into "notes". Because it was typed after the last store, the
    // next rebuild must store it and mark the file.
    QTest::keyClick(window->RV(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(window->RV(), QStringLiteral("s"));
    window->SetModified(false);
    window->UpdateList();
    EXPECT_TRUE(window->Modified()) << "a store carrying a new edit marks the file";
    EXPECT_EQ(StoredText(Card("First")), QStringLiteral("notes"));
}

TEST_F(CardEditorTest, AnUnchangedCardIsNotStoredAgain)
{
    Show("First");
    // A card that is only shown and left keeps its modification time and leaves the file unmarked.
    const QString modifiedBefore = Card("First")->ModifiedAt();
    Show("Second");
    Show("First");
    EXPECT_EQ(Card("First")->ModifiedAt(), modifiedBefore);
    EXPECT_FALSE(window->Modified());
}

TEST_F(CardEditorTest, ALockedCardCannotBeEdited)
{
    Card("Second")->SetLocked(true);
    Show("Second");
    EXPECT_TRUE(window->RV()->isReadOnly());
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("scribble"));
    // Ctrl+D inserts the date in an editable card, as EditorKeysInsertTheDateAndChangeTheFontSize
    // shows; here it must add nothing either.
    QTest::keyClick(window->RV(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(window->RV()->toPlainText(), QString());
    EXPECT_FALSE(window->Modified());
    Show("First");
    // The editor is shared by all cards, so the read-only state must be set again each time a card
    // is loaded.
    EXPECT_FALSE(window->RV()->isReadOnly()) << "the lock belongs to the locked card only";
}

TEST_F(CardEditorTest, ADamagedBodyIsShownReadOnlyAndNeverStoredBack)
{
    TCard *card = Card("Second");
    TXMLTag *element = card->XMLtag();
    // The body is replaced by a document holding one text element whose style number is not
    // defined anywhere in this body, which the window reports as unreadable.
    element->Items.Clear();
    TXMLTag *document = element->Items.AddTag("document", element, element->Root());
    TXMLTag *text = document->Items.AddTag("text textstyleno=\"57\"", document, document->Root());
    text->SetValueString(QStringLiteral("Readable words"));
    // Serialises the element to bytes, so any write into the card shows up as a difference from
    // the first snapshot.
    const auto snapshot = [](TXMLTag *tag) {
        TRVXMLRawByteStringList lines;
        tag->GetDocument(lines, false, true);
        return lines.Joined();
    };
    const QByteArray original = snapshot(element);

    // The OK button is queued before the card is shown, because loading the damaged card is what
    // raises the error prompt.
    PromptHook::PushButton(QMessageBox::Ok);
    Show("Second");
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().at(0).kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown().at(0).text.startsWith(
        QStringLiteral("The text of card \"Second\" cannot be read")))
        << PromptHook::Shown().at(0).text.toStdString();
    EXPECT_TRUE(window->CurrentCardDamaged());
    EXPECT_TRUE(window->RV()->isReadOnly());
    EXPECT_TRUE(window->RV()->toPlainText().contains(QStringLiteral("Readable words")));

    window->RV()->SetModified(true); // as if something had slipped through
    Show("First");
    EXPECT_EQ(snapshot(element), original) << "leaving the card stores nothing";
    Show("Second");
    // Coming back to the card does not raise the prompt a second time.
    EXPECT_EQ(PromptHook::Shown().size(), 1) << "the damage is reported once";
    window->UpdateList(); // stores the shown card before the rebuild, as saving does
    EXPECT_EQ(snapshot(element), original);
    EXPECT_FALSE(window->Modified());
}

TEST_F(CardEditorTest, ClickingACardLinkShowsThatCard)
{
    // Letter case of the link word does not matter; a missing title says so and stays.
    struct Case
    {
        const char *Target;
        const char *Expected;
        bool NotFound;
    } cases[] = {{"card:Phone list", "Phone list", false},
                 {"CARD:Phone list", "Phone list", false},
                 {"card:Nowhere", "First", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Target);
        // Prompt records and scripted answers are reset for each case, so the counts below cover
        // only that case.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        // The body is rewritten for each case, and showing Second and then First reloads it into
        // the editor.
        StoreLinkBody(Card("First"), QStringLiteral("phones"), QString::fromUtf8(c.Target));
        Show("Second");
        Show("First");
        ASSERT_EQ(window->RV()->toPlainText(), QStringLiteral("see phones"));
        if (c.NotFound)
            PromptHook::PushButton(QMessageBox::Ok);
        // Position 6 is the 'o' of "phones", which starts at character 4 after "see ", so the
        // click lands on the link.
        CtrlClickAt(6);
        ASSERT_TRUE(window->CurrentCard());
        EXPECT_EQ(window->CurrentCard()->Title(), QString::fromUtf8(c.Expected));
        EXPECT_EQ(PromptHook::Shown().size(), c.NotFound ? 1 : 0);
        if (c.NotFound) {
            // For a missing title the current card stays "First" and the one prompt names the
            // title.
            EXPECT_EQ(PromptHook::Shown().at(0).text, QStringLiteral("card \"Nowhere\" not found."));
        }
    }
}

// A link the desktop cannot open is reported instead of vanishing.
TEST_F(CardEditorTest, LinksTheDesktopCannotOpenAreReported)
{
    // A hook that always returns false makes every shell open fail, so each target must lead to an
    // error prompt that names it.
    SetShellOpenHook([](const QUrl &) { return false; });
    Show("First");
    for (const char *target : {"www.example.org", "mailto:someone@example.org"}) {
        SCOPED_TRACE(target);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        // RVJump is called directly with the target, without any click in the editor.
        window->RVJump(QString::fromLatin1(target));
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
        EXPECT_TRUE(PromptHook::Shown()[0].text.contains(QString::fromLatin1(target)));
    }
}

TEST_F(CardEditorTest, LinksAskBeforeStartingFilesAndUnknownKinds)
{
    QList<QUrl> opened;
    // Records each URL the window hands to the shell and reports success, so the cases can check
    // what would have been opened.
    SetShellOpenHook([&opened](const QUrl &url) {
        opened += url;
        return true;
    });
    Show("First");
    struct Case
    {
        const char *Target;
        bool Asks;
        int Answer;
        const char *Opened; // nullptr: nothing is opened
    } cases[] = {
        {"file:///etc/passwd", true, QMessageBox::Cancel, nullptr},
        {"File:///tmp/notes.txt", true, QMessageBox::Ok, "file:///tmp/notes.txt"},
        {"foo:bar;rm -rf", true, QMessageBox::Cancel, nullptr},
        {"www.example.org", false, 0, "http://www.example.org"},
        {"HTTPS://example.org/a", false, 0, "https://example.org/a"},
        {"MailTo:someone@example.org", false, 0, "MailTo:someone@example.org"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Target);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        opened.clear();
        if (c.Asks)
            PromptHook::PushButton(c.Answer);
        window->RVJump(QString::fromUtf8(c.Target));
        EXPECT_EQ(PromptHook::Shown().size(), c.Asks ? 1 : 0);
        if (c.Opened) {
            ASSERT_EQ(opened.size(), 1);
            // Compared in lower case because the scheme may come back in a different letter case
            // than it was typed, as "File:" against "file:".
            EXPECT_EQ(opened.at(0).toString().toLower(), QString::fromUtf8(c.Opened).toLower());
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(CardEditorTest, ACardsBackgroundDoesNotCarryOver)
{
    Show("First");
    // The queued text answers the colour prompt that the background action raises.
    PromptHook::PushText(QStringLiteral("#ff0000"));
    window->Action(QStringLiteral("ac_FormatBackground"))->trigger();
    EXPECT_EQ(window->RV()->Properties().Color, rvcolor::FromHex(0x000000FF));
    EXPECT_TRUE(window->Modified());
    Show("Second");
    // The second card has no colour of its own, so it shows the settings colour set in SetUp, both
    // as a property and as the viewport palette.
    EXPECT_EQ(window->RV()->Properties().Color, rvcolor::FromHex(0x00E0FFFF));
    EXPECT_EQ(window->RV()->viewport()->palette().color(QPalette::Base), QColor(0xff, 0xff, 0xe0));
    window->RV()->setFocus();
    // Typing makes the second card get stored when it is left, so the check below covers a card
    // that was actually written back.
    QTest::keyClicks(window->RV(), QStringLiteral("plain"));
    Show("First");
    EXPECT_EQ(window->RV()->Properties().Color, rvcolor::FromHex(0x000000FF)) << "the card keeps its own";
    const TXMLTag *doc = Card("Second")->GetDocumentTag();
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->Attr.FindAttrOfName("backcolor")) << "the settings' colour is not stored into a card";
}

TEST_F(CardEditorTest, EditorKeysInsertTheDateAndChangeTheFontSize)
{
    // A format of just the year makes the inserted date comparable without depending on the time
    // of day.
    Options().cb_DTformat__text = QStringLiteral("yyyy");
    Show("First");
    window->RV()->setFocus();
    QTest::keyClick(window->RV(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(window->RV()->toPlainText(), QString::number(QDate::currentDate().year()));
    // The whole text is selected so that Ctrl+[ and Ctrl+] change the size of the selected text;
    // the first adds one point and the second takes it away again.
    window->RV()->selectAll();
    const int size = window->RV()->Style().TextStyles[window->RV()->CurTextStyleNo()].Size;
    QTest::keyClick(window->RV(), Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(window->RV()->Style().TextStyles[window->RV()->CurTextStyleNo()].Size, size + 1);
    QTest::keyClick(window->RV(), Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(window->RV()->Style().TextStyles[window->RV()->CurTextStyleNo()].Size, size);
}

TEST_F(CardEditorTest, TypedAddressBecomesALinkAfterSpace)
{
    Show("First");
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("visit www.example.org now"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("visit www.example.org now"));
    EXPECT_EQ(window->RV()->CaretPosition(), 25) << "the caret stays where typing left it";
    Show("Second");
    TRVDocument doc;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    // The option is set before loading so the link's tag comes back as its target text.
    doc.Properties.Options |= rvoTagsArePChars;
    xml.LoadFromXML(Card("First")->XMLtag());
    bool found = false;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        if (doc.RVData.GetItemText(i) == QLatin1String("www.example.org")) {
            found = true;
            // The address must be stored with a style marked as a jump, which is how the document
            // holds a link.
            EXPECT_TRUE(doc.Style().TextStyles[doc.RVData.GetItemStyle(i)].Jump);
        }
    }
    EXPECT_TRUE(found);
}

} // namespace

namespace {

TEST_F(CardEditorTest, LinkHintsNameTheKindAndHowToClick)
{
    // While the card is editable, a mail link asks for Ctrl+click.
    StoreLinkBody(Card("First"), QStringLiteral("write"), QStringLiteral("mailto:someone@example.org"));
    Show("First");
    EXPECT_EQ(window->LinkHint(QStringLiteral("mailto:someone@example.org")),
              QStringLiteral("Ctrl+click to send e-mail to:\nmailto:someone@example.org"));
    // The lock only takes effect when the card is loaded again, so Second is shown in between. On
    // a locked card a card link needs only a plain click.
    Card("First")->SetLocked(true);
    Show("Second");
    Show("First");
    EXPECT_EQ(window->LinkHint(QStringLiteral("Card:Phone list")),
              QStringLiteral("Click to go to card:\nCard:Phone list"));
}

TEST_F(CardEditorTest, ScanURLShowsHiddenTargetsAndClearsUndo)
{
    StoreLinkBody(Card("First"), QStringLiteral("phones"), QStringLiteral("card:Phone list"));
    Show("First");
    window->RV()->setFocus();
    QTest::keyClick(window->RV(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(window->RV(), QStringLiteral("I "));
    // The file is unmarked just before the scan, so the checks after it show whether the scan
    // itself marks the file.
    window->SetModified(false);
    QAction *scan = window->Action(QStringLiteral("ac_Edit_ScanURL"));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+U")));
    scan->trigger();
    // The scan writes each link's target in angle brackets after its text, with the earlier typed
    // "I " kept in front.
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("I see phones <card:Phone list>"));
    // After the scan, undo is empty and the caret is back at the start, while the editor's own
    // changed flag is set.
    EXPECT_FALSE(window->RV()->document()->isUndoAvailable());
    EXPECT_EQ(window->RV()->CaretPosition(), 0);
    EXPECT_TRUE(window->RV()->Modified());
    EXPECT_FALSE(window->Modified()) << "the card is stored, and the file marked, when it is left";
    Show("Second");
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(StoredText(Card("First")), QStringLiteral("I see phones <card:Phone list>"));
}

TEST_F(CardEditorTest, PastedRtfKeepsItsFormattingAndPlainTextIsScanned)
{
    Show("First");
    window->RV()->setFocus();
    auto *rtf = new QMimeData;
    // The clipboard offers RTF together with a plain-text form of the same words; the check on
    // character 2, inside "bold", shows that the RTF form was used.
    rtf->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b bold} words}"));
    rtf->setText(QStringLiteral("bold words"));
    QApplication::clipboard()->setMimeData(rtf);
    window->RV()->paste();
    EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("bold words"));
    QTextCursor cursor(window->RV()->document());
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    Show("Second");
    window->RV()->setFocus();
    // Plain text with an e-mail address is pasted into Second, and events are processed before
    // leaving so the scan that follows the paste can finish.
    QApplication::clipboard()->setText(QStringLiteral("mail me@example.org"));
    window->RV()->paste();
    QCoreApplication::processEvents();
    Show("First");
    TRVDocument doc;
    doc.Properties.Options |= rvoTagsArePChars;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.LoadFromXML(Card("Second")->XMLtag());
    bool linked = false;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i)
        linked = linked || doc.RVData.Item(i).Tag.Text == QLatin1String("mailto:me@example.org");
    EXPECT_TRUE(linked);
}

// A pasted picture of many pixels that compresses to a few bytes (a scanned blank page) is kept, and the card
// holding it opens again editable: the check the paste passed is the one the card is read with.
TEST_F(CardEditorTest, APastedFlatPictureIsKeptAndItsCardOpensAgainEditable)
{
    Show("First");
    window->RV()->setFocus();
    // Filled with 0, the image is one flat colour, so it compresses to very little despite its
    // 2550 x 3300 pixels.
    QImage page(2550, 3300, QImage::Format_Mono);
    page.fill(0);
    QApplication::clipboard()->setImage(page);
    QTest::keyClick(window->RV(), Qt::Key_V, Qt::ControlModifier);
    const QString path = Path(QStringLiteral("pasted.qorx"));
    // Leaving First stores the picture before the file is written.
    Show("Second");
    ASSERT_TRUE(window->SaveFile(path));

    // A fresh window reads the saved file, so the picture is checked the way a card read from disk
    // is checked.
    CloseWindow();
    MakeWindow(true);
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    window->OpenFile(path);
    ASSERT_EQ(window->CurrentFileName(), path);
    Show("First");
    // Any prompt while opening or showing the card means the picture or the card was refused.
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        ADD_FAILURE() << qPrintable(p.text);
    EXPECT_FALSE(window->RV()->isReadOnly()) << "the card was refused";
    TRVDocument doc;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.LoadFromXML(Card("First")->XMLtag());
    ASSERT_EQ(doc.RVData.ItemCount(), 1);
    ASSERT_EQ(doc.RVData.Item(0).StyleNo(), rvsPicture);
    EXPECT_EQ(static_cast<const TRVGraphicItemInfo &>(doc.RVData.Item(0)).Image.ToImage().size(),
              page.size());
}

// A pasted picture whose image would not fit the memory a card's picture may take is left out with a
// message, rather than stored into a card that could then not be read again.
TEST_F(CardEditorTest, APastedPictureTooLargeToShowIsLeftOutSayingWhy)
{
    Show("First");
    window->RV()->setFocus();
    QImage huge(8193, 8192, QImage::Format_Mono); // a megabyte here, 256 MB as a card's picture
    huge.fill(0);
    QApplication::clipboard()->setImage(huge);
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::keyClick(window->RV(), Qt::Key_V, Qt::ControlModifier);
    // The prompt must name the image size, and nothing must be inserted, so the file stays
    // unmarked.
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().front().kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown().front().text.contains(QStringLiteral("8193 x 8192 pixels")))
        << qPrintable(PromptHook::Shown().front().text);
    EXPECT_TRUE(window->RV()->toPlainText().isEmpty());
    EXPECT_FALSE(window->Modified());
}

TEST_F(CardEditorTest, BackgroundGoesToEverySelectedCardAndTheSelectionStays)
{
    Show("First");
    QItemSelectionModel *selection = window->LV()->selectionModel();
    // All three rows are selected so the background action has several target cards.
    for (int row = 0; row < 3; ++row)
        selection->select(window->LV()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(window->SelectedRows().size(), 3);
    PromptHook::PushText(QStringLiteral("#00ff00"));
    window->Action(QStringLiteral("ac_FormatBackground"))->trigger();
    // The selection is still three rows after the action, and each card's document element carries
    // a backcolor attribute.
    EXPECT_EQ(window->SelectedRows().size(), 3);
    for (const char *title : {"First", "Second", "Phone list"}) {
        SCOPED_TRACE(title);
        const TXMLTag *doc = Card(title)->GetDocumentTag();
        ASSERT_TRUE(doc);
        const TXMLAttr *color = doc->Attr.FindAttrOfName("backcolor");
        ASSERT_TRUE(color);
    }
}

TEST_F(CardEditorTest, CtrlMinusInsertsALine)
{
    Show("First");
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("above"));
    // Ctrl+minus must store a break item into the card body, found once the card has been left.
    QTest::keyClick(window->RV(), Qt::Key_Minus, Qt::ControlModifier);
    Show("Second");
    TRVDocument doc;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.LoadFromXML(Card("First")->XMLtag());
    bool line = false;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i)
        line = line || doc.RVData.GetItemStyle(i) == rvsBreak;
    EXPECT_TRUE(line);
}

// Without a card the header above the editor is hidden: it is filled when the first card brings it up, not
// while the window is made at start.
class CardHeaderAtStartTest : public qortest::MainWindowFixture
{
};

// This fixture has no SetUp of its own, so the window starts with no cards and the header has
// nothing to show.
TEST_F(CardHeaderAtStartTest, TheHeaderIsFilledWhenTheFirstCardBringsItUp)
{
    MakeWindow(false);
    Options().ac_File_Lock__checked = false;
    Options().RV_Header__Visible = true;
    window->SetToForm(true);
    window->show();
    // The header is found by its object name, so the test does not depend on how the window keeps
    // it.
    auto *header = window->findChild<TRichViewEdit *>(QStringLiteral("RV_Header"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isVisible());
    EXPECT_TRUE(header->document()->isEmpty())
        << "filled while hidden: " << header->document()->toPlainText().toStdString();

    auto *hint = window->findChild<QLabel *>(QStringLiteral("lbl_pn_Card"));
    ASSERT_NE(hint, nullptr);
    // Clicking the hint label raises a prompt for a title; the queued text answers it, which
    // creates the first card and brings the header up.
    PromptHook::PushText(QStringLiteral("First card"));
    QTest::mouseClick(hint, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->toPlainText(), QStringLiteral("First card"));
    EXPECT_GT(header->document()->size().height(), 2);
    // The header's height is its document height plus 2 pixels, and the document itself must be
    // taller than 2 pixels.
    EXPECT_EQ(header->height(), int(header->document()->size().height()) + 2);
}

} // namespace
