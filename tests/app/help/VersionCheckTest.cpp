/*
 * Tests the version check against a loopback HTTP server whose reply each case scripts, and checks
 * the result, the text of the one message box and any page opened afterwards. tFakeServer records
 * the request bytes and answers each connection once, and VersionCheckTest builds the version-file
 * and download URLs from its root. PromptHook captures the message boxes and plays back the button
 * queued before each check. After every check the temporary version file must be gone, and
 * fOpened, which holds the URLs the fixture saw opened, stays empty unless the user accepted the
 * download offer.
 */
#include "app/help/VersionCheck.h"

#include "app/help/AppVersion.h"
#include "app/help/DownloadFile.h"
#include "app/help/WebSite.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/OpenRecordingFixture.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A web server on the loopback interface that answers every request with one canned reply: the
// raw bytes to send, and whether to close the connection after them or leave it hanging.
class tFakeServer : public QObject
{
public:
    tFakeServer()
    {
        // One newConnection signal can stand for several pending sockets, so the loop drains them
        // all.
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = fServer.nextPendingConnection()) {
                // A request can arrive in pieces, so bytes build up in fRequest until the blank
                // line that ends the headers arrives. fAnswered makes each socket get the reply at
                // most once, even if more data follows.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    fRequest += socket->readAll();
                    if (!fRequest.contains("\r\n\r\n") || fAnswered.contains(socket))
                        return;
                    fAnswered.append(socket);
                    socket->write(fReply);
                    // With close false the connection is left open, and an empty reply then sends
                    // nothing, so the client has to give up on its own timeout.
                    if (fClose)
                        socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one, and Root reads it back.
        EXPECT_TRUE(fServer.listen(QHostAddress::LocalHost));
    }

    void Reply(const QByteArray &raw, bool close = true)
    {
        fReply = raw;
        fClose = close;
    }
    // Content-Length comes from the body, so "abc" gives "Content-Length: 3".
    static QByteArray Ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // The /site/ path lets the command test check that the request path keeps the configured
    // prefix.
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1/site/").arg(fServer.serverPort()); }
    QByteArray Request() const { return fRequest; }

private:
    QTcpServer fServer;
    QByteArray fReply;
    bool fClose = true;
    QByteArray fRequest;
    // QPointer entries become null when a socket is deleted instead of dangling.
    QList<QPointer<QTcpSocket>> fAnswered;
};

class VersionCheckTest : public qortest::OpenRecordingFixture
{
protected:
    // The 64 KiB default limit is what the "oversized" row, with its 100000-byte comment, goes
    // beyond.
    tVersionCheckResult Check(const tFakeServer &server, int timeoutMs = 5000, qint64 maxBytes = 64 * 1024)
    {
        return CheckForNewerVersion(QUrl(server.Root() + QStringLiteral("qorCardfileVersion.txt")),
                                    QUrl(server.Root() + QStringLiteral("download.htm")),
                                    {timeoutMs, maxBytes});
    }

    // The "Help" keys of the settings file, where the addresses come from.
    static void SetHelpSettings(const QString &site, const QString &mail = QString())
    {
        // The directory is created first so that the write succeeds on a fresh settings path.
        QDir().mkpath(QFileInfo(Options().sIniFile).path());
        ASSERT_TRUE(qortest::WriteFileBytes(Options().sIniFile,
                                            "[Help]\r\nWebSite__URL=" + site.toUtf8() +
                                                "\r\nSupportMail__Address=" + mail.toUtf8() + "\r\n"));
    }
};

// The expected messages are compared verbatim with the shown text.
const QString kNotAccessible = QStringLiteral("Version information file is not accessable");
const QString kNotAvailable = QStringLiteral("Version information is not available");
const QString kUpToDate = QStringLiteral("qorCadfile instaled in your computer is up to date");

} // namespace

// With an empty comment, three newlines separate the version lines from the question; a comment is
// placed between two blank-line pairs.
TEST(VersionCheck, TheQuestionPutsTheCommentOnItsOwnLine)
{
    EXPECT_EQ(NewVersionQuestion(QStringLiteral("4.0.0"), QStringLiteral("4.1.0"), QString()),
              QStringLiteral("You have installed version 4.0.0.\nNewest available version is 4.1.0.\n\n\n"
                             "Go to qorCardfile download web site?"));
    EXPECT_EQ(NewVersionQuestion(QStringLiteral("4.0.0"), QStringLiteral("4.1.0"), QStringLiteral("Faster.")),
              QStringLiteral("You have installed version 4.0.0.\nNewest available version is 4.1.0.\n\n"
                             "Faster.\n\nGo to qorCardfile download web site?"));
}

