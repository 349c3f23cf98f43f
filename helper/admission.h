#pragma once

// Whether a start may go ahead now, given what runs: the checks against the system, made under the
// start lock (and the state lock, which the records need), since what they look at changes only under
// it (and through the administrator).

#include "helper/state_folder.h"
#include "tunnel/rules.h"

#include <string>
#include <sys/types.h>

namespace brenx::helper {

// Throws a Failure when `caller` may not start the tunnel `name` with `configuration` now: the counts of
// start_limits.h; the name is no interface's yet and no DNS record of another program's; and, for a
// user other than root, nothing of the network that others use is claimed (route_claims.h,
// policy_rules.h, endpoint_claims.h).
void admit_start(const StateFolder& state, const std::string& name, uid_t caller,
                 const tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
