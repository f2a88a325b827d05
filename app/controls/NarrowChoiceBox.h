// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// A choice box as wide as a number of characters (and an icon's room) whatever its choices, whose open list
// shows the longest one whole: QComboBox's AdjustToMinimumContentsLengthWithIcon. Taking that policy makes
// the box's pop-up list at once; this box takes it when it is first shown and gives the same sizes until
// then, so that the boxes of a page that starts hidden cost nothing before the user opens it.
class tNarrowChoiceBox : public QComboBox
{
public:
    tNarrowChoiceBox(int characters, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The size the policy gives, before the box has taken it.
    QSize NarrowSize() const;

    bool fPolicyTaken = false;
};
