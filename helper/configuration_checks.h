#pragma once

// What a configuration must be for the helper to start it, whatever else runs: the checks that look at
// the configuration alone, made before the lock is taken. The rules (tunnel/rules.h) allow what any
// tunnel file may hold; these add what starting it as root for one user of a shared machine needs.

#include "tunnel/rules.h"

#include <sys/types.h>

namespace brenx::helper {

// Throws a Failure (refused) naming the setting, never a value, when `caller` may not start it:
// - no PrivateKey, or one that WireGuard reads as none (all zero): the interface could not be told
//   from another of its name, nor its record kept;
// - more than MAX_PREFIXES Address and AllowedIPs prefixes in all: each becomes a route that wg-quick
//   adds one by one;
// - an Address that is multicast, broadcast, loopback, link-local or unspecified: it would become a
//   local address of every user's machine;
// - a DNS search entry that is not a host name with a letter: wg-quick reads digits and dots as a
//   server's address;
// - for users other than root, a DNS server outside the tunnel's own AllowedIPs: the tunnel's servers
//   become every user's, and one outside would send every user's names elsewhere (an IPv4-mapped
//   IPv6 server is taken as the IPv4 address it is reached at).
void check_start_configuration(const tunnel::CheckedConfiguration& configuration, uid_t caller);

// The file wg-quick is given. Refused (a Failure) when it is larger than a configuration may be: the
// rebuilt file is read again, under the same limit, when another user's start is checked against it.
std::string rendered_for_start(const tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
