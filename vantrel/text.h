#pragma once

// Small ASCII text helpers shared by the parser and the editing operations. Configuration files are
// handled as bytes: trimming and case folding touch ASCII only, so other bytes pass through unchanged.

#include <string>
#include <string_view>

namespace vantrel::text {

inline constexpr std::string_view DISABLED_MARKER = "#! ";

constexpr bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s);
std::string_view trim_right(std::string_view s);
std::string to_lower(std::string_view s);
bool is_ascii_digits(std::string_view s);

// Every occurrence of `needle` removed in one left-to-right pass.
std::string remove_all(std::string_view s, std::string_view needle);

// The line as the parser sees it: disabled markers removed, then white space trimmed. `buffer` holds the
// text when markers had to be removed; otherwise the result is a view into `line`.
std::string_view clean_line(std::string_view line, std::string& buffer);

} // namespace vantrel::text
