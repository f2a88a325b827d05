/*
 * Folder, settings-file, font and colour choosers for the options dialog. Each one first asks
 * PromptHook::Intercept. An answer from the hook stands in for the Qt dialog, and the standard Qt
 * dialog opens only when nothing intercepts. A cancel or decline returns an empty string, nullopt
 * or false, and the caller's value stays as it was.
 */
#include "app/dialogs/Tf_OptionsChoosers.h"

#include "app/oOptionsFont.h"
#include "platform/richview/RVColor.h"
#include "platform/system/PromptHook.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

QString ChooseFolder(QWidget *parent, const QString &title)
{
    // A declined intercepted answer gives the same empty string as a cancelled dialog.
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::Folder, title, QString()}))
        return answer->accepted ? answer->text : QString();
    return QFileDialog::getExistingDirectory(parent, title, QString(), QFileDialog::ShowDirsOnly);
}

QString ChooseSettingsFile(QWidget *parent, tSettingsFileChoice choice)
{
    const bool save = choice == tSettingsFileChoice::Save;
    const QString caption = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    const QString filter = QStringLiteral("ini file (*.ini)");
    QString fileName;
    if (const auto answer = PromptHook::Intercept(
            {save ? PromptHook::Kind::SaveFile : PromptHook::Kind::OpenFile, caption, filter})) {
        if (answer->accepted)
            fileName = answer->text;
    } else {
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    // This also covers intercepted names, and only a name without a suffix is changed: "cards"
    // becomes "cards.ini", while "cards.txt" is kept.
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".ini");
    return fileName;
}

// Takes the style name of the face actually drawn, but only when its bold and italic match the
// request and the family lists that style. Otherwise the font passes through unchanged.
QFont WithDrawnFace(QFont font)
{
    const QFontInfo drawn(font);
    if (drawn.italic() == font.italic() && drawn.bold() == font.bold() &&
        QFontDatabase::styles(drawn.family()).contains(drawn.styleName()))
        font.setStyleName(drawn.styleName());
    return font;
}

std::optional<QFont> ChooseQFont(QWidget *parent, const QFont &requested)
{
    const QFont start = WithDrawnFace(requested);
    QFont chosen;
    if (const auto answer =
            PromptHook::Intercept({PromptHook::Kind::Other, QStringLiteral("Font"), start.toString()})) {
        // Intercepted text that QFont::fromString cannot parse counts as a cancel.
        if (!answer->accepted || !chosen.fromString(answer->text))
            return std::nullopt;
        return chosen;
    }
    bool ok = false;
    chosen = QFontDialog::getFont(&ok, start, parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}

bool ChooseFont(QWidget *parent, tOptionsFont &font)
{
    const std::optional<QFont> chosen = ChooseQFont(parent, ToQFont(font));
    if (!chosen)
        return false;
    // Only an accepted choice reaches font. FromQFont also receives the previous value.
    font = FromQFont(*chosen, font);
    return true;
}

bool ChooseColor(QWidget *parent, TColor &color)
{
    const QColor start = rvcolor::ToQColor(color);
    QColor chosen;
    if (const auto answer = PromptHook::Intercept(
            {PromptHook::Kind::Other, QStringLiteral("Color"), start.isValid() ? start.name() : QString()})) {
        if (answer->accepted)
            chosen = QColor(answer->text);
    } else {
        // A colour that ToQColor cannot express starts the dialog at white.
        chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), parent);
    }
    // A declined answer or an unparsable intercepted name leaves color untouched and returns
    // false.
    if (!chosen.isValid())
        return false;
    color = rvcolor::FromQColor(chosen);
    return true;
}
