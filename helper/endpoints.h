#pragma once

// Endpoint names are looked up before the state lock is taken, in a child with a time limit: a slow
// answer for one user's endpoint then holds up nobody else, and wg-quick, which runs under the lock, is
// handed addresses only.

#include "tunnel/rules.h"

namespace brenx::helper {

// Replaces every peer's endpoint name by its first address, as wg would pick it. Throws a Failure
// (tunnel_failed) when a name does not resolve within RESOLUTION_TIME_LIMIT_MS.
void resolve_endpoints(tunnel::CheckedConfiguration& configuration);

} // namespace brenx::helper
