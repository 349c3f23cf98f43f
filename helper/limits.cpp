#include "helper/limits.h"

#include "helper/failure.h"

#include <sys/resource.h>

namespace brenx::helper {

namespace {

struct Need {
    int resource;
    const char* name;
    rlim_t soft; // what the helper sets; the hard limit must allow it
};

// No bound on time, file size or memory: wireguard-go runs as long as the tunnel, and its runtime
// reserves much address space. The stack keeps the usual 8 MiB (an unlimited one changes where the
// kernel lays out memory), and 1024 files keep select() usable by the tools.
constexpr Need NEEDS[] = {
    {RLIMIT_FSIZE, "file size (ulimit -f)", RLIM_INFINITY}, {RLIMIT_CPU, "CPU time (ulimit -t)", RLIM_INFINITY},
    {RLIMIT_AS, "address space (ulimit -v)", RLIM_INFINITY}, {RLIMIT_DATA, "data size (ulimit -d)", RLIM_INFINITY},
    {RLIMIT_NOFILE, "open files (ulimit -n)", 1024},          {RLIMIT_STACK, "stack size (ulimit -s)", 8 << 20},
};

// Limits the tools need no figure of, but whose lowered soft limit would reach wireguard-go for the
// tunnel's whole life: set back to the hard limit.
constexpr int RESTORED[] = {RLIMIT_MEMLOCK, RLIMIT_SIGPENDING, RLIMIT_MSGQUEUE};

bool allows(rlim_t limit, rlim_t needed)
{
    return limit == RLIM_INFINITY || (needed != RLIM_INFINITY && limit >= needed);
}

} // namespace

void raise_limits()
{
    for (const Need& need : NEEDS) {
        rlimit limit{};
        ::getrlimit(need.resource, &limit);
        const rlimit raised{need.soft, allows(limit.rlim_max, need.soft) ? limit.rlim_max : need.soft};
        if (::setrlimit(need.resource, &raised) != 0) {
            throw Failure(tunnel::helper_exit::system_error,
                          std::string("the hard limit of ") + need.name
                              + " is too low for starting or stopping tunnels and cannot be raised here");
        }
    }
    for (const int resource : RESTORED) {
        rlimit limit{};
        ::getrlimit(resource, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(resource, &limit);
    }
}

} // namespace brenx::helper
