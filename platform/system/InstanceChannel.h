#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// How running instances of the program find the one that shows a card file, and ask it to come to
// the front. Every instance listens on a local socket of its own in one folder that only this user
// can enter (the instance folder); a socket there is owner-only as well. Files are recognised by
// their canonical path, never by a window caption, so two names of one file (a link, "..") meet.
//
// The exchange is one line each way, UTF-8: the asking instance sends "raise-if-showing <path>",
// the listening instance answers "yes" (and emits RaiseRequested) when it shows that file, else
// "no". Sockets are named after the process id; the socket of a process that is gone (a crash) is
// removed by the next search.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // folder: the instance folder, created (mode 0700) when missing. currentFile: the canonical
    // path of the file this instance shows; empty when it shows none.
    InstanceChannel(const QString &folder, std::function<QString()> currentFile, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening; false (with ErrorString) when the folder or socket cannot be made.
    bool Listen();
    bool IsListening() const;
    QString ServerPath() const;
    QString ErrorString() const { return fError; }

    // Asks every other instance in folder at once whether it shows canonicalPath, and any that does to
    // raise its window. True when one answered yes. Waits at most timeoutMs in all; instances that
    // have not answered by then are left out of this process's later questions.
    static bool AskToRaise(const QString &folder, const QString &canonicalPath,
                           const QString &exceptServer = {}, int timeoutMs = 300);

    // The default instance folder: "instances" inside the user's private temporary folder; empty when
    // that folder cannot be made.
    static QString DefaultFolder();

    // The canonical form of a file name as instances compare it; empty when the file does not exist.
    static QString CanonicalName(const QString &fileName);

signals:
    // Another instance asked for the file this one shows: bring the window to the front.
    void RaiseRequested();

private:
    void NewConnection();
    void Answer(QLocalSocket *socket);

    QString fFolder;
    std::function<QString()> fCurrentFile;
    QLocalServer *fServer = nullptr;
    QString fError;
};
