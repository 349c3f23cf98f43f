#include "helper/route_claims.h"

#include "helper/configuration_view.h"
#include "helper/failure.h"
#include "helper/prefix.h"

#include <algorithm>
#include <sstream>

namespace brenx::helper {

namespace {

constexpr int FULL_TUNNEL_BELOW = 8;

struct Route {
    Prefix prefix;
    std::string device;
    std::string table;
};

std::vector<std::string> words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) {
        result.push_back(word);
    }
    return result;
}

// The word after `key`, or `otherwise`.
std::string value_after(const std::vector<std::string>& line, const std::string& key, const std::string& otherwise)
{
    const auto at = std::find(line.begin(), line.end(), key);
    return at != line.end() && at + 1 != line.end() ? *(at + 1) : otherwise;
}

// One route a line, as `ip -o route show table all` writes it: an optional type, the prefix, then
// "dev" and "table" (left out for the main table).
std::vector<Route> routes(const FamilyRouting& routing)
{
    static const std::set<std::string> TYPES{"unicast", "local",     "broadcast", "multicast", "anycast",
                                             "throw",   "unreachable", "prohibit", "blackhole", "nat"};
    std::vector<Route> result;
    std::istringstream lines(routing.routes);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = words(line);
        const std::size_t at = !fields.empty() && TYPES.contains(fields.front()) ? 1 : 0;
        const std::optional<Prefix> prefix = at < fields.size() ? parse_prefix(fields[at], routing.family) : std::nullopt;
        if (prefix) {
            result.push_back({*prefix, value_after(fields, "dev", "-"), value_after(fields, "table", "main")});
        }
    }
    return result;
}

// The tables the routing rules look up.
std::set<std::string> looked_up_tables(const FamilyRouting& routing)
{
    std::set<std::string> tables;
    std::istringstream lines(routing.rules);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = words(line);
        const std::string table = value_after(fields, "lookup", value_after(fields, "table", ""));
        if (!table.empty()) {
            tables.insert(table);
        }
    }
    return tables;
}

std::vector<Route> routes_in_use(const NetworkView& network)
{
    std::vector<Route> result;
    for (const FamilyRouting& routing : network.families) {
        const std::set<std::string> tables = looked_up_tables(routing);
        for (Route& route : routes(routing)) {
            if (tables.contains(route.table)) {
                result.push_back(std::move(route));
            }
        }
    }
    return result;
}

[[noreturn]] void refuse(const std::string& reason)
{
    throw Failure(tunnel::helper_exit::refused, reason);
}

} // namespace

void check_route_claims(const tunnel::CheckedConfiguration& configuration, const NetworkView& network)
{
    const std::vector<Route> in_use = routes_in_use(network);
    for (const Route& route : in_use) {
        if (route.prefix.length < FULL_TUNNEL_BELOW && network.wireguard_interfaces.contains(route.device)) {
            refuse("the full tunnel " + route.device + " of another user or of the administrator runs: it carries "
                   "every user's traffic, so no other user's tunnel may start while it runs");
        }
    }
    for (const Prefix& claimed : claimed_prefixes(configuration)) {
        for (const Route& route : in_use) {
            if (route.prefix.length > 0 && claimed.length >= route.prefix.length && overlap(claimed, route.prefix)) {
                refuse("an Address or AllowedIPs of this configuration would take addresses or traffic of the "
                       "network interface " + route.device + ", which another user or the system uses");
            }
        }
    }
    // The servers become every user's: their queries must go through the tunnel. A route of another
    // interface holding one wins over the tunnel's wider AllowedIPs, and over a full tunnel, which gives
    // way to every route but the default one.
    for (const Prefix& server : dns_servers(configuration)) {
        for (const Route& route : in_use) {
            if (route.prefix.length > 0 && contains(route.prefix, server)) {
                refuse("a DNS server of this configuration is reached through the network interface " + route.device
                       + ", not through the tunnel: the tunnel's DNS servers become every user's");
            }
        }
    }
}

} // namespace brenx::helper
