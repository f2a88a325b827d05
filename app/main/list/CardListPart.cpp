// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/list/CardListPart.h"

#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/oOptions.h"
#include "app/oOptionsFont.h"
#include "model/oCrd.h"
#include "platform/richview/RVColor.h"

#include <QApplication>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const int kStatusPanelWidths[] = {80, 90, 90, 210, 210};

// Upper case for ASCII letters only: the type-ahead search compares this way.
QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// A settings colour on screen: BGR values as they are, the system colours the settings use through the
// palette, clNone and clDefault as the window colour.
QColor ListColour(qint32 color, const QPalette &palette)
{
    if (color >= 0 && color != 0x1FFFFFFF && color != 0x20000000)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color & 0xFF) {
    case 0x18: // clInfoBk
    case 0x17: // clInfoText
        return rvcolor::ToQColor(TColor(color), palette);
    case 0x0F: // clBtnFace
        return palette.color(QPalette::Button);
    case 0x08: // clWindowText
        return palette.color(QPalette::Text);
    case 0x0D: // clHighlight
        return palette.color(QPalette::Highlight);
    case 0x0E: // clHighlightText
        return palette.color(QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Base);
    }
}

} // namespace

void tCardListPart::Create(QMainWindow *window, TCards *visible)
{
    fModel = new tCardListModel(visible, window);
    fModel->setObjectName(QStringLiteral("LVModel"));

    auto *panel = new QDockWidget(QStringLiteral("Cards List"), window);
    fPanel = panel;
    panel->setObjectName(QStringLiteral("pn_List"));
    panel->setFeatures(QDockWidget::DockWidgetMovable);
    panel->setTitleBarWidget(new QWidget(panel));
    auto *body = new QWidget(panel);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fView = new tCardListView(body);
    fView->setModel(fModel);
    layout->addWidget(fView);
    panel->setWidget(body);
    window->addDockWidget(Qt::LeftDockWidgetArea, panel);

    fPopupMenu = new QMenu(window);
    fPopupMenu->setObjectName(QStringLiteral("pm_LV"));

    QStatusBar *bar = window->statusBar();
    fStatusBar = bar;
    bar->setObjectName(QStringLiteral("StatusBar"));
    fStatusSingleText = new QLabel(QStringLiteral("No File Opened"), bar);
    bar->addWidget(fStatusSingleText, 1);
    for (const int width : kStatusPanelWidths) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar_Panel%1").arg(fStatusPanels.size()));
        // The width is where a panel starts: a count of a million cards, or a large desktop font, needs more,
        // and a fixed width cut "Total: 1000000" to "Total: 100000".
        label->setMinimumWidth(width);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setVisible(false);
        bar->addWidget(label);
        fStatusPanels.append(label);
    }
}

void tCardListPart::Rebuild(const tCardFile &file, const tCardListQuery &query, TCards &visible)
{
    // Rows leaving the list move the current row; that is the rebuild's doing, not a user's choice.
    fRebuilding = true;
    const auto rebuilt = qScopeGuard([this] { fRebuilding = false; });
    fRows.Rebuild(file, query, visible);
    fModel->SetRowCount(visible.Count());
}

TCard *tCardListPart::Card(int row) const
{
    return fModel->Card(row);
}

