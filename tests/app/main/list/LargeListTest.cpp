#include "app/dialogs/TFindReplaceDialog.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A card file of `count` cards titled "Card 001" and on, each with the body given for its number.
QString WriteCards(const QString &folder, int count, const std::function<QByteArray(int)> &body)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\" "
                     "subversion=\"01\">\r\n<cards>";
    for (int i = 1; i <= count; ++i) {
        xml += "\r\n<card UID=\"c" + QByteArray::number(i) + "\" created=\"2020.01.01 00:00:00:000\" " +
               "modified=\"2020.01.01 00:00:00:000\" title=\"Card " +
               QByteArray::number(i).rightJustified(3, '0') + "\">\r\n<style>" +
               "\r\n<font fontname=\"Verdana\" name=\"Default\" unicode=\"1\" />" +
               "\r\n<font fontname=\"Verdana\" bold=\"1\" name=\"Default\" unicode=\"1\" />" +
               "\r\n<para />\r\n</style>\r\n<document>" + body(i) + "\r\n</document>\r\n</card>";
    }
    xml += "\r\n</cards>\r\n</qorcardfile>";
    const QString path = folder + QStringLiteral("/cards.qorx");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    return path;
}

class LargeListTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Options().chb_FilterWholeWords__checked = false;
        Options().chb_FilterFromStart__checked = false;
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

    QString Shown() const { return window->CurrentCard() ? window->CurrentCard()->Title() : QString(); }

    int Completions() const
    {
        int n = 0;
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            n += p.text == QStringLiteral("Search complete");
        return n;
    }
};

} // namespace

// Find passes over the cards whose text cannot hold the search text, and still finds it split over runs
// of different styles, in a table cell and with the letter case of the card.
TEST_F(LargeListTest, FindStopsAtEveryCardHoldingTheTextAndOnlyThere)
{
    window->OpenFile(WriteCards(Path(QStringLiteral("documents")), 30, [](int i) -> QByteArray {
        if (i == 17)
            return "\r\n<utext>a nee</utext>\r\n<utext textstyleno=\"1\" br=\"0\">dle here</utext>";
        if (i == 25)
            return "\r\n<table rows=\"1\" cols=\"1\">\r\n<row>\r\n<cell>\r\n<utext>Needle</utext>\r\n</cell>"
                   "\r\n</row>\r\n</table>";
        return "\r\n<utext>nothing to see on card " + QByteArray::number(i) + "</utext>";
    }));
    ASSERT_EQ(window->LVModel()->rowCount(), 30);
    window->Action(QStringLiteral("ac_Edit_Find"))->trigger();
    TFindReplaceDialog *find = window->dlg_Find();
    find->SetFindText(QStringLiteral("needle"));
    const struct
    {
        bool matchCase;
        const char *stops;
    } cases[] = {
        {false, "Card 017|Card 025|Card 001"},
        {true, "Card 017|Card 001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stops);
        find->SetMatchCase(c.matchCase);
        window->GoToFirstCard();
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok); // for "Search complete"
        QStringList stops;
        for (int i = 0; i < 3 && Completions() == 0; ++i) {
            find->FindNextButton()->click();
            stops << Shown();
            if (Completions() == 0) {
                EXPECT_EQ(window->CardEditor()->SelectedText().toLower(), QStringLiteral("needle"));
            }
        }
        EXPECT_EQ(stops.join(QLatin1Char('|')), QString::fromLatin1(c.stops));
        EXPECT_EQ(Completions(), 1);
    }
    find->close();

    // Replace All reaches the same cards; a match in another letter case is left as it is.
    window->GoToFirstCard();
    window->Action(QStringLiteral("ac_Edit_Replace"))->trigger();
    TFindReplaceDialog *replace = window->dlg_Replace();
    replace->SetFindText(QStringLiteral("needle"));
    replace->SetReplaceText(QStringLiteral("pin"));
    replace->SetMatchCase(false);
    PromptHook::PushButton(QMessageBox::Ok);
    replace->ReplaceAllButton()->click();
    EXPECT_EQ(PromptHook::Shown().last().text,
              QStringLiteral("Search complete\r\n\r\n1 replacement(s) made."));
    replace->close();
    QStringList bodies;
    for (const int row : {16, 24}) {
        window->GotoCardInd(row);
        bodies << window->CardEditor()->toPlainText().simplified();
    }
    EXPECT_EQ(bodies, QStringList({QStringLiteral("a pin here"), QStringLiteral("Needle")}));
}

