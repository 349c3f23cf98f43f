#pragma once

// What one user's tunnel may claim of the network that every user shares. Routes are the system's:
// an address or a route a tunnel adds decides where everyone's packets go. A user other than root may
// not take an address that is already local, nor a prefix at least as specific as a route another
// interface holds (with a prefix above 0, in a table a routing rule looks up), and may start nothing
// while a full tunnel runs (a WireGuard interface routing a prefix shorter than /8: 0.0.0.0/1 with
// 128.0.0.0/1 beats a default route, so short prefixes count as full tunnels too). Nor may a DNS server
// be reached through a route of another interface: the tunnel's servers become every user's, and their
// queries would leave the tunnel.

#include "tunnel/rules.h"

#include <set>
#include <string>
#include <vector>

namespace brenx::helper {

// The routing of one address family, as ip prints it.
struct FamilyRouting {
    int family;         // AF_INET or AF_INET6
    std::string routes; // ip -o route show table all
    std::string rules;  // ip rule show
};

// What the checks look at: both families' routing and the WireGuard interfaces (wg show interfaces).
struct NetworkView {
    std::vector<FamilyRouting> families;
    std::set<std::string> wireguard_interfaces;
};

// Throws a Failure (refused) naming the interface in the way; never a value of the configuration.
void check_route_claims(const tunnel::CheckedConfiguration& configuration, const NetworkView& network);

} // namespace brenx::helper
