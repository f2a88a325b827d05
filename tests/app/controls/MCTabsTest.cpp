#include "app/controls/mcTabs.h"

#include "app/controls/mcTabEdit.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The strip as the main window holds it: tabs on the left of a narrow panel, which lies at the
// origin of a larger widget that also holds the card list (here a line edit that keeps the focus).
class MCTabsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 400);
        panel = new QWidget(window.get());
        panel->setGeometry(0, 0, 18, 400);
        strip = new TMCTabSet(panel);
        strip->setGeometry(0, 0, 18, 400);
        strip->SetTabPosition(tpLeft);
        strip->SetSoftTop(true);
        list = new QLineEdit(window.get());
        list->setGeometry(30, 0, 200, 24);
        for (const char *caption : {"all", "one", "two", "three"})
            strip->AddTab(QString::fromLatin1(caption));
        strip->SetTabIndex(0);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setFocus();
        QObject::connect(strip, &TMCTabSet::DragDrop, strip,
                         [this](QObject *source, const QMimeData *data, const QPoint &pos) {
                             drops.push_back({source, data, pos});
                         });
    }

    void TearDown() override
    {
        TMCTabSet::CloseEditor();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint Centre(int tab) const { return strip->ItemRect(tab).center(); }

    // Where the red drop marker is drawn in the strip, or -1 when it is not.
    int MarkerY() const
    {
        const QImage image = strip->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(1, y) == QColor(255, 0, 0))
                return y;
        return -1;
    }

    struct Drop
    {
        QObject *source;
        const QMimeData *data;
        QPoint pos;
    };

    std::unique_ptr<QWidget> window;
    std::vector<Drop> drops;
    QWidget *panel = nullptr;
    TMCTabSet *strip = nullptr;
    QLineEdit *list = nullptr;
};

} // namespace

TEST_F(MCTabsTest, DraggingATabReordersTheStripAndMarksTheDropPlace)
{
    struct Row
    {
        int from, onto;
        QStringList order; // empty: nothing moves and no marker is shown
        int markerBefore;  // the tab whose gap the marker points at; 4 for after the last tab
    };
    const Row rows[] = {
        {1, 2, {"all", "two", "one", "three"}, 3},
        {0, 2, {"one", "all", "two", "three"}, 2},
        {3, 0, {"three", "all", "one", "two"}, 0},
        {2, 3, {"all", "one", "three", "two"}, 4},
        {1, 1, {}, -1},
        {1, -1, {}, -1},
    };
    const QStringList start = strip->Tabs();
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " onto " << row.onto);
        while (strip->TabCount())
            strip->DeleteTab(0);
        for (const QString &caption : start)
            strip->AddTab(caption);
        strip->SetTabIndex(0);
        QSignalSpy started(strip, &TMCTabSet::StartDrag);
        drops.clear();

        const QPoint from = Centre(row.from);
        // -1: empty strip space below the last tab; onto itself: a few pixels further on.
        const QPoint onto = row.onto == -1         ? QPoint(9, 380)
                            : row.onto == row.from ? from + QPoint(0, 5)
                                                   : Centre(row.onto);
        QTest::mousePress(strip, Qt::LeftButton, {}, from);
        EXPECT_EQ(strip->TabIndex(), row.from);
        QTest::mouseMove(strip, onto);
        EXPECT_EQ(started.count(), 1);
        const int marker = MarkerY();
        if (row.order.isEmpty()) {
            EXPECT_EQ(marker, -1);
        } else {
            const int expected = row.markerBefore < 4 ? strip->ItemRect(row.markerBefore).top() - 3
                                                      : strip->ItemRect(3).bottom() + 1 + 5;
            // The marker is a triangle around that row, pointing into the strip.
            EXPECT_NEAR(marker, expected - 3, 2);
        }
        QTest::mouseRelease(strip, Qt::LeftButton, {}, onto);
        EXPECT_EQ(MarkerY(), -1);
        if (row.order.isEmpty()) {
            EXPECT_EQ(strip->Tabs(), start);
            EXPECT_TRUE(drops.empty());
            EXPECT_EQ(strip->TabIndex(), row.from);
        } else {
            EXPECT_EQ(strip->Tabs(), row.order);
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].source, strip);
            EXPECT_EQ(drops[0].data, nullptr);
            // The dragged tab stays selected at its new place.
            EXPECT_EQ(strip->Tab(strip->TabIndex()), start[row.from]);
        }
    }
}