// With many cards, keys typed into the filter box together make one rebuild; whatever then acts on the
// list (Enter, Down, another rebuild) sees the list of the whole text.
TEST_F(LargeListTest, FilterKeysTypedTogetherMakeOneRebuild)
{
    window->OpenFile(WriteCards(Path(QStringLiteral("documents")), 6000, [](int) { return QByteArray(); }));
    ASSERT_EQ(window->LVModel()->rowCount(), 6000);
    QLineEdit *filter = window->e_Filter();
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("Card 5999"));
    EXPECT_EQ(window->FilterText(), QStringLiteral("Card 5999"));
    EXPECT_EQ(window->LVModel()->rowCount(), 6000) << "the rebuild waits for the keys typed with it";
    QCoreApplication::processEvents();
    EXPECT_EQ(window->LVModel()->rowCount(), 1);
    EXPECT_EQ(Shown(), QStringLiteral("Card 5999"));

    // Enter right after the keys acts on the list of the text in the box: no card, so it offers one.
    filter->clear();
    QCoreApplication::processEvents();
    QTest::keyClicks(filter, QStringLiteral("zz"));
    PromptHook::PushButton(QMessageBox::No);
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().last().text, QStringLiteral("Add Card \"zz\"?"));
    EXPECT_EQ(window->LVModel()->rowCount(), 0);

    // A rebuild for another reason takes the waiting one with it.
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("Card 001"));
    window->UpdateList();
    EXPECT_EQ(window->LVModel()->rowCount(), 1);
}

// A title of a megabyte: the list and the card's header show its beginning with an ellipsis (laying out
// all of it each time a row was painted took seconds), a character beyond the basic plane is never cut in
// two, and the card, its rename box and the saved file keep the whole title.
TEST_F(LargeListTest, ATitleOfAMegabyteIsShownByItsBeginningAndKeptWhole)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const QString titles[] = {QString(1 << 20, u'T'), QString(999, u'a') + emoji + QString(1 << 20, u'b')};
    int n = 0;
    for (const QString &title : titles) {
        SCOPED_TRACE(title.left(1).toStdString());
        QFile written(
            WriteCards(Path(QString()), 1, [](int) { return QByteArray("\r\n<utext>body</utext>"); }));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QByteArray xml = written.readAll();
        xml.replace("title=\"Card 001\"", "title=\"" + title.toUtf8() + "\"");
        const QString path = Path(QStringLiteral("title%1.qorx").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
        f.close();
        window->OpenFile(path);
        ASSERT_EQ(window->CardFile().Cards->Count(), 1);
        ASSERT_EQ(window->CurrentCard()->Title(), title);
        const QModelIndex row = window->LVModel()->index(0);
        const QString shown = row.data(Qt::DisplayRole).toString();
        EXPECT_LE(shown.size(), 1001);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(title.startsWith(shown.chopped(1)));
        EXPECT_FALSE(shown.chopped(1).back().isHighSurrogate());
        EXPECT_EQ(row.data(Qt::EditRole).toString(), title);
        const auto *header = window->findChild<TRichViewEdit *>(QStringLiteral("RV_Header"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->document()->toPlainText(), shown);
        EXPECT_TRUE(window->CardFile().SaveToBytes().contains(title.toUtf8()));
        window->SetModified(false);
    }
}
