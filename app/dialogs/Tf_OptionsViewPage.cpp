/*
 * Implements the View and Toolbars pages of Tf_Options. InitViewPage builds the hidden tab bar,
 * the sample list and the header alignment group. ConnectViewHandlers wires them and runs the
 * check-box handlers once, so that the samples match the starting check states. Font and colour
 * settings are kept in members that the samples only display. Header changes and toolbar
 * visibility are emitted as signals at once. The toolbar lists are filled from fLink.Toolbars()
 * while fFillingLists is set, so the item signals raised by filling are ignored.
 */
#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/oOptionsFont.h"
#include "ui_Tf_OptionsToolbars.h"
#include "ui_Tf_OptionsView.h"

#include <QButtonGroup>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>

// The View page with its samples and the Toolbars page. The samples show what the settings will do
// and keep the values; only the header style and the toolbars act on the main window at once.

namespace {

// Grid lines in the list sample: a line under each row, as the card list draws them.
class tGridLineDelegate : public QStyledItemDelegate
{
public:
    // The delegate keeps a reference to the dialog's fListGridLines and reads it at each paint;
    // chb_LV_GridlinesClick changes it and repaints.
    tGridLineDelegate(const bool &gridLines, QObject *parent)
        : QStyledItemDelegate(parent)
        , fGridLines(gridLines)
    {}

    // The normal item is painted first, then a Mid-coloured line along the row's bottom edge.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!fGridLines)
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    const bool &fGridLines;
};

// clNone and clDefault give an invalid QColor; the sample then falls back to the application
// palette.
QColor SampleColor(TColor color, const QColor &fallback)
{
    const QColor c = TColorToQColor(color);
    return c.isValid() ? c : fallback;
}

// Items store the internal toolbar or button name under this role, because the shown text is only
// the caption.
constexpr int kNameRole = Qt::UserRole;

} // namespace

void Tf_Options::InitViewPage()
{
    QTabWidget *pages = fView->pc_View;
    // With the tab bar hidden, pages are picked through lb_View, whose rows are matched to pages
    // by tab text in lb_ViewClick.
    pages->tabBar()->hide();
    for (int i = 0; i < pages->count(); ++i)
        fView->lb_View->addItem(pages->tabText(i));
    fView->lb_View->setCurrentRow(0);
    pages->setCurrentIndex(0);

    // The tab font sample is never shown; it only carries the font.
    d_ts_Groups = new QTabBar(fView->ts_View_Groups);
    d_ts_Groups->setObjectName(QStringLiteral("d_ts_Groups"));
    d_ts_Groups->hide();

    for (const QString &title :
         {QStringLiteral("Sample card 1"), QStringLiteral("Sample card 2"), QStringLiteral("Sample card 3")})
        fView->d_LV->addItem(title);
    fView->d_LV->setItemDelegate(new tGridLineDelegate(fListGridLines, fView->d_LV));
    fView->d_LV->setFlow(QListView::TopToBottom);

    fView->d_Color_Header->SetColorStyle(Tf_OptionsColorBox::cbStandardColors |
                                             Tf_OptionsColorBox::cbIncludeNone |
                                             Tf_OptionsColorBox::cbCustomColor,
                                         QStringLiteral("Default"));
    // The button ids are TRVAlignment values, so the id from idClicked can be cast back to an
    // alignment.
    fHeaderAlignment = new QButtonGroup(this);
    fHeaderAlignment->addButton(fView->b_Header_Left, rvaLeft);
    fHeaderAlignment->addButton(fView->b_Header_Center, rvaCenter);
    fHeaderAlignment->addButton(fView->b_Header_Right, rvaRight);
}

