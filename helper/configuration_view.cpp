/*
 * Flattens a checked configuration into the lists that the helper's checks compare. items_of
 * gathers the raw strings, and the other functions build on it and turn them into Prefix values,
 * leaving out what is not an address. Nothing is changed, and an absent setting gives an empty
 * list.
 */
#include "helper/configuration_view.h"

#include "tunnel/values.h"

namespace brenx::helper {

std::vector<std::string> items_of(const tunnel::CheckedConfiguration& configuration, std::string_view key)
{
    std::vector<std::string> items;
    for (const tunnel::Section& section : configuration) {
        for (const tunnel::Setting& setting : section.settings) {
            if (setting.key == key) {
                items.insert(items.end(), setting.items.begin(), setting.items.end());
            }
        }
    }
    return items;
}

std::vector<Prefix> prefixes_of(const tunnel::CheckedConfiguration& configuration, std::string_view key)
{
    std::vector<Prefix> prefixes;
    for (const std::string& item : items_of(configuration, key)) {
        // An item that does not parse is dropped without an error, so the result can be shorter
        // than items_of gives.
        if (const std::optional<Prefix> prefix = parse_configured(item)) {
            prefixes.push_back(*prefix);
        }
    }
    return prefixes;
}

std::vector<Prefix> claimed_prefixes(const tunnel::CheckedConfiguration& configuration)
{
    std::vector<Prefix> claimed = prefixes_of(configuration, "AllowedIPs");
    for (const Prefix& address : prefixes_of(configuration, "Address")) {
        claimed.push_back(address);
        claimed.push_back(host_of(address));
    }
    return claimed;
}

std::vector<Prefix> endpoint_hosts(const tunnel::CheckedConfiguration& configuration)
{
    std::vector<Prefix> hosts;
    for (const std::string& item : items_of(configuration, "Endpoint")) {
        // A host still written as a name adds nothing, so this has to run after resolve_endpoints
        // to see every peer.
        if (const std::optional<Prefix> host = endpoint_host(item)) {
            hosts.push_back(destination_of(*host));
        }
    }
    return hosts;
}

std::vector<Prefix> dns_servers(const tunnel::CheckedConfiguration& configuration)
{
    std::vector<Prefix> servers;
    for (const std::string& item : items_of(configuration, "DNS")) {
        if (tunnel::is_ip_address(item)) {
            // Dereferenced without a test: parse_configured has to accept whatever is_ip_address
            // accepts.
            servers.push_back(destination_of(*parse_configured(item)));
        }
    }
    return servers;
}

} // namespace brenx::helper
