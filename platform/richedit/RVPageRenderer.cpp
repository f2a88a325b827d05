#include "platform/richedit/RVPageRenderer.h"

#include "platform/richedit/RVDocumentBridge.h"
#include "platform/richedit/RVEditFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

using namespace rvedit;

namespace {

// Layout happens at a fixed 96 dots per inch, the resolution the editor's sizes (pictures, objects,
// indents) are meant for on screen; pages are then scaled to the printer.
constexpr int kLayoutDpi = 96;
// How far a paragraph's borders may be drawn outside its page (layout units, about 3 mm).
constexpr double kBorderReach = 12;

const QImage &LayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kLayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// The first block whose bottom reaches y, or an earlier one: found by halving over the block numbers, then
// taken back to the start of the outermost table around it, as the blocks of a table's cells do not go down
// the page in their order. A hit test from a point between two blocks walked the rest of the document, for
// every page printed.
QTextBlock FirstBlockReaching(const QTextDocument &doc, double y)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    int lo = 0;
    int hi = std::max(doc.blockCount() - 1, 0);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (layout->blockBoundingRect(doc.findBlockByNumber(mid)).bottom() < y)
            lo = mid + 1;
        else
            hi = mid;
    }
    QTextBlock block = doc.findBlockByNumber(lo);
    QTextFrame *outermost = nullptr;
    for (QTextFrame *frame = QTextCursor(block).currentFrame(); frame && frame != doc.rootFrame();
         frame = frame->parentFrame())
        outermost = frame;
    if (outermost)
        block = doc.findBlock(outermost->firstPosition()).previous();
    return block.isValid() ? block : doc.begin();
}

} // namespace

void RVPaintParagraphBorders(QPainter &painter, const QTextDocument &doc, const TRVStyle &style, double zoom,
                             const QRectF &area, bool linesInAreaOnly)
{
    // QTextDocument has no paragraph borders: they are drawn over the blocks.
    bool any = false;
    for (const TParaInfo &para : style.ParaStyles)
        any = any || para.Border.Style != rvbNone;
    if (!any)
        return;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock block = FirstBlockReaching(doc, area.top()); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.top() > area.bottom())
            break;
        const int paraNo = block.blockFormat().property(PropParaNo).toInt();
        if (!style.ParaStyles.IsValidIndex(paraNo) || style.ParaStyles[paraNo].Border.Style == rvbNone)
            continue;
        const TRVBorder &border = style.ParaStyles[paraNo].Border;
        const QTextBlockFormat bf = block.blockFormat();
        // The lines' own rectangle, across the width between the paragraph's indents.
        const QRectF lines = block.layout()->boundingRect().translated(block.layout()->position());
        if (linesInAreaOnly && (lines.top() < area.top() || lines.top() >= area.bottom()))
            continue;
        QRectF r(bounds.left() + bf.leftMargin(), lines.top(),
                 bounds.width() - bf.leftMargin() - bf.rightMargin(), lines.height());
        r.adjust(-border.BorderOffsets.Left * zoom, -border.BorderOffsets.Top * zoom,
                 border.BorderOffsets.Right * zoom, border.BorderOffsets.Bottom * zoom);
        const QColor color = ToQColor(border.Color).isValid() ? ToQColor(border.Color) : QColor(Qt::black);
        const double width = std::max(1.0, border.Width * zoom);
        const int count = border.Style == rvbDouble ? 2 : border.Style == rvbTriple ? 3 : 1;
        const double gap = std::max(1.0, border.InternalWidth * zoom) + width;
        painter.setPen(QPen(
            color, border.Style == rvbThickInside || border.Style == rvbThickOutside ? width * 2 : width));
        for (int i = 0; i < count; ++i) {
            const QRectF line = r.adjusted(-i * gap, -i * gap, i * gap, i * gap);
            if (border.VisibleBorders.Top)
                painter.drawLine(line.topLeft(), line.topRight());
            if (border.VisibleBorders.Bottom)
                painter.drawLine(line.bottomLeft(), line.bottomRight());
            if (border.VisibleBorders.Left)
                painter.drawLine(line.topLeft(), line.bottomLeft());
            if (border.VisibleBorders.Right)
                painter.drawLine(line.topRight(), line.bottomRight());
        }
    }
}

