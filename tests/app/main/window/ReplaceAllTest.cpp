#include "app/dialogs/TFindReplaceDialog.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/CardReplace.h"
#include "cardlogic/oCustomStyles.h"
#include "model/CardText.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"
#include "platform/system/PromptHook.h"
#include "support/CardFileXml.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using cardfilexml::CardXml;
using cardfilexml::FileXml;

int Occurrences(const QByteArray &bytes, const QByteArray &word)
{
    int n = 0;
    for (qsizetype at = bytes.indexOf(word); at >= 0; at = bytes.indexOf(word, at + word.size()))
        ++n;
    return n;
}

class ReplaceAllWindowTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Options().cb_SortCards__ItemIndex = 0;
        MakeWindow();
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        if (window)
            window->SetModified(false);
        MainWindowFixture::TearDown();
    }

    // Cards numbered from 1, each holding "budget" six times (once inside "budgets") beside one "Budget": in
    // paragraphs, a run of another style, a table cell and a link; every 50th card has its last one cut
    // over two runs; card 13 is locked.
    QString WriteBudgetCards(int count)
    {
        QByteArray cards;
        for (int n = 1; n <= count; ++n) {
            QByteArray body = "\r\n<utext>The budget of card " + QByteArray::number(n) +
                              " and its budget.</utext>"
                              "\r\n<utext textstyleno=\"1\" br=\"0\"> Budget budgets budget</utext>"
                              "\r\n<table rows=\"1\" cols=\"2\">\r\n<row>\r\n<cell>\r\n<utext>budget</utext>"
                              "\r\n</cell>\r\n<cell>\r\n<utext>cell</utext>\r\n</cell>\r\n</row>\r\n</table>";
            body += n % 50 == 0 ? "\r\n<utext>bud</utext>\r\n<utext textstyleno=\"1\" br=\"0\">get</utext>"
                                : "\r\n<utext textstyleno=\"2\" tag=\"https://example.org/\">budget</utext>";
            cards += CardXml(n, body, n == 13);
        }
        const QString path = Path(QStringLiteral("documents/budget.qorx"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FileXml(cards));
        return path;
    }

    TFindReplaceDialog *OpenReplace(const QString &find, const QString &replacement)
    {
        window->Action(QStringLiteral("ac_Edit_Replace"))->trigger();
        TFindReplaceDialog *replace = window->dlg_Replace();
        replace->SetFindText(find);
        replace->SetReplaceText(replacement);
        replace->SetMatchCase(false);
        return replace;
    }

    QByteArray SavedFile(const QString &path)
    {
        window->Action(QStringLiteral("ac_File_Save"))->trigger();
        EXPECT_FALSE(window->Modified());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The Replace dialog set to turn "budget" into "BUDGET", with the report's OK answered in advance.
    TFindReplaceDialog *ReplaceBudget()
    {
        TFindReplaceDialog *replace = OpenReplace(QStringLiteral("budget"), QStringLiteral("BUDGET"));
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        return replace;
    }

    // The saved file is well-formed XML to an outside reader.
    static void ExpectWellFormed(const QString &path)
    {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(xmllint.waitForFinished(60000));
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }
};

} // namespace

// Every match in every card is replaced, the shown one and those behind it, runs and cells included; the
// locked card is named and left as it was, and the count reported is what the saved file holds.
TEST_F(ReplaceAllWindowTest, ReplacesEveryMatchOfEveryCardAndNamesTheLockedOne)
{
    constexpr int kCards = 3000;
    const QString path = WriteBudgetCards(kCards);
    window->OpenFile(path);
    ASSERT_EQ(window->LVModel()->rowCount(), kCards);
    TFindReplaceDialog *replace = ReplaceBudget();
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    const int replaced = (kCards - 1) * 6;
    EXPECT_EQ(PromptHook::Shown().last().text,
              QStringLiteral(
                  "Search complete\r\n\r\n%1 replacement(s) made.\r\n\r\nLocked cards left unchanged:\r\n"
                  "Card 0013")
                  .arg(replaced));
    EXPECT_TRUE(window->Modified());
    replace->close();

    const QByteArray saved = SavedFile(path);
    EXPECT_EQ(Occurrences(saved, "budget"), 6) << "the locked card's";
    EXPECT_EQ(Occurrences(saved, "BUDGET"), replaced);
    EXPECT_EQ(Occurrences(saved, "Budget "), kCards);
    EXPECT_EQ(Occurrences(saved, "<card "), kCards);
    ExpectWellFormed(path);
}

// Cancel in the progress window stops between cards: the cards done stay done, the others untouched, the
// count reported is what was replaced, and the file saves whole.
TEST_F(ReplaceAllWindowTest, CancelStopsBetweenCardsAndLeavesTheFileWhole)
{
    constexpr int kCards = 2000;
    const QString path = WriteBudgetCards(kCards);
    window->OpenFile(path);
    ASSERT_EQ(window->LVModel()->rowCount(), kCards);
    TFindReplaceDialog *replace = ReplaceBudget();
    // The user clicks Cancel as soon as the progress window is up.
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Tf_progress *progress = f_progress();
        auto *cancel = progress ? progress->findChild<QPushButton *>(QStringLiteral("b_Cancel")) : nullptr;
        if (clicked || !cancel || !cancel->isVisible())
            return;
        clicked = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    watch.start();
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(IsProgressShowing());
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    const QString report = PromptHook::Shown().last().text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Replace All was cancelled\r\n\r\n")))
        << report.toStdString();
    replace->close();

    const QByteArray saved = SavedFile(path);
    const int replaced = Occurrences(saved, "BUDGET");
    EXPECT_EQ(report,
              QStringLiteral("Replace All was cancelled\r\n\r\n%1 replacement(s) made.").arg(replaced));
    EXPECT_GE(replaced, 6) << "the shown card is done before the others";
    EXPECT_LT(replaced, (kCards - 1) * 6);
    tCardFile reread;
    reread.LoadFromBytes(saved);
    ASSERT_EQ(reread.Cards->Count(), kCards);
    for (int i = 0; i < kCards; ++i) {
        const int done = CardStoredText(*reread.Cards->GetCard(i)).count(QStringLiteral("BUDGET"));
        EXPECT_TRUE(done == 0 || done == 6) << "card " << i << " is half done";
    }
    EXPECT_EQ(Occurrences(saved, "<card "), kCards);
    ExpectWellFormed(path);
}

// In read-only mode nothing changes, and the report says why.
TEST_F(ReplaceAllWindowTest, ReadOnlyModeReplacesNothing)
{
    const QString path = WriteBudgetCards(20);
    window->OpenFile(path);
    window->Action(QStringLiteral("ac_File_Lock"))->trigger();
    ASSERT_TRUE(window->IsReadOnly());
    TFindReplaceDialog *replace = ReplaceBudget();
    QTest::mouseClick(replace->ReplaceAllButton(), Qt::LeftButton);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(
        PromptHook::Shown().last().text,
        QStringLiteral("Search complete\r\n\r\nNothing was replaced: the card file is open read-only."));
    EXPECT_FALSE(window->Modified());
    EXPECT_FALSE(window->CardEditor()->toPlainText().contains(QStringLiteral("BUDGET")));
    replace->close();
}
