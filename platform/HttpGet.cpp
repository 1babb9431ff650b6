/*
 * Fetches one http or https address at a time and reports the end through the Finished signal,
 * with limits on size, silence and total time. Start sends the request; the reply's signals then
 * check the status, collect the body and restart the idle timer. A limit, a bad status or Cancel
 * goes through Stop, which records the outcome and aborts; OnFinished then releases the reply and
 * either passes on that outcome or works one out. Results leave through Deliver, from the event
 * loop, so Finished is not emitted inside Start or Cancel.
 */
#include "platform/HttpGet.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

// The system's proxy settings, except for the machine itself.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        // A host name does not parse as an address, so localhost needs its own comparison; numeric
        // loopback addresses are caught by isLoopback.
        if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || address.isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

bool IsTlsError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::SslHandshakeFailedError;
}

} // namespace

THttpGet::THttpGet(QObject* parent)
    : QObject(parent), manager_(std::make_unique<QNetworkAccessManager>()), idleTimer_(new QTimer(this)),
      totalTimer_(new QTimer(this))
{
    qRegisterMetaType<platform::THttpResult>();
    manager_->setProxyFactory(new SystemProxyFactory);
    // A redirect is not followed; its status is not 200, so it ends as HttpStatus.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_->setAutoDeleteReplies(false);
    idleTimer_->setSingleShot(true);
    totalTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this,
            [this] { Stop(THttpOutcome::Timeout, QStringLiteral("no data within the time limit")); });
    connect(totalTimer_, &QTimer::timeout, this,
            [this] { Stop(THttpOutcome::Timeout, QStringLiteral("the transfer took too long")); });
}

THttpGet::~THttpGet()
{
    if (reply_) {
        // Disconnected first, because abort emits finished and would run OnFinished on an object
        // being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
        reply_ = nullptr;
    }
}

bool THttpGet::Start(const QUrl& url)
{
    if (Running())
        return false;
    body_.clear();
    announced_ = -1;
    status_ = 0;
    stopped_ = false;
    stopResult_ = THttpResult();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        // A bad address also returns true: the caller learns the reason through Finished, as for a
        // failed transfer.
        THttpResult result;
        result.outcome = THttpOutcome::BadAddress;
        result.detail = url.toString();
        Deliver(std::move(result));
        return true;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Software"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &THttpGet::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &THttpGet::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &THttpGet::OnFinished);
    // Restarted whenever headers or data arrive, whereas the total timer runs through from here.
    idleTimer_->start(limits_.idleTimeoutMs);
    totalTimer_->start(limits_.totalTimeoutMs);
    return true;
}

void THttpGet::Cancel()
{
    if (reply_)
        Stop(THttpOutcome::Cancelled, QString());
}

void THttpGet::OnMetaData()
{
    if (!reply_ || stopped_)
        return;
    idleTimer_->start(limits_.idleTimeoutMs);
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status yet; OnReadyRead asks again while status_ is 0.
    if (!status.isValid())
        return;
    status_ = status.toInt();
    if (status_ != 200) {
        Stop(THttpOutcome::HttpStatus, reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
             true);
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        announced_ = length.toLongLong();
        if (announced_ > limits_.maxBodyBytes)
            Stop(THttpOutcome::TooLarge, QString(), true);
    }
}

void THttpGet::OnReadyRead()
{
    if (!reply_ || stopped_)
        return;
    idleTimer_->start(limits_.idleTimeoutMs);
    // Data may come before a status was noted. The call can stop the transfer, hence the second
    // test of stopped_.
    if (status_ == 0)
        OnMetaData();
    if (stopped_)
        return;
    const qint64 room = limits_.maxBodyBytes - body_.size();
    // One byte beyond the room is enough to show that the limit is passed: with a limit of 100 and
    // 90 held, at most 11 are read, and 101 is too large.
    body_.append(reply_->read(std::min(room + 1, reply_->bytesAvailable())));
    if (body_.size() > limits_.maxBodyBytes) {
        Stop(THttpOutcome::TooLarge, QString(), true);
        return;
    }
    Q_EMIT Progress(body_.size(), announced_);
}

void THttpGet::Stop(THttpOutcome outcome, const QString& detail, bool fromReply)
{
    // The first reason wins; a later timeout or Cancel does not replace it.
    if (!reply_ || stopped_)
        return;
    stopped_ = true;
    stopResult_.outcome = outcome;
    stopResult_.status = status_;
    stopResult_.detail = detail;
    // abort() finishes the reply at once and OnFinished delivers the outcome set here. From inside
    // one of the reply's own signals the abort waits for the event loop: the network layer does not
    // take an abort in the middle of reporting.
    if (!fromReply) {
        reply_->abort();
        return;
    }
    // By the time this runs the reply may be gone or another may have taken its place, so both are
    // checked.
    QMetaObject::invokeMethod(
        this,
        [this, reply = QPointer<QNetworkReply>(reply_)] {
            if (reply && reply == reply_)
                reply->abort();
        },
        Qt::QueuedConnection);
}

void THttpGet::OnFinished()
{
    if (!reply_)
        return;
    idleTimer_->stop();
    totalTimer_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    // Deletion is deferred because this slot runs inside the reply's own signal, and the reply is
    // still read below.
    reply->deleteLater();

    if (stopped_) {
        Deliver(std::move(stopResult_));
        return;
    }
    THttpResult result;
    if (status_ == 0) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status_ = status.isValid() ? status.toInt() : 0;
    }
    result.status = status_;
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError && status_ == 200) {
        body_.append(reply->read(std::min(limits_.maxBodyBytes + 1 - body_.size(), reply->bytesAvailable())));
        if (body_.size() > limits_.maxBodyBytes) {
            result.outcome = THttpOutcome::TooLarge;
        } else if (announced_ >= 0 && body_.size() != announced_) {
            // A body of 420 bytes where 500 were announced ends here; without an announced length
            // (-1) the sizes are not compared.
            result.outcome = THttpOutcome::BrokeOff;
        } else {
            result.outcome = THttpOutcome::Ok;
            result.body = std::move(body_);
        }
    } else if (error == QNetworkReply::NoError || (status_ != 0 && status_ != 200)) {
        result.outcome = THttpOutcome::HttpStatus;
        result.detail = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    } else if (IsTlsError(error) && reply->url().scheme() == QStringLiteral("https") && status_ == 0) {
        result.outcome = THttpOutcome::TlsFailed;
        result.detail = reply->errorString();
    } else if (status_ != 0) {
        // The status can only be 200 here: the answer had begun and then failed.
        result.outcome = THttpOutcome::BrokeOff;
        result.detail = reply->errorString();
    } else {
        result.outcome = THttpOutcome::ConnectionFailed;
        result.detail = reply->errorString();
    }
    body_.clear();
    Deliver(std::move(result));
}

void THttpGet::Deliver(THttpResult result)
{
    pending_ = true;
    // Queued on this object, so Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result)] {
            // Cleared before the signal, so a handler of Finished no longer finds this delivery
            // pending.
            pending_ = false;
            Q_EMIT Finished(result);
        },
        Qt::QueuedConnection);
}

} // namespace platform
