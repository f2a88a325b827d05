/*
 * Checks that the narrow choice box measures like a plain combo box that was given the
 * minimum-contents-length policy straight away, and that it does so before it has made its pop-up
 * list. It also checks that once shown it has taken that policy, with the same size as the plain
 * box. Every pairing of two styles, four fonts, three character counts and four choice sets is
 * run. The box and its reference sit in one layout of one window, so both get the same style and
 * font from where they are made.
 */
#include "app/controls/NarrowChoiceBox.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Whether the box has made its pop-up list.
bool HoldsItsPopup(const QComboBox &box)
{
    // The match is by class name, since the pop-up's container class is private to the toolkit; a
    // box holds such a child only once its list has been made.
    for (const QObject *child : box.children()) {
        if (qstrcmp(child->metaObject()->className(), "QComboBoxPrivateContainer") == 0)
            return true;
    }
    return false;
}

} // namespace

// Before it is shown the box measures as a box that took the policy at once; shown, it has taken it.
TEST(NarrowChoiceBox, MeasuresAsABoxOfTheToolkitsNarrowPolicyAndTakesItWhenShown)
{
    // The sets run long, medium, a single short entry and none at all, so the sizes are compared
    // whatever the items' own widths are.
    const QStringList choiceSets[] = {
        {QStringLiteral("to selected text"), QStringLiteral("to all like selected"),
         QStringLiteral("to all \"Default\"")},
        {QStringLiteral("in selected card(s)"), QStringLiteral("in all cards")},
        {QStringLiteral("X")},
        {},
    };
    struct tFont
    {
        const char *Family;
        double Points;
        bool Bold;
    };
    const tFont fonts[] = {{"DejaVu Sans", 9, false},
                           {"DejaVu Sans", 7, false},
                           {"DejaVu Serif", 14.5, true},
                           {"DejaVu Sans Mono", 10, false}};
    // A box's own style or font set after it is made would make its list (as a change of either does): the
    // boxes take both from where they are made, as the page's do.
    const auto restoreStyle =
        qScopeGuard([programStyle = QApplication::style()->name()] { QApplication::setStyle(programStyle); });
    // The style is set on the whole application, and the guard above restores the program's style
    // when the function leaves, even when an ASSERT returns early.
    for (const char *styleName : {"Fusion", "Windows"}) {
        ASSERT_NE(QApplication::setStyle(QString::fromLatin1(styleName)), nullptr) << styleName;
        for (const tFont &f : fonts) {
            QFont font(QString::fromLatin1(f.Family));
            font.setPointSizeF(f.Points);
            font.setBold(f.Bold);
            for (const int characters : {8, 3, 20}) {
                for (const QStringList &choices : choiceSets) {
                    const std::string name = std::string(styleName) + ", " + f.Family + " " +
                                             std::to_string(f.Points) + ", " + std::to_string(characters) +
                                             " characters, " + choices.join(QLatin1Char('|')).toStdString();
                    QWidget window;
                    window.setFont(font);
                    auto *layout = new QVBoxLayout(&window);
                    auto *box = new tNarrowChoiceBox(characters, &window);
                    auto *reference = new QComboBox(&window);
                    // The reference takes the policy and the length at once; the box is given only
                    // the character count and must come out the same.
                    reference->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                    reference->setMinimumContentsLength(characters);
                    for (QComboBox *b : {static_cast<QComboBox *>(box), reference}) {
                        b->addItems(choices);
                        layout->addWidget(b);
                    }
                    // Polishing applies the style and the window's font, so the size hints below
                    // are the ones a layout would use.
                    box->ensurePolished();
                    reference->ensurePolished();
                    EXPECT_EQ(box->sizeHint(), reference->sizeHint()) << name;
                    EXPECT_EQ(box->minimumSizeHint(), reference->minimumSizeHint()) << name;
                    // Measuring must not make the list; a box that did would already hold the
                    // container here.
                    EXPECT_FALSE(HoldsItsPopup(*box)) << name;

                    window.show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << name;
                    // Showing the window is what makes the box take the policy; the sizes must
                    // then still match, and the layout must give both boxes the same size.
                    EXPECT_EQ(box->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon)
                        << name;
                    EXPECT_EQ(box->sizeHint(), reference->sizeHint()) << name;
                    EXPECT_EQ(box->minimumSizeHint(), reference->minimumSizeHint()) << name;
                    EXPECT_EQ(box->size(), reference->size()) << name;
                }
            }
        }
    }
}
