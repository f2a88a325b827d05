/*
 * Tests the card clipboard that program instances share through one file at GetClipboardFileName.
 * Copy and Cut write the selected cards into a private card file there, and Paste, in the same or
 * a fresh window, reads them back as new cards with new UIDs. StartInstance closes the window and
 * makes another over an empty untitled file, the way a second instance starts. Closing a window
 * while the file exists asks whether to leave it, and any answer but Yes deletes it. Failure cases
 * check that broken, missing or foreign clipboard files end in an error box or nothing, and lose
 * no card.
 */
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// The closing question the tests compare word for word, in CloseAnswering's callers and in the
// shut-down cases.
const QString kQuestion =
    QStringLiteral("Leave contents of the Clipboard to other QOR Cardfile applications?");

// The defaulted operator== compares title, body and UID member by member, which lets whole card
// lists be compared in one EXPECT_EQ.
struct tCardText
{
    QString Title;
    QString Body;
    QString UID;
    bool operator==(const tCardText &other) const = default;
};

// Each test runs with a temporary folder of its own (the fixture's), so the clipboard file is never the
// user's.
class CardClipboardTest : public qortest::MainWindowFixture
{
protected:
    // The options are written before StartInstance so that the window it makes reads them through
    // SetToForm.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        tOptions &o = Options();
        o.chb_FilterWholeWords__checked = false;
        o.chb_FilterFromStart__checked = false;
        o.cb_SortCards__ItemIndex = 0;
        StartInstance();
    }

    // A fresh window over an empty untitled file, as another instance would start.
    void StartInstance()
    {
        CloseWindow();
        MakeWindow();
        window->SetToForm(true);
        // The all tab has no group, so a null group is passed with its caption.
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
    }

    // The body goes into a "document" child of the card's tag, and Body reads it back from there,
    // giving an empty string when the tag is absent. The list is not refreshed here, so callers
    // run UpdateList after adding cards.
    TCard *AddCard(const QString &title, const QString &body)
    {
        TCard *card = window->CardFile().Cards->AddNewCard(title);
        TXMLTag *text =
            card->XMLtag()->Items.AddTag("document", card->XMLtag(), window->CardFile().XMLTree.get());
        text->SetValueString(body);
        return card;
    }

    static QString Body(const TCard *card)
    {
        const TXMLTag *text = card->XMLtag()->Items.FindTagOfName("document");
        return text ? text->GetValueString() : QString();
    }

    QList<tCardText> Cards()
    {
        QList<tCardText> cards;
        for (const TCards::Entry &e : window->CardFile().Cards->List())
            cards.append({e.Card->Title(), Body(e.Card), e.Card->UID()});
        return cards;
    }

    // The old selection is cleared first so that exactly the given rows are selected. Select does
    // not move the current index, so the shown card stays the same.
    void SelectRows(const QList<int> &rows)
    {
        QItemSelectionModel *selection = window->LV()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(window->LVModel()->index(row), QItemSelectionModel::Select);
    }

    QString Clipboard() const { return Tf_Main::GetClipboardFileName(); }

    QAction *Paste() const { return window->Action(QStringLiteral("ac_Card_Paste")); }

    // Closes the window as the user does; a question on closing gets Answer (NoButton: its close box),
    // and its text is kept in closingQuestion.
    void CloseAnswering(std::optional<QMessageBox::StandardButton> answer)
    {
        closingQuestion.clear();
        if (answer)
            AnswerMessageBox(*answer, &closingQuestion);
        window->SetModified(false);
        EXPECT_TRUE(window->close());
    }

    QString closingQuestion;
};