void Tf_Options::ConnectViewHandlers()
{
    connect(fView->lb_View, &QListWidget::currentRowChanged, this, &Tf_Options::lb_ViewClick);
    connect(fView->b_Font_List, &QPushButton::clicked, this, &Tf_Options::b_Font_ListClick);
    connect(fView->b_Color_List, &QPushButton::clicked, this, &Tf_Options::b_Color_ListClick);
    connect(fView->chb_LV_Icons, &QCheckBox::toggled, this, &Tf_Options::chb_LV_IconsClick);
    connect(fView->chb_LV_Columns, &QCheckBox::toggled, this, &Tf_Options::chb_LV_ColumnsClick);
    connect(fView->chb_LV_Gridlines, &QCheckBox::toggled, this, &Tf_Options::chb_LV_GridlinesClick);
    connect(fView->b_Font_Filter, &QPushButton::clicked, this, &Tf_Options::b_Font_FilterClick);
    connect(fView->b_Color_Filter, &QPushButton::clicked, this, &Tf_Options::b_Color_FilterClick);
    connect(fView->d_b_Filter__Visible, &QCheckBox::toggled, this, &Tf_Options::d_b_Filter__VisibleClick);
    connect(fView->b_Font_Header, &QPushButton::clicked, this, &Tf_Options::b_Font_HeaderClick);
    connect(fView->d_Color_Header, &Tf_OptionsColorBox::ColorChanged, this,
            &Tf_Options::d_Color_HeaderColorChange);
    connect(fHeaderAlignment, &QButtonGroup::idClicked, this,
            [this](int id) { b_Header_AlignClick(TRVAlignment(id)); });
    connect(fView->b_Font_Groups, &QPushButton::clicked, this, &Tf_Options::b_Font_GroupsClick);
    for (QRadioButton *rb : {fView->rb_StartupGroup_0, fView->rb_StartupGroup_1, fView->rb_StartupGroup_2})
        connect(rb, &QRadioButton::toggled, this, &Tf_Options::rb_StartupGroup_Click);

    connect(fToolbars->lv_Toolbars, &QListWidget::itemChanged, this, &Tf_Options::lv_ToolbarsChange);
    connect(fToolbars->lv_Toolbars, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { lv_ToolbarsSelect(current); });
    connect(fToolbars->lv_Buttons, &QListWidget::itemChanged, this, &Tf_Options::lv_ButtonsChange);

    // Brings the samples and the startup-group box in line with the check states the boxes start
    // with.
    chb_LV_IconsClick();
    chb_LV_ColumnsClick();
    d_b_Filter__VisibleClick();
    rb_StartupGroup_Click();
}

void Tf_Options::SelectViewPage(int viewItem)
{
    fView->lb_View->setCurrentRow(viewItem);
    // setCurrentRow signals only when the row changes, so the page is switched here explicitly
    // too.
    lb_ViewClick();
}

QString Tf_Options::ActiveViewPage() const
{
    return fView->pc_View->tabText(fView->pc_View->currentIndex());
}

void Tf_Options::lb_ViewClick()
{
    const QListWidgetItem *chosen = fView->lb_View->currentItem();
    if (!chosen)
        return;
    // The loop does not stop at the first match; if two tabs have the same text, the last one is
    // shown.
    for (int i = 0; i < fView->pc_View->count(); ++i) {
        if (fView->pc_View->tabText(i) == chosen->text())
            fView->pc_View->setCurrentIndex(i);
    }
}

void Tf_Options::SetSampleCardIcons(const QList<QIcon> &icons)
{
    fSampleIcons = icons;
    chb_LV_IconsClick();
}

void Tf_Options::ApplyListSample()
{
    QListWidget *sample = fView->d_LV;
    sample->setFont(ToQFont(fListFont));
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Base, SampleColor(fListColor, QApplication::palette().color(QPalette::Base)));
    palette.setColor(QPalette::Text,
                     SampleColor(fListFont.Color, QApplication::palette().color(QPalette::Text)));
    sample->setPalette(palette);
}

void Tf_Options::ApplyFilterSample()
{
    QLineEdit *sample = fView->d_e_Filter;
    sample->setFont(ToQFont(fFilterFont));
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Base,
                     SampleColor(fFilterColor, QApplication::palette().color(QPalette::Base)));
    palette.setColor(QPalette::Text,
                     SampleColor(fFilterFont.Color, QApplication::palette().color(QPalette::Text)));
    sample->setPalette(palette);
}

void Tf_Options::b_Font_ListClick()
{
    if (ChooseFont(this, fListFont))
        ApplyListSample();
}

void Tf_Options::b_Color_ListClick()
{
    if (ChooseColor(this, fListColor))
        ApplyListSample();
}

void Tf_Options::chb_LV_IconsClick()
{
    QListWidget *sample = fView->d_LV;
    const bool icons = fView->chb_LV_Icons->isChecked();
    for (int i = 0; i < sample->count(); ++i) {
        QIcon icon;
        if (icons) {
            // Icons cycle through fSampleIcons: with two icons, the three cards get 0, 1 and 0.
            // With none given, the style's file icon is used; unchecked, a null icon clears it.
            icon = fSampleIcons.isEmpty() ? style()->standardIcon(QStyle::SP_FileIcon)
                                          : fSampleIcons.at(i % fSampleIcons.size());
        }
        sample->item(i)->setIcon(icon);
    }
}

