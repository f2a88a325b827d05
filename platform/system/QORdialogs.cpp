/*
 * Shows the program's message boxes, each first offered to PromptHook::Intercept so that scripted
 * runs return the queued button instead of opening a window. Unscripted, a tMessageBox owned by
 * DialogOwner() runs modally and is recentred on its screen when shown. It also shortens name
 * lists for messages and sets a label's pixmap to one of the style's standard message icons.
 */
#include "platform/system/QORdialogs.h"

#include "platform/system/DialogOwner.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

QString MessageCaptionInformation()
{
    // Captions are fixed English words, used both on the boxes and in the prompts the hook
    // records.
    return QStringLiteral("Information");
}

QString MessageCaptionWarning()
{
    return QStringLiteral("Warning");
}

QString MessageCaptionError()
{
    return QStringLiteral("Error");
}

QString MessageCaptionConfirm()
{
    return QStringLiteral("Confirm");
}

namespace {

// Messages are assembled with "\r" as the line break, the way the program always wrote them.
QString WithLineBreaks(const QString &msg)
{
    QString text = msg;
    // The pairs go first, so "a\r\nb\rc" becomes "a\nb\nc" and not a double break after "a".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A box of the program: owned by the program window in front, so that the window manager stacks it above
// that window (also above one that stays on top), yet centred on the screen, as the program's boxes always
// were, rather than on its owner.
class tMessageBox : public QMessageBox
{
public:
    tMessageBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons)
        : QMessageBox(icon, caption, text, buttons, DialogOwner())
    {
        // Plain text keeps a message holding "<" or "&" from being read as markup.
        setTextFormat(Qt::PlainText);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box has its final size only here; the base class has just centred it on its owner.
        QMessageBox::showEvent(event);
        // With neither an owner's screen nor its own, the box keeps the place the base class gave
        // it.
        if (const QScreen *where = parentWidget() ? parentWidget()->screen() : screen()) {
            const QRect area = where->availableGeometry();
            // On a 1920x1040 area at the origin the centre is (959, 519), so a 400x200 frame moves
            // to (759, 419).
            move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
    }
};

int RunBox(PromptHook::Kind kind, QMessageBox::Icon icon, const QString &caption, const QString &msg,
           QMessageBox::StandardButtons buttons, const QString &details = {})
{
    const QString text = WithLineBreaks(msg);
    // The button a closed box stands for: Cancel when offered, else Ok; ConfirmWarning left
    // unanswered by a test therefore returns false.
    const QMessageBox::StandardButton escape =
        buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    if (const auto answer = PromptHook::Intercept({kind, caption, text, details})) {
        // A scripted button is returned as queued; an accepted answer without a button counts as
        // closing the box.
        if (answer->accepted && answer->button != QMessageBox::NoButton)
            return answer->button;
        return escape;
    }
    tMessageBox box(icon, caption, text, buttons);
    box.setDetailedText(details);
    // Ok is the default, so Enter confirms the Ok and Cancel boxes.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(escape);
    // exec() returns the standard button that closed the box, the escape button for Escape or the
    // close box.
    return box.exec();
}

} // namespace

bool AskRetry(const QString &msg)
{
    // Only an accepted answer with Retry retries; AskRetry bypasses RunBox, so msg is shown and
    // recorded without its line breaks rewritten.
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::Error, MessageCaptionError(), msg}))
        return answer->accepted && answer->button == QMessageBox::Retry;
    tMessageBox box(QMessageBox::Critical, MessageCaptionError(), msg,
                    QMessageBox::Cancel | QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Retry;
}

int ShowInformation(const QString &msg)
{
    return RunBox(PromptHook::Kind::Information, QMessageBox::Information, MessageCaptionInformation(), msg,
                  QMessageBox::Ok);
}

int ShowWarning(const QString &msg)
{
    return RunBox(PromptHook::Kind::Warning, QMessageBox::Warning, MessageCaptionWarning(), msg,
                  QMessageBox::Ok);
}

int ShowError(const QString &msg)
{
    return RunBox(PromptHook::Kind::Error, QMessageBox::Critical, MessageCaptionError(), msg,
                  QMessageBox::Ok);
}

int ShowErrorWithDetails(const QString &msg, const QString &details)
{
    return RunBox(PromptHook::Kind::Error, QMessageBox::Critical, MessageCaptionError(), msg, QMessageBox::Ok,
                  details);
}

bool ConfirmWarning(const QString &msg)
{
    return RunBox(PromptHook::Kind::Warning, QMessageBox::Warning, MessageCaptionWarning(), msg,
                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool ConfirmInformation(const QString &msg)
{
    return RunBox(PromptHook::Kind::Information, QMessageBox::Information, MessageCaptionInformation(), msg,
                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool AskConfirmation(const QString &msg)
{
    return RunBox(PromptHook::Kind::Confirmation, QMessageBox::Question, MessageCaptionConfirm(), msg,
                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void ShowPlainMessage(const QString &msg)
{
    // A plain message carries the application's display name as its caption and no icon.
    RunBox(PromptHook::Kind::Plain, QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), msg,
           QMessageBox::Ok);
}

QString NameListForMessage(const QStringList &names)
{
    constexpr int kShown = 10;
    constexpr int kLongest = 100;
    QStringList lines;
    // At most the first ten names, each cut to 99 characters plus an ellipsis when longer than
    // 100.
    for (const QString &name : names.mid(0, kShown))
        lines << (name.size() > kLongest ? name.left(kLongest - 1) + QChar(0x2026) : name);
    // Thirteen names give ten lines and "... and 3 more"; joined with "\r\n", which the box
    // helpers show as single breaks.
    if (names.size() > kShown)
        lines << QStringLiteral("... and %1 more").arg(names.size() - kShown);
    return lines.join(QStringLiteral("\r\n"));
}

void SetSystemIcon(QLabel *image, int id)
{
    if (!image)
        return;
    QStyle::StandardPixmap pixmap;
    switch (id) {
    case IDI_APPLICATION:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case IDI_HAND:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    default:
        // An id outside the five known ones clears the label's picture.
        image->setPixmap(QPixmap());
        return;
    }
    QStyle *style = image->style();
    // The style's own message-box icon size, so the picture matches the icons QMessageBox draws.
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, image);
    image->setPixmap(style->standardIcon(pixmap, nullptr, image).pixmap(size, size));
}

void SetInformationIcon(QLabel *image)
{
    SetSystemIcon(image, IDI_ASTERISK);
}

void SetWarningIcon(QLabel *image)
{
    SetSystemIcon(image, IDI_EXCLAMATION);
}
