#pragma once

// Samples of a running tunnel's state, about every two seconds, from WireGuard's own view of it: on
// Windows wg.exe run without a console window, on Linux the tunnel helper's `watch`, started once through
// pkexec for the tunnel's whole life.

#include "tunnel/status.h"

#include <QObject>

namespace brenx {

class StatusWatch : public QObject {
    Q_OBJECT

public:
    // Watching stops when the watch is destroyed.
    ~StatusWatch() override = default;

Q_SIGNALS:
    void sampled(const brenx::tunnel::TunnelStatus& status);
    // The tunnel is still coming up, so there is nothing to sample yet.
    void starting();
    // The tunnel runs but its state could not be read, and why; sampling goes on.
    void failing(const QString& why);
    // No sample will come any more: the source failed or ended (the tunnel has gone, say).
    void ended();
};

} // namespace brenx
