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

// The address of every peer's endpoint that is written as an address (after resolution, all are).
std::vector<Prefix> endpoint_hosts(const tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
