#pragma once

// Printing a document: it is laid out on pages of the printer's printable area and each page drawn at the
// printer's resolution, with what the editor paints beside Qt's own layout (paragraph borders such as the
// card header's double rules, the document background). A paragraph that asks for a page break starts a
// new page. The renderer works on its own copy of the document, so printing never touches an editor.

#include "platform/richedit/RVObjectHandler.h"
#include "platform/richview/RVDocument.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

// How far a printout has come: first the layout of the document (characters laid out of all), then the
// pages (pages drawn of those to print).
struct TRVPrintStep
{
    enum tStage { Layout, Pages };
    tStage Stage = Layout;
    int Done = 0;
    int Total = 0;
};
// Told before each step; answering false stops the printout there.
using TRVPrintProgress = std::function<bool(const TRVPrintStep &)>;

enum class TRVPrintOutcome { Printed, Failed, Cancelled };

class TRVPageRenderer
{
public:
    explicit TRVPageRenderer(const TRVDocument &document);
    TRVPageRenderer(const TRVPageRenderer &) = delete;
    TRVPageRenderer &operator=(const TRVPageRenderer &) = delete;
    ~TRVPageRenderer();

    // Lays the document out on pages of the layout's printable area at that resolution (dots per inch).
    void Paginate(const QPageLayout &layout, int resolution);
    int PageCount() const;
    // Draws page pageNo (0 = first) with the painter's origin at the printable area's top left, in
    // device pixels of the resolution given to Paginate.
    void DrawPage(QPainter &painter, int pageNo) const;
    // Paginates for the printer and prints its page range (all pages when it has none). Failed when the
    // printer cannot be started or finished (its error is then the printer's). With progress, the layout
    // goes in steps and each step and page is announced first; a stop before the first page prints
    // nothing, a later one ends the job with the pages drawn so far (a printer cannot take back paper),
    // and a PDF file begun is removed, so that no half document is left under the name the user chose.
    TRVPrintOutcome Print(QPrinter &printer, const TRVPrintProgress &progress = {});

    // The laid-out document (for tests and the preview).
    const QTextDocument &TextDocument() const { return *fText; }

private:
    // Lays the paginated document out in steps of some characters, announcing each; false when stopped.
    bool LayOutInSteps(const TRVPrintProgress &progress);

    TRVEditContext fContext;
    TRVDocumentProperties fProperties;
    std::unique_ptr<TRVObjectHandler> fHandler;
    std::unique_ptr<QTextDocument> fText;
    QSizeF fPage;        // one page in layout units
    double fScale = 1.0; // device pixels per layout unit
};

// Paints the borders of the paragraphs of doc whose styles have one, for the blocks that meet area (in
// document coordinates; the painter draws in document coordinates too). With linesInAreaOnly only the
// paragraphs whose first line starts inside area (the paragraphs of one page).
void RVPaintParagraphBorders(QPainter &painter, const QTextDocument &doc, const TRVStyle &style, double zoom,
                             const QRectF &area, bool linesInAreaOnly = false);
