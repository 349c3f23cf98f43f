#pragma once

// Private keys as WireGuard keeps them: it clamps a key when it is set (the lowest 3 bits and the top
// bit cleared, the next bit set), so `wg show private-key` may print another text than the file holds.

#include <array>
#include <optional>
#include <string_view>

namespace brenx::helper {

using KeyBytes = std::array<unsigned char, 32>;

// The 32 bytes of a key in base64 (44 characters with the padding); nothing for any other text.
std::optional<KeyBytes> decode_key(std::string_view text);

// Whether a key can identify an interface: an all-zero key means "no key" to WireGuard.
bool is_usable_private_key(std::string_view text);

// Whether the two texts are one private key once clamped; false when either is not a key.
bool same_private_key(std::string_view a, std::string_view b);

} // namespace brenx::helper
