#pragma once

// Numbers read from text that other programs wrote (wg's output, the helper's records and environment).

#include <charconv>
#include <optional>
#include <string_view>

namespace brenx::tunnel {

// The whole of `text` as a decimal number of type Number: digits, with a leading "-" only where Number
// is signed; nothing when anything else is in the text or the number does not fit.
template <typename Number>
std::optional<Number> parse_number(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace brenx::tunnel