void Tf_Options::chb_LV_ColumnsClick()
{
    // List layout lets the titles flow into columns; report layout is one row per card.
    const bool columns = fView->chb_LV_Columns->isChecked();
    fView->d_LV->setWrapping(columns);
    fView->d_LV->setResizeMode(columns ? QListView::Adjust : QListView::Fixed);
    // Grid lines belong to the one-row-per-card layout, so the box is disabled in column layout;
    // fListGridLines keeps its value.
    fView->chb_LV_Gridlines->setEnabled(!columns);
}

void Tf_Options::chb_LV_GridlinesClick()
{
    fListGridLines = fView->chb_LV_Gridlines->isChecked();
    // The delegate reads the flag only while painting, so the viewport must be repainted.
    fView->d_LV->viewport()->update();
}

void Tf_Options::b_Font_FilterClick()
{
    if (ChooseFont(this, fFilterFont))
        ApplyFilterSample();
}

void Tf_Options::b_Color_FilterClick()
{
    if (ChooseColor(this, fFilterColor))
        ApplyFilterSample();
}

void Tf_Options::d_b_Filter__VisibleClick()
{
    fView->d_b_Filter->setVisible(fView->d_b_Filter__Visible->isChecked());
}

void Tf_Options::b_Font_GroupsClick()
{
    if (ChooseFont(this, fGroupsFont))
        d_ts_Groups->setFont(ToQFont(fGroupsFont));
}

void Tf_Options::ShowViewPage()
{
    // Without a HeaderLook link, the look the dialog last held is shown.
    if (fLink.HeaderLook)
        fHeaderLook = fLink.HeaderLook();
    ApplyHeaderSample(6);
    fView->d_Color_Header->SetSelected(fHeaderLook.Background);
    // Justified text has no button of its own: then none is down.
    fHeaderAlignment->setExclusive(false);
    for (QAbstractButton *button : fHeaderAlignment->buttons())
        button->setChecked(fHeaderAlignment->id(button) == fHeaderLook.Alignment);
    fHeaderAlignment->setExclusive(true);
}

void Tf_Options::ApplyHeaderSample(int extraHeight)
{
    QLabel *sample = fView->d_RV_header;
    sample->setText(QStringLiteral("Header Sample"));
    sample->setFont(ToQFont(fHeaderLook.Font));
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window,
                     SampleColor(fHeaderLook.Background, QApplication::palette().color(QPalette::Base)));
    palette.setColor(QPalette::WindowText,
                     SampleColor(fHeaderLook.Font.Color, QApplication::palette().color(QPalette::Text)));
    sample->setPalette(palette);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (fHeaderLook.Alignment == rvaCenter)
        alignment = Qt::AlignHCenter;
    else if (fHeaderLook.Alignment == rvaRight)
        alignment = Qt::AlignRight;
    else if (fHeaderLook.Alignment == rvaJustify)
        alignment = Qt::AlignJustify;
    sample->setAlignment(alignment | Qt::AlignVCenter);
    // With a font 16 pixels high, a frame of 1 and an extra of 6, the label is 24 pixels high.
    sample->setFixedHeight(sample->fontMetrics().height() + 2 * sample->frameWidth() + extraHeight);
}

void Tf_Options::b_Font_HeaderClick()
{
    if (!ChooseFont(this, fHeaderLook.Font))
        return;
    ApplyHeaderSample(0);
    // The main window gets the new look at once, without waiting for the dialog to close.
    emit HeaderLookChanged(fHeaderLook);
}

void Tf_Options::d_Color_HeaderColorChange(TColor color)
{
    fHeaderLook.Background = color;
    ApplyHeaderSample(6);
    emit HeaderLookChanged(fHeaderLook);
}

void Tf_Options::b_Header_AlignClick(TRVAlignment alignment)
{
    fHeaderLook.Alignment = alignment;
    ApplyHeaderSample(6);
    emit HeaderLookChanged(fHeaderLook);
}

void Tf_Options::rb_StartupGroup_Click()
{
    ReadStartupGroupChoice();
}