TEST_F(CardClipboardTest, CopyWritesAPrivatePlainCardFileOfCopies)
{
    const QString tmp = Path(QStringLiteral("tmp"));
    // The path may start with the canonical form of the fixture's tmp folder or with the form as
    // given, so either one is accepted.
    EXPECT_TRUE(Clipboard().startsWith(QDir(tmp).canonicalPath()) || Clipboard().startsWith(tmp));
    EXPECT_TRUE(Clipboard().endsWith(QStringLiteral("/qorCardfile.clipboard")));
    // The mask 0x0077 selects Qt's group and other permission flags, so the folder must grant
    // nothing to anyone but its owner.
    EXPECT_EQ(QFileInfo(QFileInfo(Clipboard()).path()).permissions() & 0x0077, 0) << "a private folder";
    EXPECT_FALSE(Paste()->isEnabled()) << "no clipboard file at start";

    for (int i = 1; i <= 4; ++i)
        AddCard(QStringLiteral("Card %1").arg(i), QStringLiteral("Body <%1> & more").arg(i));
    window->UpdateList();
    const QList<tCardText> before = Cards();
    SelectRows({0, 2, 3});
    EXPECT_EQ(window->Action(QStringLiteral("ac_Card_Copy"))->text(), QStringLiteral("Copy Cards"));
    window->Action(QStringLiteral("ac_Card_Copy"))->trigger();

    EXPECT_EQ(Cards(), before) << "the sources keep their UIDs and bodies";
    EXPECT_TRUE(Paste()->isEnabled());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(Clipboard()).constData(), &st), 0);
    // Masking with 07777 keeps every permission bit, and 0600 allows reading and writing by the
    // owner only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(qortest::RunProgram("xmllint", {QStringLiteral("--noout"), Clipboard()}), 0)
        << "well-formed XML";

    tCardFile copy;
    ASSERT_TRUE(copy.LoadFromFile(Clipboard()));
    EXPECT_EQ(copy.XMLRoot->Name, QByteArray("qorcardfile"));
    EXPECT_EQ(copy.XMLGroups->Items.Count(), 0);
    ASSERT_EQ(copy.Cards->Count(), 3);
    // Rows 0, 2 and 3 are copied in list order, and each copy keeps its source's title and body
    // under a different UID.
    const int expected[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const TCard *card = copy.Cards->List()[i].Card;
        EXPECT_EQ(card->Title(), before[expected[i]].Title);
        EXPECT_EQ(Body(card), before[expected[i]].Body);
        EXPECT_NE(card->UID(), before[expected[i]].UID);
    }

    // A later copy replaces the whole file, and keeps it private even when its mode was widened.
    ::chmod(QFile::encodeName(Clipboard()).constData(), 0644);
    SelectRows({1});
    QAction *cut = window->Action(QStringLiteral("ac_Card_Cut"));
    EXPECT_EQ(cut->text(), QStringLiteral("Cut Card"));
    QString question;
    AnswerMessageBox(QMessageBox::Yes, &question);
    // Cut first asks the delete question, queued with Yes. The file drops from 4 cards to 3, and
    // the clipboard then holds only Card 2 from row 1.
    cut->trigger();
    EXPECT_EQ(question, QStringLiteral("Delete selected cards?"));
    EXPECT_EQ(window->CardFile().Cards->Count(), 3) << "the cut card leaves the file";
    ASSERT_TRUE(copy.LoadFromFile(Clipboard()));
    ASSERT_EQ(copy.Cards->Count(), 1);
    EXPECT_EQ(copy.Cards->List()[0].Card->Title(), QStringLiteral("Card 2"));
    ASSERT_EQ(::stat(QFile::encodeName(Clipboard()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A link planted at the clipboard's name is replaced; the file it points to is not written.
    const QString other = Path(QStringLiteral("other.txt"));
    ASSERT_TRUE(qortest::WriteFileBytes(other, "somebody's file\n"));
    ASSERT_TRUE(QFile::remove(Clipboard()));
    ASSERT_TRUE(QFile::link(other, Clipboard()));
    SelectRows({0});
    window->Action(QStringLiteral("ac_Card_Copy"))->trigger();
    EXPECT_EQ(qortest::ReadFileBytes(other), QByteArray("somebody's file\n"));
    EXPECT_FALSE(QFileInfo(Clipboard()).isSymLink());
    ASSERT_TRUE(copy.LoadFromFile(Clipboard()));
    EXPECT_EQ(copy.Cards->Count(), 1);
}

TEST_F(CardClipboardTest, PasteInAnotherInstanceGivesEqualCardsWithNewUIDs)
{
    AddCard(QStringLiteral("Alpha"), QStringLiteral("first body"));
    AddCard(QStringLiteral("Beta"), QStringLiteral("second body"));
    AddCard(QStringLiteral("Gamma"), QStringLiteral("third body"));
    window->UpdateList();
    SelectRows({0, 2});
    // Ctrl+C in the list runs the copy.
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // A Ctrl+C key press sent to the list view runs the copy of rows 0 and 2, Alpha and Gamma.
    QApplication::sendEvent(window->LV(), &ctrlC);
    const QList<tCardText> sources = Cards();
    ASSERT_TRUE(QFile::exists(Clipboard()));
    CloseAnswering(QMessageBox::Yes);
    EXPECT_EQ(closingQuestion, kQuestion);
    ASSERT_TRUE(QFile::exists(Clipboard()));

    // The fresh window only finds the file that the closed one left behind, and opening a window
    // with a clipboard file present does not mark its own file modified.
    StartInstance();
    EXPECT_TRUE(Paste()->isEnabled()) << "the clipboard file of another instance is there";
    EXPECT_FALSE(window->Modified());
    Paste()->trigger();
    // Two cards come back, Alpha and Gamma in copy order, and none of them reuses a UID of the
    // source cards.
    QList<tCardText> pasted = Cards();
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted[0].Title, sources[0].Title);
    EXPECT_EQ(pasted[0].Body, sources[0].Body);
    EXPECT_EQ(pasted[1].Title, sources[2].Title);
    EXPECT_EQ(pasted[1].Body, sources[2].Body);
    for (const tCardText &card : std::as_const(pasted)) {
        for (const tCardText &source : sources)
            EXPECT_NE(card.UID, source.UID);
    }
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->CurrentCard()->Title(), QStringLiteral("Alpha"))
        << "an empty file shows the first card";
    EXPECT_EQ(window->SelectedRows(), QList<int>{0});

    // Into a file with cards: the titles are there already, so the duplicates dialog asks once (the
    // answer is kept for the rest); added as new cards they are selected; the clipboard stays.
    window->GotoCardInd(1);
    QStringList asked;
    PromptHook::PushDialogAnswer([&asked](QDialog &d) {
        asked << d.findChild<QLabel *>(QStringLiteral("lbl_Title"))->text();
        d.findChild<QRadioButton *>(QStringLiteral("rg_3"))->click();
        d.findChild<QCheckBox *>(QStringLiteral("chb_DoTheSame"))->click();
        d.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    Paste()->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    // With that answer both pasted cards are added, giving 4 cards. They are the last two in the
    // file's order, and they are the ones left selected.
    ASSERT_EQ(window->CardFile().Cards->Count(), 4);
    QStringList selected;
    for (const int row : window->SelectedRows())
        selected.append(window->LVModel()->Card(row)->UID());
    const QList<tCardText> all = Cards();
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(selected.contains(all[2].UID) && selected.contains(all[3].UID));
    EXPECT_NE(all[2].UID, all[0].UID);
    for (const TCards::Entry &e : window->CardFile().Cards->List())
        EXPECT_FALSE(e.Card->CardOptions.testFlag(tCardOption::NeedSelect));
    EXPECT_TRUE(QFile::exists(Clipboard()));
}

// One card is copied, then the new Work tab is selected before the paste. With rg_3 the pasted
// card is added as a second card, which is List()[1], and it becomes Work's only member.
TEST_F(CardClipboardTest, PastedCardsJoinTheSelectedGroup)
{
    AddCard(QStringLiteral("Alpha"), QStringLiteral("a"));
    window->UpdateList();
    SelectRows({0});
    window->Action(QStringLiteral("ac_Card_Copy"))->trigger();
    tCardGroup *group = window->CardFile().Groups->AddNewGroup(QStringLiteral("Work"));
    window->SetSelectedTab(QStringLiteral("Work"), group);
    window->UpdateList();
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QRadioButton *>(QStringLiteral("rg_3"))->click();
        d.findChild<QPushButton *>(QStringLiteral("b_Ok"))->click();
    });
    Paste()->trigger();
    EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0);
    ASSERT_EQ(window->CardFile().Cards->Count(), 2);
    EXPECT_EQ(group->Count(), 1);
    EXPECT_TRUE(group->ContainsCard(window->CardFile().Cards->List()[1].Card));
}

