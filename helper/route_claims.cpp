#include "helper/route_claims.h"

#include "helper/failure.h"
#include "helper/settings.h"
#include "helper/tools.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brenx::helper {

namespace {

constexpr int FULL_TUNNEL_BELOW = 8;

struct Prefix {
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};
    int length = 0;
};

struct Route {
    Prefix prefix;
    std::string device;
    std::string table;
};

std::optional<Prefix> parse_prefix(const std::string& text, int family)
{
    Prefix prefix{family, {}, family == AF_INET ? 32 : 128};
    if (text == "default") {
        prefix.length = 0;
        return prefix;
    }
    const std::size_t slash = text.find('/');
    if (::inet_pton(family, text.substr(0, slash).c_str(), prefix.bytes.data()) != 1) {
        return std::nullopt;
    }
    if (slash != std::string::npos) {
        prefix.length = std::stoi(text.substr(slash + 1));
    }
    return prefix;
}

std::optional<Prefix> parse_configured(const std::string& item)
{
    const bool ipv6 = item.find(':') != std::string::npos;
    return parse_prefix(item, ipv6 ? AF_INET6 : AF_INET);
}

// Whether the two share an address: their first bits, as many as the shorter prefix has, are equal.
bool overlap(const Prefix& a, const Prefix& b)
{
    if (a.family != b.family) {
        return false;
    }
    const int bits = std::min(a.length, b.length);
    for (int bit = 0; bit < bits; ++bit) {
        const unsigned mask = 0x80U >> (bit % 8);
        if ((a.bytes[bit / 8] & mask) != (b.bytes[bit / 8] & mask)) {
            return false;
        }
    }
    return true;
}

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
std::vector<Route> routes(int family)
{
    static const std::set<std::string> TYPES{"unicast", "local",     "broadcast", "multicast", "anycast",
                                             "throw",   "unreachable", "prohibit", "blackhole", "nat"};
    std::vector<Route> result;
    std::istringstream lines(read_tool(IP, {family == AF_INET ? "-4" : "-6", "-o", "route", "show", "table", "all"}));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = words(line);
        const std::size_t at = !fields.empty() && TYPES.contains(fields.front()) ? 1 : 0;
        const std::optional<Prefix> prefix = at < fields.size() ? parse_prefix(fields[at], family) : std::nullopt;
        if (prefix) {
            result.push_back({*prefix, value_after(fields, "dev", "-"), value_after(fields, "table", "main")});
        }
    }
    return result;
}

// The tables the routing rules look up.
std::set<std::string> looked_up_tables(int family)
{
    std::set<std::string> tables;
    std::istringstream lines(read_tool(IP, {family == AF_INET ? "-4" : "-6", "rule", "show"}));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = words(line);
        const std::string table = value_after(fields, "lookup", value_after(fields, "table", ""));
        if (!table.empty()) {
            tables.insert(table);
        }
    }
    return tables;
}

std::vector<Route> routes_in_use()
{
    std::vector<Route> result;
    for (const int family : {AF_INET, AF_INET6}) {
        const std::set<std::string> tables = looked_up_tables(family);
        for (Route& route : routes(family)) {
            if (tables.contains(route.table)) {
                result.push_back(std::move(route));
            }
        }
    }
    return result;
}

std::set<std::string> wireguard_interfaces()
{
    const std::vector<std::string> names = words(read_tool(WG, {"show", "interfaces"}));
    return {names.begin(), names.end()};
}

// What the tunnel would take: each Address and AllowedIPs prefix as written, and each Address's own host
// too, which becomes a local address of the machine (the local table comes before every other) whatever
// prefix is written beside it.
std::vector<Prefix> claimed_prefixes(const tunnel::CheckedConfiguration& configuration)
{
    std::vector<Prefix> claimed;
    for (const tunnel::Section& section : configuration) {
        for (const tunnel::Setting& setting : section.settings) {
            if (setting.key != "Address" && setting.key != "AllowedIPs") {
                continue;
            }
            for (const std::string& item : setting.items) {
                const std::optional<Prefix> prefix = parse_configured(item);
                if (!prefix) {
                    continue;
                }
                claimed.push_back(*prefix);
                if (setting.key == "Address") {
                    Prefix host = *prefix;
                    host.length = host.family == AF_INET ? 32 : 128;
                    claimed.push_back(host);
                }
            }
        }
    }
    return claimed;
}

[[noreturn]] void refuse(const std::string& reason)
{
    throw Failure(tunnel::helper_exit::refused, reason);
}

} // namespace

void check_route_claims(const tunnel::CheckedConfiguration& configuration)
{
    const std::vector<Route> in_use = routes_in_use();
    const std::set<std::string> tunnels = wireguard_interfaces();
    for (const Route& route : in_use) {
        if (route.prefix.length < FULL_TUNNEL_BELOW && tunnels.contains(route.device)) {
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
}

} // namespace brenx::helper
