#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QTimer;

// How a call through the modem went.
enum class TDialResult {
    Connected, // the call was placed (and later hung up)
    Busy,
    NoCarrier,
    NoDialTone,
    NoAnswer,
    ModemError, // the modem answered ERROR
    Timeout,    // the modem did not answer in time
    PortError,  // the port could not be opened or failed
    Cancelled,  // hung up before the call was placed
};

// Where a call stands.
enum class TDialState {
    Idle,
    Initializing,
    Dialing,
    WaitingToRedial,
    Connected,
    HangingUp,
};

// How long the modem may take; milliseconds.
struct TModemTimeouts
{
    int CommandMs = 3000;     // an answer to a command
    int DialMs = 60000;       // the outcome of a dial command
    int RedialDelayMs = 5000; // the pause before the next attempt
};

// A voice call through a Hayes-compatible modem on a serial port. Dial opens the port, checks
// that the modem answers ("AT"), then dials with "ATDT<number>;": the semicolon keeps the modem in
// command mode, so "OK" means the call was placed and the user takes it on the handset. Busy
// lines, missing carrier or dial tone and unanswered calls are dialed again, up to MaxAttempts in
// all. Hang-up ("ATH") ends a call or stops dialing at any point.
//
// Everything runs on the event loop of the thread the object lives in: no call blocks, every wait
// has a timeout, and every call ends with Finished followed by PortClosed (PortClosed only when
// the port had been opened). Only digits, "*", "#", "+" and "," ever reach the modem, so text from
// a card can never become a modem command.
class TAtModem : public QObject
{
    Q_OBJECT

public:
    explicit TAtModem(QObject *parent = nullptr);
    ~TAtModem() override;

    // The serial port: a device path ("/dev/ttyACM0") or a port name ("ttyACM0").
    QString PortName() const { return fPortName; }
    void SetPortName(const QString &portName) { fPortName = portName; }
    int MaxAttempts() const { return fMaxAttempts; }
    // Kept within 1 to 1000.
    void SetMaxAttempts(int attempts);
    TModemTimeouts Timeouts() const { return fTimeouts; }
    void SetTimeouts(const TModemTimeouts &timeouts) { fTimeouts = timeouts; }

    // Starts a call. False, and nothing started, when a call is already under way or the number
    // holds nothing dialable.
    bool Dial(const QString &number);
    // Ends the call or the dialing; nothing when idle.
    void HangUp();

    bool Busy() const { return fState != TDialState::Idle; }
    TDialState State() const { return fState; }
    int Attempt() const { return fAttempt; }
    // The number being dialed, as sent to the modem.
    QString Number() const { return fNumber; }
    QString StatusText() const { return fStatus; }

    // The text of a result, as the progress window shows it at the end.
    static QString ResultText(TDialResult result);
    // The characters of a number the modem is handed.
    static QString DialableNumber(const QString &number);

signals:
    void StatusChanged(const QString &text);
    // The call was placed: the user can talk on the handset, then hang up.
    void CallPlaced();
    void Finished(TDialResult result, const QString &text);
    void PortClosed();

private:
    void SetStatus(const QString &text);
    void SendCommand(const QByteArray &command);
    void SendDial();
    void ReadLines();
    void HandleLine(const QByteArray &line);
    void HandleTimeout();
    void HandlePortError();
    void AttemptFailed(TDialResult result);
    void Finish(TDialResult result, bool hangUpFirst, const QString &text = QString());

    QString fPortName;
    int fMaxAttempts = 3;
    TModemTimeouts fTimeouts;
    QSerialPort *fPort = nullptr;
    QTimer *fTimer = nullptr;
    TDialState fState = TDialState::Idle;
    QString fNumber;
    QString fStatus;
    int fAttempt = 0;
    QByteArray fBuffer;
    QByteArray fLastCommand;
    bool fPlaced = false;
};