TEST_F(CardClipboardTest, ShutDownQuestionDeletesTheFileUnlessAnsweredYes)
{
    struct tCase
    {
        const char *Name;
        std::optional<QMessageBox::StandardButton> Answer;
        bool Kept;
    };
    // NoButton stands for closing the question box without choosing, and only Yes keeps the file.
    const tCase cases[] = {
        {"Yes", QMessageBox::Yes, true},
        {"No", QMessageBox::No, false},
        {"closed without an answer", QMessageBox::NoButton, false},
    };
    for (const tCase &c : cases) {
        // Every pass adds its own Alpha to the window that the previous pass's StartInstance made,
        // so each close has a clipboard file to ask about.
        AddCard(QStringLiteral("Alpha"), QStringLiteral("a"));
        window->UpdateList();
        SelectRows({0});
        window->Action(QStringLiteral("ac_Card_Copy"))->trigger();
        const int shown = PromptHook::DialogsShown().size();
        CloseAnswering(c.Answer);
        EXPECT_EQ(QFile::exists(Clipboard()), c.Kept) << c.Name;
        EXPECT_EQ(closingQuestion, kQuestion) << c.Name;
        // Exactly one dialog is shown on each close, the clipboard question.
        EXPECT_EQ(PromptHook::DialogsShown().size(), shown + 1) << c.Name;
        StartInstance();
        EXPECT_EQ(Paste()->isEnabled(), c.Kept) << c.Name;
    }

    // No file, no question.
    ASSERT_FALSE(QFile::exists(Clipboard()));
    const int unanswered = PromptHook::UnansweredDialogs();
    const int shown = PromptHook::DialogsShown().size();
    CloseAnswering(std::nullopt);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), unanswered);
    EXPECT_EQ(PromptHook::DialogsShown().size(), shown);
    StartInstance();
}

