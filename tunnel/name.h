#pragma once

// The one check of a tunnel's name, made wherever a name comes in: by the window before a name reaches a
// client program, and again by the root helper, which believes nothing its caller sends. Both platforms
// apply the whole rule, since configuration files travel between them.

#include <string_view>

namespace brenx::tunnel {

inline constexpr std::size_t MAX_NAME_LENGTH = 15; // what a Linux network interface's name can hold

// A valid name:
// - is 1 to 15 of the characters a-z, A-Z, 0-9 and "_=+.-" (the WireGuard for Windows client takes 32,
//   Linux no more than 15);
// - does not start with "-" (so it can never be read as an option);
// - neither starts nor ends with "." (so it is never "." or "..", which name folders, and Windows does not
//   drop a dot from its end);
// - is none of Windows' device names CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 in any letter case,
//   also not before a first dot ("con.home"), as the WireGuard for Windows client refuses them;
// - is none of the words the WireGuard tools and the Linux kernel read otherwise: "interfaces", "all",
//   "default".
bool is_valid_name(std::string_view name);

// The rule in a few words, for refusals.
inline constexpr std::string_view NAME_RULE
    = "1 to 15 letters, digits or _=+.-, not starting with - or ., not ending with ., no device name such as CON, "
      "not interfaces, all or default";

} // namespace brenx::tunnel
