/*
 * Drives a modem call as a state machine on fState. Dial checks the number and schedules the port
 * opening on the event loop. ReadLines cuts the incoming bytes into lines for HandleLine, which
 * moves the call from Initializing to Dialing to Connected, or on failure to AttemptFailed or
 * Finish. The single fTimer bounds every wait, and HandleTimeout reads fState to decide what its
 * expiry means. HangUp sends ATH and waits in HangingUp. Finish is the common exit: it closes the
 * port and emits the closing signals.
 */
#include "platform/system/AtModem.h"

#include <QSerialPort>
#include <QTimer>

namespace {

// A modem answers in short lines; anything longer without a line end is noise.
constexpr qsizetype MaxLineLength = 4096;

} // namespace

TAtModem::TAtModem(QObject *parent)
    : QObject(parent)
    , fTimer(new QTimer(this))
{
    // One timer serves every wait; each start replaces the previous countdown.
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &TAtModem::HandleTimeout);
}

TAtModem::~TAtModem()
{
    if (fPort && fPort->isOpen()) {
        // Leave no line off the hook behind; closing also drops DTR.
        fPort->write("ATH\r");
        // The wait is capped at 100 ms, so destruction does not block for long.
        fPort->waitForBytesWritten(100);
        fPort->close();
    }
}

void TAtModem::SetMaxAttempts(int attempts)
{
    // For example, 0 becomes 1 and 5000 becomes 1000.
    fMaxAttempts = qBound(1, attempts, 1000);
}

QString TAtModem::DialableNumber(const QString &number)
{
    QString result;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        // For example, "(0511) 12-34" gives "05111234".
        if ((u >= u'0' && u <= u'9') || u == u'*' || u == u'#' || u == u'+' || u == u',')
            result += c;
    }
    return result;
}

QString TAtModem::ResultText(TDialResult result)
{
    switch (result) {
    case TDialResult::Connected:
        // Connected is reported only after the hang-up that follows a placed call, hence this
        // text.
        return QStringLiteral("Call ended.");
    case TDialResult::Busy:
        return QStringLiteral("The line is busy.");
    case TDialResult::NoCarrier:
        return QStringLiteral("No carrier.");
    case TDialResult::NoDialTone:
        return QStringLiteral("No dial tone.");
    case TDialResult::NoAnswer:
        return QStringLiteral("No answer.");
    case TDialResult::ModemError:
        return QStringLiteral("The modem reported an error.");
    case TDialResult::Timeout:
        return QStringLiteral("The modem does not respond.");
    case TDialResult::PortError:
        return QStringLiteral("The modem port failed.");
    case TDialResult::Cancelled:
        return QStringLiteral("Call cancelled.");
    }
    return QString();
}

bool TAtModem::Dial(const QString &number)
{
    if (Busy())
        return false;
    const QString dialable = DialableNumber(number);
    if (dialable.isEmpty())
        return false;
    fNumber = dialable;
    // Per-call state is reset here. fPlaced later decides between Connected and Cancelled, and
    // fLastCommand is used to drop echoes.
    fAttempt = 0;
    fPlaced = false;
    fBuffer.clear();
    fLastCommand.clear();
    fState = TDialState::Initializing;
    fStatus = QStringLiteral("Opening %1...").arg(fPortName);
    // The caller connects to the signals and shows its window first; the call starts from the
    // event loop.
    QTimer::singleShot(0, this, [this] {
        // If HangUp ran before this point, the state is already Idle and nothing is opened.
        if (fState != TDialState::Initializing || fPort)
            return;
        // The opening status is emitted only now, when listeners can receive it; Dial only stored
        // it.
        emit StatusChanged(fStatus);
        fPort = new QSerialPort(this);
        fPort->setPortName(fPortName);
        // An open failure finishes here without Finish, so PortClosed is not emitted.
        if (!fPort->open(QIODevice::ReadWrite)) {
            const QString error = fPort->errorString();
            delete fPort;
            fPort = nullptr;
            fState = TDialState::Idle;
            SetStatus(QStringLiteral("Cannot open %1: %2").arg(fPortName, error));
            emit Finished(TDialResult::PortError, fStatus);
            return;
        }
        fPort->setBaudRate(QSerialPort::Baud9600);
        fPort->setDataBits(QSerialPort::Data8);
        fPort->setParity(QSerialPort::NoParity);
        fPort->setStopBits(QSerialPort::OneStop);
        fPort->setFlowControl(QSerialPort::NoFlowControl);
        connect(fPort, &QSerialPort::readyRead, this, &TAtModem::ReadLines);
        connect(fPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // NoError and TimeoutError are not treated as failures.
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                HandlePortError();
        });
        SetStatus(QStringLiteral("Initializing modem..."));
        SendCommand("AT");
        // If "OK" does not come within CommandMs, HandleTimeout ends the call with Timeout.
        fTimer->start(fTimeouts.CommandMs);
    });
    return true;
}

