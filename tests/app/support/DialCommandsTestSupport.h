#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's "tel:" handler (QDesktopServices::setUrlHandler).
class TelLinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl &url) { Urls << url; }
};
