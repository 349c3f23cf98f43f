#pragma once

// The records of the state folder held against the system: which tunnels started through the helper
// still run. Read under the state lock; a record that no longer matches is what an interrupted helper
// left behind (records.h says which is which).

#include "helper/state_folder.h"

#include <string>
#include <vector>

namespace brenx::helper {

// The helper's network namespace.
NetworkNamespace current_network_namespace();

// Every running tunnel with a record: those of this network namespace whose interface runs, and those of
// other namespaces, which are kept as they are. A record of this namespace whose interface has gone, or
// was replaced since, is removed. A record of an unfinished start is settled only when `starts_settled`
// (no start is under way): it is completed when the interface of its name holds its private key, and
// removed otherwise; while a start is under way it is left alone and not returned.
std::vector<Tunnel> live_tunnels(const StateFolder& state, bool starts_settled);

// Whether the WireGuard interface `name` holds the private key of the rebuilt configuration
// `configuration`. The key is compared in memory, never shown.
bool interface_holds_key(const std::string& name, const std::string& configuration);

} // namespace brenx::helper
