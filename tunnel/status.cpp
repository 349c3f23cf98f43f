/*
 * Turns the two tab-separated tables of `wg show` into one status for the whole tunnel, and such a
 * status into a line of three numbers and back. Both readers cut their input with the same
 * splitter and convert with parse_number, so a field that is not wholly a number yields nothing
 * instead of a partial status. The pieces are views into the caller's text and hold no copy of it.
 */
#include "tunnel/status.h"

#include "tunnel/number.h"

#include <vector>

namespace brenx::tunnel {

namespace {

// The fields of a line separated by `separator`; a line end is not part of the last one.
std::vector<std::string_view> fields(std::string_view line, char separator)
{
    // Empty input gives one empty field, and a separator at the end gives an empty last field, so
    // callers can count on at least one entry.
    std::vector<std::string_view> result;
    for (;;) {
        const std::size_t at = line.find(separator);
        result.push_back(line.substr(0, at));
        if (at == std::string_view::npos) {
            return result;
        }
        line.remove_prefix(at + 1);
    }
}

// Calls `each` with the numeric fields of every line (the key dropped), each line needing `count` of them.
template <typename Each>
bool for_each_peer(std::string_view output, std::size_t count, Each&& each)
{
    for (std::string_view line : fields(output, '\n')) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1); // Windows' programs end their lines in CR LF
        }
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> parts = fields(line, '\t');
        // One field more than `count`, for the key; the callback receives that key too, as
        // parts[0], so its numbers start at parts[1].
        if (parts.size() != count + 1 || parts.front().empty()) {
            return false;
        }
        if (!each(parts)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<TunnelStatus> parse_wg_show(std::string_view latest_handshakes, std::string_view transfer)
{
    TunnelStatus status;
    const bool handshakes_read = for_each_peer(latest_handshakes, 1, [&](const std::vector<std::string_view>& parts) {
        const auto seconds = parse_number<std::int64_t>(parts[1]);
        // The newest handshake wins, while the byte counts below are added up over the peers.
        if (seconds && *seconds > status.latest_handshake) {
            status.latest_handshake = *seconds;
        }
        return seconds.has_value();
    });
    const bool transfer_read = for_each_peer(transfer, 2, [&](const std::vector<std::string_view>& parts) {
        const auto received = parse_number<std::uint64_t>(parts[1]);
        const auto sent = parse_number<std::uint64_t>(parts[2]);
        if (received && sent) {
            status.received += *received;
            status.sent += *sent;
        }
        return received && sent;
    });
    if (!handshakes_read || !transfer_read) {
        return std::nullopt;
    }
    return status;
}

std::string status_line(const TunnelStatus& status)
{
    return std::to_string(status.latest_handshake) + " " + std::to_string(status.received) + " "
           + std::to_string(status.sent);
}

std::optional<TunnelStatus> parse_status_line(std::string_view line)
{
    // Exactly one space between numbers: a doubled one makes a fourth, empty field and the line is
    // refused.
    const std::vector<std::string_view> parts = fields(line, ' ');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto handshake = parse_number<std::int64_t>(parts[0]);
    const auto received = parse_number<std::uint64_t>(parts[1]);
    const auto sent = parse_number<std::uint64_t>(parts[2]);
    if (!handshake || !received || !sent) {
        return std::nullopt;
    }
    return TunnelStatus{*handshake, *received, *sent};
}

} // namespace brenx::tunnel