void TAtModem::HangUp()
{
    switch (fState) {
    case TDialState::Idle:
    case TDialState::HangingUp:
        return;
    case TDialState::WaitingToRedial:
        // Between attempts no command is outstanding, so the port closes without sending ATH.
        Finish(TDialResult::Cancelled, false);
        return;
    case TDialState::Initializing:
        // The port is not open yet; after the Cancelled finish, the scheduled opening finds Idle
        // and does nothing.
        if (!fPort) {
            Finish(TDialResult::Cancelled, false);
            return;
        }
        break;
    case TDialState::Dialing:
    case TDialState::Connected:
        break;
    }
    // Otherwise ATH is sent, and either its answer or the CommandMs timeout finishes the call.
    fState = TDialState::HangingUp;
    SetStatus(QStringLiteral("Hanging up..."));
    SendCommand("ATH");
    fTimer->start(fTimeouts.CommandMs);
}

void TAtModem::SetStatus(const QString &text)
{
    fStatus = text;
    emit StatusChanged(text);
}

void TAtModem::SendCommand(const QByteArray &command)
{
    if (!fPort)
        return;
    fLastCommand = command;
    fPort->write(command + '\r');
}

void TAtModem::SendDial()
{
    // Each dial command counts as one attempt, as in "attempt 2 of 3".
    ++fAttempt;
    fState = TDialState::Dialing;
    SetStatus(
        QStringLiteral("Dialing %1 (attempt %2 of %3)...").arg(fNumber).arg(fAttempt).arg(fMaxAttempts));
    // Only ASCII characters are left after DialableNumber, so toLatin1 loses nothing. The command
    // reads, for example, "ATDT05111234;".
    SendCommand("ATDT" + fNumber.toLatin1() + ';');
    fTimer->start(fTimeouts.DialMs);
}

void TAtModem::ReadLines()
{
    if (!fPort)
        return;
    // A partial line stays in fBuffer until its line end arrives.
    fBuffer += fPort->readAll();
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < fBuffer.size(); ++i) {
            // Both CR and LF end a line. "OK\r\n" yields "OK" plus an empty line, and the empty
            // line is dropped.
            if (fBuffer.at(i) == '\r' || fBuffer.at(i) == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        const QByteArray line = fBuffer.left(end).trimmed();
        fBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            HandleLine(line);
        // A handler may have ended the call and closed the port.
        if (!fPort)
            return;
    }
    // Whatever is left is an unfinished line; beyond MaxLineLength it is discarded.
    if (fBuffer.size() > MaxLineLength)
        fBuffer.clear();
}

