/*
 * Drives the dial commands of a fully built main window the way a user would, and checks what the
 * dial box, the dial actions, a card's stored number and the file's modified flag do in answer.
 * SetUp adds four cards after the window is shown and writes their rich-text bodies through the
 * XML writer. It also routes tel: URLs to a catcher, so a dial is recorded rather than handed to
 * another program. Prompts are answered ahead of time by pushing buttons onto PromptHook and are
 * read back afterwards from its Shown list, so each push must come before the action that raises
 * the prompt.
 */
#include "app/main/areas/DialCommands.h"

#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/DialCommandsTestSupport.h"
#include "app/support/MainWindowFixture.h"
#include "docxml/RichViewXML.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/CallProgressWindow.h"
#include "platform/system/PhoneDialer.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The main window over a few cards, its dial box and dial commands driven the way a user drives them.
class DialCommandsTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // QDesktopServices hands each tel: URL to the Open slot of catcher instead of the system
        // handler. TearDown removes this route, and NoPhoneHandlerIsReported removes it early to
        // reach the no-handler path.
        QDesktopServices::setUrlHandler(QStringLiteral("tel"), &catcher, "Open");
        MakeWindow(false);
        // The expectations depend on these values: the file is unlocked, there is no dial prefix,
        // letters become digits, and the tel: dialer is used. Numbers are taken from the body
        // only, and any number shorter than 6 characters is passed over. So in "shop 0228 9876543"
        // the "0228" is skipped and "9876543" is found.
        tOptions &o = Options();
        o.ac_File_Lock__checked = false;
        o.e_DialPrefix__text.clear();
        o.chb_DialLetters__checked = true;
        o.chb_AltDial__checked = true;
        o.chb_DetectPhNrFromTitle__checked = false;
        o.e_Autodial_Min__Value = 6;
        o.e_Autodial_Prefix__Text.clear();
        o.chb_savephonenr__checked = true;
        window->SetToForm(true);
        window->show();
        // Showing the window starts a new untitled file, so the cards come after it.
        for (const char *title : {"Plain", "Bakery 0301 445566", "Stored", "Empty"})
            window->CardFile().Cards->AddNewCard(QString::fromUtf8(title));
        // Plain has its number on its second line. Stored has both a stored number and a number in
        // its body, so the table test can show that the stored one wins. Empty gets no body at
        // all.
        StoreBody(Card("Plain"), {QStringLiteral("opening hours"), QStringLiteral("call 0171-2345678 now")});
        StoreBody(Card("Bakery 0301 445566"), {QStringLiteral("shop 0228 9876543")});
        Card("Stored")->SetPhoneNr(QStringLiteral("555 0100"));
        StoreBody(Card("Stored"), {QStringLiteral("fax 0800 1234567")});
        // The "all" tab and a list refresh let GotoCard reach every new card. Clearing the
        // modified flag afterwards lets the tests that check Modified start from false.
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        window->SetModified(false);
    }

    void TearDown() override
    {
        CloseWindow();
        QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
        MainWindowFixture::TearDown();
    }

    TCard *Card(const char *title) const
    {
        return window->CardFile().Cards->GetCardbyTitle(QString::fromUtf8(title));
    }

    // Writes one text item of style 0 per line into the card's XML tag, replacing whatever body
    // was there. A body changed this way reaches the editor the next time the card is shown.
    void StoreBody(TCard *card, const QStringList &lines)
    {
        TRVDocument doc;
        TRVItemList items;
        for (const QString &line : lines)
            items.push_back(std::make_unique<TRVTextItemInfo>(0, line));
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        card->XMLtag()->Items.Clear();
        xml.SaveToXML(card->XMLtag());
    }

    // The ASSERTs in this void helper only return from the helper. A failed GotoCard marks the
    // test failed but lets the calling test go on.
    void Show(const char *title)
    {
        ASSERT_TRUE(window->GotoCard(Card(title)));
        ASSERT_EQ(window->CurrentCard(), Card(title));
    }

    QString DialBox() const { return window->DialCommands().e_Dial()->text(); }
    QAction *Act(const char *name) const { return window->Action(QString::fromLatin1(name)); }

    TelLinkCatcher catcher;
};

