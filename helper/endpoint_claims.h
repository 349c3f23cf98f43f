#pragma once

// Customers of one service share its endpoints. A tunnel whose AllowedIPs hold another user's endpoint
// takes that tunnel's outer packets (it can cut it or see where it goes), and an endpoint inside another
// user's AllowedIPs sends this tunnel's outer packets through that tunnel. Neither is allowed to a user
// other than root.

#include "tunnel/rules.h"

#include <vector>

namespace brenx::helper {

// Throws a Failure (refused) when `configuration` and one of `others` (the running tunnels of other
// users) claim each other's endpoints.
void check_endpoint_claims(const tunnel::CheckedConfiguration& configuration,
                           const std::vector<tunnel::CheckedConfiguration>& others);

} // namespace brenx::helper
