/*
 * Refuses a start only when two things hold together: the configuration routes a whole address
 * family, and the rules text of some family mentions a kind of rule that wg-quick deletes.
 */
#include "helper/policy_rules.h"

#include "helper/configuration_view.h"
#include "helper/failure.h"

#include <algorithm>

namespace brenx::helper {

namespace {

bool is_full_tunnel(const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Prefix> allowed = prefixes_of(configuration, "AllowedIPs");
    return std::any_of(allowed.begin(), allowed.end(), [](const Prefix& prefix) { return prefix.length == 0; });
}

bool holds_rules_wg_quick_deletes(const NetworkView& network)
{
    // A plain text search of what ip printed, so a fwmark rule of whatever table or mark matches.
    return std::any_of(network.families.begin(), network.families.end(), [](const FamilyRouting& routing) {
        return routing.rules.find("suppress_prefixlength") != std::string::npos
               || routing.rules.find("fwmark") != std::string::npos;
    });
}

} // namespace

void check_policy_rules(const tunnel::CheckedConfiguration& configuration, const NetworkView& network)
{
    if (is_full_tunnel(configuration) && holds_rules_wg_quick_deletes(network)) {
        throw Failure(tunnel::helper_exit::refused,
                      "routing rules with suppress_prefixlength or fwmark exist that no tunnel of this program "
                      "made: wg-quick would delete them when this full tunnel stops");
    }
}

} // namespace brenx::helper