TRVPageRenderer::TRVPageRenderer(const TRVDocument &document)
    : fProperties(document.Properties)
{
    document.RVData.Validate(document.Style());
    fContext.Style = std::make_shared<TRVStyle>(document.Style());
    fContext.Zoom = 1.0;
    fHandler = std::make_unique<TRVObjectHandler>(fContext);
    fText = std::make_unique<QTextDocument>();
    fText->setUndoRedoEnabled(false);
    {
        // The document gets its layout only once it is whole: a layout present while the items go in
        // would lay out every paragraph again and again as the text grows, for nothing, since the page
        // size comes later.
        // One edit block: outside one, every table put in makes the document walk all its text to
        // find its frames again.
        QTextCursor cursor(fText.get());
        cursor.beginEditBlock();
        TRVDocumentBridge(*fContext.Style, fContext.Store, fContext.Zoom)
            .Write(cursor, document.RVData, false);
        cursor.endEditBlock();
    }
    fText->documentLayout()->setPaintDevice(const_cast<QImage *>(&LayoutDevice()));
    fText->documentLayout()->registerHandler(RVObjectType, fHandler.get());
    // The page margins are the printer's; the document's screen margins do not add to them.
    QTextFrameFormat root = fText->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    fText->rootFrame()->setFrameFormat(root);
    fText->setDocumentMargin(0);
}

TRVPageRenderer::~TRVPageRenderer()
{
    // The layout refers to the handler: the document goes first.
    fText.reset();
}

void TRVPageRenderer::Paginate(const QPageLayout &layout, int resolution)
{
    const QRect paint = layout.paintRectPixels(std::max(resolution, 1));
    fScale = double(std::max(resolution, 1)) / kLayoutDpi;
    fPage = QSizeF(paint.width() / fScale, paint.height() / fScale);
    fText->setPageSize(fPage);
}

int TRVPageRenderer::PageCount() const
{
    return fPage.isEmpty() ? 0 : fText->pageCount();
}

void TRVPageRenderer::DrawPage(QPainter &painter, int pageNo) const
{
    if (fPage.isEmpty() || pageNo < 0 || pageNo >= PageCount())
        return;
    painter.save();
    painter.scale(fScale, fScale);
    const QRectF page(0, pageNo * fPage.height(), fPage.width(), fPage.height());
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    const QColor back = ToQColor(fProperties.Color);
    if (back.isValid())
        painter.fillRect(page, back);
    if (fProperties.BackgroundStyle != bsNoBitmap) {
        const QImage image = fProperties.BackgroundBitmap.ToImage();
        if (!image.isNull()) {
            if (fProperties.BackgroundStyle == bsStretched)
                painter.drawImage(page, image);
            else if (fProperties.BackgroundStyle == bsTiled ||
                     fProperties.BackgroundStyle == bsTiledAndScrolled)
                painter.drawTiledPixmap(page, QPixmap::fromImage(image));
            else
                painter.drawImage(page.topLeft(), image);
        }
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    context.palette.setColor(QPalette::Text, Qt::black);
    fText->documentLayout()->draw(&painter, context);
    // A paragraph at the top of a page starts there without its space before, so its upper rules fall
    // into the page margin: the borders of this page's paragraphs may reach a little beyond it.
    painter.setClipRect(page.adjusted(0, -kBorderReach, 0, kBorderReach));
    RVPaintParagraphBorders(painter, *fText, *fContext.Style, fContext.Zoom, page, true);
    painter.restore();
}

bool TRVPageRenderer::LayOutInSteps(const TRVPrintProgress &progress)
{
    // Qt lays a document out lazily, up to the position asked for; asking block after block in steps
    // costs no more than one layout of the whole.
    constexpr int kLayoutStep = 16384;
    QAbstractTextDocumentLayout *layout = fText->documentLayout();
    const int length = fText->characterCount();
    for (int at = 0; at < length; at += kLayoutStep) {
        if (!progress({TRVPrintStep::Layout, at, length}))
            return false;
        layout->blockBoundingRect(fText->findBlock(at));
    }
    return progress({TRVPrintStep::Layout, length, length});
}

TRVPrintOutcome TRVPageRenderer::Print(QPrinter &printer, const TRVPrintProgress &progress)
{
    Paginate(printer.pageLayout(), printer.resolution());
    if (progress && !LayOutInSteps(progress))
        return TRVPrintOutcome::Cancelled;
    const int count = PageCount();
    int from = 1;
    int to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(printer.fromPage(), 1);
        to = std::min(printer.toPage() > 0 ? printer.toPage() : count, count);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return TRVPrintOutcome::Failed;
    bool stopped = false;
    for (int page = from; page <= to; ++page) {
        if (progress && !progress({TRVPrintStep::Pages, page - from, to - from + 1})) {
            stopped = true;
            break;
        }
        if (page > from)
            printer.newPage();
        DrawPage(painter, page - 1);
    }
    if (!stopped)
        return painter.end() ? TRVPrintOutcome::Printed : TRVPrintOutcome::Failed;
    // Most printers (PDF among them) cannot abort a job begun; the pages drawn are then finished.
    printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
    return TRVPrintOutcome::Cancelled;
}