TEST_F(MCTabsTest, ADragStartsOnlyBeyondThreePixelsAndIsRefusedWhereNotAllowed)
{
    struct Row
    {
        QPoint move;
        bool starts;
    };
    const Row rows[] = {{{3, 0}, false}, {{0, -3}, false}, {{3, 3}, false}, {{4, 0}, true}, {{0, 4}, true}};
    for (const Row &row : rows) {
        QSignalSpy started(strip, &TMCTabSet::StartDrag);
        const QPoint from = Centre(1) - QPoint(4, 0);
        QTest::mousePress(strip, Qt::LeftButton, {}, from);
        QTest::mouseMove(strip, from + row.move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, from + row.move);
        EXPECT_EQ(started.count(), row.starts ? 1 : 0) << row.move.x() << "," << row.move.y();
    }

    // Escape cancels a drag wherever the focus is.
    const QStringList order = strip->Tabs();
    drops.clear();
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(1));
    QTest::mouseMove(strip, Centre(3));
    EXPECT_NE(MarkerY(), -1);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(MarkerY(), -1);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, Centre(3));
    EXPECT_EQ(strip->Tabs(), order);
    EXPECT_TRUE(drops.empty());

    // The owner forbids the drag when it begins: no marker, no drop, no move.
    const QStringList before = strip->Tabs();
    const auto forbid =
        QObject::connect(strip, &TMCTabSet::StartDrag, strip, [this] { strip->SetAllowDrag(false); });
    drops.clear();
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(1));
    QTest::mouseMove(strip, Centre(3));
    EXPECT_EQ(MarkerY(), -1);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, Centre(3));
    EXPECT_EQ(strip->Tabs(), before);
    EXPECT_TRUE(drops.empty());

    // A single tab has nowhere to go.
    strip->SetAllowDrag(true);
    QObject::disconnect(forbid);
    while (strip->TabCount() > 1)
        strip->DeleteTab(1);
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(0));
    QTest::mouseMove(strip, Centre(0) + QPoint(0, 8));
    EXPECT_EQ(MarkerY(), -1);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, Centre(0) + QPoint(0, 8));
    EXPECT_TRUE(drops.empty());
}

