/*
 * Trims, lowercases and tests byte strings and strips the disabled marker from lines; the trimming
 * functions return views that last only as long as the text behind them.
 */
#include "vantrel/text.h"

#include <algorithm>

namespace vantrel::text {

std::string_view trim_right(std::string_view s)
{
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    return trim_right(s);
}

std::string to_lower(std::string_view s)
{
    std::string result(s);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

bool is_ascii_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `needle` must not be empty, since `pos` advances by its length past each hit. Text joined by a
// removal is not searched again: removing "#! " from "#!#!  " leaves "#! ".
std::string remove_all(std::string_view s, std::string_view needle)
{
    std::string result;
    result.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t hit = s.find(needle); hit != std::string_view::npos; hit = s.find(needle, pos)) {
        result.append(s.substr(pos, hit - pos));
        pos = hit + needle.size();
    }
    result.append(s.substr(pos));
    return result;
}

// A result backed by `buffer` is lost when the buffer is next changed or destroyed.
std::string_view clean_line(std::string_view line, std::string& buffer)
{
    if (line.find(DISABLED_MARKER) == std::string_view::npos) {
        return trim(line);
    }
    buffer = remove_all(line, DISABLED_MARKER);
    return trim(buffer);
}

} // namespace vantrel::text
