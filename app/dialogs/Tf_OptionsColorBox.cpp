/*
 * Shows colours as a drop-down list in which each entry stores its TColor under kColorRole and
 * carries a swatch icon. SetColorStyle rebuilds the entries from three fixed name tables, chosen
 * by the style flags, and then applies the current colour again through SetSelected. SetSelected
 * matches entries by their stored TColor; when nothing matches, it puts the colour into the
 * "Custom..." entry at index 0. A user's choice goes through OnActivated, which opens ChooseColor
 * for the custom entry and emits ColorChanged; SetSelected itself emits nothing.
 */
#include "app/dialogs/Tf_OptionsColorBox.h"

#include "app/dialogs/Tf_OptionsChoosers.h"
#include "platform/richview/RVColor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

// A display name, read as Latin-1 when the list is built, paired with the TColor its entry stores.
struct tNamedColor
{
    const char *Name;
    TColor Color;
};

const tNamedColor kStandard[] = {
    {"Black", clBlack},   {"Maroon", clMaroon},   {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple},   {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},         {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};

const tNamedColor kExtended[] = {
    {"Money Green", clMoneyGreen},
    {"Sky Blue", clSkyBlue},
    {"Cream", clCream},
    {"Medium Gray", clMedGray},
};

const tNamedColor kSystem[] = {
    {"Scroll Bar", clScrollBar},
    {"Background", clBackground},
    {"Active Caption", clActiveCaption},
    {"Inactive Caption", clInactiveCaption},
    {"Menu", clMenu},
    {"Window", clWindow},
    {"Window Frame", clWindowFrame},
    {"Menu Text", clMenuText},
    {"Window Text", clWindowText},
    {"Caption Text", clCaptionText},
    {"Active Border", clActiveBorder},
    {"Inactive Border", clInactiveBorder},
    {"Application Workspace", clAppWorkSpace},
    {"Highlight", clHighlight},
    {"Highlight Text", clHighlightText},
    {"Button Face", clBtnFace},
    {"Button Shadow", clBtnShadow},
    {"Gray Text", clGrayText},
    {"Button Text", clBtnText},
    {"Inactive Caption Text", clInactiveCaptionText},
    {"Button Highlight", clBtnHighlight},
    {"3D Dark Shadow", cl3DDkShadow},
    {"3D Light", cl3DLight},
    {"Info Text", clInfoText},
    {"Info Background", clInfoBk},
    {"Hot Light", clHotLight},
    {"Gradient Active Caption", clGradientActiveCaption},
    {"Gradient Inactive Caption", clGradientInactiveCaption},
    {"Menu Highlight", clMenuHighlight},
    {"Menu Bar", clMenuBar},
};

// addItem with user data stores it under Qt::UserRole, so AddColor and every itemData lookup here
// read the same role.
constexpr int kColorRole = Qt::UserRole;

} // namespace

QColor TColorToQColor(TColor color)
{
    return rvcolor::ToQColor(color);
}

TColor QColorToTColor(const QColor &color)
{
    return rvcolor::FromQColor(color);
}

Tf_OptionsColorBox::Tf_OptionsColorBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &Tf_OptionsColorBox::OnActivated);
    // fSelected starts as clBlack, so the new box selects the standard "Black" entry and not the
    // custom one, because SetSelected searches from index 1.
    SetColorStyle(cbStandardColors | cbExtendedColors | cbSystemColors | cbIncludeNone | cbCustomColor);
}

void Tf_OptionsColorBox::SetColorStyle(Styles styles, const QString &noneCaption)
{
    // The colour is applied again after the rebuild: a colour the new list lacks moves into
    // "Custom..." or, without that entry, shows no entry at all.
    const TColor selected = fSelected;
    fStyles = styles;
    clear();
    if (styles & cbCustomColor)
        AddColor(QStringLiteral("Custom..."), clBlack);
    if (styles & cbIncludeNone)
        AddColor(noneCaption, clNone);
    if (styles & cbStandardColors) {
        for (const tNamedColor &c : kStandard)
            AddColor(QString::fromLatin1(c.Name), c.Color);
    }
    if (styles & cbExtendedColors) {
        for (const tNamedColor &c : kExtended)
            AddColor(QString::fromLatin1(c.Name), c.Color);
    }
    if (styles & cbSystemColors) {
        for (const tNamedColor &c : kSystem)
            AddColor(QString::fromLatin1(c.Name), c.Color);
    }
    SetSelected(selected);
}

TColor Tf_OptionsColorBox::Selected() const
{
    return fSelected;
}

void Tf_OptionsColorBox::SetSelected(TColor color)
{
    fSelected = color;
    // Skipping index 0 lets a named entry win over the custom entry's stored colour; for example,
    // SetSelected(clRed) picks "Red" even after red was once chosen as a custom colour.
    const int first = (fStyles & cbCustomColor) ? 1 : 0;
    for (int i = first; i < count(); ++i) {
        if (itemData(i, kColorRole).toInt() == color) {
            setCurrentIndex(i);
            return;
        }
    }
    // The custom entry keeps its "Custom..." text; only its data and swatch take the unlisted
    // colour.
    if (fStyles & cbCustomColor) {
        setItemData(0, color, kColorRole);
        setItemIcon(0, Swatch(color));
        setCurrentIndex(0);
        return;
    }
    // Index -1 shows no entry, but fSelected still holds the colour.
    setCurrentIndex(-1);
}

void Tf_OptionsColorBox::AddColor(const QString &name, TColor color)
{
    addItem(Swatch(color), name, QVariant(color));
}

void Tf_OptionsColorBox::OnActivated(int index)
{
    if (index < 0)
        return;
    TColor color = itemData(index, kColorRole).toInt();
    // The colour dialog starts from the current selection, not from the custom entry's data.
    if (index == 0 && (fStyles & cbCustomColor)) {
        // "Custom..." asks for the colour each time it is chosen; cancelling keeps the old one.
        color = fSelected;
        if (!ChooseColor(this, color)) {
            // Activation has already moved the box to "Custom..."; this moves it back to the entry
            // for the old colour without emitting anything.
            SetSelected(fSelected);
            return;
        }
    }
    SetSelected(color);
    emit ColorChanged(color);
}

QIcon Tf_OptionsColorBox::Swatch(TColor color) const
{
    // The pixmap is 16 by 12, and a 1-pixel pen rectangle of 15 by 11 from the origin covers it
    // edge to edge. Colours without a QColor, such as clNone, keep no brush and draw only the
    // outline.
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(palette().color(QPalette::WindowText));
    const QColor fill = TColorToQColor(color);
    if (fill.isValid())
        painter.setBrush(fill);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}
