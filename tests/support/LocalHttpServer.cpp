/*
 * Serves HTTP or HTTPS on a free loopback port and gives each request the answer held in answer_,
 * which may be a whole reply, a late one, a broken one, an endless one or none. Listen passes new
 * sockets to Accept, which gathers the request head, records its target and calls Respond; the
 * mode then decides how SendAnswer is used. Signals and timers drive all of this, so the server's
 * thread must run an event loop.
 */
#include "LocalHttpServer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

LocalHttpServer::Answer LocalHttpServer::Answer::Reply(const QByteArray& body, int status, const QByteArray& reason)
{
    Answer a;
    a.body = body;
    a.status = status;
    a.reason = reason;
    return a;
}

LocalHttpServer::Answer LocalHttpServer::Answer::Silent()
{
    Answer a;
    a.mode = Mode::Silent;
    return a;
}

LocalHttpServer::Answer LocalHttpServer::Answer::SlowStart(int delayMs, const QByteArray& body)
{
    Answer a = Reply(body);
    a.mode = Mode::SlowStart;
    a.delayMs = delayMs;
    return a;
}

LocalHttpServer::Answer LocalHttpServer::Answer::Endless()
{
    Answer a;
    a.mode = Mode::Endless;
    return a;
}

// announced replaces the body's size in Content-Length: with a body of 3 bytes and 10 announced,
// the client still expects 7 when the connection closes.
LocalHttpServer::Answer LocalHttpServer::Answer::BreakOff(const QByteArray& body, qint64 announced)
{
    Answer a = Reply(body);
    a.mode = Mode::BreakOff;
    a.announced = announced;
    return a;
}

LocalHttpServer::Answer& LocalHttpServer::Answer::Header(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<QTcpServer>()) { Listen(); }

void LocalHttpServer::Listen()
{
    // With QSslServer this signal comes after the TLS handshake, so Accept gets sockets ready for
    // plain reads. The loop takes every waiting socket, as several may be queued.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            Accept(socket);
    });
    // Port 0 lets the system pick a free port, which BaseUrl reads back.
    server_->listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::LocalHttpServer(const QByteArray& certificatePem, const QByteArray& keyPem) : secure_(true)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
    config.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    server_ = std::move(server);
    Listen();
}

LocalHttpServer::~LocalHttpServer() = default;

QUrl LocalHttpServer::BaseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(secure_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort()));
}

void LocalHttpServer::Accept(QTcpSocket* socket)
{
    ++connections_;
    socket->setParent(this);
    // Collects the head across several readyRead signals and is freed with the socket.
    auto* head = new QByteArray;
    connect(socket, &QObject::destroyed, [head] { delete head; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
        if (head->endsWith("\r\n\r\n"))
            return; // one request per connection
        head->append(socket->readAll());
        if (!head->contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = head->left(head->indexOf("\r\n")).split(' ');
        targets_.append(requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString());
        // Cutting off any body bytes makes head end with the blank line, which is how later
        // readyRead calls know that the request was already answered.
        head->truncate(head->indexOf("\r\n\r\n") + 4);
        Respond(socket);
    });
}

void LocalHttpServer::SendAnswer(QTcpSocket* socket, qint64 length, const QByteArray& body, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer_.status) + ' ' + answer_.reason + "\r\n";
    // A negative length leaves the header out, so only closing the connection ends the body; the
    // endless mode uses this.
    if (length >= 0)
        out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Content-Type: text/plain\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer_.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n" + body;
    socket->write(out);
    if (close)
        socket->disconnectFromHost();
}

void LocalHttpServer::Respond(QTcpSocket* socket)
{
    switch (answer_.mode) {
    case Mode::Answer:
        SendAnswer(socket, answer_.body.size(), answer_.body, true);
        break;
    case Mode::Silent:
        break;
    case Mode::SlowStart:
        // Having the socket as context cancels the call if the client leaves and the socket is
        // deleted first.
        QTimer::singleShot(answer_.delayMs, socket, [this, socket] {
            SendAnswer(socket, answer_.body.size(), answer_.body, true);
        });
        break;
    case Mode::BreakOff:
        SendAnswer(socket, answer_.announced, answer_.body, false);
        socket->flush();
        QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
        break;
    case Mode::Endless: {
        SendAnswer(socket, -1, QByteArray(), false);
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            // Skips a tick while over 65536 bytes wait, so a slow reader cannot make the buffer
            // grow without limit.
            if (socket->bytesToWrite() > (1 << 16))
                return;
            const QByteArray chunk(4096, 'x');
            endlessSent_ += socket->write(chunk);
        });
        timer->start(1);
        break;
    }
    }
}

} // namespace testsupport
