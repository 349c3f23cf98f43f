#include "tunnel/name.h"

#include "tunnel/ascii.h"

#include <algorithm>
#include <array>

namespace brenx::tunnel {

namespace {

bool is_name_character(char c)
{
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '=' || c == '+' || c == '.' || c == '-';
}

// Windows opens a device for these names whatever follows the first dot, so the WireGuard for Windows
// client refuses them as tunnel names.
bool is_device_name(std::string_view name)
{
    static constexpr std::array<std::string_view, 22> DEVICES{
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
    };
    const std::string_view stem = name.substr(0, name.find('.'));
    return std::any_of(DEVICES.begin(), DEVICES.end(),
                       [stem](std::string_view device) { return equal_ignoring_case(stem, device); });
}

// Words the WireGuard tools read as something else than a name where a name stands ("wg show interfaces"),
// and that the kernel keeps for itself.
bool is_tool_word(std::string_view name)
{
    return name == "interfaces" || name == "all" || name == "default";
}

} // namespace

bool is_valid_name(std::string_view name)
{
    return !name.empty() && name.size() <= MAX_NAME_LENGTH && name.front() != '-' && name.front() != '.'
           && name.back() != '.' && std::all_of(name.begin(), name.end(), is_name_character) && !is_device_name(name)
           && !is_tool_word(name);
}

} // namespace brenx::tunnel
