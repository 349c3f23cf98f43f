#pragma once

// wg-quick's clean-up of a full tunnel (one with a /0 AllowedIPs) deletes every routing rule
// "suppress_prefixlength 0" and every fwmark rule of its table, whichever program made them. A user
// other than root therefore starts no such tunnel while any of them exists: none is then a BRENX
// tunnel's, since a running full tunnel already stops other users' starts (route_claims.h).

#include "helper/route_claims.h"
#include "tunnel/rules.h"

namespace brenx::helper {

// Throws a Failure (refused) when `configuration` is a full tunnel and `network` holds such a rule.
void check_policy_rules(const tunnel::CheckedConfiguration& configuration, const NetworkView& network);

} // namespace brenx::helper
