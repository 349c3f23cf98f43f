/*
 * Decides whether a piece of text is exactly a key, address, prefix, domain name, endpoint or
 * number, without resolving or converting anything but small decimals. The larger checks are built
 * from the smaller: an endpoint splits into host and port, a prefix into address and length, and
 * numbers go through decimal_in_range. Each split leaves every stray character in one of the
 * pieces, where that piece's own check refuses it. without_keys uses the key check to blank keys
 * out of other text.
 */
#include "tunnel/values.h"

#include "tunnel/ascii.h"
#include "tunnel/number.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace brenx::tunnel {

namespace {

bool is_hex_digit(char c)
{
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_base64(char c)
{
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '/';
}

// The number of 16-bit groups in a colon-separated run of an IPv6 address, or nothing when malformed.
// An IPv4 address may end the run (it counts as two groups) when `may_end_in_ipv4` is set.
std::optional<int> ipv6_groups(std::string_view run, bool may_end_in_ipv4)
{
    // An empty run is what stands before or after a "::" at the edge of an address. For an address
    // without "::" the 0 is refused later, as 8 groups are needed.
    if (run.empty()) {
        return 0;
    }
    for (int groups = 0;; ++groups) {
        const std::size_t colon = run.find(':');
        const std::string_view group = run.substr(0, colon);
        const bool last = colon == std::string_view::npos;
        if (last && may_end_in_ipv4 && group.find('.') != std::string_view::npos) {
            return is_ipv4_address(group) ? std::optional<int>(groups + 2) : std::nullopt;
        }
        if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), is_hex_digit)) {
            return std::nullopt;
        }
        if (last) {
            return groups + 1;
        }
        run = run.substr(colon + 1);
    }
}

bool is_domain_label(std::string_view label)
{
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-'
           && std::all_of(label.begin(), label.end(),
                          [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; });
}

bool is_port(std::string_view text)
{
    return decimal_in_range(text, 1, 65535).has_value();
}

} // namespace

std::optional<unsigned long> decimal_in_range(std::string_view text, unsigned long low, unsigned long high)
{
    // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit read below. That
    // read is wider than unsigned long, which has 32 bits on Windows; the comparison with `high`
    // makes the conversion on return lossless.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), is_ascii_digit)
        || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> value = parse_number<std::uint64_t>(text);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return *value;
}

bool has_key_shape(std::string_view text)
{
    return text.size() == 44 && text.back() == '=' && std::all_of(text.begin(), text.end() - 1, is_base64);
}

bool is_key(std::string_view text)
{
    // The last of the 43 base64 characters carries only 4 bits of the 32nd byte, so its low 2 bits are 0.
    constexpr std::string_view LAST_CHARACTERS = "AEIMQUYcgkosw048";
    // The shape is tested first because it guarantees that index 42 exists.
    return has_key_shape(text) && LAST_CHARACTERS.find(text[42]) != std::string_view::npos;
}

std::string without_keys(std::string_view text)
{
    constexpr std::size_t KEY_LENGTH = 44;
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        // The window moves one character at a time, so a key is found at any offset, even right
        // after other base64 characters. Near the end substr returns fewer than 44 characters,
        // which is_key refuses.
        if (is_key(text.substr(at, KEY_LENGTH))) {
            result += "(key hidden)";
            at += KEY_LENGTH;
        } else {
            result += text[at++];
        }
    }
    return result;
}

bool is_ipv4_address(std::string_view text)
{
    for (int part = 0; part < 4; ++part) {
        const bool last = part == 3;
        const std::size_t dot = text.find('.');
        // The first three parts need a dot after them and the fourth must have none: "1.2.3" fails
        // at the third part, "1.2.3.4.5" at the fourth.
        if (last != (dot == std::string_view::npos) || !decimal_in_range(text.substr(0, dot), 0, 255)) {
            return false;
        }
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return true;
}

bool is_ipv6_address(std::string_view text)
{
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        const std::optional<int> groups = ipv6_groups(text, true);
        return groups && *groups == 8;
    }
    const std::string_view after = text.substr(gap + 2);
    if (after.find("::") != std::string_view::npos) {
        return false;
    }
    const std::optional<int> head = ipv6_groups(text.substr(0, gap), false);
    const std::optional<int> tail = ipv6_groups(after, true);
    // "::" stands for at least one group, so at most 7 may be written out. In "1:::2" the tail is
    // ":2", whose empty first group is refused.
    return head && tail && *head + *tail <= 7;
}

bool is_ip_address(std::string_view text)
{
    return is_ipv4_address(text) || is_ipv6_address(text);
}

bool is_ip_prefix(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const std::string_view address = text.substr(0, slash);
    if (slash == std::string_view::npos) {
        return is_ip_address(address);
    }
    const std::string_view prefix = text.substr(slash + 1);
    // The address decides the limit: /64 fits an IPv6 address but not an IPv4 one.
    if (is_ipv4_address(address)) {
        return decimal_in_range(prefix, 0, 32).has_value();
    }
    return is_ipv6_address(address) && decimal_in_range(prefix, 0, 128).has_value();
}

bool is_domain_name(std::string_view text)
{
    if (text.empty() || text.size() > 253) {
        return false;
    }
    for (;;) {
        const std::size_t dot = text.find('.');
        if (!is_domain_label(text.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text = text.substr(dot + 1);
    }
}

bool is_endpoint(std::string_view text)
{
    if (text.starts_with('[')) {
        const std::size_t close = text.find("]:");
        return close != std::string_view::npos && is_ipv6_address(text.substr(1, close - 1))
               && is_port(text.substr(close + 2));
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // An IPv6 address without brackets is refused here: "::1:51820" leaves the host "::1", and a
    // colon fits neither an IPv4 address nor a domain label.
    const std::string_view host = text.substr(0, colon);
    return (is_ipv4_address(host) || is_domain_name(host)) && is_port(text.substr(colon + 1));
}

} // namespace brenx::tunnel
