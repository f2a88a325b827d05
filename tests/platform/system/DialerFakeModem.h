#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QSocketNotifier;

// A modem on the master side of a pseudo-terminal: the code under test opens SlavePath() as its
// serial port. Each command line (ended by CR) is recorded and answered with Reply(command), sent
// as "\r\n<answer>\r\n"; an empty answer is silence. With Echo the command is echoed first.
class FakeModem : public QObject
{
    Q_OBJECT

public:
    FakeModem();
    ~FakeModem() override;

    bool Valid() const { return fMaster >= 0; }
    QString SlavePath() const { return fSlavePath; }
    QList<QByteArray> Commands() const { return fCommands; }
    // Waits (running the event loop) until a command arrived; false after timeoutMs.
    bool WaitForCommand(const QByteArray &command, int timeoutMs = 3000);
    // Closes the master side, as when the modem is unplugged.
    void Unplug();

    std::function<QByteArray(const QByteArray &)> Reply;
    bool Echo = false;

private:
    void ReadMaster();

    int fMaster = -1;
    int fSlaveKeeper = -1;
    QString fSlavePath;
    QSocketNotifier *fNotifier = nullptr;
    QByteArray fBuffer;
    QList<QByteArray> fCommands;
};

// Stands in for the desktop's handler of a URL scheme (QDesktopServices::setUrlHandler).
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl &url) { Urls << url; }
};
