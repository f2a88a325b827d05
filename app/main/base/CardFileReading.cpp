/*
 * Reads a zip card file for opening and importing. It asks for the password only when the file is
 * protected and reads the file under a timed progress. It then turns the reader's result into the
 * flags and message of tCardFileReading, warning once about repaired text.
 */
#include "app/main/base/CardFileReading.h"

#include "app/dialogs/Tf_Password.h"
#include "app/dialogs/Tf_progress.h"
#include "model/CardFileContainer.h"
#include "platform/system/QORdialogs.h"

#include <QFileInfo>

#include <optional>

void ReportRepairedText(const QString &fName, int Places)
{
    // Negative counts report nothing, the same as 0.
    if (Places <= 0)
        return;
    ShowWarning(
        QStringLiteral("\"%1\" holds damaged text: %2 place(s) that were not valid UTF-8 now show the "
                       "replacement character \uFFFD.")
            .arg(QFileInfo(fName).fileName())
            .arg(Places));
}

tCardFileReading ReadCardFileAskingPassword(QWidget *parent, const QString &fName, bool isProtected,
                                            tCardFile &target, const QString &progressCaption,
                                            const std::function<void()> &beforeReplace)
{
    tCardFileReading reading;
    if (isProtected) {
        // A cancelled dialog returns before the file is touched, with Ok still false.
        if (const std::optional<QString> entered = Tf_Password::Ask(parent, fName)) {
            reading.Password = *entered;
        } else {
            reading.Message = QStringLiteral("password not entered");
            return reading;
        }
    }
    tCardFileReadResult result;
    QString why;
    int repaired = 0;
    {
        const tTimedProgress progress(progressCaption);
        result = ReadCompressedCardFile(fName, reading.Password, target, &why, beforeReplace, &repaired);
    }
    switch (result) {
    case tCardFileReadResult::Ok:
        ReportRepairedText(fName, repaired);
        reading.Ok = true;
        break;
    case tCardFileReadResult::WrongPassword:
        reading.Message = QStringLiteral("wrong password");
        break;
    case tCardFileReadResult::StreamError:
        reading.Message = QStringLiteral("zip stream error");
        break;
    // Only a refusal sets Refused and Why; Message adds the file's name to the reader's reason.
    case tCardFileReadResult::Refused:
        reading.Refused = true;
        reading.Why = why;
        reading.Message = QStringLiteral("file %1 cannot be read: %2").arg(fName, why);
        break;
    }
    return reading;
}
