#pragma once

// A running tunnel's state as WireGuard reports it, read from `wg show NAME latest-handshakes` and
// `wg show NAME transfer` (never from `wg show NAME dump`, which prints the private and preshared keys),
// and the one line of numbers the Linux helper's `watch` prints for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenx::tunnel {

struct TunnelStatus {
    std::int64_t latest_handshake = 0; // seconds since the epoch of the latest handshake of any peer; 0: none yet
    std::uint64_t received = 0;        // bytes from all peers
    std::uint64_t sent = 0;            // bytes to all peers
    bool operator==(const TunnelStatus&) const = default;
};

// Both outputs read together: each line is a peer's public key and its numbers, separated by tabs. Nothing
// when a line is not of that form (the key itself is never kept).
std::optional<TunnelStatus> parse_wg_show(std::string_view latest_handshakes, std::string_view transfer);

// "HANDSHAKE RECEIVED SENT", and back.
std::string status_line(const TunnelStatus& status);
std::optional<TunnelStatus> parse_status_line(std::string_view line);

} // namespace brenx::tunnel