TEST_F(MCTabsTest, DropsFromOtherWidgetsReachTheOwnerWhenItAccepts)
{
    const QString cards = QStringLiteral("application/x-qorcardfile-cards");
    int asked = 0;
    strip->SetOnDragOver([&](QObject *source, const QMimeData *data, const QPoint &, bool &accept) {
        ++asked;
        EXPECT_NE(source, strip);
        accept = data && data->hasFormat(cards);
    });
    const QStringList before = strip->Tabs();

    auto drag = [&](const QMimeData &data, const QPoint &at) {
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(strip, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(strip, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(strip, &drop);
        return drop.isAccepted();
    };

    QMimeData text;
    text.setText(QStringLiteral("plain"));
    EXPECT_FALSE(drag(text, Centre(2)));
    EXPECT_TRUE(drops.empty());

    QMimeData selection;
    selection.setData(cards, "1,2");
    EXPECT_TRUE(drag(selection, Centre(2)));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].data, &selection);
    EXPECT_EQ(strip->ItemAtPos(drops[0].pos), 2);
    EXPECT_EQ(strip->Tabs(), before);
    EXPECT_GT(asked, 0);

    // While the strip allows no drag it takes nothing, whatever the owner says.
    strip->SetAllowDrag(false);
    asked = 0;
    EXPECT_FALSE(drag(selection, Centre(2)));
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(MCTabsTest, CtrlClickRenamesInPlace)
{
    // A window shortcut on Delete must not take the key from the box.
    QAction deleteCards(window.get());
    deleteCards.setShortcut(Qt::Key_Delete);
    window->addAction(&deleteCards);
    QSignalSpy deleteTriggered(&deleteCards, &QAction::triggered);

    enum Close { Enter, Escape, ClickElsewhere };
    struct Row
    {
        QString typed;
        Close close;
        QString caption;
    };
    const Row rows[] = {
        {QStringLiteral("Work & Home"), Enter, QStringLiteral("Work & Home")},
        {QStringLiteral("Other"), Escape, QStringLiteral("two")},
        {QStringLiteral("Other"), ClickElsewhere, QStringLiteral("two")},
        {QString(), Enter, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString() + " " + std::to_string(row.close));
        strip->SetTab(2, QStringLiteral("two"));
        list->setFocus();
        QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, Centre(2));
        TTabEdit *box = TTabEdit::Active();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(strip->TabIndex(), 2);
        EXPECT_EQ(box->text(), QStringLiteral("two"));
        // The box lies across the narrow strip, on the widget that holds the strip's panel.
        EXPECT_EQ(box->parentWidget(), window.get());
        EXPECT_GT(box->width(), strip->width());
        EXPECT_TRUE(box->hasFocus());

        // The whole caption is selected, so typing replaces it; Delete edits the text.
        QTest::keyClicks(box, QStringLiteral("x") + row.typed);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), row.typed);
        EXPECT_EQ(deleteTriggered.count(), 0);

        switch (row.close) {
        case Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case ClickElsewhere:
            QTest::mouseClick(list, Qt::LeftButton);
            list->setFocus(Qt::MouseFocusReason);
            break;
        }
        EXPECT_EQ(TTabEdit::Active(), nullptr);
        EXPECT_EQ(strip->Tab(2), row.caption);
        EXPECT_TRUE(list->hasFocus());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MCTabsTest, HoldingStillOpensTheBoxAfterTheRenameTimeout)
{
    EXPECT_EQ(strip->RenameTimeout(), 700u);

    strip->SetRenameTimeout(30);
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(1));
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    QTRY_VERIFY(TTabEdit::Active() != nullptr);
    EXPECT_EQ(TTabEdit::Active()->text(), QStringLiteral("one"));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, Centre(1));
    EXPECT_NE(TTabEdit::Active(), nullptr);

    // A press on the strip closes the box without renaming; a release in time opens none.
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(3));
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, Centre(3));
    QTest::qWait(80);
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    EXPECT_EQ(strip->Tab(1), QStringLiteral("one"));

    // As the main window sets it, the timeout never comes, but Ctrl+click still opens the box.
    strip->SetRenameTimeout(999999999);
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(2));
    QTest::qWait(80);
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::ControlModifier, Centre(2));
    ASSERT_NE(TTabEdit::Active(), nullptr);
    EXPECT_EQ(TTabEdit::Active()->text(), QStringLiteral("two"));

    // Resizing the strip closes it too.
    strip->resize(27, 400);
    EXPECT_EQ(TTabEdit::Active(), nullptr);
}

