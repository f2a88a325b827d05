// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls/mcTabs.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/support/MainWindowFixture.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVColor.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>

#include <cmath>
#include <memory>

namespace {

using rvcolor::ContrastRatio;

// WCAG's own examples: the measure itself, before any colour of the program is judged by it.
TEST(ContrastRatio, MatchesTheWcagFigures)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::blue, Qt::white), 8.59, 0.01);
    // Made readable, a colour moves no further than it must, and one that reads stays as it is.
    const QColor ground(0x2a, 0x2a, 0x2a);
    const QColor readable = rvcolor::Readable(QColor(Qt::blue), ground);
    EXPECT_GE(ContrastRatio(readable, ground), rvcolor::kReadableContrast);
    EXPECT_LT(ContrastRatio(readable, ground), rvcolor::kReadableContrast + 0.2);
    EXPECT_EQ(rvcolor::Readable(QColor(Qt::white), ground), QColor(Qt::white));
}

// The palette Qt's Fusion style brings, the same on every machine.
QPalette LightPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A dark palette as a desktop may give it: light text on dark grey, but tool tips left light yellow and
// links left the default blue.
QPalette DarkPalette()
{
    QPalette p = LightPalette();
    const QColor text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Link, Qt::blue);
    return p;
}

struct tPaletteCase
{
    const char *Name;
    bool Dark;
};

class PaletteContrastTest : public qortest::MainWindowFixture,
                            public ::testing::WithParamInterface<tPaletteCase>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        fSaved = QApplication::palette();
        fPalette = GetParam().Dark ? DarkPalette() : LightPalette();
        QApplication::setPalette(fPalette);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        QApplication::setPalette(fSaved);
    }

    // The sample card file open and the card titled Title shown, picked from the list with the mouse.
    void ShowSampleCard(const QString &title)
    {
        const QString file = Path(QStringLiteral("sample.qorx"));
        ASSERT_TRUE(
            qortest::WriteFileBytes(file, qortest::ReadTestData(QStringLiteral("cards/sample.qorx"))));
        MakeWindow(true, tStartupArguments::Parse({file}, Path(QString())));
        QCoreApplication::processEvents();
        tCardListView *lv = window->LV();
        for (int row = 0; row < window->LVModel()->rowCount(); ++row) {
            const QModelIndex index = window->LVModel()->index(row);
            if (index.data(Qt::DisplayRole).toString() == title) {
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  lv->visualRect(index).center());
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no card " << title.toStdString();
    }

    QPalette fPalette;

private:
    QPalette fSaved;
};

// Every stretch of text in an editor of the window, with the colour it is shown in and its ground.
struct tShownText
{
    QString Text;
    QColor Colour;
    bool Link;
};

std::vector<tShownText> ShownText(const TRichViewEdit &edit)
{
    std::vector<tShownText> shown;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().trimmed().isEmpty() || fragment.charFormat().isImageFormat())
                continue;
            const int styleNo = fragment.charFormat().property(rvedit::PropStyleNo).toInt();
            const bool link =
                edit.Style().TextStyles.IsValidIndex(styleNo) && edit.Style().TextStyles[styleNo].Jump;
            shown.push_back({fragment.text(), fragment.charFormat().foreground().color(), link});
        }
    }
    return shown;
}

TEST_P(PaletteContrastTest, ListTabsHeaderAndLinksReadOnThePalette)
{
    ShowSampleCard(QStringLiteral("Links"));
    if (HasFatalFailure())
        return;
    const double minimum = rvcolor::kReadableContrast;
    const QColor infoGround = fPalette.color(QPalette::ToolTipBase);

    // The card list.
    const QPalette list = window->LV()->palette();
    EXPECT_GE(ContrastRatio(list.color(QPalette::Base), list.color(QPalette::Text)), minimum);
    if (!GetParam().Dark) {
        EXPECT_EQ(list.color(QPalette::Base), infoGround) << "the light yellow list stays";
    }

    // The group tabs, selected ("all") and not.
    const TMCTabSet *tabs = window->ts_Groups();
    ASSERT_GE(tabs->TabCount(), 2);
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected tab" : "other tab");
        EXPECT_GE(ContrastRatio(tabs->TabFillColour(selected), tabs->TabTextColour(selected)), minimum);
    }
    if (!GetParam().Dark) {
        EXPECT_EQ(tabs->TabFillColour(true), infoGround);
    }

    // The card header: its title on its ground.
    const TRichViewEdit *header = window->RV_Header();
    ASSERT_TRUE(header->isVisible());
    const QColor headerGround = header->viewport()->palette().color(QPalette::Base);
    const std::vector<tShownText> title = ShownText(*header);
    ASSERT_FALSE(title.empty());
    for (const tShownText &t : title)
        EXPECT_GE(ContrastRatio(t.Colour, headerGround), minimum) << t.Text.toStdString();
    if (!GetParam().Dark) {
        EXPECT_EQ(headerGround, infoGround);
        EXPECT_EQ(title.front().Colour, QColor(0x80, 0, 0)) << "the maroon header title stays";
    }

    // The card's text and its links.
    const TRichViewEdit *editor = window->RV();
    const QColor page = editor->viewport()->palette().color(QPalette::Base);
    int links = 0;
    for (const tShownText &t : ShownText(*editor)) {
        SCOPED_TRACE(t.Text.toStdString());
        EXPECT_GE(ContrastRatio(t.Colour, page), minimum);
        if (t.Link) {
            ++links;
            if (!GetParam().Dark) {
                EXPECT_EQ(t.Colour, QColor(Qt::blue)) << "links keep their blue";
            }
        }
    }
    EXPECT_GT(links, 0);

    // The task panel's links.
    Trigger("ac_View_TaskPanel");
    QDockWidget *panel = window->findChild<QDockWidget *>(QStringLiteral("pn_Task"));
    ASSERT_NE(panel, nullptr);
    int taskLinks = 0;
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->cursor().shape() != Qt::PointingHandCursor)
            continue;
        ++taskLinks;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(
            ContrastRatio(label->palette().color(QPalette::WindowText), fPalette.color(QPalette::Window)),
            minimum);
    }
    EXPECT_GT(taskLinks, 0);
}

