/*
 * Tests the main window's card commands (new, delete, duplicate, rename, properties, icons and
 * read-only mode) against three cards, Alpha, Beta and Gamma, of which Alpha and Gamma belong to
 * the group Work. Each test queues the answers for the prompts a command will raise through
 * PromptHook, as text, a cancel, a button or a callback that fills in a dialog. It then triggers
 * the action and checks the list rows, the selection, the current card, card fields and the
 * Modified flag. SetUp ends with Modified cleared, so any later true comes from the command under
 * test. Tests that copy cards remove the clipboard file they wrote.
 */
#include "app/main/areas/DialCommands.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Icon -1 is the value the icon picker's row 0 sets later, and an empty Body makes SetUp skip the
// body.
struct tCardSpec
{
    const char *Title;
    int Icon;
    const char *Phone;
    const char *Body; // the "text" element's value; empty for a card without a body
};

const tCardSpec kCards[] = {
    {"Alpha", 2, "555-1234", "alpha body"},
    {"Beta", -1, "", "beta body"},
    {"Gamma", 4, "777", ""},
};

class CardCommandsTest : public qortest::MainWindowFixture
{
protected:
    // The lock option and its don't-show-again flag start off, so read-only tests see the warning
    // unless they tick it. The fixed created and modified times give the properties tests known
    // values.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow();
        PlainCardListOptions(true);
        tOptions &o = Options();
        o.ac_File_Lock__checked = false;
        o.DontShowAgain_Lock = false;
        for (const tCardSpec &spec : kCards) {
            TCard *card = window->CardFile().Cards->AddNewCard(QString::fromUtf8(spec.Title));
            card->SetIconID(spec.Icon);
            card->SetPhoneNr(QString::fromUtf8(spec.Phone));
            card->SetCreatedAt(QStringLiteral("2020.01.01 10:00:00:000"));
            card->SetModifiedAt(QStringLiteral("2021.01.01 10:00:00:000"));
            // Only the first character is tested, so Gamma, with "", gets no document tag at all.
            if (*spec.Body)
                SetBody(card, QString::fromUtf8(spec.Body));
        }
        group = window->CardFile().Groups->AddNewGroup(QStringLiteral("Work"));
        group->AddCard(Card("Alpha"));
        group->AddCard(Card("Gamma"));
        ListAllCards();
        // Alpha, the first row, is shown, and Modified is cleared last so setup changes do not
        // count.
        window->GoToFirstCard();
        window->SetModified(false);
    }

    // The body lives at card > document > text. Body reads the same path through GetDocumentTag
    // and returns an empty string when either tag is missing.
    static void SetBody(TCard *card, const QString &text)
    {
        TXMLTag *tag = card->XMLtag();
        TXMLTag *doc = tag->Items.AddTag("document", tag, tag->TreeOfChildren());
        TXMLTag *body = doc->Items.AddTag("text", doc, doc->TreeOfChildren());
        body->SetValueString(text);
    }

    static QString Body(const TCard *card)
    {
        const TXMLTag *doc = card->GetDocumentTag();
        const TXMLTag *text = doc ? doc->Items.FindTagOfName("text") : nullptr;
        return text ? text->GetValueString() : QString();
    }

    int CardCount() { return window->CardFile().Cards->Count(); }

    // The queued callback checks the question's text before clicking, so a different message box
    // fails the test. The cast expects that dialog to be a QMessageBox.
    static void AnswerDelete(QMessageBox::StandardButton button)
    {
        PromptHook::PushDialogAnswer([button](QDialog &dialog) {
            auto &box = static_cast<QMessageBox &>(dialog);
            EXPECT_EQ(box.text(), QStringLiteral("Delete selected cards?"));
            box.button(button)->click();
        });
    }

    // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only sit in functions
    // returning void. A missing child is reported and returned as null.
    template <class T> static T *Child(QDialog &dialog, const char *name)
    {
        T *child = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void ClickOk(QDialog &dialog) { Child<QPushButton>(dialog, "OKBtn")->click(); }

    tCardGroup *group = nullptr;
};

} // namespace