TEST_F(MCTabsTest, SelectionAsksTheOwnerAndHiddenTabsScrollIntoView)
{
    std::vector<int> asked;
    strip->SetOnChange([&](int newTab, bool &allow) {
        asked.push_back(newTab);
        allow = strip->Tab(newTab) != QStringLiteral("three");
    });
    QSignalSpy clicked(strip, &TMCTabSet::Click);
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(3));
    EXPECT_EQ(strip->TabIndex(), 0);
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(strip->TabIndex(), 2);
    EXPECT_EQ(asked, (std::vector<int>{3, 2}));
    EXPECT_EQ(clicked.count(), 1);
    // Ctrl+click on a refused tab opens the box on the tab that stays selected.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, Centre(3));
    ASSERT_NE(TTabEdit::Active(), nullptr);
    EXPECT_EQ(TTabEdit::Active()->text(), QStringLiteral("two"));

    // Editing the tab list keeps the selected tab selected, quietly.
    struct Group
    {
        int id;
    } group{7};
    asked.clear();
    strip->InsertTab(1, QStringLiteral("group"), QVariant::fromValue(&group));
    EXPECT_EQ(strip->TabObject<Group>(1), &group);
    EXPECT_EQ(strip->TabObject<Group>(0), nullptr);
    EXPECT_EQ(strip->Tab(strip->TabIndex()), QStringLiteral("two"));
    strip->MoveTab(3, 0);
    EXPECT_EQ(strip->Tabs(), (QStringList{"two", "all", "group", "one", "three"}));
    EXPECT_EQ(strip->TabIndex(), 0);
    strip->DeleteTab(0);
    EXPECT_EQ(strip->Tab(strip->TabIndex()), QStringLiteral("all"));
    strip->DeleteTab(2);
    strip->MoveTab(2, 0);
    EXPECT_EQ(strip->Tabs(), (QStringList{"three", "all", "group"}));
    EXPECT_EQ(strip->Tab(strip->TabIndex()), QStringLiteral("all"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(clicked.count(), 1);
    strip->SetOnChange({});

    // Captions keep an "&" as it is; lookups ignore letter case.
    strip->AddTab(QStringLiteral("R&D"));
    EXPECT_EQ(strip->IndexOfTab(QStringLiteral("r&d")), 3);
    EXPECT_EQ(strip->ItemWidth(3), strip->fontMetrics().horizontalAdvance(QStringLiteral("R&D")));
    EXPECT_EQ(strip->IndexOfTab(QStringLiteral("R")), -1);
    for (const char *caption : {"one", "two"})
        strip->AddTab(QString::fromLatin1(caption));

    // More tabs than fit: the scroll buttons appear, and a click on one closes the box.
    for (int i = 0; i < 40; ++i)
        strip->AddTab(QStringLiteral("group %1").arg(i));
    strip->resize(27, 400);
    EXPECT_GT(strip->VisibleTabs(), 0);
    EXPECT_LT(strip->VisibleTabs(), strip->TabCount());
    QTest::mouseClick(strip, Qt::LeftButton, Qt::ControlModifier, Centre(2));
    ASSERT_NE(TTabEdit::Active(), nullptr);
    QWidget *next = strip->childAt(20, 394);
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(strip->FirstIndex(), 1);
    EXPECT_EQ(TTabEdit::Active(), nullptr);
    EXPECT_EQ(strip->ItemAtPos(Centre(1)), 1);
    EXPECT_TRUE(strip->ItemRect(0).isNull());

    // Selecting a hidden tab brings it into view.
    strip->SetTabIndex(strip->TabCount() - 1);
    EXPECT_GE(strip->TabCount() - 1, strip->FirstIndex());
    EXPECT_LT(strip->TabCount() - 1, strip->FirstIndex() + strip->VisibleTabs());
    strip->SetTabIndex(0);
    EXPECT_EQ(strip->FirstIndex(), 0);
}

// Many tabs: each caption is measured once however the tabs come (at the end, in front of the last, in
// the middle), and the strip lays them out as before: the scroll buttons, the tabs shown, a hidden tab
// selected and a caption that changes or goes away.
TEST_F(MCTabsTest, ManyTabsMeasureEachCaptionOnce)
{
    constexpr int kEach = 3000;
    const qint64 before = strip->CaptionsMeasured();
    for (int i = 0; i < kEach; ++i)
        strip->AddTab(QStringLiteral("added %1").arg(i));
    for (int i = 0; i < kEach; ++i)
        strip->InsertTab(strip->TabCount() - 1, QStringLiteral("inserted %1").arg(i));
    for (int i = 0; i < kEach; ++i)
        strip->InsertTab(1 + i, QStringLiteral("batch %1").arg(i), QVariant(i));
    QCoreApplication::processEvents();
    strip->repaint();
    ASSERT_EQ(strip->TabCount(), 4 + 3 * kEach);
    EXPECT_LE(strip->CaptionsMeasured() - before, 3 * kEach);
    EXPECT_EQ(strip->Tab(1), QStringLiteral("batch 0"));
    EXPECT_EQ(strip->TabData(kEach), QVariant(kEach - 1));
    EXPECT_EQ(strip->Tab(strip->TabCount() - 2), QStringLiteral("inserted %1").arg(kEach - 1));
    EXPECT_EQ(strip->Tab(strip->TabCount() - 1), QStringLiteral("added %1").arg(kEach - 1));
    EXPECT_EQ(strip->Tab(strip->TabIndex()), QStringLiteral("all"));

    const int shown = strip->VisibleTabs();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 40);
    int along = 0;
    for (int i = 0; i < shown; ++i)
        along += strip->ItemRect(i).height();
    EXPECT_LT(along, strip->height());
    strip->SetTabIndex(strip->TabCount() - 1);
    EXPECT_LT(strip->TabCount() - 1, strip->FirstIndex() + strip->VisibleTabs());
    EXPECT_EQ(strip->ItemAtPos(Centre(strip->TabCount() - 1)), strip->TabCount() - 1);

    // A renamed caption is measured again, a deleted one leaves the strip's length.
    const int first = strip->FirstIndex();
    strip->SetTab(first, QStringLiteral("a much longer caption than before"));
    EXPECT_EQ(strip->ItemWidth(first),
              strip->fontMetrics().horizontalAdvance(QStringLiteral("a much longer caption than before")));
    strip->ClearTabs();
    strip->AddTab(QStringLiteral("alone"));
    EXPECT_EQ(strip->VisibleTabs(), 1);
    EXPECT_EQ(strip->sizeHint().height(),
              5 + 4 + 4 + strip->fontMetrics().horizontalAdvance(QStringLiteral("alone")) + 9);
}