TEST_F(DialCommandsTest, TheDialToolbarHoldsTheDropDownAndTheBox)
{
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("tb_Dial"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Dial"));
    EXPECT_EQ(window->DialCommands().e_Dial()->parentWidget(), toolbar);
    EXPECT_EQ(Act("ac_Dial")->text(), QStringLiteral("&Dial..."));
    EXPECT_EQ(Act("ac_Dial")->shortcut(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(Act("ac_Dial_SetPhoneNr")->text(), QStringLiteral("&Set phone number"));
    EXPECT_EQ(Act("ac_Dial_ResetPhoneNr")->text(), QStringLiteral("&Reset phone number"));
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(u',').toStdString();
}

// A stored number wins over both body and title. For Bakery the title setting alone decides: from
// the title "0301" is too short and "445566" is taken, while from the body "9876543" is taken.
TEST_F(DialCommandsTest, ShowingACardPutsItsNumberIntoTheDialBox)
{
    const struct
    {
        const char *card;
        bool fromTitle;
        const char *expected;
    } table[] = {
        {"Stored", false, "555 0100"},
        {"Stored", true, "555 0100"},
        {"Plain", false, "0171-2345678"},
        {"Plain", true, "0171-2345678"},
        {"Bakery 0301 445566", false, "9876543"},
        {"Bakery 0301 445566", true, "445566"},
    };
    for (const auto &row : table) {
        Options().chb_DetectPhNrFromTitle__checked = row.fromTitle;
        // Showing Empty first empties the box and disables Dial, so each row's card must fill the
        // box itself.
        Show("Empty");
        EXPECT_EQ(DialBox(), QString());
        EXPECT_FALSE(Act("ac_Dial")->isEnabled()) << "nothing to dial";
        EXPECT_TRUE(Act("ac_Dial_SetPhoneNr")->isEnabled());
        Show(row.card);
        EXPECT_EQ(DialBox(), QString::fromUtf8(row.expected)) << row.card << " title " << row.fromTitle;
        EXPECT_TRUE(Act("ac_Dial")->isEnabled());
    }
}

// The number comes from the text as the editor shows it now, whether it was just loaded or has been typed
// into.
TEST_F(DialCommandsTest, TheBodysNumberIsTheOneInTheTextShown)
{
    // Two texts of one style on one line are one text once shown; the number runs across the two.
    TCard *split = window->CardFile().Cards->AddNewCard(QStringLiteral("Split"));
    {
        TRVDocument doc;
        TRVItemList items;
        items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("call 012")));
        items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("3456 now")));
        // Joining the second item to the first makes the editor show "call 0123456 now", so the
        // seven digits are found as one number.
        items.back()->SetSameAsPrev(true);
        doc.ReplaceItems(std::move(items));
        TRichViewXML xml;
        xml.SetRichView(&doc);
        split->XMLtag()->Items.Clear();
        xml.SaveToXML(split->XMLtag());
    }
    window->UpdateList();
    Show("Split");
    EXPECT_EQ(DialBox(), QStringLiteral("0123456"));

    // Typed text counts once the number is looked for again (here when a stored number is reset).
    Show("Plain");
    ASSERT_EQ(DialBox(), QStringLiteral("0171-2345678"));
    window->RV()->setFocus();
    // Of the typed "0999 7654321 ", "0999" is under 6 characters and passed over. "7654321" is
    // found ahead of the loaded "0171-2345678", so the typing lands before it.
    QTest::keyClicks(window->RV(), QStringLiteral("0999 7654321 "));
    window->DialCommands().e_Dial()->setText(QStringLiteral("030 111222"));
    // Set then Reset clears the stored number, and Reset runs detection again over the editor's
    // current text.
    Act("ac_Dial_SetPhoneNr")->trigger();
    Act("ac_Dial_ResetPhoneNr")->trigger();
    EXPECT_EQ(DialBox(), QStringLiteral("7654321"));

    // So does a shorter shortest number set since the card was shown: a number passed over before counts now.
    Show("Bakery 0301 445566");
    ASSERT_EQ(DialBox(), QStringLiteral("9876543"));
    // With the shortest number lowered to 4, "0228" now counts and comes first in "shop 0228
    // 9876543".
    Options().e_Autodial_Min__Value = 4;
    window->DialCommands().e_Dial()->setText(QStringLiteral("030 111222"));
    Act("ac_Dial_SetPhoneNr")->trigger();
    Act("ac_Dial_ResetPhoneNr")->trigger();
    EXPECT_EQ(DialBox(), QStringLiteral("0228"));
}

