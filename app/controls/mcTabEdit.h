#pragma once

#include <QLineEdit>
#include <QPointer>

class TMCTabSet;

// The in-place box that renames a tab of a TMCTabSet. At most one is open in the whole program
// (Active()). Enter writes its text, even an empty one, as the caption of the strip's selected
// tab and closes it; Escape, or the focus moving to another widget, closes it and leaves the
// caption as it was. While it is open it sees the keys typed into it before the window's
// shortcuts do, so Enter, Escape and Delete always act on the box.
class TTabEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Opens a box over the selected tab of the strip and makes it the active one.
    explicit TTabEdit(TMCTabSet *strip);
    ~TTabEdit() override;

    static TTabEdit *Active();
    // Closes the active box, if any, without touching the caption; the focus goes back to the
    // widget that had it before the box opened unless told otherwise.
    static void CloseActive(bool restoreFocus = true);

    TMCTabSet *Strip() const { return ts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Close(bool restoreFocus);

    QPointer<TMCTabSet> ts;
    QPointer<QWidget> fPrevFocus;
};