namespace {

// What the strip's length must be: its margin, then each caption's width and the tab's edges.
qint64 ExpectedSpan(const TMCTabSet &strip)
{
    qint64 span = 0;
    for (int i = 0; i < strip.TabCount(); ++i)
        span += strip.fontMetrics().horizontalAdvance(strip.Tab(i)) + 9;
    return span;
}

bool ScrollButtonsShown(const TMCTabSet &strip)
{
    for (const QObject *child : strip.children())
        if (const auto *button = qobject_cast<const QWidget *>(child); button && button->isVisibleTo(&strip))
            return true;
    return false;
}

} // namespace

// Captions are measured only when needed, and the strip keeps the sum of those it has measured: after every
// kind of change, with the changed tabs measured or not yet, its length and whether its tabs fit must be
// what measuring all of them anew gives.
TEST_F(MCTabsTest, TheStripsLengthFollowsEveryChangeOfItsTabs)
{
    const struct
    {
        const char *What;
        std::function<void(TMCTabSet &)> Change;
    } steps[] = {
        {"as made", [](TMCTabSet &) {}},
        {"a caption made longer", [](TMCTabSet &s) { s.SetTab(1, QStringLiteral("a much longer caption")); }},
        {"a tab in front", [](TMCTabSet &s) { s.InsertTab(0, QStringLiteral("x")); }},
        {"a measured tab deleted", [](TMCTabSet &s) { s.DeleteTab(2); }},
        {"tabs past the end, the last deleted before it was measured",
         [](TMCTabSet &s) {
             for (int i = 0; i < 40; ++i)
                 s.AddTab(QStringLiteral("group %1").arg(i));
             s.DeleteTab(s.TabCount() - 1);
         }},
        {"an unmeasured tab renamed",
         [](TMCTabSet &s) {
             s.AddTab(QStringLiteral("short"));
             s.SetTab(s.TabCount() - 1, QStringLiteral("no longer short at all"));
         }},
        {"a larger font",
         [](TMCTabSet &s) {
             QFont font = s.font();
             font.setPointSize(font.pointSize() + 6);
             s.setFont(font);
         }},
        {"a tab moved", [](TMCTabSet &s) { s.MoveTab(1, s.TabCount() - 1); }},
        {"most deleted, so that they fit again",
         [](TMCTabSet &s) {
             while (s.TabCount() > 3)
                 s.DeleteTab(s.TabCount() - 1);
         }},
        {"cleared and two added",
         [](TMCTabSet &s) {
             s.ClearTabs();
             s.AddTab(QStringLiteral("all"));
             s.AddTab(QStringLiteral("one"));
         }},
    };
    for (const auto &step : steps) {
        step.Change(*strip);
        const qint64 span = ExpectedSpan(*strip);
        EXPECT_EQ(strip->sizeHint().height(), 5 + 4 + 4 + span) << step.What;
        EXPECT_EQ(ScrollButtonsShown(*strip), 5 + 4 + span > strip->height()) << step.What;
    }
}

// A strip far longer than a widget may be measures its captions only until its length is known to pass that
// size: a file of a million groups shows a few of them, and measuring every caption took a quarter of its
// opening.
TEST_F(MCTabsTest, AStripLongerThanAnyWidgetMeasuresOnlyAsFarAsThat)
{
    const QString caption(20000, u'W');
    const int width = strip->fontMetrics().horizontalAdvance(caption) + 9;
    const int count = 2 * QWIDGETSIZE_MAX / width + 10;
    const qint64 before = strip->CaptionsMeasured();
    for (int i = 0; i < count; ++i)
        strip->AddTab(caption);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->sizeHint().height(), QWIDGETSIZE_MAX);
    EXPECT_TRUE(ScrollButtonsShown(*strip));
    // The four tabs of the set-up, then as many of these as it takes to pass the size.
    EXPECT_LE(strip->CaptionsMeasured() - before, QWIDGETSIZE_MAX / width + 2);
}
