#include "app/controls/LinkLabel.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Whether the label lays its text out through a text document of its own.
bool HoldsATextDocument(const QLabel &label)
{
    for (const QObject *child : label.children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
            return true;
    }
    return false;
}

} // namespace

// A link takes the focus, and a label that takes the focus lays its text out through a text document; the
// link draws its one line without one, and must look and measure exactly as it did with it.
TEST(LinkLabel, DrawsAndMeasuresAsALabelThatLaysItsTextOutInADocument)
{
    const char *const captions[] = {"Users Guide",       "What is New",      "qorCardfile Home Page",
                                    "Create a New File", "Open Sample File", "Übersicht fi ffl — ✓ 123"};
    // Where the font's line does not fall on whole pixels the same way in both layouts (seen with DejaVu Sans
    // at 7 points and DejaVu Sans Mono at 10), the glyphs may be smoothed differently by a fraction of a
    // pixel; the sizes, and so the page around the link, stay the same.
    struct tFont
    {
        const char *Family;
        double Points;
        bool Bold;
        bool Underline;
        bool SamePixels;
    };
    const tFont fonts[] = {
        {"DejaVu Sans", 9, false, false, true},        {"DejaVu Sans", 11.5, false, true, true},
        {"DejaVu Serif", 14, true, false, true},       {"DejaVu Sans", 7, false, false, false},
        {"DejaVu Sans Mono", 10, false, false, false},
    };
    for (const char *styleName : {"Fusion", "Windows"}) {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(styleName)));
        ASSERT_NE(style, nullptr) << styleName;
        for (const tFont &f : fonts) {
            QFont font(QString::fromLatin1(f.Family));
            font.setPointSizeF(f.Points);
            font.setBold(f.Bold);
            font.setUnderline(f.Underline);
            for (const char *caption : captions) {
                const QString text = QString::fromUtf8(caption);
                const std::string name = std::string(styleName) + ", " + f.Family + " " +
                                         std::to_string(f.Points) + ": " + caption;
                tLinkLabel link(text, {}, nullptr);
                // What the link was before: the label of a link that takes the focus, given its text.
                QLabel reference;
                reference.setFocusPolicy(Qt::TabFocus);
                reference.setText(text);
                for (QLabel *label : {static_cast<QLabel *>(&link), &reference}) {
                    label->setStyle(style.get());
                    label->setFont(font);
                }
                reference.setPalette(link.palette());
                link.ensurePolished();
                reference.ensurePolished();
                ASSERT_TRUE(HoldsATextDocument(reference)) << name;
                EXPECT_FALSE(HoldsATextDocument(link)) << name;
                EXPECT_EQ(link.sizeHint(), reference.sizeHint()) << name;
                EXPECT_EQ(link.minimumSizeHint(), reference.minimumSizeHint()) << name;
                // The panel gives a link the height it asks for and the page's width.
                if (!f.SamePixels)
                    continue;
                for (const int extra : {0, 23}) {
                    link.resize(link.sizeHint() + QSize(extra, 0));
                    reference.resize(link.size());
                    EXPECT_EQ(link.grab().toImage(), reference.grab().toImage()) << name << " +" << extra;
                }
            }
        }
    }
}

TEST(LinkLabel, TabReachesTheLinkAndEnterOrSpaceRunsIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    int runs = 0;
    auto *link = new tLinkLabel(
        QStringLiteral("Create a New File"), [&runs] { ++runs; }, &window);
    layout->addWidget(before);
    layout->addWidget(link);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    // With the focus it is again the label it was, text document and all.
    EXPECT_TRUE(HoldsATextDocument(*link));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(runs, 2);
}
