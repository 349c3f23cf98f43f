#pragma once

// IP prefixes as the helper compares them: an address, its family and how many of its leading bits count.

#include <array>
#include <optional>
#include <string>
#include <sys/socket.h>

namespace brenx::helper {

struct Prefix {
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};
    int length = 0;
};

// "address[/length]" of `family`, or "default" (length 0), as ip prints routes.
std::optional<Prefix> parse_prefix(const std::string& text, int family);

// An Address or AllowedIPs item of a checked configuration: its family told by its form.
std::optional<Prefix> parse_configured(const std::string& item);

// The host of an Endpoint item holding an address ("address:port" or "[address]:port").
std::optional<Prefix> endpoint_host(const std::string& endpoint);

// Whether the two share an address: their first bits, as many as the shorter prefix has, are equal.
bool overlap(const Prefix& a, const Prefix& b);

// Whether every address of `inner` lies in `outer`.
bool contains(const Prefix& outer, const Prefix& inner);

// The prefix of its own address alone (/32 or /128).
Prefix host_of(const Prefix& prefix);

// Where packets to `host` go: an IPv4-mapped IPv6 address (::ffff:a.b.c.d) is reached over IPv4, whatever
// the IPv6 routes say, so it stands for its IPv4 address; any other host is itself.
Prefix destination_of(const Prefix& host);

} // namespace brenx::helper
