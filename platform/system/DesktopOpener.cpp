#include "platform/system/DesktopOpener.h"

#include "platform/system/QORdialogs.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace {

QString OpenerWords(QProcess &opener)
{
    return QString::fromLocal8Bit(opener.readAllStandardError()).trimmed();
}

// The opener may say a lot (one line per handler it tried): the sentence stays short, its words go behind the
// box's details button.
void Report(const QString &failure, const QUrl &url, const QString &words)
{
    ShowErrorWithDetails(failure.arg(url.toDisplayString()), words);
}

} // namespace

bool OpenWithDesktop(const QUrl &url, const QString &failure)
{
    // Without a desktop (the offscreen and minimal platforms) there is no opener to run; only the handlers
    // the program itself registered with the toolkit can take the address.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QDesktopServices::openUrl(url);
    // The opener may go on running as long as the program it started (on a desktop without a session
    // service it runs the browser itself): it is watched without waiting for it, and it deletes itself.
    auto *opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.toString(QUrl::FullyEncoded)});
    opener->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, url, failure](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             Report(failure, url, OpenerWords(*opener));
                         opener->deleteLater();
                     });
    opener->start();
    if (!opener->waitForStarted()) {
        delete opener;
        return false;
    }
    return true;
}
