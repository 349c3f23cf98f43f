#pragma once

// The records of the state folder held against the system: which tunnels started through the helper
// still run. Read under the state lock, so every start or stop has ended; a record that no longer
// matches is what an interrupted helper left behind.

#include "helper/state_folder.h"

#include <string>
#include <vector>

namespace brenx::helper {

struct Tunnel {
    std::string name;
    Owner owner;
};

// Every tunnel with a record whose interface runs. A record whose interface has gone, or was replaced
// since, is removed; so is one of a start that never finished (no index), unless the interface of its
// name holds the record's private key: then it is that start's tunnel, and the record is completed.
std::vector<Tunnel> live_tunnels(const StateFolder& state);

// Whether the WireGuard interface `name` holds the private key of the rebuilt configuration
// `configuration`. The key is compared in memory, never shown.
bool interface_holds_key(const std::string& name, const std::string& configuration);

} // namespace brenx::helper
