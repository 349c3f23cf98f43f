#include "brenx/core/notice_limit.h"

namespace brenx {

bool NoticeLimit::admit(const QString& tunnel, NoticeKind kind)
{
    const qint64 now = clock_();
    const auto [last, first] = last_ms_.try_emplace({tunnel, kind}, now);
    // A clock set back admits at once rather than holding notices back until it has caught up.
    if (!first && now >= last->second && now - last->second < INTERVAL_MS) {
        return false;
    }
    last->second = now;
    return true;
}

} // namespace brenx
