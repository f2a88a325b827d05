/*
 * Draws a horizontal ruler that lines up with the editor's text area, and lets the user drag the
 * indent markers of the caret's paragraph. SetEditor subscribes to caret, paragraph-style, content
 * and scroll changes. Each of these rereads the indents and tabs through ReadIndents and repaints.
 * Positions on the ruler come from TextOrigin and TextWidth, and the stored indents are scaled by
 * the editor's zoom. While the mouse moves, a drag changes only the ruler's own copy of the
 * indents. On release the editor is asked to apply them, and the ruler then rereads what the
 * paragraph really holds.
 */
#include "platform/richedit/TRVRuler.h"

#include "platform/richedit/TRichViewEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextFrame>

#include <cmath>

TRVRuler::TRVRuler(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TRVRuler::sizeHint() const
{
    return {200, fontMetrics().height() + 12};
}

// Centimetres falls out of the switch to the final return, as does any value not listed. So 1 cm
// is 96 / 2.54, about 37.8 pixels.
double TRVRuler::PixelsPerUnit(TRulerUnits units)
{
    switch (units) {
    case ruInches:
        return 96.0;
    case ruMillimeters:
        return 96.0 / 25.4;
    case ruPicas:
        return 16.0;
    case ruPixels:
        return 1.0;
    case ruPoints:
        return 96.0 / 72.0;
    case ruCentimeters:
        break;
    }
    return 96.0 / 2.54;
}

void TRVRuler::SetUnits(TRulerUnits units)
{
    fUnits = units;
    update();
}

void TRVRuler::SetEditor(TRichViewEdit *editor)
{
    // Removes every connection from the previous editor to this ruler, so its signals stop
    // refreshing the ruler.
    if (fEditor)
        disconnect(fEditor, nullptr, this, nullptr);
    fEditor = editor;
    if (editor) {
        auto refresh = [this] {
            ReadIndents();
            update();
        };
        connect(editor, &QTextEdit::cursorPositionChanged, this, refresh);
        connect(editor, &TRichViewEdit::CurParaStyleChanged, this, refresh);
        connect(editor, &TRichViewEdit::Changed, this, refresh);
        connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    }
    ReadIndents();
    update();
}

void TRVRuler::ReadIndents()
{
    // Cleared first, so that with no editor, or with an invalid paragraph style, the ruler shows
    // no indents and no tabs.
    fIndents = {};
    fTabs.clear();
    if (!fEditor)
        return;
    const int paraNo = fEditor->CurParaStyleNo();
    if (!fEditor->Style().ParaStyles.IsValidIndex(paraNo))
        return;
    const TParaInfo &para = fEditor->Style().ParaStyles[paraNo];
    fIndents = {para.LeftIndent, para.FirstIndent, para.RightIndent};
    for (const TRVTabInfo &tab : para.Tabs)
        fTabs.append(tab.Position);
}

double TRVRuler::TextOrigin() const
{
    if (!fEditor)
        return 0;
    // The viewport's offset from the ruler is found by mapping both to their common window. This
    // keeps the scale lined up even when the ruler and the editor have different parents.
    const QPoint viewport =
        fEditor->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    const double margin = fEditor->document()->rootFrame()->frameFormat().leftMargin();
    // The editor zooms the root frame margin when it sets it. Subtracting the scroll value keeps
    // the scale over the text while it scrolls sideways.
    return viewport.x() + margin - fEditor->horizontalScrollBar()->value();
}

double TRVRuler::TextWidth() const
{
    if (!fEditor)
        return width();
    const QTextFrameFormat root = fEditor->document()->rootFrame()->frameFormat();
    // When the document has no fixed text width it fills the viewport, so the viewport's width is
    // used.
    const double docWidth = fEditor->document()->textWidth() > 0 ? fEditor->document()->textWidth()
                                                                 : fEditor->viewport()->width();
    return docWidth - root.leftMargin() - root.rightMargin();
}

TRVRuler::Marker TRVRuler::MarkerAt(const QPoint &pos) const
{
    if (!fEditor)
        return None;
    const double zoom = fEditor->ZoomPercent() / 100.0;
    const double origin = TextOrigin();
    const double left = origin + fIndents.Left * zoom;
    const double first = left + fIndents.First * zoom;
    const double right = origin + TextWidth() - fIndents.Right * zoom;
    // The first-line marker can be hit only in the upper half, and the left and right markers only
    // in the lower half, each within 5 pixels. Where left and right overlap, left wins.
    const bool top = pos.y() < height() / 2;
    if (top && std::abs(pos.x() - first) <= 5)
        return FirstIndent;
    if (!top && std::abs(pos.x() - left) <= 5)
        return LeftIndent;
    if (!top && std::abs(pos.x() - right) <= 5)
        return RightIndent;
    return None;
}

void TRVRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const double zoom = fEditor ? fEditor->ZoomPercent() / 100.0 : 1.0;
    const double origin = TextOrigin();
    const double textWidth = TextWidth();
    const QRectF band(origin, 3, textWidth, height() - 6);
    p.fillRect(band, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(band);

    // The scale: a labelled tick for every whole unit (every ten for small units), short ticks between.
    const double perUnit = PixelsPerUnit(fUnits) * zoom;
    // Picks the smallest step whose labelled interval is at least 40 pixels. Centimetres at 100%
    // give 37.8 pixels a unit, so step 2 (75.6 pixels). Millimetres give 3.78 pixels, so step 20.
    // If no step is large enough, 1000 remains.
    static const int steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    int step = 1000;
    for (int s : steps) {
        if (perUnit * s >= 40) {
            step = s;
            break;
        }
    }
    const double major = perUnit * step;
    p.setPen(palette().color(QPalette::Text));
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    p.setFont(small);
    const int minor = 4;
    // Each labelled interval is split into quarters, and i counts quarters up to the text's right
    // edge, with half a pixel of slack for rounding.
    for (int i = 0; origin + i * major / minor <= origin + textWidth + 0.5; ++i) {
        const double x = origin + i * major / minor;
        // Every fourth tick is drawn as a label holding the unit count (i / 4 * step) instead of a
        // line, and position 0 gets no label. Of the other ticks, half-interval ticks reach 4
        // pixels each way and quarter ticks 2.
        if (i % minor == 0) {
            if (i > 0)
                p.drawText(QRectF(x - 20, 0, 40, height()), Qt::AlignCenter,
                           QString::number(i / minor * step));
        } else {
            const double h = i % (minor / 2) == 0 ? 4 : 2;
            p.drawLine(QPointF(x, height() / 2.0 - h), QPointF(x, height() / 2.0 + h));
        }
    }
    // Tab stops.
    for (int tab : fTabs) {
        // Tab positions are scaled by the zoom, as the indents are, and start from the same
        // origin.
        const double x = origin + tab * zoom;
        p.drawLine(QPointF(x, height() - 8), QPointF(x, height() - 3));
        p.drawLine(QPointF(x, height() - 3), QPointF(x + 5, height() - 3));
    }
    if (!fEditor)
        return;
    // Indent markers: the first line's above, the left and right indents below.
    const double left = origin + fIndents.Left * zoom;
    // The first-line indent counts from the left indent, so a negative value puts the top marker
    // left of the bottom one (a hanging indent).
    const double first = left + fIndents.First * zoom;
    const double right = origin + textWidth - fIndents.Right * zoom;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    auto triangle = [&](double x, bool down) {
        QPainterPath path;
        const double y = down ? 2 : height() - 2;
        const double tip = down ? 8 : height() - 8;
        path.moveTo(x - 5, y);
        path.lineTo(x + 5, y);
        path.lineTo(x, tip);
        path.closeSubpath();
        p.drawPath(path);
    };
    triangle(first, true);
    triangle(left, false);
    triangle(right, false);
}

void TRVRuler::mousePressEvent(QMouseEvent *event)
{
    // A read-only editor allows no drag. The start x and the indents are saved so that each move
    // recomputes from them and errors do not add up.
    fDragging = fEditor && !fEditor->isReadOnly() ? MarkerAt(event->position().toPoint()) : None;
    fDragStartX = event->position().toPoint().x();
    fDragStart = fIndents;
}

void TRVRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (fDragging == None) {
        setCursor(MarkerAt(event->position().toPoint()) != None ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const double zoom = fEditor->ZoomPercent() / 100.0;
    // Mouse travel is turned back into unzoomed units: at 200% zoom, a drag of 50 pixels is 25.
    const int delta = int(std::lround((event->position().toPoint().x() - fDragStartX) / zoom));
    fIndents = fDragStart;
    switch (fDragging) {
    case FirstIndent:
        fIndents.First = fDragStart.First + delta;
        break;
    case LeftIndent:
        // The first line keeps its place, as word processors move the hanging part only.
        fIndents.Left = std::max(fDragStart.Left + delta, 0);
        // Example: Left 20 and First -10, dragged by +15, give Left 35 and First -25, so the first
        // line stays at 10. If the left indent is clamped at 0, only the clamped change moves
        // First.
        fIndents.First = fDragStart.First - (fIndents.Left - fDragStart.Left);
        break;
    case RightIndent:
        // A drag to the right brings the right marker closer to the edge, so the indent shrinks by
        // delta, down to no less than 0.
        fIndents.Right = std::max(fDragStart.Right - delta, 0);
        break;
    case None:
        break;
    }
    update();
}

void TRVRuler::mouseReleaseEvent(QMouseEvent *)
{
    if (fDragging == None || !fEditor)
        return;
    fDragging = None;
    // Only a real change is sent to the editor, which converts every selected paragraph. Rereading
    // afterwards shows what the caret's paragraph then holds, even when nothing changed.
    if (fIndents.Left != fDragStart.Left || fIndents.First != fDragStart.First ||
        fIndents.Right != fDragStart.Right)
        fEditor->ApplyIndents(fIndents.Left, fIndents.First, fIndents.Right);
    ReadIndents();
    update();
}