int tCardListPart::ItemIndex() const
{
    int first = -1;
    for (const QItemSelectionRange &range : fView->selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

QList<int> tCardListPart::SelectedRows() const
{
    // From the ranges themselves: the selection model's own list of selected rows asks every range about
    // every row, which for the thousands of one-row ranges an import selects takes minutes.
    QList<int> rows;
    for (const QItemSelectionRange &range : fView->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int tCardListPart::CurrentRow() const
{
    const QModelIndex current = fView->currentIndex();
    return current.isValid() ? current.row() : ItemIndex();
}

void tCardListPart::SelectRow(int row)
{
    const QModelIndex index = fModel->index(row);
    fSelectingRow = true;
    const auto selected = qScopeGuard([this] { fSelectingRow = false; });
    fView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    fView->scrollTo(index);
}

int tCardListPart::DataFind(const QString &text, int startIndex, bool wrap) const
{
    const int count = fModel->rowCount();
    if (count == 0 || startIndex < 0 || startIndex >= count)
        return -1;
    const QString wanted = AsciiUpper(text);
    int i = startIndex;
    do {
        const TCard *card = Card(i);
        if (card && AsciiUpper(card->Title()).startsWith(wanted))
            return i;
        if (++i == count) {
            if (!wrap)
                return -1;
            i = 0;
        }
    } while (i != startIndex);
    return -1;
}

TCard *tCardListPart::TakeEditedCard()
{
    return std::exchange(fEditedCard, nullptr);
}

void tCardListPart::ShowStatusTexts(std::span<const QString> texts)
{
    for (int i = 0; i < fStatusPanels.size() && i < static_cast<int>(texts.size()); ++i)
        fStatusPanels[i]->setText(texts[static_cast<std::size_t>(i)]);
}

void tCardListPart::LeaveSingleStatusText()
{
    fStatusSingleText->setVisible(false);
}

// The "Created" and "Modified" panels follow the options; the others are always there once a file is open.
void tCardListPart::ApplyStatusPanels(const tOptions &o)
{
    if (fStatusSingleText->isVisibleTo(fStatusBar))
        return;
    for (int i = 0; i < fStatusPanels.size(); ++i) {
        bool shown = true;
        if (i == 3)
            shown = o.StatusBar_Created__Visible;
        else if (i == 4)
            shown = o.StatusBar_Modified__Visible;
        fStatusPanels[i]->setVisible(shown);
    }
}

QString tCardListPart::StatusBarText(int panel) const
{
    if (fStatusSingleText->isVisibleTo(fStatusBar))
        return panel == 0 ? fStatusSingleText->text() : QString();
    return panel >= 0 && panel < fStatusPanels.size() ? fStatusPanels[panel]->text() : QString();
}

void tCardListPart::ApplySettings(const tOptions &o)
{
    fView->setFont(ToQFont(o.LV__Font));
    fColor = o.LV__Color;
    QPalette palette = fView->palette();
    const QPalette base = QApplication::palette(fView);
    const QColor ground = ListColour(o.LV__Color, base);
    const QColor text = ListColour(o.LV__Font.Color, base);
    palette.setColor(QPalette::Base, ground);
    // On a dark palette a chosen colour may meet one the palette gives: the titles must still read.
    palette.setColor(QPalette::Text, rvcolor::IsDarkPalette(base) ? rvcolor::Readable(text, ground) : text);
    fView->setPalette(palette);
    fView->SetGridLines(o.chb_LV_Gridlines__checked);
    fView->SetColumnLayout(o.chb_LV_Columns__checked);
    fModel->SetShowIcons(o.ac_Card_ShowIcons__checked);
    fModel->SetDefaultIcon(o.DefaultCardIcon);
    SetPanelCaption(o.pn_List__ShowCaption);
}

void tCardListPart::TakeSettings(tOptions &o) const
{
    o.LV__Font = FromQFont(fView->font(), o.LV__Font);
    o.LV__Color = fColor;
    o.chb_LV_Gridlines__checked = fView->GridLines();
    o.chb_LV_Columns__checked = fView->ColumnLayout();
    o.ac_Card_ShowIcons__checked = fModel->ShowIcons();
    o.pn_List__ShowCaption = fPanel->titleBarWidget() == nullptr;
}

void tCardListPart::SetPanelCaption(bool visible)
{
    // An empty title bar widget hides the caption; the panel still docks where it did.
    if (visible != (fPanel->titleBarWidget() == nullptr))
        fPanel->setTitleBarWidget(visible ? nullptr : new QWidget(fPanel));
}
