#include "app/main/list/FilterBoxPart.h"

#include "app/oOptions.h"
#include "app/oOptionsFont.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The filter box hands its keys to the main window first; what it does not take is typed as usual.
class tFilterEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    std::function<bool(QKeyEvent *event)> KeyDown;

protected:
    bool event(QEvent *e) override
    {
        // Tab with Ctrl selects group tabs; without this the focus chain would take it first.
        if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && KeyDown && KeyDown(key)) {
                key->accept();
                return true;
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (KeyDown && KeyDown(event)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A settings colour as a screen colour: plain BGR values; system colours and clNone fall back to the
// given colour.
QColor FilterColour(qint32 color, const QColor &fallback)
{
    if (color >= 0 && color != tOptions::clNone && color != 0x20000000)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return fallback;
}

} // namespace

void tFilterBoxPart::Create(QMainWindow *window, QVBoxLayout *listLayout, QAction *clearAction,
                            std::function<bool(QKeyEvent *)> keyDown)
{
    // The filter panel stands above the list, in the list's own panel.
    fFilterPanel = new QWidget(listLayout->parentWidget());
    fFilterPanel->setObjectName(QStringLiteral("pn_Filter"));
    auto *layout = new QHBoxLayout(fFilterPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *edit = new tFilterEdit(fFilterPanel);
    fFilterEdit = edit;
    fFilterEdit->setObjectName(QStringLiteral("e_Filter"));
    fFilterEdit->setAutoFillBackground(true);
    layout->addWidget(fFilterEdit, 1);
    fClearFilterButton = new QToolButton(fFilterPanel);
    fClearFilterButton->setObjectName(QStringLiteral("b_Filter"));
    fClearFilterButton->setDefaultAction(clearAction);
    fClearFilterButton->setText(QStringLiteral("X"));
    layout->addWidget(fClearFilterButton);
    listLayout->insertWidget(0, fFilterPanel);
    edit->KeyDown = std::move(keyDown);

    fFilterTimer = new QTimer(window);
    fFilterTimer->setSingleShot(true);
    fFilterTimer->setInterval(0);
}

void tFilterBoxPart::ApplySettings(const tOptions &o)
{
    fFilterEdit->setFont(ToQFont(o.e_Filter__Font));
    QPalette palette = fFilterEdit->palette();
    const QPalette base = QApplication::palette(fFilterEdit);
    palette.setColor(QPalette::Base, FilterColour(o.e_Filter__Color, base.color(QPalette::Base)));
    palette.setColor(QPalette::Text, FilterColour(o.e_Filter__Font.Color, base.color(QPalette::Text)));
    fFilterEdit->setPalette(palette);
    fFilterColor = o.e_Filter__Color;
    fClearFilterButton->setVisible(o.b_Filter__Visible);
}

void tFilterBoxPart::TakeSettings(tOptions &o) const
{
    o.e_Filter__Font = FromQFont(fFilterEdit->font(), o.e_Filter__Font);
    o.e_Filter__Color = fFilterColor;
    o.b_Filter__Visible = fClearFilterButton->isVisibleTo(fFilterPanel);
}
