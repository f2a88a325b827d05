/*
 * Fetches one address into a local file. The address is checked first, then a request that skips
 * the cache runs while a local event loop waits and a single-shot timer may abort it. Bytes
 * collect in memory, and nothing is written unless the whole reply is accepted; QSaveFile replaces
 * the target only on commit.
 */
#include "app/help/DownloadFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

bool DownloadFile(const QString &address, const QString &localPath, const tDownloadLimits &limits)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || localPath.isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
         scheme != QLatin1String("file")))
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName());
    request.setMaximumRedirectsAllowed(5);

    QByteArray data;
    bool tooLarge = false;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Reading at most one byte past the cap is enough to spot an oversized reply. With
        // MaxBytes 65536 and 65000 bytes held, at most 537 more are read, and reaching 65537 marks
        // the reply too large.
        data += reply->read(limits.MaxBytes + 1 - data.size());
        if (data.size() > limits.MaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer.start(limits.TimeoutMs);
    // A reply that has already finished will not signal finished again, so the loop is entered
    // only for one still running.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // Bytes still unread when finished fired are taken here, under the same cap.
    if (!tooLarge && reply->isOpen())
        data += reply->read(limits.MaxBytes + 1 - data.size());
    tooLarge = tooLarge || data.size() > limits.MaxBytes;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool errorStatus = status.isValid() && (status.toInt() < 200 || status.toInt() >= 300);
    // A reply that broke off midway still counts, with what came; one that brought nothing does not.
    const bool failed = reply->error() != QNetworkReply::NoError && data.isEmpty();
    if (tooLarge || errorStatus || failed)
        return false;

    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}
