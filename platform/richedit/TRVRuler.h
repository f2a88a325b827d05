#pragma once

#include <QPointer>
#include <QWidget>

class TRichViewEdit;

enum TRulerUnits { ruInches, ruCentimeters, ruMillimeters, ruPicas, ruPixels, ruPoints };

// The horizontal ruler above the editor: a scale in the chosen units over the text area, the
// indents of the caret's paragraph (first line above, left and right below) and its tab stops.
// Dragging an indent marker applies the new indents to the selected paragraphs as a paragraph
// style conversion, when the mouse is released.
class TRVRuler : public QWidget
{
    Q_OBJECT

public:
    explicit TRVRuler(QWidget *parent = nullptr);

    void SetEditor(TRichViewEdit *editor);
    TRichViewEdit *Editor() const { return fEditor; }
    TRulerUnits Units() const { return fUnits; }
    void SetUnits(TRulerUnits units);
    // Screen pixels per unit (96 pixels to the inch).
    static double PixelsPerUnit(TRulerUnits units);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum Marker { None, FirstIndent, LeftIndent, RightIndent };
    struct Indents
    {
        int Left = 0;
        int First = 0;
        int Right = 0;
    };
    void ReadIndents();
    // Ruler x of a position on the text area (pixels of the document at zoom 1).
    double TextOrigin() const;
    double TextWidth() const;
    Marker MarkerAt(const QPoint &pos) const;

    QPointer<TRichViewEdit> fEditor;
    TRulerUnits fUnits = ruCentimeters;
    Indents fIndents;
    QList<int> fTabs;
    Marker fDragging = None;
    int fDragStartX = 0;
    Indents fDragStart;
};
