/*
 * Compares each status sample with the one before and turns the outcome into one line of text.
 * sample() sets or clears the time since which data has gone unanswered, and server_silent()
 * measures that against the caller's clock; lose() overrides both until the next sample.
 */
#include "brenx/core/tunnel_health.h"

#include <QCoreApplication>

namespace brenx {

namespace {

// A keepalive is an empty data message: its header and authentication tag.
constexpr quint64 KEEPALIVE_BYTES = 32;

QString handshake_age(qint64 handshake_seconds, qint64 now_ms)
{
    if (handshake_seconds == 0) {
        return QCoreApplication::translate("texts", "no handshake yet");
    }
    // A handshake time ahead of now_ms counts as 0 s; 119 s still shows seconds, 150 s gives 2
    // min.
    const qint64 seconds = qMax<qint64>(0, now_ms / 1000 - handshake_seconds);
    return seconds < 120 ? QCoreApplication::translate("texts", "handshake %1 s ago").arg(seconds) : QCoreApplication::translate("texts", "handshake %1 min ago").arg(seconds / 60);
}

} // namespace

void TunnelHealth::sample(const tunnel::TunnelStatus& status, qint64 now_ms)
{
    const tunnel::TunnelStatus before = last_.value_or(tunnel::TunnelStatus{});
    const bool answered = status.latest_handshake > before.latest_handshake || status.received > before.received;
    // Growth of exactly 32 bytes is not data; adding on this side avoids unsigned wrap-around when
    // the counter has dropped.
    const bool sent = status.sent > before.sent + KEEPALIVE_BYTES;
    if (answered) {
        unanswered_since_ms_.reset();
    } else if (sent && !unanswered_since_ms_) {
        // Later unanswered sends keep the first time, or steady traffic would keep postponing the
        // limit.
        unanswered_since_ms_ = now_ms;
    }
    last_ = status;
    lost_ = false;
}

void TunnelHealth::lose(const QString& why)
{
    lost_ = true;
    lost_why_ = why;
}

bool TunnelHealth::server_silent(qint64 now_ms) const
{
    return !lost_ && unanswered_since_ms_ && now_ms - *unanswered_since_ms_ >= SILENCE_LIMIT_MS;
}

QString TunnelHealth::text(qint64 now_ms) const
{
    // Tested first, so a loss shows even before any sample.
    if (lost_) {
        const QString unknown = QCoreApplication::translate("texts", "status unknown");
        return lost_why_.isEmpty() ? unknown : unknown + ": " + lost_why_;
    }
    if (!last_) {
        return {};
    }
    if (server_silent(now_ms)) {
        return QCoreApplication::translate("texts", "the server does not answer");
    }
    return handshake_age(last_->latest_handshake, now_ms) + QString::fromUtf8(" · ↓ ") + byte_count(last_->received)
           + QString::fromUtf8(" ↑ ") + byte_count(last_->sent);
}

QString byte_count(quint64 bytes)
{
    if (bytes < 1024) {
        return QString("%1 B").arg(bytes);
    }
    static const char* const UNITS[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Ends at TiB, the last unit: 1536 bytes give "1.5 KiB", 215040 give "210 KiB".
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString("%1 %2").arg(value, 0, 'f', value < 10 ? 1 : 0).arg(UNITS[unit]);
}

} // namespace brenx