TEST_F(CardCommandsTest, MenusNameOnlyExistingActions)
{
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(u' ').toStdString();
    EXPECT_EQ(Action("ac_Card_New")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(Action("ac_File_Lock")->shortcut(), QKeySequence(Qt::Key_F11));
}

TEST_F(CardCommandsTest, NewCardIsSelectedShownAndMarksTheFileModified)
{
    // The typed title "Delta" sorts between Beta and Gamma, so the new card lands on row 2 and is
    // selected and shown.
    PromptHook::PushText(QStringLiteral("Delta"));
    Trigger("ac_Card_New");
    TCard *card = Card("Delta");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(window->SelectedRows(), QList<int>{2});
    EXPECT_EQ(window->CurrentCard(), card);
    EXPECT_TRUE(window->Modified());
    // On the "all" tab the new card belongs to no group.
    EXPECT_FALSE(window->CardFile().Groups->ContainsCard(card));
    ASSERT_FALSE(PromptHook::Shown().isEmpty());
    EXPECT_EQ(PromptHook::Shown().last().caption, QStringLiteral("New Card"));
    EXPECT_EQ(PromptHook::Shown().last().text, QStringLiteral("Enter card title"));
}

TEST_F(CardCommandsTest, NewCardOnAGroupTabJoinsTheGroupAndAnEmptyTitleIsAccepted)
{
    // On a group tab the new card joins that group, and an empty title still creates a fourth
    // card.
    window->SetSelectedTab(group->Title(), group);
    window->UpdateList();
    PromptHook::PushText(QString());
    Trigger("ac_Card_New");
    EXPECT_EQ(CardCount(), 4);
    TCard *card = window->CurrentCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->Title().isEmpty());
    EXPECT_TRUE(group->ContainsCard(card));
}

// Each command gets a cancel or a rejection. No pending or unanswered dialogs remain, so every
// queued answer met its dialog and no other dialog appeared.
TEST_F(CardCommandsTest, CancelledInputsChangeNothing)
{
    PromptHook::PushCancel();
    Trigger("ac_Card_New");
    PromptHook::PushCancel();
    Trigger("ac_Card_Rename");
    PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.reject(); });
    Trigger("ac_Card_Duplicate");
    PromptHook::PushDialogAnswer([](QDialog &dialog) { dialog.reject(); });
    Trigger("ac_Card_Properties");
    AnswerDelete(QMessageBox::No);
    Trigger("ac_Card_Delete");
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
}

TEST_F(CardCommandsTest, DeleteAsksAndSavedGroupsLoseTheDeletedCards)
{
    const QString alphaUID = Card("Alpha")->UID();
    const QString gammaUID = Card("Gamma")->UID();
    // Rows 0 and 2 are Alpha and Gamma. The caption reads "Delete Cards" for two selected cards
    // and "Delete Card" once only Beta is left.
    SelectRows({0, 2});
    EXPECT_EQ(Action("ac_Card_Delete")->text(), QStringLiteral("Delete Cards"));
    AnswerDelete(QMessageBox::Yes);
    Trigger("ac_Card_Delete");
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(Rows(), QStringList({"Beta"}));
    EXPECT_EQ(window->CurrentCard(), Card("Beta"));
    EXPECT_EQ(window->SelectedRows(), QList<int>{0});
    EXPECT_EQ(Action("ac_Card_Delete")->text(), QStringLiteral("Delete Card"));
    EXPECT_TRUE(window->Modified());

    // The group still lists them until the file is written.
    EXPECT_EQ(group->Count(), 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("deleted.qor"));
    ASSERT_TRUE(window->SaveFile(path));
    // Reading the file back in the window that still holds it takes it as used by someone else and copies
    // its cards into a new file, with a warning this test does not look at.
    AllowUnansweredPrompts();
    window->OpenFile(path);
    ASSERT_EQ(window->CardFile().Cards->Count(), 1);
    ASSERT_EQ(window->CardFile().Groups->Count(), 1);
    const tCardGroup *reread = window->CardFile().Groups->GetGroup(0);
    EXPECT_FALSE(reread->ContainsUID(alphaUID));
    EXPECT_FALSE(reread->ContainsUID(gammaUID));
    EXPECT_EQ(reread->Count(), 0);
}

