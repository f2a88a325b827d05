// Every command's keys pressed with the focus in each part of the main window: a key answers at most one
// command, never one that belongs to another part, and Qt never finds two commands claiming one key.

#include "app/main/list/CardListView.h"
#include "app/main/window/TaskPanel.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/TwoCardWindow.h"
#include "model/oCrdCards.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The warnings Qt gives while a test presses keys; Qt's own handler is called for the rest.
QStringList gWarnings;
QtMessageHandler gPreviousHandler = nullptr;

void RecordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        gWarnings << message;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

struct tArea
{
    const char *Name;
    QWidget *Widget;
};

class KeysByFocusTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow(false);
        qortest::ShowWithTwoCards(*window);
        window->GoToFirstCard();
        window->SetModified(false);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        gWarnings.clear();
        gPreviousHandler = qInstallMessageHandler(RecordWarning);
    }

    void TearDown() override
    {
        qInstallMessageHandler(gPreviousHandler);
        MainWindowFixture::TearDown();
    }

    // The commands stop running: only which one a key reaches counts, and a command's dialog would stop
    // the test.
    void OnlyRecordCommands()
    {
        for (const QString &name : window->ActionNames()) {
            QAction *action = window->Action(name);
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, action, [this, name] { fRan << name; });
        }
    }

    std::vector<tArea> Areas() const
    {
        window->TaskPanel()->pn_Task()->show();
        return {{"list", window->LV()},
                {"editor", window->RV()},
                {"filter box", window->e_Filter()},
                {"group tabs", window->findChild<QWidget *>(QStringLiteral("ts_Groups"))},
                {"task panel", window->TaskPanel()->cb_Tasks()}};
    }

    // The commands a key reaches while Focus has the focus: those of the whole window, and those bound
    // to a part of it that holds Focus.
    static bool Reaches(QAction *action, QWidget *focus)
    {
        if (action->shortcutContext() == Qt::WindowShortcut ||
            action->shortcutContext() == Qt::ApplicationShortcut)
            return true;
        for (QObject *object : action->associatedObjects()) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (!widget || qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget) ||
                qobject_cast<QToolButton *>(widget) || qobject_cast<QToolBar *>(widget))
                continue;
            if (widget == focus ||
                (action->shortcutContext() == Qt::WidgetWithChildrenShortcut && widget->isAncestorOf(focus)))
                return true;
        }
        return false;
    }

    // The commands a part runs for keys of its own, ahead of the window's keys.
    static QString OwnKey(const char *area, const QKeySequence &key)
    {
        struct tOwnKey
        {
            const char *Area;
            const char *Key;
            const char *Runs;
        };
        static const tOwnKey keys[] = {
            {"list", "Ctrl+C", "ac_Card_Copy"},
            {"list", "Ctrl+V", "ac_Card_Paste"},
            {"list", "Ctrl+X", "ac_Card_Cut"},
        };
        for (const tOwnKey &own : keys)
            if (qstrcmp(own.Area, area) == 0 && key == QKeySequence(QString::fromLatin1(own.Key)))
                return QString::fromLatin1(own.Runs);
        return {};
    }

    // Presses Key on the focused widget and returns the commands that ran; closes what it opened.
    QStringList Press(QWidget *area, const QKeySequence &key)
    {
        area->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        fRan.clear();
        QTest::keySequence(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (window->menuBar())
            window->menuBar()->setActiveAction(nullptr);
        return fRan;
    }

    QStringList fRan;
};

TEST_F(KeysByFocusTest, EachKeyRunsTheCommandOfThePartWithTheFocus)
{
    // Every key, with the commands that have it.
    QMap<QString, QStringList> owners;
    for (const QString &name : window->ActionNames())
        for (const QKeySequence &key : window->Action(name)->shortcuts())
            owners[key.toString(QKeySequence::PortableText)] << name;
    ASSERT_TRUE(owners.contains(QStringLiteral("Ctrl+A")));
    OnlyRecordCommands();

    std::map<QString, int> reached;
    for (const tArea &area : Areas()) {
        SCOPED_TRACE(area.Name);
        ASSERT_NE(area.Widget, nullptr);
        area.Widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), area.Widget) << "the part cannot take the focus";
        for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
            const QKeySequence key(it.key(), QKeySequence::PortableText);
            // Keys that close the window or leave the part are not for this test.
            if (key == QKeySequence(QStringLiteral("Alt+F4")))
                continue;
            SCOPED_TRACE(it.key().toStdString());
            gWarnings.clear();
            const QStringList ran = Press(area.Widget, key);
            for (const QString &warning : std::as_const(gWarnings))
                EXPECT_FALSE(warning.contains(QStringLiteral("Ambiguous"), Qt::CaseInsensitive))
                    << warning.toStdString();
            EXPECT_LE(ran.size(), 1) << ran.join(u' ').toStdString();
            reached[area.Name] += int(ran.size());
            for (const QString &name : ran) {
                EXPECT_TRUE(it.value().contains(name) || OwnKey(area.Name, key) == name)
                    << name.toStdString() << " has another key";
                EXPECT_TRUE(Reaches(window->Action(name), area.Widget))
                    << name.toStdString() << " belongs to another part";
            }
        }
        // The keys did reach the window: many commands answer in every part (the rest are greyed).
        EXPECT_GT(reached[area.Name], int(owners.size()) / 3) << "of " << owners.size();
    }
}

TEST_F(KeysByFocusTest, CtrlASelectsAllOfThePartWithTheFocus)
{
    window->RV()->setFocus();
    QTest::keyClicks(window->RV(), QStringLiteral("body"));
    struct Case
    {
        const char *Area;
        std::function<bool()> AllSelected;
    };
    const Case cases[] = {
        // The status bar counts what the list shows selected.
        {"list",
         [&] {
             return window->LV()->selectionModel()->selectedRows().size() == 2 &&
                    window->StatusBarText(2) == QStringLiteral("Selected: 2");
         }},
        {"editor", [&] { return window->RV()->textCursor().selectedText() == QStringLiteral("body"); }},
        // Last, as its text filters the list.
        {"filter box", [&] { return window->e_Filter()->selectedText() == QStringLiteral("Fi"); }},
    };
    const std::vector<tArea> areas = Areas();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Area);
        const auto area = std::find_if(areas.begin(), areas.end(),
                                       [&](const tArea &a) { return qstrcmp(a.Name, c.Area) == 0; });
        ASSERT_NE(area, areas.end());
        area->Widget->setFocus(Qt::OtherFocusReason);
        if (area->Widget == window->e_Filter())
            QTest::keyClicks(window->e_Filter(), QStringLiteral("Fi"));
        EXPECT_FALSE(c.AllSelected());
        gWarnings.clear();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Ctrl+A")));
        EXPECT_TRUE(c.AllSelected());
        EXPECT_FALSE(gWarnings.join(u'\n').contains(QStringLiteral("Ambiguous")))
            << gWarnings.join(u'\n').toStdString();
    }
}

} // namespace
