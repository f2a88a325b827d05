// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controls/NarrowChoiceBox.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

tNarrowChoiceBox::tNarrowChoiceBox(int characters, QWidget *parent)
    : QComboBox(parent)
{
    // Under the box's first policy this changes nothing but the number kept.
    setMinimumContentsLength(characters);
}

QSize tNarrowChoiceBox::sizeHint() const
{
    return fPolicyTaken ? QComboBox::sizeHint() : NarrowSize();
}

QSize tNarrowChoiceBox::minimumSizeHint() const
{
    return fPolicyTaken ? QComboBox::minimumSizeHint() : NarrowSize();
}

void tNarrowChoiceBox::showEvent(QShowEvent *event)
{
    if (!fPolicyTaken) {
        fPolicyTaken = true;
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    QComboBox::showEvent(event);
}

// As the toolkit sizes a box under that policy: the characters' room and an icon's beside them, a line of
// text or an icon high, and the style's frame and button around.
QSize tNarrowChoiceBox::NarrowSize() const
{
    const QFontMetrics &fm = fontMetrics();
    const QSize icon = iconSize();
    QSize size(minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
               qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    size.setHeight(qMax(size.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, this);
}
