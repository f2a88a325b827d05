#include "app/dialogs/TextChoosers.h"

#include "platform/system/PromptHook.h"

#include <QFontDialog>

bool ChooseTextFont(QWidget *parent, TFontInfo &font)
{
    QFont start(font.FontName);
    start.setPointSize(std::max(font.Size, 1));
    start.setBold(font.Style.testFlag(fsBold));
    start.setItalic(font.Style.testFlag(fsItalic));
    start.setUnderline(font.Style.testFlag(fsUnderline));
    start.setStrikeOut(font.Style.testFlag(fsStrikeOut));
    QFont chosen;
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::Other, QStringLiteral("Font"), start.toString()})) {
        if (!answer->accepted || !chosen.fromString(answer->text))
            return false;
    } else {
        bool ok = false;
        chosen = QFontDialog::getFont(&ok, start, parent);
        if (!ok)
            return false;
    }
    font.FontName = chosen.family();
    if (chosen.pointSize() > 0)
        font.Size = chosen.pointSize();
    font.Style.setFlag(fsBold, chosen.bold());
    font.Style.setFlag(fsItalic, chosen.italic());
    font.Style.setFlag(fsUnderline, chosen.underline());
    font.Style.setFlag(fsStrikeOut, chosen.strikeOut());
    return true;
}