void TAtModem::HandleLine(const QByteArray &line)
{
    // Modems echo commands unless told not to.
    if (line == fLastCommand)
        return;
    // Answers are matched regardless of letter case.
    const QByteArray answer = line.toUpper();
    switch (fState) {
    case TDialState::Initializing:
        if (answer == "OK") {
            fTimer->stop();
            SendDial();
        } else if (answer == "ERROR") {
            Finish(TDialResult::ModemError, false);
        }
        break;
    case TDialState::Dialing:
        // Either answer counts as placed, and fPlaced makes the later hang-up report Connected.
        if (answer == "OK" || answer.startsWith("CONNECT")) {
            fTimer->stop();
            fPlaced = true;
            fState = TDialState::Connected;
            SetStatus(QStringLiteral("Call placed: lift the receiver, then hang up here."));
            emit CallPlaced();
        } else if (answer == "BUSY") {
            AttemptFailed(TDialResult::Busy);
        } else if (answer == "NO CARRIER") {
            AttemptFailed(TDialResult::NoCarrier);
        } else if (answer == "NO DIALTONE" || answer == "NO DIAL TONE") {
            AttemptFailed(TDialResult::NoDialTone);
        } else if (answer == "NO ANSWER") {
            AttemptFailed(TDialResult::NoAnswer);
        } else if (answer == "ERROR") {
            // ATH is sent before closing, because the modem was in the middle of dialing.
            Finish(TDialResult::ModemError, true);
        }
        break;
    case TDialState::HangingUp:
        // Any of these answers completes the hang-up.
        if (answer == "OK" || answer == "ERROR" || answer == "NO CARRIER")
            Finish(fPlaced ? TDialResult::Connected : TDialResult::Cancelled, false);
        break;
    case TDialState::Idle:
    case TDialState::WaitingToRedial:
    case TDialState::Connected:
        break;
    }
}

void TAtModem::HandleTimeout()
{
    switch (fState) {
    case TDialState::Initializing:
        Finish(TDialResult::Timeout, false);
        break;
    case TDialState::Dialing:
        // No outcome of the dial was seen, so ATH is sent before the port closes.
        Finish(TDialResult::Timeout, true);
        break;
    case TDialState::WaitingToRedial:
        SendDial();
        break;
    case TDialState::HangingUp:
        // A silent modem still ends the hang-up with the same result an answer would give.
        Finish(fPlaced ? TDialResult::Connected : TDialResult::Cancelled, false);
        break;
    case TDialState::Idle:
    case TDialState::Connected:
        break;
    }
}

void TAtModem::HandlePortError()
{
    // Errors that arrive after Finish, or when there is no port, are ignored.
    if (!fPort || fState == TDialState::Idle)
        return;
    Finish(TDialResult::PortError, false,
           QStringLiteral("%1 (%2)").arg(ResultText(TDialResult::PortError), fPort->errorString()));
}

void TAtModem::AttemptFailed(TDialResult result)
{
    fTimer->stop();
    // With fMaxAttempts at 3, the third failed attempt ends the call with that attempt's result.
    if (fAttempt >= fMaxAttempts) {
        Finish(result, false);
        return;
    }
    fState = TDialState::WaitingToRedial;
    // The delay is rounded up to whole seconds: 5000 gives 5, 4500 gives 5, and 0 gives 0.
    const int seconds = (fTimeouts.RedialDelayMs + 999) / 1000;
    SetStatus(QStringLiteral("%1 Redialing in %2 seconds...").arg(ResultText(result)).arg(seconds));
    // On expiry, HandleTimeout in WaitingToRedial dials again.
    fTimer->start(fTimeouts.RedialDelayMs);
}

void TAtModem::Finish(TDialResult result, bool hangUpFirst, const QString &text)
{
    fTimer->stop();
    // The state is set to Idle before the signals, so their handlers see Busy() false and may call
    // Dial again.
    fState = TDialState::Idle;
    const bool hadPort = fPort != nullptr;
    if (fPort) {
        // Disconnecting stops further readyRead or error signals from reaching this object.
        fPort->disconnect(this);
        if (hangUpFirst && fPort->isOpen()) {
            fPort->write("ATH\r");
            fPort->waitForBytesWritten(100);
        }
        fPort->close();
        // deleteLater is used because Finish can run inside the port's own readyRead handling;
        // ReadLines checks fPort afterwards.
        fPort->deleteLater();
        fPort = nullptr;
    }
    // An explicit text, such as the one HandlePortError passes, replaces the plain result text.
    fStatus = text.isEmpty() ? ResultText(result) : text;
    emit StatusChanged(fStatus);
    emit Finished(result, fStatus);
    if (hadPort)
        emit PortClosed();
}