TEST_F(VersionCheckTest, EachReplyGivesItsMessage)
{
    const QByteArray same = "[qorCardfile Version]\r\nVersionFull=" + ProgramVersion().toUtf8() + "\r\n";
    // Each row holds the raw reply, whether the server closes afterwards, and the expected result
    // and message. Key and section names match in any case and with bare LF. A body that can be
    // read but has no VersionFull gives NotAvailable, even when the connection breaks off short of
    // its Content-Length. HTTP errors, oversize replies, timeouts and non-HTTP replies give
    // NotAccessible.
    const struct
    {
        const char *what;
        QByteArray reply;
        bool close;
        tVersionCheckResult result;
        QString message;
    } rows[] = {
        {"same version", tFakeServer::Ok(same), true, tVersionCheckResult::UpToDate, kUpToDate},
        {"same version, other key case",
         tFakeServer::Ok("[QORCARDFILE VERSION]\nversionfull = " + ProgramVersion().toUtf8() + "\n"), true,
         tVersionCheckResult::UpToDate, kUpToDate},
        {"no VersionFull", tFakeServer::Ok("[qorCardfile Version]\r\ncomment=hello\r\n"), true,
         tVersionCheckResult::NotAvailable, kNotAvailable},
        {"malformed", tFakeServer::Ok(QByteArray("\x00\xff<html>[[[=\n", 14)), true,
         tVersionCheckResult::NotAvailable, kNotAvailable},
        {"empty", tFakeServer::Ok(""), true, tVersionCheckResult::NotAvailable, kNotAvailable},
        {"broke off without the version",
         "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n[qorCardfile Version]\r\ncomm", true,
         tVersionCheckResult::NotAvailable, kNotAvailable},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", true,
         tVersionCheckResult::NotAccessible, kNotAccessible},
        {"oversized",
         tFakeServer::Ok("[qorCardfile Version]\r\nVersionFull=9.9.9\r\ncomment=" + QByteArray(100000, 'x') +
                         "\r\n"),
         true, tVersionCheckResult::NotAccessible, kNotAccessible},
        {"no answer in time", QByteArray(), false, tVersionCheckResult::NotAccessible, kNotAccessible},
        {"not HTTP", "hello there\r\n", true, tVersionCheckResult::NotAccessible, kNotAccessible},
    };
    // Each row gets a fresh server and a reset PromptHook so that queued buttons and shown
    // messages don't carry over. The 1500 ms timeout keeps the hanging row short.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        PromptHook::Reset();
        tFakeServer server;
        server.Reply(row.reply, row.close);
        PromptHook::PushButton(QMessageBox::Ok);
        EXPECT_EQ(Check(server, 1500), row.result);
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown()[0].text, row.message);
        // The fetched file is stored at VersionFileTempPath during the check and must be removed
        // whatever the outcome.
        EXPECT_FALSE(QFileInfo::exists(VersionFileTempPath())) << "the fetched file is removed";
        EXPECT_TRUE(fOpened.isEmpty());
    }
}

// The listener is destroyed at the end of the block, so the port was valid but now refuses
// connections.
TEST_F(VersionCheckTest, AServerThatIsDownIsNotAccessible)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    PromptHook::PushButton(QMessageBox::Ok);
    EXPECT_EQ(CheckForNewerVersion(QUrl(root + QStringLiteral("qorCardfileVersion.txt")), QUrl(root)),
              tVersionCheckResult::NotAccessible);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text, kNotAccessible);
    // An ftp URL makes DownloadFile fail, and it leaves no file behind at the target.
    EXPECT_FALSE(DownloadFile(QStringLiteral("ftp://127.0.0.1/x"), Path(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("x"))));
}

// Newer, older and differently shaped version strings all give Different, so any mismatch is
// offered. Ok opens the download URL and Cancel opens nothing.
TEST_F(VersionCheckTest, AnyOtherVersionOffersTheDownloadPage)
{
    const struct
    {
        const char *version;
        const char *comment;
        bool accept;
    } rows[] = {
        {"9.9.9", "Faster search.", true},
        {"1.0.0", "", false},
        {"4.0", "", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.version);
        PromptHook::Reset();
        // fOpened belongs to the fixture and lasts across rows, so it is cleared for each one.
        fOpened.clear();
        tFakeServer server;
        server.Reply(tFakeServer::Ok(QByteArray("[qorCardfile Version]\r\nVersionFull=") + row.version +
                                     "\r\ncomment=" + row.comment + "\r\n"));
        PromptHook::PushButton(row.accept ? QMessageBox::Ok : QMessageBox::Cancel);
        EXPECT_EQ(Check(server), tVersionCheckResult::Different);
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown()[0].text,
                  NewVersionQuestion(ProgramVersion(), QString::fromLatin1(row.version),
                                     QString::fromLatin1(row.comment)));
        if (row.accept) {
            ASSERT_EQ(fOpened.size(), 1);
            EXPECT_EQ(fOpened[0].toString(), server.Root() + QStringLiteral("download.htm"));
        } else {
            EXPECT_TRUE(fOpened.isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(VersionFileTempPath()));
    }
}

// The first trigger runs with no site configured and shows NoWebSiteMessage. After the settings
// are written, the same command reads them again and reaches the server. The request must carry
// the /site/ path and a no-cache header, and the override cursor must be restored.
TEST_F(VersionCheckTest, TheCommandAsksTheConfiguredSiteAfresh)
{
    MakeWindow(false);
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Help_CheckVersion");
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text, NoWebSiteMessage());

    PromptHook::Reset();
    tFakeServer server;
    server.Reply(
        tFakeServer::Ok("[qorCardfile Version]\r\nVersionFull=" + ProgramVersion().toUtf8() + "\r\n"));
    SetHelpSettings(server.Root());
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_Help_CheckVersion");
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text, kUpToDate);
    EXPECT_TRUE(server.Request().startsWith("GET /site/qorCardfileVersion.txt HTTP/1.1\r\n"))
        << server.Request().constData();
    EXPECT_TRUE(server.Request().toLower().contains("cache-control: no-cache"))
        << server.Request().constData();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
}
