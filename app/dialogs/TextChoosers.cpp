#include "app/dialogs/TextChoosers.h"

#include "app/dialogs/Tf_OptionsChoosers.h"

// Copies a text style's font into a QFont, asks through ChooseQFont, and writes only the chosen
// name, size and four style flags back; on cancel the style is left unchanged.
bool ChooseTextFont(QWidget *parent, TFontInfo &font)
{
    QFont start(font.FontName);
    // A zero or negative stored size would be an invalid point size, so it starts the chooser at
    // 1.
    start.setPointSize(std::max(font.Size, 1));
    start.setBold(font.Style.testFlag(fsBold));
    start.setItalic(font.Style.testFlag(fsItalic));
    start.setUnderline(font.Style.testFlag(fsUnderline));
    start.setStrikeOut(font.Style.testFlag(fsStrikeOut));
    const std::optional<QFont> answer = ChooseQFont(parent, start);
    if (!answer)
        return false;
    const QFont &chosen = *answer;
    font.FontName = chosen.family();
    // A font set in pixels reports a point size of -1, and then the stored size is kept.
    if (chosen.pointSize() > 0)
        font.Size = chosen.pointSize();
    font.Style.setFlag(fsBold, chosen.bold());
    font.Style.setFlag(fsItalic, chosen.italic());
    font.Style.setFlag(fsUnderline, chosen.underline());
    font.Style.setFlag(fsStrikeOut, chosen.strikeOut());
    return true;
}
