#include "helper/prefix.h"

#include "tunnel/number.h"

#include <algorithm>
#include <arpa/inet.h>

namespace brenx::helper {

std::optional<Prefix> parse_prefix(const std::string& text, int family)
{
    // The family's full length is both the result for an address without a slash and the upper
    // bound for a written length.
    Prefix prefix{family, {}, family == AF_INET ? 32 : 128};
    if (text == "default") {
        prefix.length = 0;
        return prefix;
    }
    const std::size_t slash = text.find('/');
    // Without a slash, substr takes the whole text. An IPv4 address fills the first four bytes and
    // the rest stay zero.
    if (::inet_pton(family, text.substr(0, slash).c_str(), prefix.bytes.data()) != 1) {
        return std::nullopt;
    }
    if (slash != std::string::npos) {
        const std::optional<int> length = tunnel::parse_number<int>(text.substr(slash + 1));
        if (!length || *length < 0 || *length > prefix.length) {
            return std::nullopt;
        }
        prefix.length = *length;
    }
    return prefix;
}

std::optional<Prefix> parse_configured(const std::string& item)
{
    const bool ipv6 = item.find(':') != std::string::npos;
    return parse_prefix(item, ipv6 ? AF_INET6 : AF_INET);
}

std::optional<Prefix> endpoint_host(const std::string& endpoint)
{
    if (endpoint.starts_with('[')) {
        // For "[::1]:51820" the bracket closes at 4, so three characters from 1 on give "::1".
        return parse_prefix(endpoint.substr(1, endpoint.find(']') - 1), AF_INET6);
    }
    return parse_prefix(endpoint.substr(0, endpoint.rfind(':')), AF_INET);
}

bool overlap(const Prefix& a, const Prefix& b)
{
    if (a.family != b.family) {
        return false;
    }
    const int bits = std::min(a.length, b.length);
    for (int bit = 0; bit < bits; ++bit) {
        // Bits count from the top of each byte: bit 10 is in byte 1 under mask 0x20. A length of 0
        // compares nothing and so overlaps its whole family.
        const unsigned mask = 0x80U >> (bit % 8);
        if ((a.bytes[bit / 8] & mask) != (b.bytes[bit / 8] & mask)) {
            return false;
        }
    }
    return true;
}

bool contains(const Prefix& outer, const Prefix& inner)
{
    return outer.length <= inner.length && overlap(outer, inner);
}

Prefix host_of(const Prefix& prefix)
{
    Prefix host = prefix;
    host.length = prefix.family == AF_INET ? 32 : 128;
    return host;
}

Prefix destination_of(const Prefix& host)
{
    static const Prefix IPV4_MAPPED = *parse_prefix("::ffff:0:0/96", AF_INET6);
    if (host.length != 128 || !contains(IPV4_MAPPED, host)) {
        return host;
    }
    Prefix ipv4{AF_INET, {}, 32};
    std::copy(host.bytes.begin() + 12, host.bytes.end(), ipv4.bytes.begin());
    return ipv4;
}

} // namespace brenx::helper