TEST_F(CardCommandsTest, DeletingTheLastRowShowsTheNewLastCardAndTheDeleteKeyAsks)
{
    // Row 2 is Gamma, the last row. After it is deleted the new last card, Beta, is shown.
    window->GotoCardInd(2);
    AnswerDelete(QMessageBox::Yes);
    QTest::keyClick(window->LV(), Qt::Key_Delete);
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(window->CurrentCard(), Card("Beta"));
}

TEST_F(CardCommandsTest, DuplicateOneCardWithContentKeepsBodyAndIconUnderANewUID)
{
    TCard *alpha = Card("Alpha");
    window->GotoCard(alpha);
    // For one card the dialog suggests the title with "*" appended, enables the title field and
    // ticks the contents box by default.
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Duplicate Card"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "e_Title")->text(), QStringLiteral("Alpha*"));
        EXPECT_TRUE(Child<QLineEdit>(dialog, "e_Title")->isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "chb_CopyCardContents")->isChecked());
        ClickOk(dialog);
    });
    Trigger("ac_Card_Duplicate");
    // The copy takes the body and the icon under a new UID and a new created time, but its phone
    // number stays empty. Alpha's own body is left as it was.
    TCard *copy = Card("Alpha*");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->UID(), alpha->UID());
    EXPECT_EQ(Body(copy), QStringLiteral("alpha body"));
    EXPECT_EQ(copy->IconID(), 2);
    EXPECT_TRUE(copy->PhoneNr().isEmpty());
    EXPECT_NE(copy->CreatedAt(), alpha->CreatedAt());
    EXPECT_EQ(window->CurrentCard(), copy);
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(Body(alpha), QStringLiteral("alpha body"));
}

TEST_F(CardCommandsTest, DuplicateOneCardWithoutContentGivesAnEmptyBody)
{
    window->GotoCard(Card("Alpha"));
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        Child<QLineEdit>(dialog, "e_Title")->setText(QStringLiteral("Copy"));
        // With the contents box cleared the copy gets no body but still takes the icon, 2.
        Child<QCheckBox>(dialog, "chb_CopyCardContents")->setChecked(false);
        ClickOk(dialog);
    });
    Trigger("ac_Card_Duplicate");
    TCard *copy = Card("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Body(copy).isEmpty());
    EXPECT_EQ(copy->IconID(), 2);
}

TEST_F(CardCommandsTest, DuplicateSeveralCardsCopiesEachIntoTheCurrentGroup)
{
    // The Work tab lists Alpha and Gamma. The rows are selected again after GotoCardInd(0), which
    // sets the selection to the row it goes to.
    window->SetSelectedTab(group->Title(), group);
    window->UpdateList();
    SelectRows({0, 1});
    window->GotoCardInd(0);
    SelectRows({0, 1});
    // With several cards the title and contents controls are disabled, and each copy is named
    // after its source with "*".
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        EXPECT_FALSE(Child<QLineEdit>(dialog, "e_Title")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "chb_CopyCardContents")->isEnabled());
        ClickOk(dialog);
    });
    Trigger("ac_Card_Duplicate");
    // Each copy sorts right after its source, and unlike the single-card case each copy keeps the
    // source's phone number and body and joins the current group.
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Alpha*", "Gamma", "Gamma*"}));
    for (const char *name : {"Alpha", "Gamma"}) {
        const TCard *source = Card(name);
        const TCard *copy = Card((QByteArray(name) + '*').constData());
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_NE(copy->UID(), source->UID());
        EXPECT_EQ(copy->IconID(), source->IconID());
        EXPECT_EQ(copy->PhoneNr(), source->PhoneNr());
        EXPECT_EQ(Body(copy), Body(source));
        EXPECT_TRUE(group->ContainsCard(copy));
    }
    EXPECT_TRUE(window->Modified());
}

TEST_F(CardCommandsTest, RenameTakesTheTypedTitle)
{
    window->GotoCard(Card("Beta"));
    // "Zeta" sorts last, so the renamed card moves from row 1 to row 2.
    PromptHook::PushText(QStringLiteral("Zeta"));
    Trigger("ac_Card_Rename");
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Gamma", "Zeta"}));
    EXPECT_EQ(window->CurrentCard()->Title(), QStringLiteral("Zeta"));
    EXPECT_TRUE(window->Modified());
}

