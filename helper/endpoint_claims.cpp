/*
 * Compares a configuration with each running one in both directions and throws at the first
 * overlap. One function serves both directions with its arguments swapped: one side gives the
 * prefixes it takes, the other its endpoint hosts.
 */
#include "helper/endpoint_claims.h"

#include "helper/configuration_view.h"
#include "helper/failure.h"

#include <algorithm>

namespace brenx::helper {

namespace {

// Whether what `routing` takes (its AllowedIPs, and its Address prefixes and hosts, which become routes and
// local addresses too) holds an endpoint of `endpoints`.
bool routes_endpoint_of(const tunnel::CheckedConfiguration& routing, const tunnel::CheckedConfiguration& endpoints)
{
    const std::vector<Prefix> allowed = claimed_prefixes(routing);
    const std::vector<Prefix> hosts = endpoint_hosts(endpoints);
    return std::any_of(allowed.begin(), allowed.end(), [&](const Prefix& prefix) {
        return std::any_of(hosts.begin(), hosts.end(), [&](const Prefix& host) { return contains(prefix, host); });
    });
}

} // namespace

void check_endpoint_claims(const tunnel::CheckedConfiguration& configuration,
                           const std::vector<tunnel::CheckedConfiguration>& others)
{
    for (const tunnel::CheckedConfiguration& other : others) {
        if (routes_endpoint_of(configuration, other)) {
            throw Failure(tunnel::helper_exit::refused,
                          "an Address or AllowedIPs prefix holds the endpoint of another user's running tunnel");
        }
        if (routes_endpoint_of(other, configuration)) {
            throw Failure(tunnel::helper_exit::refused,
                          "an Endpoint lies inside the Address or AllowedIPs of another user's running tunnel");
        }
    }
}

} // namespace brenx::helper
