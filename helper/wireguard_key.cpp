/*
 * Decodes base64 keys to 32 bytes and compares private keys after clamping, so texts that differ
 * only in the bits WireGuard overrides count as one key. Text that does not decode matches
 * nothing, not even itself.
 */
#include "helper/wireguard_key.h"

#include <algorithm>
#include <string>

namespace brenx::helper {

namespace {

std::optional<unsigned> base64_value(char c)
{
    static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t at = ALPHABET.find(c);
    return at == std::string::npos ? std::nullopt : std::optional<unsigned>(static_cast<unsigned>(at));
}

// For example, a first byte of 7 becomes 0 and a last byte of 255 becomes 127.
KeyBytes clamped(KeyBytes key)
{
    key[0] &= 248;
    key[31] = static_cast<unsigned char>((key[31] & 127) | 64);
    return key;
}

} // namespace

std::optional<KeyBytes> decode_key(std::string_view text)
{
    if (text.size() != 44 || text.back() != '=') {
        return std::nullopt;
    }
    KeyBytes key{};
    unsigned bits = 0;
    int count = 0;
    std::size_t out = 0;
    for (const char c : text.substr(0, 43)) {
        const std::optional<unsigned> value = base64_value(c);
        if (!value) {
            return std::nullopt;
        }
        // After two characters count is 12: the upper 8 bits become a byte and 4 wait in bits. The
        // 43 characters carry 258 bits, so the last 2 are dropped.
        bits = (bits << 6) | *value;
        count += 6;
        if (count >= 8) {
            count -= 8;
            key[out++] = static_cast<unsigned char>(bits >> count);
            bits &= (1U << count) - 1;
        }
    }
    return key;
}

bool is_usable_private_key(std::string_view text)
{
    // Tested before clamping, which would set a bit in the last byte and hide an all-zero key.
    const std::optional<KeyBytes> key = decode_key(text);
    return key && std::any_of(key->begin(), key->end(), [](unsigned char byte) { return byte != 0; });
}

bool same_private_key(std::string_view a, std::string_view b)
{
    const std::optional<KeyBytes> first = decode_key(a);
    const std::optional<KeyBytes> second = decode_key(b);
    return first && second && clamped(*first) == clamped(*second);
}

} // namespace brenx::helper