// A click on the row already selected only selects it, so a Delete after it deletes the card; renaming in
// place takes a slow second click (or F2, or a double click).
TEST_F(CardCommandsTest, OneClickOnTheSelectedRowDoesNotStartRenaming)
{
    // An in-place rename shows as a visible line edit among the view's children.
    const auto renaming = [this] {
        for (const QLineEdit *editor : window->LV()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return true;
        return false;
    };
    window->GotoCard(Card("Beta"));
    QWidget *viewport = window->LV()->viewport();
    const QPoint beta = window->LV()->visualRect(window->LVModel()->index(1)).center();
    window->LV()->setFocus();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, beta);
    // Waiting longer than the double-click interval keeps the next click from being read as a
    // double click.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_FALSE(renaming()) << "one click renames nothing";

    // A second, separate click on the already selected row starts the in-place editor, and Escape
    // closes it again.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, beta); // the slow second click
    EXPECT_TRUE(renaming());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(renaming());

    window->LV()->setFocus();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, beta);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    // The same single click followed by Delete removes Beta after the Yes answer, leaving 2 cards.
    AnswerDelete(QMessageBox::Yes);
    QTest::keyClick(window->LV(), Qt::Key_Delete);
    EXPECT_EQ(Card("Beta"), nullptr) << "Delete after a click deletes the card";
    EXPECT_EQ(CardCount(), 2);
}

TEST_F(CardCommandsTest, PropertiesOfOneCardChangeTitleTimesAndLock)
{
    TCard *beta = Card("Beta");
    window->GotoCard(beta);
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Card Properties"));
        auto *title = Child<QLineEdit>(dialog, "e_CardTitle");
        EXPECT_EQ(title->text(), QStringLiteral("Beta"));
        // The dialog shows the fixed times set in SetUp, split into date and time editors.
        EXPECT_EQ(Child<QDateEdit>(dialog, "dt_CreatedAt_Date")->date(), QDate(2020, 1, 1));
        EXPECT_EQ(Child<QTimeEdit>(dialog, "dt_ModifiedAt_Time")->time(), QTime(10, 0));
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Bravo"));
        Child<QDateEdit>(dialog, "dt_CreatedAt_Date")->setDate(QDate(2019, 5, 6));
        Child<QTimeEdit>(dialog, "dt_CreatedAt_Time")->setTime(QTime(7, 8, 9));
        Child<QCheckBox>(dialog, "chb_LockCard")->setChecked(true);
        ClickOk(dialog);
    });
    Trigger("ac_Card_Properties");
    EXPECT_EQ(beta->Title(), QStringLiteral("Bravo"));
    // The times are stored as year.month.day hours:minutes:seconds:milliseconds, so 2019-05-06
    // 07:08:09 becomes "2019.05.06 07:08:09:000". The modified time was not edited and keeps its
    // value.
    EXPECT_EQ(beta->CreatedAt(), QStringLiteral("2019.05.06 07:08:09:000"));
    EXPECT_EQ(beta->ModifiedAt(), QStringLiteral("2021.01.01 10:00:00:000"));
    EXPECT_TRUE(beta->Locked());
    EXPECT_EQ(window->CurrentCard(), beta);
    EXPECT_TRUE(window->Modified());
}

TEST_F(CardCommandsTest, PropertiesOfSeveralCardsKeepTheirTitles)
{
    SelectRows({0, 1, 2});
    // With three cards selected the title field is disabled.
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        EXPECT_FALSE(Child<QLineEdit>(dialog, "e_CardTitle")->isEnabled());
        Child<QDateEdit>(dialog, "dt_ModifiedAt_Date")->setDate(QDate(2024, 2, 29));
        Child<QCheckBox>(dialog, "chb_LockCard")->setChecked(true);
        ClickOk(dialog);
    });
    Trigger("ac_Card_Properties");
    EXPECT_EQ(Rows(), QStringList({"Alpha", "Beta", "Gamma"}));
    for (const tCardSpec &spec : kCards) {
        const TCard *card = Card(spec.Title);
        EXPECT_TRUE(card->Locked()) << spec.Title;
        // Only the modified date was changed. All three cards had a 10:00 modified time, so each
        // ends at 2024.02.29 10:00:00.
        EXPECT_EQ(card->ModifiedAt(), QStringLiteral("2024.02.29 10:00:00:000")) << spec.Title;
    }
}

