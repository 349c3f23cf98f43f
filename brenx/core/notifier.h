#pragma once

// Notices outside the window: the server has stopped answering or answers again, a tunnel stopped
// without the program stopping it, a tunnel could not be reconnected. Each goes to the desktop's
// notification service, else to the tray icon, else to the diagnostics; at most one per tunnel and kind
// a minute, and none while the settings turn notices off (read when a notice is due, so a change applies
// at once).

#include "brenx/core/notice_kind.h"
#include "brenx/core/notice_limit.h"

#include <QString>

#include <functional>

namespace brenx {

// Shows a notice; false when it has nowhere to show it.
using NoticeSink = std::function<bool(const QString& title, const QString& body)>;

class Notifier {
public:
    // `clock`: milliseconds since the epoch, for the limit.
    explicit Notifier(std::function<qint64()> clock);

    // The desktop's notification service; tests put a sink of their own.
    NoticeSink desktop;
    // The tray icon, set by the window while it has one.
    NoticeSink tray;

    // `why` says why the tunnel stopped (NoticeKind::tunnel_stopped); the other kinds need none.
    void notify(const QString& tunnel, NoticeKind kind, const QString& why = {});

private:
    void deliver(const QString& body);

    NoticeLimit limit_;
};

} // namespace brenx
