#pragma once

#include <QtGlobal>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QAction;
class QMainWindow;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;
class tOptions;

// The main window's filter box: the panel pn_Filter above the card list with the box e_Filter and the button
// b_Filter that clears it, and the timer that takes keys typed within one pass of the event loop together
// for one rebuild of a long list. It makes and holds these; the window wires the box's keys and changes and
// the timer to its list, as the filter text decides which cards the list shows.
class tFilterBoxPart
{
public:
    // The panel at the top of listLayout; the button runs clearAction. keyDown sees the box's keys first and
    // answers whether it took them.
    void Create(QMainWindow *window, QVBoxLayout *listLayout, QAction *clearAction,
                std::function<bool(QKeyEvent *)> keyDown);

    QWidget *Panel() const { return fFilterPanel; }
    QLineEdit *Edit() const { return fFilterEdit; }
    // Single-shot, due at the next pass of the event loop; nullptr before Create.
    QTimer *Timer() const { return fFilterTimer; }

    // The box's font and colours and the button's visibility from the options and back.
    void ApplySettings(const tOptions &o);
    void TakeSettings(tOptions &o) const;

private:
    QWidget *fFilterPanel = nullptr;           // pn_Filter
    QLineEdit *fFilterEdit = nullptr;          // e_Filter
    QToolButton *fClearFilterButton = nullptr; // b_Filter
    QTimer *fFilterTimer = nullptr;
    qint32 fFilterColor = 0;
};
