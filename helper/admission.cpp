#include "helper/admission.h"

#include "helper/configuration_view.h"
#include "helper/endpoint_claims.h"
#include "helper/failure.h"
#include "helper/names_in_use.h"
#include "helper/policy_rules.h"
#include "helper/route_claims.h"
#include "helper/settings.h"
#include "helper/start_limits.h"
#include "helper/tools.h"
#include "helper/tunnel_records.h"

#include <sstream>
#include <sys/socket.h>
#include <utility>

namespace brenx::helper {

namespace {

namespace status = tunnel::helper_exit;

NetworkView read_network_view()
{
    NetworkView network;
    for (const auto& [family, flag] : {std::pair{AF_INET, "-4"}, std::pair{AF_INET6, "-6"}}) {
        network.families.push_back({family, read_tool(IP, {flag, "-o", "route", "show", "table", "all"}),
                                    read_tool(IP, {flag, "rule", "show"})});
    }
    std::istringstream names(read_tool(WG, {"show", "interfaces"}));
    for (std::string name; names >> name;) {
        network.wireguard_interfaces.insert(name);
    }
    return network;
}

// The rebuilt configurations of other users' tunnels in this network namespace.
// Another user's running configuration as the helper rebuilt it. One that no longer reads (changed under
// the helper's hands) refuses the start rather than passing unchecked.
tunnel::CheckedConfiguration stored_configuration(const StateFolder& state, const std::string& name)
{
    try {
        return tunnel::check_configuration(state.configuration(name));
    } catch (const tunnel::RuleError&) {
    } catch (const vantrel::ValueError&) {
    } catch (const vantrel::KeyError&) {
    }
    throw Failure(status::system_error, "the stored configuration of the running tunnel " + name + " cannot be read");
}

std::vector<tunnel::CheckedConfiguration> others_configurations(const StateFolder& state,
                                                                const std::vector<Tunnel>& live, uid_t caller)
{
    std::vector<tunnel::CheckedConfiguration> others;
    for (const Tunnel& tunnel : live) {
        if (tunnel.here && tunnel.owner.uid != caller) {
            others.push_back(stored_configuration(state, tunnel.name));
        }
    }
    return others;
}

} // namespace

void admit_start(const StateFolder& state, const std::string& name, uid_t caller,
                 const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Tunnel> live = live_tunnels(state, true);
    check_start_limits(live, name, caller);
    if (interface_index(name)) {
        throw Failure(status::refused, "a network interface named " + name + " exists already");
    }
    // wg-quick files the tunnel's DNS servers under its name, and would replace, then delete, a record
    // of that name that another program keeps (its network's own servers).
    if (!items_of(configuration, "DNS").empty() && dns_record_exists(name)) {
        throw Failure(status::refused, "the system's DNS settings already hold a record named " + name);
    }
    if (caller != 0) {
        const NetworkView network = read_network_view();
        check_route_claims(configuration, network);
        check_policy_rules(configuration, network);
        check_endpoint_claims(configuration, others_configurations(state, live, caller));
    }
}

} // namespace brenx::helper