// A body of megabytes goes into the editor without being held whole a second time, and is looked through for
// its number in pieces: a number far into it is found, and three dashes anywhere still mean no number.
TEST_F(DialCommandsTest, TheNumberOfALongBodyIsFound)
{
    // 30000 copies of six characters put 180000 characters of filler on each side of the number.
    const QString filler = QStringLiteral("words ").repeated(30000);
    const struct
    {
        const char *title;
        QString body;
        const char *expected;
    } table[] = {
        {"Long", filler + QStringLiteral("call 0171-2345678 ") + filler, "0171-2345678"},
        {"Long dashed", filler + QStringLiteral("0171-2345678 ") + filler + QStringLiteral("--- end"), ""},
    };
    for (const auto &row : table) {
        StoreBody(window->CardFile().Cards->AddNewCard(QString::fromUtf8(row.title)), {row.body});
        window->UpdateList();
        // Showing Empty first makes the new card load into the editor afresh.
        Show("Empty");
        Show(row.title);
        EXPECT_EQ(DialBox(), QString::fromUtf8(row.expected)) << row.title;
    }
}

TEST_F(DialCommandsTest, SelectedEditorTextGoesIntoTheDialBox)
{
    Show("Plain");
    TRichViewEdit *rv = window->RV();
    const QString text = rv->toPlainText();
    const int at = static_cast<int>(text.indexOf(QStringLiteral("hours")));
    ASSERT_GE(at, 0);
    // Selecting "hours" puts the selection into the box even though it holds no digits.
    rv->SetSelection(at, at + 5);
    EXPECT_EQ(DialBox(), QStringLiteral("hours"));
    EXPECT_GE(window->DialCommands().e_Dial()->width(), 64);
    // The box width follows its text between 64 and 140 pixels. Two hundred fives reach the 140
    // cap, and an empty text keeps the width the box already had.
    window->DialCommands().UpdateDialText(QString(200, u'5'));
    EXPECT_EQ(window->DialCommands().e_Dial()->width(), 140)
        << "a long text does not widen the box past its limit";
    // grab renders the box, so drawing the long, elided text is exercised.
    EXPECT_FALSE(window->DialCommands().e_Dial()->grab().isNull());
    EXPECT_EQ(DialBox(), QString(200, u'5')) << "the ellipsis is only drawn; the number dialed stays whole";
    window->DialCommands().UpdateDialText(QString());
    EXPECT_EQ(window->DialCommands().e_Dial()->width(), 140) << "an empty text leaves the width";
    window->DialCommands().e_Dial()->clear();
    EXPECT_FALSE(Act("ac_Dial")->isEnabled()) << "an empty box dials nothing";
    // Dial is enabled as soon as the box holds any text.
    QTest::keyClicks(window->DialCommands().e_Dial(), QStringLiteral("12"));
    EXPECT_TRUE(Act("ac_Dial")->isEnabled());
}

