#pragma once
// One HTTP GET at a time, asynchronously, on the thread that owns the object (the user interface
// thread): the window stays responsive while the request runs, and Cancel stops it at once.
//
// Only http and https addresses are fetched; https goes with the system's certificate checks and
// never ignores an error. Redirects are not followed, and only a reply with status 200 counts: any
// other status ends the transfer as a failure. The transfer fails when no byte comes for the idle
// timeout, when it runs past the total timeout, when its body would grow past the size cap, and when
// it breaks off before the length the server announced. Finished is emitted exactly once per
// started request, always from the event loop (never from inside Start or Cancel).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform {

struct THttpLimits {
    int idleTimeoutMs = 15000;  // connecting, or waiting for the next byte
    int totalTimeoutMs = 60000; // the whole transfer
    qint64 maxBodyBytes = 1 << 20;
};

enum class THttpOutcome {
    Ok,               // status 200 and the whole body
    BadAddress,       // not an http or https address; nothing was sent
    ConnectionFailed, // no connection, or it failed before a status came
    TlsFailed,        // the secure connection failed (certificate not trusted, handshake)
    HttpStatus,       // a status other than 200 (redirects included)
    Timeout,
    TooLarge,
    BrokeOff,         // the connection ended before the whole body came
    Cancelled,
};

struct THttpResult {
    THttpOutcome outcome = THttpOutcome::ConnectionFailed;
    int status = 0;  // the HTTP status when one came
    QByteArray body; // the whole body for Ok, else empty
    QString detail;  // the network layer's own words, for a message
};

class THttpGet : public QObject {
    Q_OBJECT
public:
    explicit THttpGet(QObject* parent = nullptr);
    ~THttpGet() override;

    void SetLimits(const THttpLimits& limits) { limits_ = limits; }
    const THttpLimits& Limits() const { return limits_; }

    // Starts the request; false when one is already running. A bad address is reported through
    // Finished like every other outcome.
    bool Start(const QUrl& url);
    // Aborts the running request (Finished then reports Cancelled); nothing when none runs.
    void Cancel();
    bool Running() const { return reply_ != nullptr || pending_; }

Q_SIGNALS:
    // Bytes of the body received so far and the announced length (-1 when not announced).
    void Progress(qint64 received, qint64 total);
    void Finished(const platform::THttpResult& result);

private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    // Ends the transfer with an outcome of our own (timeout, size, status, cancel); fromReply when
    // called from one of the reply's signals.
    void Stop(THttpOutcome outcome, const QString& detail, bool fromReply = false);
    void Deliver(THttpResult result);

    THttpLimits limits_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer* idleTimer_;
    QTimer* totalTimer_;
    QByteArray body_;
    qint64 announced_ = -1;
    int status_ = 0;
    // Set when we end the transfer ourselves; the reply's own error is then not the reason.
    bool stopped_ = false;
    THttpResult stopResult_;
    bool pending_ = false; // a result waits in the event queue
};

} // namespace platform

Q_DECLARE_METATYPE(platform::THttpResult)
