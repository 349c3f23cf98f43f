#pragma once

// What a running tunnel's samples say at a glance: how long ago it last shook hands and how much went
// each way, and whether the server has stopped answering: data was sent, nothing came back and no
// handshake completed for 15 seconds. An idle tunnel without keepalive never shakes hands, so silence
// alone is no fault; nor is a lone keepalive going out, which a server never answers.

#include "tunnel/status.h"

#include <QString>

#include <optional>

namespace brenx {

class TunnelHealth {
public:
    static constexpr qint64 SILENCE_LIMIT_MS = 15000;

    // A sample taken at `now_ms` (milliseconds since the epoch).
    void sample(const tunnel::TunnelStatus& status, qint64 now_ms);
    // The samples have stopped coming: the state is unknown until the next one, for the reason given
    // when there is one.
    void lose(const QString& why = {});

    bool server_silent(qint64 now_ms) const;
    // "handshake 12 s ago · ↓ 1.2 MiB ↑ 210 KiB", "the server does not answer", "status unknown" (with
    // its reason after a colon); empty before the first sample.
    QString text(qint64 now_ms) const;

private:
    std::optional<tunnel::TunnelStatus> last_;
    std::optional<qint64> unanswered_since_ms_; // data went out then, and nothing has come back since
    bool lost_ = false;
    QString lost_why_;
};

// A byte count as "0 B", "592 B", "1.2 MiB", "210 KiB".
QString byte_count(quint64 bytes);

} // namespace brenx
