/*
 * Folds and compares ASCII letters byte by byte, independent of the locale, leaving UTF-8 bytes
 * unchanged.
 */
#include "tunnel/ascii.h"

#include <algorithm>

namespace brenx::tunnel {

namespace {

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string lower_ascii(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // Passing both ends makes different lengths unequal, so "CO" does not match "CON".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

bool is_plain_word(std::string_view name)
{
    // all_of is true for an empty range, hence the separate test.
    return !name.empty() && name.size() <= 24 && std::all_of(name.begin(), name.end(), is_ascii_letter);
}

} // namespace brenx::tunnel
