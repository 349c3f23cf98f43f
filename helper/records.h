#pragma once

// The owner record the helper keeps for each tunnel it started, and what becomes of a record when it is
// held against the system: plain rules, with the system's answers passed in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace brenx::helper {

// A network namespace's identity: the device and inode of its /proc/PID/ns/net.
struct NetworkNamespace {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const NetworkNamespace&) const = default;
};

struct Owner {
    uid_t uid = 0;
    long interface_index = 0; // 0 until the tunnel runs
    // Where the tunnel was started: interfaces and their indexes are one namespace's own.
    NetworkNamespace network_namespace;
    bool operator==(const Owner&) const = default;
};

// One line: "UID INDEX DEVICE INODE".
std::string format_owner(const Owner& owner);
// Nothing for any text format_owner does not write.
std::optional<Owner> parse_owner(std::string_view text);

struct Tunnel {
    std::string name;
    Owner owner;
    bool here; // started in the caller's network namespace, where it can be seen, stopped and watched
};

enum class Settlement {
    live,     // its interface runs
    complete, // a start that never finished, whose interface holds its key: that start's tunnel
    pending,  // a start still under way
    foreign,  // made in another network namespace, whose interfaces cannot be seen from here
    remove,   // its interface has gone or was replaced, or the start it records ended without one
};

// What the record `owner` is, read in the network namespace `here`, where the interface of its name has
// `index` (nothing when none exists). `starts_settled` says that no start is under way, so a record of
// an unfinished start is what an interrupted helper left; `holds_key` tells whether that interface holds
// the record's private key.
Settlement settle(const Owner& owner, const NetworkNamespace& here, std::optional<long> index, bool starts_settled,
                  const std::function<bool()>& holds_key);

} // namespace brenx::helper
