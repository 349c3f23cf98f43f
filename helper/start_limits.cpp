/*
 * Admits a start against the tunnels passed in, and returns silently when nothing stands in the
 * way. The order decides which failure the caller sees: the user's own tunnel first, then the
 * total, then the name.
 */
#include "helper/start_limits.h"

#include "helper/failure.h"
#include "helper/settings.h"

#include <algorithm>

namespace brenx::helper {

void check_start_limits(const std::vector<Tunnel>& live, const std::string& name, uid_t caller)
{
    namespace status = tunnel::helper_exit;
    const auto own = std::find_if(live.begin(), live.end(), [caller](const Tunnel& tunnel) {
        return tunnel.owner.uid == caller;
    });
    // Root is exempt from this rule, but not from the two below.
    if (caller != 0 && own != live.end()) {
        if (!own->here) {
            throw Failure(status::refused, "this user's tunnel " + own->name
                                               + " runs in another network namespace: a user runs one tunnel at a time");
        }
        throw Failure(status::already_running,
                      "this user's tunnel " + own->name + " runs: a user runs one tunnel at a time", own->name);
    }
    // The new tunnel would be one more: with 15 live it passes, with 16 it is refused.
    if (live.size() >= static_cast<std::size_t>(MAX_TUNNELS)) {
        throw Failure(status::refused, std::to_string(MAX_TUNNELS) + " tunnels run already, the most this computer allows");
    }
    // The name is compared whoever owns the tunnel and wherever it runs, as records are kept by
    // name alone.
    const bool recorded = std::any_of(live.begin(), live.end(), [&](const Tunnel& tunnel) { return tunnel.name == name; });
    if (recorded) {
        throw Failure(status::refused, "a tunnel named " + name + " runs already");
    }
}

} // namespace brenx::helper
