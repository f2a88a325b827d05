#pragma once

#include "platform/richview/RVTypes.h"

#include <QColor>
#include <QComboBox>
#include <QFlags>

// Colours as the settings file stores them, shown on this platform: plain colours are BGR, system
// colours take the matching role of the application's palette, clNone and clDefault have no colour
// (an invalid QColor).
QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor &color);

// A drop-down list of colours by name, each entry holding its TColor, so that a system colour or
// "no colour" survives the way through the box unchanged.
class Tf_OptionsColorBox : public QComboBox
{
    Q_OBJECT

public:
    enum Style {
        cbStandardColors = 0x1, // the 16 basic colours
        cbExtendedColors = 0x2, // Money Green, Sky Blue, Cream, Medium Gray
        cbSystemColors = 0x4,   // the desktop's colours by role
        cbIncludeNone = 0x8,    // an entry for clNone
        cbCustomColor = 0x10,   // first entry "Custom...", which asks for any colour
    };
    Q_DECLARE_FLAGS(Styles, Style)

    explicit Tf_OptionsColorBox(QWidget *parent = nullptr);

    // Rebuilds the list; noneCaption is the text of the clNone entry.
    void SetColorStyle(Styles styles, const QString &noneCaption = QStringLiteral("None"));

    TColor Selected() const;
    // A colour that is not listed goes into the "Custom..." entry when there is one; without it the
    // box shows no entry and Selected() keeps answering the colour.
    void SetSelected(TColor color);

signals:
    // The user chose a colour (not emitted by SetSelected).
    void ColorChanged(TColor color);

private:
    void AddColor(const QString &name, TColor color);
    void OnActivated(int index);
    QIcon Swatch(TColor color) const;

    Styles fStyles;
    TColor fSelected = clBlack;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Tf_OptionsColorBox::Styles)
