/*
 * Counts a user's helpers by numbered lock files, one held per helper.
 */
#include "helper/caller_slots.h"

#include "helper/failure.h"
#include "helper/settings.h"
#include "helper/state_folder.h"

#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace brenx::helper {

namespace {

// The first free slot's locked file, or -1.
int take_free_slot(uid_t caller)
{
    for (int slot = 0; slot < MAX_HELPERS_PER_USER; ++slot) {
        const int fd = open_lock_file("helper-" + std::to_string(caller) + "-" + std::to_string(slot) + ".lock");
        // LOCK_NB makes a taken slot fail at once instead of waiting, and the loop tries the next
        // number. The lock lasts while this descriptor is open.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

} // namespace

CallerSlot::CallerSlot(uid_t caller)
{
    // fd_ stays -1 for root, so the destructor closes nothing.
    if (caller == 0) {
        return;
    }
    fd_ = take_free_slot(caller);
    if (fd_ < 0) {
        throw Failure(tunnel::helper_exit::refused, std::to_string(MAX_HELPERS_PER_USER)
                                                        + " helpers run already for this user, the most at once");
    }
}

CallerSlot::~CallerSlot()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace brenx::helper
