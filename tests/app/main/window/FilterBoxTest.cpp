#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

class FilterBoxTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        tOptions &o = Options();
        o.chb_FilterWholeWords__checked = false;
        o.chb_FilterFromStart__checked = false;
        o.cb_SortCards__ItemIndex = 0;
        MakeWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (const char *title : {"Banana", "an apple", "Cherry pie", "Caf\xc3\xa9", "apple"})
            window->CardFile().Cards->AddNewCard(QString::fromUtf8(title));
        window->SetToForm(true);
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
        window->UpdateList();
        filter = window->e_Filter();
    }

    void TearDown() override
    {
        window.reset();
        QLocale::setDefault(QLocale::system());
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    QString Rows() const
    {
        QStringList rows;
        const tCardListModel *model = window->LVModel();
        for (int i = 0; i < model->rowCount(); ++i)
            rows.append(model->data(model->index(i), Qt::DisplayRole).toString());
        return rows.join(QLatin1Char('|'));
    }

    QAction *ClearAction() const { return window->Action(QStringLiteral("ac_ClearFilter")); }

    QLineEdit *filter = nullptr;
};

} // namespace

TEST_F(FilterBoxTest, TypingNarrowsTheListAndShowsAMatchingCard)
{
    struct Case
    {
        const char *Typed;
        bool WholeWords;
        bool FromStart;
        const char *Rows;
    };
    const Case cases[] = {
        {"an", false, false, "an apple|Banana"},
        {"AN", false, true, "an apple"},
        {"an", true, false, "an apple"},
        {"ap", true, true, ""},
        {"apple", true, false, "an apple|apple"},
        {"apple", true, true, "apple"},
        {"zz", false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        Options().chb_FilterWholeWords__checked = c.WholeWords;
        Options().chb_FilterFromStart__checked = c.FromStart;
        filter->clear();
        QTest::keyClicks(filter, QString::fromLatin1(c.Typed));
        EXPECT_EQ(Rows(), QString::fromLatin1(c.Rows));
        EXPECT_EQ(window->FilterText(), QString::fromLatin1(c.Typed));
        EXPECT_TRUE(ClearAction()->isEnabled());
        // A list with rows always shows one of them in the editor; an empty one shows none.
        const TCard *shown = window->CurrentCard();
        if (Rows().isEmpty()) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(Rows().split(QLatin1Char('|')).contains(shown->Title()));
        }
    }
}

TEST_F(FilterBoxTest, ClearButtonAndEscapeEmptyTheBox)
{
    EXPECT_FALSE(ClearAction()->isEnabled());
    auto *button = window->findChild<QToolButton *>(QStringLiteral("b_Filter"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), ClearAction());

    QTest::keyClicks(filter, QStringLiteral("cherry"));
    EXPECT_EQ(Rows(), QStringLiteral("Cherry pie"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(Rows(), QStringLiteral("an apple|apple|Banana|Caf\u00e9|Cherry pie"));
    EXPECT_FALSE(ClearAction()->isEnabled());
    EXPECT_EQ(window->CurrentCard()->Title(), QStringLiteral("an apple"));
    EXPECT_TRUE(filter->hasFocus());

    QTest::keyClicks(filter, QStringLiteral("ban"));
    EXPECT_EQ(Rows(), QStringLiteral("Banana"));
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(window->LVModel()->rowCount(), 5);
}

TEST_F(FilterBoxTest, KeysMoveTheFocusBetweenBoxAndList)
{
    window->GoToFirstCard();
    window->FocusList();
    ASSERT_TRUE(window->LV()->hasFocus());
    QTest::keyClick(window->LV(), Qt::Key_F4);
    EXPECT_TRUE(filter->hasFocus());
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_TRUE(window->LV()->hasFocus());
    // Up on the first row leaves the list for the box.
    QTest::keyClick(window->LV(), Qt::Key_Up);
    EXPECT_TRUE(filter->hasFocus());
    QTest::keyClick(filter, Qt::Key_F6);
    EXPECT_TRUE(window->LV()->hasFocus());
    window->Action(QStringLiteral("ac_FocusFilter"))->trigger();
    EXPECT_TRUE(filter->hasFocus());
    EXPECT_EQ(window->Action(QStringLiteral("ac_FocusFilter"))->shortcut(), QKeySequence(Qt::Key_F4));
    // Enter with matching rows goes to the list without asking anything.
    QTest::keyClicks(filter, QStringLiteral("apple"));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(window->LV()->hasFocus());
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
    // With no rows, Down keeps the focus in the box.
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("zzz"));
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_TRUE(filter->hasFocus());
}

TEST_F(FilterBoxTest, EnterWithoutMatchOffersToAddTheCard)
{
    QTest::keyClicks(filter, QStringLiteral("Zeta"));
    ASSERT_EQ(Rows(), QString());

    PromptHook::PushButton(QMessageBox::No);
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().last().text, QStringLiteral("Add Card \"Zeta\"?"));
    EXPECT_EQ(window->CardFile().Cards->Count(), 5);
    EXPECT_EQ(filter->text(), QStringLiteral("Zeta"));

    PromptHook::PushButton(QMessageBox::Yes);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(window->CardFile().Cards->Count(), 6);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(window->LVModel()->rowCount(), 6);
    ASSERT_NE(window->CurrentCard(), nullptr);
    EXPECT_EQ(window->CurrentCard()->Title(), QStringLiteral("Zeta"));
    EXPECT_TRUE(window->Modified());
}

TEST_F(FilterBoxTest, StartupFilterAndSettings)
{
    window->SetFilterBoxText(QStringLiteral("pie"));
    EXPECT_EQ(Rows(), QStringLiteral("Cherry pie"));

    tOptions &o = Options();
    const tOptions saved = o;
    o.e_Filter__Font.Name = QStringLiteral("Serif");
    o.e_Filter__Font.Size = 11;
    o.e_Filter__Font.Style = tOptionsFont::Bold;
    o.e_Filter__Font.Color = tOptions::clYellow;
    o.e_Filter__Color = tOptions::clMaroon;
    o.b_Filter__Visible = false;
    window->SetToForm(true);
    EXPECT_TRUE(filter->font().bold());
    EXPECT_EQ(filter->font().pointSize(), 11);
    EXPECT_EQ(filter->palette().color(QPalette::Base), QColor(0x80, 0, 0));
    EXPECT_EQ(filter->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0));
    EXPECT_FALSE(window->findChild<QToolButton *>(QStringLiteral("b_Filter"))->isVisibleTo(window.get()));

    o.e_Filter__Font.Size = 5;
    o.e_Filter__Color = 0;
    o.b_Filter__Visible = true;
    window->GetFromForm();
    EXPECT_EQ(o.e_Filter__Font.Size, 11);
    EXPECT_TRUE(o.e_Filter__Font.Style & tOptionsFont::Bold);
    EXPECT_EQ(o.e_Filter__Color, tOptions::clMaroon);
    EXPECT_FALSE(o.b_Filter__Visible);
    o = saved;
}