void Tf_Options::ReadStartupGroupChoice()
{
    // With no button checked, the stored choice is left as it was.
    if (fView->rb_StartupGroup_0->isChecked())
        gb_StartGroup_ItemIndex = 0;
    else if (fView->rb_StartupGroup_1->isChecked())
        gb_StartGroup_ItemIndex = 1;
    else if (fView->rb_StartupGroup_2->isChecked())
        gb_StartGroup_ItemIndex = 2;
    fView->cb_StartupGroup->setEnabled(fView->rb_StartupGroup_2->isChecked());
}

void Tf_Options::ShowStartupGroupChoice()
{
    // A stored choice outside 0-2 checks none and is kept as it is.
    const int choice = gb_StartGroup_ItemIndex;
    const QList<QRadioButton *> buttons = {fView->rb_StartupGroup_0, fView->rb_StartupGroup_1,
                                           fView->rb_StartupGroup_2};
    // Without auto-exclusivity, setChecked(false) can leave all three unchecked.
    for (QRadioButton *rb : buttons)
        rb->setAutoExclusive(false);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == choice);
    for (QRadioButton *rb : buttons)
        rb->setAutoExclusive(true);
    // Setting the buttons fires toggled, whose handler rewrites gb_StartGroup_ItemIndex from the
    // buttons, so the captured choice is put back.
    gb_StartGroup_ItemIndex = choice;
    fView->cb_StartupGroup->setEnabled(fView->rb_StartupGroup_2->isChecked());
}

void Tf_Options::UpdateToolbarsList()
{
    QListWidget *list = fToolbars->lv_Toolbars;
    // Clearing and adding items raise itemChanged and currentItemChanged; while this flag is set,
    // the handlers return early and emit nothing.
    fFillingLists = true;
    list->clear();
    fToolbars->lv_Buttons->clear();
    fButtonsToolbar.clear();
    if (fLink.Toolbars) {
        for (const tOptionsToolbar &toolbar : fLink.Toolbars()) {
            // The tb_Menu toolbar is never listed.
            if (toolbar.Name == QLatin1String("tb_Menu"))
                continue;
            auto *item = new QListWidgetItem(toolbar.Caption, list);
            item->setData(kNameRole, toolbar.Name);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(toolbar.Visible ? Qt::Checked : Qt::Unchecked);
        }
    }
    fFillingLists = false;
    // Selecting the first row after the flag is cleared fires lv_ToolbarsSelect, which fills the
    // buttons list; this happens only while the Toolbars page is active.
    if (ActivePage() == pgToolbars && list->count() > 0)
        list->setCurrentRow(0);
}

void Tf_Options::UpdateButtonsList(const QString &aToolbar)
{
    QListWidget *list = fToolbars->lv_Buttons;
    fFillingLists = true;
    list->clear();
    // lv_ButtonsChange uses this name; it stays set even when no toolbar matches and the list
    // stays empty.
    fButtonsToolbar = aToolbar;
    if (fLink.Toolbars) {
        for (const tOptionsToolbar &toolbar : fLink.Toolbars()) {
            if (toolbar.Name != aToolbar)
                continue;
            for (const tOptionsToolbarItem &button : toolbar.Items) {
                auto *item = new QListWidgetItem(button.Icon, button.Caption, list);
                item->setData(kNameRole, button.Name);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(button.Visible ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    fFillingLists = false;
}

void Tf_Options::lv_ToolbarsSelect(QListWidgetItem *item)
{
    if (fFillingLists || !item)
        return;
    UpdateButtonsList(item->data(kNameRole).toString());
}

void Tf_Options::lv_ToolbarsChange(QListWidgetItem *item)
{
    if (fFillingLists || !item)
        return;
    const QString name = item->data(kNameRole).toString();
    emit ToolbarVisibilityChanged(name, item->checkState() == Qt::Checked);
    // The buttons are listed again from fLink.Toolbars() after the visibility signal.
    UpdateButtonsList(name);
}

void Tf_Options::lv_ButtonsChange(QListWidgetItem *item)
{
    // fButtonsToolbar is empty after UpdateToolbarsList until a toolbar is selected.
    if (fFillingLists || !item || fButtonsToolbar.isEmpty())
        return;
    emit ToolbarItemVisibilityChanged(fButtonsToolbar, item->data(kNameRole).toString(),
                                      item->checkState() == Qt::Checked);
}