TEST_F(CardCommandsTest, ALongTitleNotTouchedInThePropertiesBoxStaysWhole)
{
    TCard *beta = Card("Beta");
    const QString longTitle = QStringLiteral("A title longer than sixteen characters");
    beta->SetTitle(longTitle);
    window->UpdateList();
    window->GotoCard(beta);
    // Only the lock box is changed, so the title field left alone must give back the whole long
    // title.
    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        Child<QCheckBox>(dialog, "chb_LockCard")->setChecked(true);
        ClickOk(dialog);
    });
    Trigger("ac_Card_Properties");
    EXPECT_EQ(beta->Title(), longTitle);
    EXPECT_TRUE(beta->Locked());
}

TEST_F(CardCommandsTest, ALockedCardRefusesChangesWhileShown)
{
    TCard *beta = Card("Beta");
    beta->SetLocked(true);
    window->GotoCard(beta);
    // While a locked card is shown, the Lock action appears checked and New, Delete, Rename and
    // Duplicate are disabled.
    EXPECT_TRUE(Action("ac_File_Lock")->isChecked());
    for (const char *name : {"ac_Card_New", "ac_Card_Delete", "ac_Card_Rename", "ac_Card_Duplicate"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    // The Delete key in the list does nothing and opens no dialog.
    QTest::keyClick(window->LV(), Qt::Key_Delete);
    EXPECT_EQ(CardCount(), 3);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
    // The card's own flag is not the global mode: the stored setting stays off.
    EXPECT_FALSE(Options().ac_File_Lock__checked);

    window->GotoCard(Card("Alpha"));
    EXPECT_FALSE(Action("ac_File_Lock")->isChecked());
    for (const char *name : {"ac_Card_New", "ac_Card_Delete", "ac_Card_Rename"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
}

TEST_F(CardCommandsTest, ReadOnlyModeWarnsUntilTheBoxIsTicked)
{
    // The callback counts each warning shown and sets the don't-show-again box as asked.
    int warnings = 0;
    const auto answer = [&warnings](bool tick) {
        PromptHook::PushDialogAnswer([&warnings, tick](QDialog &dialog) {
            ++warnings;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
            EXPECT_EQ(Child<QLabel>(dialog, "lbl_Warning")->text(),
                      QStringLiteral("Cards will be locked - read only.\nYou will not be able to modify them "
                                     "until unlock:\nUncheck Lock button (or press F11)."));
            Child<QCheckBox>(dialog, "chb_DontShowAgain")->setChecked(tick);
            ClickOk(dialog);
        });
    };
    // The first lock warns with the box clear, and turning the mode off never warns. The next lock
    // warns again and ticks the box, so the last off-and-on pair warns no more, for 2 warnings in
    // all.
    answer(false);
    Trigger("ac_File_Lock");
    EXPECT_TRUE(Options().ac_File_Lock__checked);
    EXPECT_FALSE(Action("ac_Card_New")->isEnabled());
    EXPECT_FALSE(Action("ac_Card_Delete")->isEnabled());
    Trigger("ac_File_Lock"); // off: no warning
    EXPECT_FALSE(Options().ac_File_Lock__checked);
    EXPECT_TRUE(Action("ac_Card_New")->isEnabled());
    answer(true);
    Trigger("ac_File_Lock");
    EXPECT_TRUE(Options().DontShowAgain_Lock);
    Trigger("ac_File_Lock");
    Trigger("ac_File_Lock");
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
}

// Read-only mode (F11) means nothing in the file changes, whichever way the change is tried: typing in the
// card shown, Card Properties, the phone number, pasted cards and a card added from the filter box.
TEST_F(CardCommandsTest, ReadOnlyModeRefusesEveryChangeOfTheFile)
{
    TCard *alpha = Card("Alpha");
    ASSERT_TRUE(window->GotoCard(alpha));
    // Copying is done before the mode is turned on, so the paste below has a clipboard file to
    // refuse.
    Trigger("ac_Card_Copy"); // copying stays allowed; its paste is tried below
    Options().DontShowAgain_Lock = true;
    Trigger("ac_File_Lock");
    ASSERT_TRUE(window->IsReadOnly());
    const QString modifiedAt = alpha->ModifiedAt();

    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("typed"));
    EXPECT_FALSE(window->RV()->toPlainText().contains(QStringLiteral("typed")));

    PromptHook::PushDialogAnswer([](QDialog &dialog) {
        Child<QCheckBox>(dialog, "chb_LockCard")->setChecked(true);
        ClickOk(dialog);
    });
    // The action is enabled by hand so the command's own check is tested. The queued answer is
    // still pending afterwards, which shows no properties dialog opened.
    Action("ac_Card_Properties")->setEnabled(true); // the command itself must refuse, not only its item
    Trigger("ac_Card_Properties");
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 1) << "the properties of a card opened in read-only mode";
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    EXPECT_FALSE(alpha->Locked());

    // With the mode on, setting the phone number leaves Alpha's number as it was, and the paste
    // adds no card.
    window->DialCommands().e_Dial()->setText(QStringLiteral("999"));
    Action("ac_Dial_SetPhoneNr")->setEnabled(true);
    Trigger("ac_Dial_SetPhoneNr");
    EXPECT_EQ(alpha->PhoneNr(), QStringLiteral("555-1234"));

    Action("ac_Card_Paste")->setEnabled(true);
    Trigger("ac_Card_Paste");
    EXPECT_EQ(CardCount(), 3);

    // Return in the filter box with an unknown title would offer to add a card. A Yes is queued,
    // but the count stays 3.
    PromptHook::PushButton(QMessageBox::Yes);
    window->SetFilterBoxText(QStringLiteral("No such card"));
    QTest::keyClick(window->e_Filter(), Qt::Key_Return);
    EXPECT_EQ(CardCount(), 3);
    PromptHook::Reset();
    PromptHook::SetScripted(true);

    window->SetFilterBoxText(QString());
    // Leaving Alpha for Beta is when the shown card's edits would be stored. The unchanged
    // modified time and the cleared Modified flag show that nothing was written.
    ASSERT_TRUE(window->GotoCard(Card("Beta")));
    EXPECT_EQ(alpha->ModifiedAt(), modifiedAt);
    EXPECT_FALSE(window->Modified()) << "nothing in the file changed";
    QFile::remove(Tf_Main::GetClipboardFileName()); // the copy is no other test's business
}

// Where a command would be refused, its item is greyed: Card Properties and Paste Cards in read-only mode
// and on a locked card, and both come back when the card or the mode allows changes again.
TEST_F(CardCommandsTest, PropertiesAndPasteAreGreyedWhereTheyWouldBeRefused)
{
    Options().DontShowAgain_Lock = true;
    TCard *alpha = Card("Alpha");
    TCard *beta = Card("Beta");
    ASSERT_TRUE(window->GotoCard(alpha));
    Trigger("ac_Card_Copy");
    // The guard removes the clipboard file however the test ends, including an early return from a
    // failed ASSERT.
    const auto cleanup = qScopeGuard([] { QFile::remove(Tf_Main::GetClipboardFileName()); });
    struct tState
    {
        const char *Name;
        std::function<void()> Enter;
        std::function<void()> Leave;
    };
    // Each state is entered, checked as read-only with both items disabled, then left and checked
    // again with both items enabled.
    const tState states[] = {
        {"read-only mode", [this] { Trigger("ac_File_Lock"); }, [this] { Trigger("ac_File_Lock"); }},
        {"a locked card",
         [&] {
             beta->SetLocked(true);
             ASSERT_TRUE(window->GotoCard(beta));
         },
         [&] { ASSERT_TRUE(window->GotoCard(alpha)); }},
    };
    for (const tState &state : states) {
        EXPECT_TRUE(Action("ac_Card_Properties")->isEnabled()) << "before " << state.Name;
        EXPECT_TRUE(Action("ac_Card_Paste")->isEnabled()) << "before " << state.Name;
        state.Enter();
        ASSERT_TRUE(window->IsReadOnly()) << state.Name;
        EXPECT_FALSE(Action("ac_Card_Properties")->isEnabled()) << state.Name;
        EXPECT_FALSE(Action("ac_Card_Paste")->isEnabled()) << state.Name;
        state.Leave();
        ASSERT_FALSE(window->IsReadOnly()) << "after " << state.Name;
        EXPECT_TRUE(Action("ac_Card_Properties")->isEnabled()) << "after " << state.Name;
        EXPECT_TRUE(Action("ac_Card_Paste")->isEnabled()) << "after " << state.Name;
    }
}

// The Card Icon page is hidden at start: its picker gets its entries when the user first opens the page, from
// the same pictures the list draws its cards' icons with, and picks and applies as ever.
TEST_F(CardCommandsTest, TheIconPickerIsFilledWhenTheUserFirstOpensItsPage)
{
    auto *picker = window->findChild<QListWidget *>(QStringLiteral("lv_CardIcons"));
    ASSERT_NE(picker, nullptr);
    // Before its page is opened the picker is hidden and holds no entries.
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->count(), 0) << "filled while its page was hidden";

    // Card > Set Card Icon, with the mouse.
    QMenuBar *bar = window->menuBar();
    auto *cardMenu = bar->findChild<QMenu *>(QStringLiteral("mi_Card"));
    ASSERT_NE(cardMenu, nullptr);
    // The Card menu is opened and its Set Card Icon item clicked with the mouse, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(cardMenu->menuAction()).center());
    ASSERT_TRUE(cardMenu->isVisible());
    const QRect item = cardMenu->actionGeometry(Action("ac_Card_Icon"));
    ASSERT_TRUE(item.isValid());
    QTest::mouseClick(cardMenu, Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(cardMenu->isVisible());

    ASSERT_TRUE(picker->isVisible());
    const QList<QIcon> &icons = window->LVModel()->Icons();
    ASSERT_GE(icons.size(), 10);
    // The picker holds one entry more than the model has icons. Row 0, "0", means no icon, and row
    // i + 1 shows the model's icon i as the same QIcon, which the equal cacheKey shows.
    ASSERT_EQ(picker->count(), icons.size() + 1);
    EXPECT_EQ(picker->item(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(picker->currentRow(), 0);
    for (int i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(picker->item(i + 1)->text(), QString::number(i + 1));
        EXPECT_FALSE(picker->item(i + 1)->icon().isNull()) << i;
        EXPECT_EQ(picker->item(i + 1)->icon().cacheKey(), icons[i].cacheKey()) << i;
    }
    // Alpha, the first row, shows icon 2.
    const QIcon alphaIcon =
        window->LVModel()->data(window->LVModel()->index(0), Qt::DecorationRole).value<QIcon>();
    // Alpha has IconID 2 and is drawn with the picture of picker row 3, so a row is the IconID
    // plus one. Clicking row 6 and Apply therefore gives IconID 5.
    EXPECT_EQ(alphaIcon.cacheKey(), picker->item(3)->icon().cacheKey());

    qortest::ClickRow(picker, 6);
    auto *apply = window->findChild<QPushButton *>(QStringLiteral("b_ac_CardIcons_Apply"));
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(Card("Alpha")->IconID(), 5);
}

TEST_F(CardCommandsTest, IconPickerSetsRemovesAndDefaultsIcons)
{
    QListWidget *picker = window->lv_CardIcons();
    ASSERT_NE(picker, nullptr);
    // Row 0 is the entry for no icon, then one row for each of the model's icons, with row 0
    // current.
    ASSERT_EQ(picker->count(), window->LVModel()->IconCount() + 1);
    EXPECT_EQ(picker->item(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(picker->item(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(picker->currentRow(), 0);

    // With Beta and Gamma selected the caption is plural. Row 4 applies IconID 3 to both of them
    // and leaves Alpha at 2.
    SelectRows({1, 2});
    EXPECT_EQ(Action("ac_Card_RemoveIcon")->text(), QStringLiteral("Remove Icons"));
    qortest::ClickRow(picker, 4);
    Trigger("ac_CardIcons_Apply");
    EXPECT_EQ(Card("Beta")->IconID(), 3);
    EXPECT_EQ(Card("Gamma")->IconID(), 3);
    EXPECT_EQ(Card("Alpha")->IconID(), 2);
    EXPECT_TRUE(window->Modified());

    // Row 0 removes the icon, which is stored as -1.
    qortest::ClickRow(picker, 0);
    Trigger("ac_CardIcons_Apply");
    EXPECT_EQ(Card("Beta")->IconID(), -1);

    window->SetModified(false);
    // Row 5 makes 4 the default icon in the options and the model, and the card file stays
    // unmodified. Row 0 sets the default back to -1.
    qortest::ClickRow(picker, 5);
    Trigger("ac_CardIcons_SetDefault");
    EXPECT_EQ(Options().DefaultCardIcon, 4);
    EXPECT_EQ(window->LVModel()->DefaultIcon(), 4);
    EXPECT_FALSE(window->Modified());
    qortest::ClickRow(picker, 0);
    Trigger("ac_CardIcons_SetDefault");
    EXPECT_EQ(Options().DefaultCardIcon, -1);

    window->GotoCard(Card("Alpha"));
    Trigger("ac_Card_RemoveIcon");
    EXPECT_EQ(Card("Alpha")->IconID(), -1);
}

TEST_F(CardCommandsTest, ShowIconsSwitchesTheListImages)
{
    EXPECT_TRUE(Action("ac_Card_ShowIcons")->isChecked());
    EXPECT_TRUE(window->LVModel()->ShowIcons());
    // Hiding the icons disables Remove Icon, and GetFromForm copies the cleared state into the
    // stored option.
    Trigger("ac_Card_ShowIcons");
    EXPECT_FALSE(window->LVModel()->ShowIcons());
    EXPECT_FALSE(Action("ac_Card_RemoveIcon")->isEnabled());
    window->GetFromForm();
    EXPECT_FALSE(Options().ac_Card_ShowIcons__checked);
    Trigger("ac_Card_ShowIcons");
    EXPECT_TRUE(window->LVModel()->ShowIcons());
}

TEST_F(CardCommandsTest, DeleteAllCardsEmptiesListAndModel)
{
    // No prompt is queued for this call, and it leaves no cards, no rows and no current card.
    window->DeleteAllCards();
    EXPECT_EQ(CardCount(), 0);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(window->CurrentCard(), nullptr);
}

TEST_F(CardCommandsTest, StoredReadOnlyModeLocksAtStartWithoutWarning)
{
    // The stored mode is applied by SetToForm without a warning, as no answer is queued and none
    // is left unanswered.
    Options().ac_File_Lock__checked = true;
    window->SetToForm(true);
    EXPECT_TRUE(Action("ac_File_Lock")->isChecked());
    EXPECT_FALSE(Action("ac_Card_New")->isEnabled());
    EXPECT_FALSE(Action("ac_Card_Delete")->isEnabled());
    // Every card shown is locked while the mode is on, whatever its own flag.
    window->GotoCard(Card("Gamma"));
    EXPECT_TRUE(Action("ac_File_Lock")->isChecked());
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 0);
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
}

// With no card to show, the card panel offers to add one: a link (a pointing hand, underlined under the
// mouse) that clears the filter that hid every card and asks for the new card's title.
TEST_F(CardCommandsTest, ClickingTheEmptyPanelHintAsksForANewCard)
{
    auto *filter = window->findChild<QLineEdit *>(QStringLiteral("e_Filter"));
    ASSERT_NE(filter, nullptr);
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("no such card"));
    auto *hint = window->findChild<QLabel *>(QStringLiteral("lbl_pn_Card"));
    ASSERT_NE(hint, nullptr);
    // qWaitFor keeps processing events until the hint shows or the wait runs out, so a filter that
    // takes effect later is still caught.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); })) << "a filter that hides every card";
    EXPECT_EQ(hint->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(hint->font().underline());
    QTest::mouseMove(hint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->font().underline(); })) << "the link look under the mouse";

    // Clicking the hint asks for a title, creates the card and clears the filter, so the new card
    // is shown.
    PromptHook::PushText(QStringLiteral("From hint"));
    QTest::mouseClick(hint, Qt::LeftButton);
    ASSERT_NE(Card("From hint"), nullptr);
    EXPECT_EQ(window->CurrentCard(), Card("From hint"));
    EXPECT_TRUE(filter->text().isEmpty());
}
