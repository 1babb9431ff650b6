#pragma once
// A small HTTP server of the test's own on 127.0.0.1 that answers every request as the test says:
// well, with another status, slowly, not at all, endlessly, or breaking off. It runs on the test's
// thread and event loop, beside the client under test.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <memory>

class QSslServer;

namespace testsupport {

class LocalHttpServer : public QObject {
public:
    enum class Mode {
        Answer,   // status line, headers with the length, the body, then close
        Silent,   // read the request, never answer
        SlowStart,// wait delayMs, then Answer
        Endless,  // a 200 without a length, then body bytes until the client goes
        BreakOff, // announce `announced` bytes, send the body (fewer), then close
    };
    struct Answer {
        Mode mode = Mode::Answer;
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        qint64 announced = -1;

        static Answer Reply(const QByteArray& body, int status = 200, const QByteArray& reason = "OK");
        static Answer Silent();
        static Answer SlowStart(int delayMs, const QByteArray& body);
        static Answer Endless();
        static Answer BreakOff(const QByteArray& body, qint64 announced);
        Answer& Header(const QByteArray& name, const QByteArray& value);
    };

    // Plain http; with a certificate and key (PEM), https.
    LocalHttpServer();
    LocalHttpServer(const QByteArray& certificatePem, const QByteArray& keyPem);
    ~LocalHttpServer() override;

    void SetAnswer(const Answer& answer) { answer_ = answer; }
    // "http://127.0.0.1:port/" (https for a secure server).
    QUrl BaseUrl() const;
    // The request targets received so far ("/quotes.php?currencies=...").
    const QStringList& Targets() const { return targets_; }
    int Connections() const { return connections_; }
    // Bytes sent by the endless answer so far.
    qint64 EndlessBytesSent() const { return endlessSent_; }

private:
    void Listen();
    void Accept(QTcpSocket* socket);
    void Respond(QTcpSocket* socket);
    void SendAnswer(QTcpSocket* socket, qint64 length, const QByteArray& body, bool close);

    std::unique_ptr<QTcpServer> server_;
    bool secure_ = false;
    Answer answer_;
    QStringList targets_;
    int connections_ = 0;
    qint64 endlessSent_ = 0;
};

} // namespace testsupport
