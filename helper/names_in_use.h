#pragma once

// Where a tunnel's name is already taken on the system, as wg-quick would use it.

#include <optional>
#include <string>

namespace brenx::helper {

// The index of the network interface of that name, when one exists.
std::optional<long> interface_index(const std::string& name);

// Whether resolvconf keeps DNS servers under that name (openresolv, or Debian's resolvconf, which
// wg-quick may prefix with "tun.").
bool dns_record_exists(const std::string& name);

// Whether the administrator keeps a tunnel of that name in /etc/wireguard (running or not).
bool administrator_configures(const std::string& name);

} // namespace brenx::helper