TEST_F(CardClipboardTest, FailuresLoseNothing)
{
    AddCard(QStringLiteral("Alpha"), QStringLiteral("a"));
    window->UpdateList();
    SelectRows({0});

    // A clipboard that cannot be written: an error box, and Paste is not enabled by that copy.
    ASSERT_TRUE(QDir().mkpath(Clipboard() + QStringLiteral("/blocked")));
    PromptHook::PushButton(QMessageBox::Ok);
    window->Action(QStringLiteral("ac_Card_Copy"))->trigger();
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    EXPECT_FALSE(Paste()->isEnabled());
    // The clipboard's file is the program's own business: no message names it.
    const auto expectNoFileNamed = [this] {
        for (const PromptHook::Prompt &prompt : PromptHook::Shown())
            EXPECT_FALSE(prompt.text.contains(QFileInfo(Clipboard()).fileName()))
                << prompt.text.toStdString();
    };
    expectNoFileNamed();
    ASSERT_TRUE(QDir(Clipboard()).removeRecursively());

    // A clipboard deleted by another instance: Paste does nothing.
    window->Action(QStringLiteral("ac_Card_Copy"))->trigger();
    // The file is removed after a successful copy, as another instance's closing would do. Paste
    // then adds nothing and leaves Modified false.
    ASSERT_TRUE(QFile::remove(Clipboard()));
    window->SetModified(false);
    Paste()->trigger();
    EXPECT_EQ(window->CardFile().Cards->Count(), 1);
    EXPECT_FALSE(window->Modified());

    // Damaged clipboard files lose nothing; bytes that are no card file at all give an error box.
    const QList<tCardText> before = Cards();
    // A truncated card file gives an error box whose text starts with "The card clipboard ", and
    // the cards stay as they were.
    ASSERT_TRUE(qortest::WriteFileBytes(
        Clipboard(), QByteArray("<?xml version=\"1.0\"?>\n<qorcardfile><cards><card title=\"x")));
    // Resetting before each paste clears the recorded prompts, so Shown()[0] is that paste's own
    // error box.
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushButton(QMessageBox::Ok);
    Paste()->trigger();
    EXPECT_EQ(Cards(), before);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown()[0].text.startsWith(QStringLiteral("The card clipboard ")))
        << PromptHook::Shown()[0].text.toStdString();
    expectNoFileNamed();

    QByteArray random(4096, Qt::Uninitialized);
    // A fixed seed gives the same 4096 bytes on every run. Such bytes are no card file at all and
    // get the exact message checked below.
    QRandomGenerator generator(7);
    for (char &b : random)
        b = static_cast<char>(generator.bounded(256));
    ASSERT_TRUE(qortest::WriteFileBytes(Clipboard(), random));
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    window->SetModified(false);
    PromptHook::PushButton(QMessageBox::Ok);
    Paste()->trigger();
    EXPECT_EQ(Cards(), before);
    EXPECT_FALSE(window->Modified());
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    EXPECT_EQ(PromptHook::Shown()[0].text,
              QStringLiteral("The card clipboard holds no qorCardfile cards: it is damaged or was written by "
                             "another program."));
    expectNoFileNamed();
}

} // namespace

// The clipboard takes the cards' stored elements: the typing in the shown card is stored before Copy and Cut,
// so a copy carries it and a cut loses nothing.
TEST_F(CardClipboardTest, CopyAndCutTakeTheShownCardsLatestTyping)
{
    // The pass runs once for Copy and once for Cut, each starting from a fresh window with an
    // empty "Note" card.
    for (const char *command : {"ac_Card_Copy", "ac_Card_Cut"}) {
        StartInstance();
        AddCard(QStringLiteral("Note"), QString());
        window->UpdateList();
        ASSERT_TRUE(window->GoToFirstCard());
        // The text is typed into the editor only and is not yet stored in the card when the
        // command runs.
        window->RV()->InsertText(QStringLiteral("typed just now"));
        if (QByteArray(command) == "ac_Card_Cut") {
            // Cut asks the delete question; the callback clicks Yes when that button exists.
            PromptHook::PushDialogAnswer([](QDialog &d) {
                if (QAbstractButton *yes = static_cast<QMessageBox &>(d).button(QMessageBox::Yes))
                    yes->click();
            });
        }
        window->Action(QString::fromLatin1(command))->trigger();

        // A new window pastes the single card, and the typed text must be in its body.
        StartInstance();
        Paste()->trigger();
        ASSERT_EQ(window->CardFile().Cards->Count(), 1) << command;
        window->UpdateList();
        ASSERT_TRUE(window->GoToFirstCard());
        EXPECT_EQ(window->RV()->toPlainText(), QStringLiteral("typed just now")) << command;
    }
}
