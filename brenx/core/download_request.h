#pragma once

// One request for a configuration over the network, with the rules it travels under: https only, also
// after redirects, nothing kept from one request to the next, an answer no larger than a configuration
// may be, and limits on how long it may stall or take. It ends once, with `finished`.

#include "tunnel/rules.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace brenx {

struct DownloadLimits {
    // A request that makes no progress for this long, or takes this long in all, ends as a failure.
    int stall_ms = 30000;
    int total_ms = 60000;
};

struct DownloadAnswer {
    enum class Outcome { ok, failed, cancelled };
    Outcome outcome = Outcome::failed;
    QByteArray body;
    QString error; // never quotes the address, which holds the customer's token
};

class DownloadRequest : public QObject {
    Q_OBJECT

public:
    // No more than a tunnel's configuration may hold.
    static constexpr qint64 MAX_BODY_BYTES = tunnel::MAX_CONFIGURATION_BYTES;
    static constexpr int MAX_REDIRECTS = 10;

    // Starts the request; an address that is not https ends it at once (`finished` comes from the event
    // loop, as for any other end).
    DownloadRequest(QNetworkAccessManager& network, const QUrl& address, DownloadLimits limits);
    ~DownloadRequest() override;

    void cancel();
    bool has_ended() const { return ended_; }
    // Valid once the request has ended.
    const DownloadAnswer& answer() const { return answer_; }

Q_SIGNALS:
    void finished();

private:
    void read_body();
    void end_with(const QString& reason);
    void conclude();
    QString failure_of_finished_reply() const;

    QUrl address_;
    QNetworkReply* reply_ = nullptr;
    QTimer stall_timer_;
    QTimer total_timer_;
    QByteArray body_;
    QString failure_;
    bool cancelled_ = false;
    bool ended_ = false;
    DownloadAnswer answer_;
};

} // namespace brenx
