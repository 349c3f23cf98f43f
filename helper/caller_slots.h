#pragma once

// Helpers are root processes, outside the limits the caller's own processes are held to, and `watch`
// lives as long as a window: a user other than root runs at most MAX_HELPERS_PER_USER at once.

#include <sys/types.h>

namespace brenx::helper {

// One of the caller's slots, held until destroyed (a lock on a file of the state folder, which the
// kernel releases when the helper ends however it ends). Root takes none. Throws a Failure (refused)
// at once when every slot is taken.
class CallerSlot {
public:
    explicit CallerSlot(uid_t caller);
    ~CallerSlot();
    CallerSlot(const CallerSlot&) = delete;
    CallerSlot& operator=(const CallerSlot&) = delete;

private:
    int fd_ = -1;
};

} // namespace brenx::helper