// Without a card the card panel shows its gradient and "Click here to add a new card ...": the label reads
// on the gradient as painted where it stands, and under a dark palette the panel is dark like the rest of the
// window, so that the palette's text reads on all of it.
TEST_P(PaletteContrastTest, TheEmptyCardPanelReads)
{
    MakeWindow();
    QCoreApplication::processEvents();
    auto *panel = window->findChild<QWidget *>(QStringLiteral("pn_Card"));
    auto *label = window->findChild<QLabel *>(QStringLiteral("lbl_pn_Card"));
    ASSERT_TRUE(panel && label);
    ASSERT_TRUE(label->isVisible()) << "a card is shown";
    ASSERT_TRUE(label->text().contains(QStringLiteral("Click here to add a new card")));
    const QImage shown = panel->grab().toImage();
    const QColor text = label->palette().color(QPalette::WindowText);
    // The ground beside the text, over the rows the text may take.
    const int x = label->geometry().left() + 2;
    const int rows = 2 * label->fontMetrics().height();
    const int middle = label->geometry().center().y();
    for (int y = middle - rows; y <= middle + rows; y += 4) {
        const QColor ground = shown.pixelColor(x, y);
        EXPECT_GE(ContrastRatio(text, ground), rvcolor::kReadableContrast)
            << "text " << text.name().toStdString() << " on " << ground.name().toStdString() << " at " << y;
    }
    if (GetParam().Dark) {
        const QColor windowText = fPalette.color(QPalette::WindowText);
        for (const int y : {0, shown.height() / 2, shown.height() - 1}) {
            const QColor ground = shown.pixelColor(x, y);
            EXPECT_GE(ContrastRatio(windowText, ground), rvcolor::kReadableContrast)
                << "the panel at " << y << " is " << ground.name().toStdString();
        }
    }
}

// How far a drawn button stands out from the toolbar: the mean difference in relative luminance between its
// pixels and the toolbar's ground, which its corner shows.
double StandsOut(const QImage &button)
{
    const double ground = rvcolor::RelativeLuminance(button.pixelColor(0, 0));
    double sum = 0;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            sum += std::abs(rvcolor::RelativeLuminance(button.pixelColor(x, y)) - ground);
    return sum / (double(button.width()) * button.height());
}

// A greyed button reads as greyed on any palette: each button of the Tables toolbar drawn greyed (the caret
// outside a table) stands out from the toolbar clearly less than the same button drawn enabled (the caret in
// one). Greyed by the toolkit's own scale, the light parts of these icons stayed light: on the dark palette a
// greyed button kept 79-88% of the enabled one's contrast and looked as bright.
TEST_P(PaletteContrastTest, GreyedTablesButtonsStandOutLessThanEnabledOnes)
{
    constexpr double kMostAGreyedButtonKeeps = 0.6;
    ShowSampleCard(QStringLiteral("Welcome"));
    if (HasFatalFailure())
        return;
    QToolBar *tables = window->Toolbar(QStringLiteral("tb_Tables"));
    ASSERT_NE(tables, nullptr);
    ASSERT_TRUE(tables->isVisible());
    // The buttons that work only in a table (Insert Table works anywhere).
    std::vector<std::pair<QAction *, QImage>> greyed;
    for (QAction *action : tables->actions()) {
        if (!action->isSeparator() && !action->isEnabled())
            greyed.emplace_back(action, tables->widgetForAction(action)->grab().toImage());
    }
    ASSERT_GE(greyed.size(), 10u);
    PromptHook::PushDialogAnswer([](QDialog &d) { d.accept(); });
    Trigger("rvActionInsertTable");
    QCoreApplication::processEvents();
    int compared = 0;
    for (const auto &[action, image] : greyed) {
        if (!action->isEnabled())
            continue;
        ++compared;
        const double on = StandsOut(tables->widgetForAction(action)->grab().toImage());
        const double off = StandsOut(image);
        EXPECT_LT(off, on * kMostAGreyedButtonKeeps)
            << action->objectName().toStdString() << ": greyed " << off << ", enabled " << on;
    }
    EXPECT_GE(compared, 8);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteContrastTest,
                         ::testing::Values(tPaletteCase{"Light", false}, tPaletteCase{"Dark", true}),
                         [](const auto &paletteCase) { return std::string(paletteCase.param.Name); });

} // namespace
