#pragma once

// ASCII character classes and letter case, as the rules compare setting names and check values: other
// bytes are never letters or digits, so UTF-8 text never passes as one.

#include <string>
#include <string_view>

namespace brenx::tunnel {

constexpr bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lower_ascii(std::string_view text);

// Equal when ASCII letters are compared in either case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// A name a refusal may quote: 1 to 24 ASCII letters. A line that is no setting at all is read as a name
// too, and may hold anything, a key included.
bool is_plain_word(std::string_view name);

} // namespace brenx::tunnel
