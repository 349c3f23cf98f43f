#pragma once

// Checks of the values a tunnel's configuration may carry. Each accepts exactly the plain form of its
// kind and nothing around it, so no blank, "*", "/", "$(" or path can pass inside a value.

#include <optional>
#include <string>
#include <string_view>

namespace brenx::tunnel {

// The shape of 32 bytes in base64: 43 base64 characters and the padding "=". Go's decoder, which the
// WireGuard for Windows client reads keys with, takes every such text.
bool has_key_shape(std::string_view text);

// A WireGuard key: 32 bytes in base64 as an encoder writes them, the unused low bits of the last
// character 0, so that one key has one text.
bool is_key(std::string_view text);

// The text with every key in it replaced by "(key hidden)": a client's or the helper's output may quote a
// configuration line, and such text ends up in a message box or the log.
std::string without_keys(std::string_view text);

bool is_ipv4_address(std::string_view text);
bool is_ipv6_address(std::string_view text); // without a zone
bool is_ip_address(std::string_view text);

// An IP address with an optional "/prefix" that fits its family (at most 32 or 128).
bool is_ip_prefix(std::string_view text);

// Letters, digits and "-" in labels of 1 to 63 characters joined by ".", at most 253 in all.
bool is_domain_name(std::string_view text);

// "host:port" with an IPv4 address or a domain name, or "[IPv6]:port"; port 1 to 65535.
bool is_endpoint(std::string_view text);

// A decimal number without sign or leading zeros, when it lies in [low, high].
std::optional<unsigned long> decimal_in_range(std::string_view text, unsigned long low, unsigned long high);

} // namespace brenx::tunnel
