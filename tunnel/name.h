#pragma once

// The one check of a tunnel's name, made wherever a name comes in: by the window before a name reaches a
// client program, and again by the root helper, which believes nothing its caller sends.

#include <string_view>

namespace brenx::tunnel {

inline constexpr std::size_t MAX_NAME_LENGTH = 15; // what a network interface's name can hold

// 1 to 15 of the characters a-z, A-Z, 0-9 and "_=+.-", not starting with "-" (so it can never be read as
// an option), neither "." nor ".." (so it can never name a folder when it becomes a file name), and none
// of the words the WireGuard tools and the kernel read otherwise: "interfaces", "all", "default".
bool is_valid_name(std::string_view name);

} // namespace brenx::tunnel
