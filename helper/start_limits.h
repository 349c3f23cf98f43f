#pragma once

// How many tunnels may run, and whose: the counts a start is admitted against.

#include "helper/records.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace brenx::helper {

// Throws a Failure when `caller` may not start the tunnel `name` while `live` run: a user other than
// root runs one tunnel at a time (already_running, naming it; refused when it runs in another network
// namespace, where this one cannot stop it); at most MAX_TUNNELS run in all; a name recorded in another
// network namespace is taken (its record would be replaced).
void check_start_limits(const std::vector<Tunnel>& live, const std::string& name, uid_t caller);

} // namespace brenx::helper
