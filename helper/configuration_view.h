#pragma once

// The values of a checked configuration that the helper's checks look at.

#include "helper/prefix.h"
#include "tunnel/rules.h"

#include <string>
#include <string_view>
#include <vector>

namespace brenx::helper {

// Every item of the setting `key`, in all sections.
std::vector<std::string> items_of(const tunnel::CheckedConfiguration& configuration, std::string_view key);

// The items of `key` (Address or AllowedIPs) as prefixes.
std::vector<Prefix> prefixes_of(const tunnel::CheckedConfiguration& configuration, std::string_view key);

// What the tunnel would take: each Address and AllowedIPs prefix as written, and each Address's own host
// too, which becomes a local address of the machine (the local table comes before every other) whatever
// prefix is written beside it.
std::vector<Prefix> claimed_prefixes(const tunnel::CheckedConfiguration& configuration);

// Where the packets to every peer's endpoint that is written as an address (after resolution, all are)
// go: destination_of its host.
std::vector<Prefix> endpoint_hosts(const tunnel::CheckedConfiguration& configuration);

// Where the queries to each DNS server go (destination_of its address); search entries are left out.
std::vector<Prefix> dns_servers(const tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
