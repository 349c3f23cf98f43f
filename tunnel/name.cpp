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

// Words the WireGuard tools read as something else than a name where a name stands ("wg show interfaces"),
// and that the kernel keeps for itself.
bool is_reserved(std::string_view name)
{
    return name == "." || name == ".." || name == "interfaces" || name == "all" || name == "default";
}

bool is_valid_name(std::string_view name)
{
    return !name.empty() && name.size() <= MAX_NAME_LENGTH && name.front() != '-' && !is_reserved(name)
           && std::all_of(name.begin(), name.end(), is_name_character);
}

} // namespace brenx::tunnel
