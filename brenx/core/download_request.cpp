#include "brenx/core/download_request.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoreApplication>

namespace brenx {

namespace {

// Qt's descriptions quote the address, which holds the customer's token.
QString without_address(QString text, const QList<QUrl>& addresses)
{
    for (const QUrl& address : addresses) {
        for (const QString& form : {address.toString(), address.toDisplayString(), QString::fromUtf8(address.toEncoded())}) {
            if (!form.isEmpty()) {
                text.replace(form, QCoreApplication::translate("texts", "the address"));
            }
        }
    }
    return text;
}

QString larger_than_allowed()
{
    return QCoreApplication::translate("texts", "the answer is larger than %1 bytes").arg(DownloadRequest::MAX_BODY_BYTES);
}

QNetworkRequest configuration_request(const QUrl& address)
{
    QNetworkRequest request(address);
    // Qt follows redirects itself, at most MAX_REDIRECTS, and refuses one from https to plain http or to any
    // other scheme: approved one by one from the reply's signal, a redirect loop could end in its last
    // redirect's empty answer, taken for the configuration.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(DownloadRequest::MAX_REDIRECTS);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

} // namespace

// The configuration holds the customer's private key and decides where their traffic goes.
DownloadRequest::DownloadRequest(QNetworkAccessManager& network, const QUrl& address, DownloadLimits limits)
    : address_(address)
{
    if (!address.isValid() || address.scheme() != "https") {
        ended_ = true;
        answer_ = {DownloadAnswer::Outcome::failed, {}, QCoreApplication::translate("texts", "only https addresses are accepted")};
        return;
    }
    reply_ = network.get(configuration_request(address));
    stall_timer_.setSingleShot(true);
    stall_timer_.setInterval(limits.stall_ms);
    connect(&stall_timer_, &QTimer::timeout, this,
            [this, limits] { end_with(QCoreApplication::translate("texts", "no progress for %1 seconds").arg(limits.stall_ms / 1000.0)); });
    total_timer_.setSingleShot(true);
    total_timer_.setInterval(limits.total_ms);
    connect(&total_timer_, &QTimer::timeout, this,
            [this, limits] { end_with(QCoreApplication::translate("texts", "no complete answer within %1 seconds").arg(limits.total_ms / 1000.0)); });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this] { stall_timer_.start(); });
    connect(reply_, &QNetworkReply::readyRead, this, &DownloadRequest::read_body);
    connect(reply_, &QNetworkReply::finished, this, &DownloadRequest::conclude);
    stall_timer_.start();
    total_timer_.start();
}

// A request that has not ended (the application quit meanwhile) is dropped: its answer is never used.
DownloadRequest::~DownloadRequest()
{
    if (reply_ == nullptr) {
        return;
    }
    reply_->disconnect(this);
    if (!ended_) {
        reply_->abort();
    }
    reply_->deleteLater();
}

void DownloadRequest::cancel()
{
    if (!ended_) {
        cancelled_ = true;
        reply_->abort();
    }
}

void DownloadRequest::read_body()
{
    body_ += reply_->readAll();
    if (body_.size() > MAX_BODY_BYTES) {
        end_with(larger_than_allowed());
    }
}

void DownloadRequest::end_with(const QString& reason)
{
    failure_ = reason;
    reply_->abort(); // finishes the reply, which concludes
}

void DownloadRequest::conclude()
{
    if (ended_) {
        return;
    }
    ended_ = true;
    stall_timer_.stop();
    total_timer_.stop();
    if (reply_->isOpen()) {
        body_ += reply_->readAll();
    }
    if (cancelled_) {
        answer_ = {DownloadAnswer::Outcome::cancelled, {}, {}};
    } else if (const QString failure = failure_.isEmpty() ? failure_of_finished_reply() : failure_; !failure.isEmpty()) {
        answer_ = {DownloadAnswer::Outcome::failed, {}, failure};
    } else {
        answer_ = {DownloadAnswer::Outcome::ok, body_, {}};
    }
    Q_EMIT finished();
}

QString DownloadRequest::failure_of_finished_reply() const
{
    if (body_.size() > MAX_BODY_BYTES) {
        return larger_than_allowed();
    }
    if (reply_->error() != QNetworkReply::NoError) {
        return without_address(reply_->errorString(), {address_, reply_->url()});
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400 && status <= 599) {
        return QCoreApplication::translate("texts", "HTTP status %1").arg(status);
    }
    return {};
}

} // namespace brenx
