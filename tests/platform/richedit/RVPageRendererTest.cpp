#include "platform/richedit/RVPageRenderer.h"

#include "EditTestDocuments.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace edittest;

namespace {

// Cards the way a printout joins them: a title starting a page, a table of fields, a closing paragraph;
// enough of them for many pages and many tables after each other.
TRVDocument Cards(int count)
{
    TRVDocument doc(true, FeatureSheet());
    TRVItemList items;
    for (int i = 0; i < count; ++i) {
        auto title = Text(QStringLiteral("Card %1").arg(i), 1, 1);
        title->SetPageBreakBefore(i > 0);
        items.push_back(std::move(title));
        auto table = std::make_unique<TRVTableItemInfo>(2, 2);
        table->BorderWidth = 1;
        table->CellBorderWidth = 1;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                table->Cells(r, c)->AddItem(
                    Text(QStringLiteral("field %1 of card %2").arg(r * 2 + c).arg(i), 0, 0));
        items.push_back(std::move(table));
        for (int line = 0; line < 3; ++line)
            items.push_back(
                Text(QStringLiteral("Line %1 of the notes of card %2, long enough to wrap once or "
                                    "twice on a page of this width.")
                         .arg(line)
                         .arg(i),
                     0, 0));
    }
    doc.AppendItems(std::move(items));
    return doc;
}

void ToPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

std::vector<QRectF> BlockRects(const QTextDocument &doc)
{
    std::vector<QRectF> rects;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        rects.push_back(doc.documentLayout()->blockBoundingRect(block));
    return rects;
}

class RVPageRendererTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TRVDocument doc = Cards(80);
};

// Laid out in steps for the progress window, the pages come out as laid out at once: every block at the
// same place, the same pages, and the progress goes forward to the whole text before the first page.
TEST_F(RVPageRendererTest, LayoutInStepsEqualsTheLayoutAtOnceAndReportsItsWay)
{
    TRVPageRenderer atOnce(doc);
    QPrinter plain(QPrinter::HighResolution);
    ToPdf(plain, dir.filePath(QStringLiteral("at-once.pdf")));
    ASSERT_EQ(atOnce.Print(plain), TRVPrintOutcome::Printed);

    TRVPageRenderer stepped(doc);
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, dir.filePath(QStringLiteral("stepped.pdf")));
    std::vector<TRVPrintStep> steps;
    ASSERT_EQ(stepped.Print(printer,
                            [&](const TRVPrintStep &step) {
                                steps.push_back(step);
                                return true;
                            }),
              TRVPrintOutcome::Printed);

    EXPECT_EQ(stepped.PageCount(), 80);
    EXPECT_EQ(stepped.PageCount(), atOnce.PageCount());
    EXPECT_EQ(BlockRects(stepped.TextDocument()), BlockRects(atOnce.TextDocument()));

    const int length = stepped.TextDocument().characterCount();
    std::vector<int> layoutDone;
    size_t firstPage = steps.size();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].Stage == TRVPrintStep::Pages) {
            firstPage = std::min(firstPage, i);
            continue;
        }
        EXPECT_LT(i, firstPage) << "a layout step after the pages began";
        EXPECT_EQ(steps[i].Total, length);
        layoutDone.push_back(steps[i].Done);
    }
    ASSERT_GE(layoutDone.size(), 3u) << "the layout went in one go, the progress window would stand still";
    EXPECT_EQ(layoutDone.front(), 0);
    EXPECT_EQ(layoutDone.back(), length);
    EXPECT_TRUE(std::is_sorted(layoutDone.begin(), layoutDone.end()));
    EXPECT_LT(layoutDone[layoutDone.size() - 2], length) << "no step was left between start and end";
    EXPECT_EQ(steps.size() - firstPage, 80u);
}

// A stop during the layout prints nothing: no page is announced and the PDF file is not left behind.
TEST_F(RVPageRendererTest, StopDuringTheLayoutPrintsNothing)
{
    TRVPageRenderer renderer(doc);
    QPrinter printer(QPrinter::HighResolution);
    const QString path = dir.filePath(QStringLiteral("stopped.pdf"));
    ToPdf(printer, path);
    int layoutSteps = 0;
    bool pages = false;
    EXPECT_EQ(renderer.Print(printer,
                             [&](const TRVPrintStep &step) {
                                 pages = pages || step.Stage == TRVPrintStep::Pages;
                                 return step.Stage == TRVPrintStep::Layout && ++layoutSteps < 2;
                             }),
              TRVPrintOutcome::Cancelled);
    EXPECT_EQ(layoutSteps, 2);
    EXPECT_FALSE(pages);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
