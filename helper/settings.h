#pragma once

// Fixed at build time: nothing the caller sends or the environment holds can move them.

#include <cstddef>

namespace brenx::helper {

inline constexpr const char* STATE_FOLDER = BRENX_HELPER_STATE_FOLDER;
inline constexpr const char* WG_QUICK = "/usr/bin/wg-quick";
inline constexpr const char* WG = "/usr/bin/wg";
inline constexpr const char* IP = "/usr/bin/ip";
inline constexpr const char* ADMINISTRATOR_TUNNELS = "/etc/wireguard";
inline constexpr const char* CONTROL_GROUP = "brenx-tunnel";
inline constexpr const char* SAFE_PATH = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
inline constexpr const char* C_LOCALE = "LC_ALL=C";
inline constexpr int INPUT_TIME_LIMIT_MS = 5000;
inline constexpr int RESOLUTION_TIME_LIMIT_MS = 15000;
inline constexpr int WG_QUICK_TIME_LIMIT_MS = 60000;
inline constexpr int TOOL_TIME_LIMIT_MS = 10000;
inline constexpr int TERMINATION_GRACE_MS = 5000;
inline constexpr int LOCK_WAIT_MS = 90000;
inline constexpr int WATCH_INTERVAL_MS = 2000;
// Tunnels are root processes (wireguard-go) and routes every user shares.
inline constexpr int MAX_TUNNELS = 16;
// wg-quick adds a route for each prefix, two commands each, while other starts wait: 256 take about 15 s
// on a busy machine, well within its time limit.
inline constexpr std::size_t MAX_PREFIXES = 256;
// Helpers are root processes outside the caller's own limits; `watch` lives as long as a window.
inline constexpr int MAX_HELPERS_PER_USER = 4;

} // namespace brenx::helper