TEST_F(DialCommandsTest, SetAndResetPhoneNumberChangeTheCardAndMarkTheFile)
{
    Show("Plain");
    window->DialCommands().e_Dial()->setText(QStringLiteral("030 111222"));
    // Set stores the box text as the card's number and marks the file modified.
    Act("ac_Dial_SetPhoneNr")->trigger();
    EXPECT_EQ(Card("Plain")->PhoneNr(), QStringLiteral("030 111222"));
    EXPECT_TRUE(window->Modified());

    window->SetModified(false);
    Act("ac_Dial_ResetPhoneNr")->trigger();
    EXPECT_EQ(Card("Plain")->PhoneNr(), QString());
    // With no stored number left, Reset detects the number from the body again and marks the file.
    EXPECT_EQ(DialBox(), QStringLiteral("0171-2345678")) << "detected anew from the body";
    EXPECT_TRUE(window->Modified());

    window->SetModified(false);
    Act("ac_Dial_ResetPhoneNr")->trigger();
    EXPECT_FALSE(window->Modified()) << "a card without a stored number is left alone";

    // On a card where nothing is detected the box is left empty and there is nothing to dial.
    Show("Empty");
    // After Set and Reset, Empty has no stored number and detection finds nothing, so the box
    // stays empty and Dial stays disabled.
    window->DialCommands().e_Dial()->setText(QStringLiteral("777 888"));
    Act("ac_Dial_SetPhoneNr")->trigger();
    Act("ac_Dial_ResetPhoneNr")->trigger();
    EXPECT_EQ(Card("Empty")->PhoneNr(), QString());
    EXPECT_EQ(DialBox(), QString());
    EXPECT_FALSE(Act("ac_Dial")->isEnabled());
}

TEST_F(DialCommandsTest, DialingThroughThePhoneHandlerSendsOnlyDialableCharacters)
{
    Options().e_DialPrefix__text = QStringLiteral("0");
    Show("Plain");
    // "1-800-flowers\r\nATH" with prefix "0" gives "0" + "1800". The letters map to keypad digits:
    // "flowers" becomes "3569377" and "ATH" becomes "284". The dash and the line break are
    // dropped, which yields "018003569377284".
    window->DialCommands().e_Dial()->setText(QStringLiteral("1-800-flowers\r\nATH"));
    Act("ac_Dial")->trigger();
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].scheme(), QStringLiteral("tel"));
    EXPECT_EQ(catcher.Urls[0].path(), QStringLiteral("018003569377284"));

    // Links dial the same way; other targets do not.
    catcher.Urls.clear();
    Options().e_DialPrefix__text.clear();
    // The "phone:" and "dial:" prefixes are stripped. Spaces and parentheses are dropped and "+"
    // is kept, so "+49 (30) 55" becomes "+493055". An http link returns false and sends nothing.
    EXPECT_TRUE(window->DialCommands().Hyperlink_Dial(QStringLiteral("phone:123456")));
    EXPECT_TRUE(window->DialCommands().Hyperlink_Dial(QStringLiteral("dial:+49 (30) 55")));
    EXPECT_FALSE(window->DialCommands().Hyperlink_Dial(QStringLiteral("http://example.org/123456")));
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(catcher.Urls[0].path(), QStringLiteral("123456"));
    EXPECT_EQ(catcher.Urls[1].path(), QStringLiteral("+493055"));
    EXPECT_TRUE(PromptHook::Shown().isEmpty()) << "the phone handler asks nothing";
}

