#pragma once

// Whether a start may go ahead now, given what runs: the checks that need the state lock, since what
// they look at changes only under it (and through the administrator).

#include "helper/tunnel_records.h"
#include "tunnel/rules.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace brenx::helper {

// Throws a Failure when `caller` may not start the tunnel `name` with `configuration` while `live` run:
// a user other than root runs one tunnel at a time (already_running, naming it) and claims nothing of
// the network that others use (route_claims.h); at most MAX_TUNNELS run in all; the name is no
// interface's yet and no DNS record of another program's.
void admit_start(const std::vector<Tunnel>& live, const std::string& name, uid_t caller,
                 const tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
