#include "helper/admission.h"

#include "helper/failure.h"
#include "helper/names_in_use.h"
#include "helper/route_claims.h"
#include "helper/settings.h"

#include <algorithm>

namespace brenx::helper {

namespace {

namespace status = tunnel::helper_exit;

bool sets_dns(const tunnel::CheckedConfiguration& configuration)
{
    return std::any_of(configuration.begin(), configuration.end(), [](const tunnel::Section& section) {
        return std::any_of(section.settings.begin(), section.settings.end(),
                           [](const tunnel::Setting& setting) { return setting.key == "DNS"; });
    });
}

} // namespace

void admit_start(const std::vector<Tunnel>& live, const std::string& name, uid_t caller,
                 const tunnel::CheckedConfiguration& configuration)
{
    const auto own = std::find_if(live.begin(), live.end(), [caller](const Tunnel& tunnel) {
        return tunnel.owner.uid == caller;
    });
    if (caller != 0 && own != live.end()) {
        throw Failure(status::already_running,
                      "this user's tunnel " + own->name + " runs: a user runs one tunnel at a time", own->name);
    }
    if (live.size() >= static_cast<std::size_t>(MAX_TUNNELS)) {
        throw Failure(status::refused, std::to_string(MAX_TUNNELS) + " tunnels run already, the most this computer allows");
    }
    if (interface_index(name)) {
        throw Failure(status::refused, "a network interface named " + name + " exists already");
    }
    // wg-quick files the tunnel's DNS servers under its name, and would replace, then delete, a record
    // of that name that another program keeps (its network's own servers).
    if (sets_dns(configuration) && dns_record_exists(name)) {
        throw Failure(status::refused, "the system's DNS settings already hold a record named " + name);
    }
    if (caller != 0) {
        check_route_claims(configuration);
    }
}

} // namespace brenx::helper