TEST_F(DialCommandsTest, CancellingTheModemChoiceFallsBackToTheDefaultModem)
{
    Options().chb_AltDial__checked = false;
    Options().e_Modem__Text = QStringLiteral("/dev/ttyQorNoSuchModem");
    // The device lister returns no devices, so the configured port cannot be found.
    window->DialCommands().PhoneDialer()->SetDeviceLister([] { return QList<TModemDevice>(); });
    Show("Stored");
    // The first answer cancels the "Select Modem" choice, which sets the modem to "Default". The
    // second answer closes the error that no modem exists. The error names the number with its
    // space dropped: "5550100".
    PromptHook::PushCancel();
    PromptHook::PushButton(QMessageBox::Ok);
    Act("ac_Dial")->trigger();
    EXPECT_EQ(Options().e_Modem__Text, QStringLiteral("Default"));
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown()[0].caption, QStringLiteral("Select Modem"));
    EXPECT_EQ(PromptHook::Shown()[1].kind, PromptHook::Kind::Error) << "no port to dial through is reported";
    EXPECT_EQ(PromptHook::Shown()[1].text, QStringLiteral("No modem was found to dial 5550100."));
    EXPECT_TRUE(catcher.Urls.isEmpty());
}

TEST_F(DialCommandsTest, AfterAModemCallTheNumberMayBeKeptWithTheCard)
{
    Show("Plain");
    window->DialCommands().e_Dial()->setText(QStringLiteral("0171-2345678"));
    // PortClosed is emitted directly, without a call. The offer uses the number in the box, and
    // Cancel leaves the card and the file unchanged.
    PromptHook::PushButton(QMessageBox::Cancel);
    emit window->DialCommands().PhoneDialer()->PortClosed();
    EXPECT_EQ(Card("Plain")->PhoneNr(), QString());
    EXPECT_FALSE(window->Modified());

    // Ok stores the offered number on the shown card and marks the file modified.
    PromptHook::PushButton(QMessageBox::Ok);
    emit window->DialCommands().PhoneDialer()->PortClosed();
    ASSERT_EQ(PromptHook::Shown().size(), 2);
    EXPECT_EQ(PromptHook::Shown()[1].text,
              QStringLiteral("Set 0171-2345678 as default phone number for card Plain?"));
    EXPECT_EQ(Card("Plain")->PhoneNr(), QStringLiteral("0171-2345678"));
    EXPECT_TRUE(window->Modified());

    Options().chb_savephonenr__checked = false;
    emit window->DialCommands().PhoneDialer()->PortClosed();
    // With the option off, no prompt appears, so Shown still holds the two earlier ones.
    EXPECT_EQ(PromptHook::Shown().size(), 2) << "the offer is turned off in the options";
}

// The call is the dialed card's: showing another card before the line closes does not move the offer there.
TEST_F(DialCommandsTest, TheAfterCallOfferGoesToTheDialedCard)
{
    Options().chb_AltDial__checked = true;
    Show("Plain");
    window->DialCommands().e_Dial()->setText(QStringLiteral("0171-2345678"));
    // The dial records Plain as the called card. Showing Stored afterwards must not move the offer
    // there.
    Act("ac_Dial")->trigger();
    Show("Stored");
    PromptHook::PushButton(QMessageBox::Ok);
    emit window->DialCommands().PhoneDialer()->PortClosed();
    ASSERT_FALSE(PromptHook::Shown().isEmpty());
    EXPECT_EQ(PromptHook::Shown().last().text,
              QStringLiteral("Set 0171-2345678 as default phone number for card Plain?"));
    EXPECT_EQ(Card("Plain")->PhoneNr(), QStringLiteral("0171-2345678"));
    EXPECT_NE(Card("Stored")->PhoneNr(), QStringLiteral("0171-2345678"));
}

// Without a program for tel: links the user is told so, not only the terminal.
TEST_F(DialCommandsTest, NoPhoneHandlerIsReported)
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    Options().chb_AltDial__checked = true;
    Show("Plain");
    window->DialCommands().e_Dial()->setText(QStringLiteral("0171-2345678"));
    // The single Ok answers the error box. Its text must name the tel: scheme.
    PromptHook::PushButton(QMessageBox::Ok);
    Act("ac_Dial")->trigger();
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown()[0].text.contains(QStringLiteral("tel:")))
        << PromptHook::Shown()[0].text.toStdString();
}

} // namespace
