#pragma once

// At most one notice per tunnel and kind a minute: a server that keeps coming and going would otherwise
// bury the desktop in them.

#include "brenx/core/notice_kind.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace brenx {

class NoticeLimit {
public:
    static constexpr qint64 INTERVAL_MS = 60000;

    // `clock`: milliseconds since the epoch; tests give one of their own.
    explicit NoticeLimit(std::function<qint64()> clock) : clock_(std::move(clock)) {}

    // Whether a notice of this kind for this tunnel may go now; one that may is counted.
    bool admit(const QString& tunnel, NoticeKind kind);

private:
    std::function<qint64()> clock_;
    std::map<std::pair<QString, NoticeKind>, qint64> last_ms_;
};

} // namespace brenx
