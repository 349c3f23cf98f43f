#include "tunnel/name.h"

#include <algorithm>

namespace brenx::tunnel {

namespace {

bool is_name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '='
           || c == '+' || c == '.' || c == '-';
}

} // namespace

bool is_valid_name(std::string_view name)
{
    return !name.empty() && name.size() <= MAX_NAME_LENGTH && name.front() != '-' && name != "." && name != ".."
           && std::all_of(name.begin(), name.end(), is_name_character);
}

} // namespace brenx::tunnel
