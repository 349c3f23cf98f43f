#pragma once

// What a tunnel's configuration may hold when it is started with root rights. The configuration is read
// with the program's own model and rebuilt from the values it parsed, keeping only the settings of an
// allow-list, each value checked: wg-quick then reads a file that holds nothing else, whatever the bytes
// that came in (hooks that run commands, settings that move routing tables, text another reader would
// split differently).

#include "vantrel/vantrel.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brenx::tunnel {

inline constexpr std::size_t MAX_CONFIGURATION_BYTES = 64 * 1024;

// A configuration the rules refuse. The text names the setting and its line (counted from 1), never a
// value: values hold keys.
class RuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's validity rule: an interface section with at least one setting and at least one enabled
// peer. The model's errors pass to the caller.
bool is_usable(vantrel::Vantrel& model);
// The same rule, throwing RuleError with the reason when the model breaks it.
void require_usable(vantrel::Vantrel& model);

struct Setting {
    std::string key;                // the name as wg-quick documents it, e.g. "AllowedIPs"
    std::vector<std::string> items; // each one checked; several only where the setting takes a list
    bool operator==(const Setting&) const = default;
};

struct Section {
    std::string header; // "Interface" or "Peer"
    std::vector<Setting> settings;
    bool operator==(const Section&) const = default;
};

using CheckedConfiguration = std::vector<Section>;

// Reads `bytes` as the model reads a file, applies the validity rule and keeps the allowed settings of
// the interface and of every enabled peer. Throws RuleError, also for what the model cannot parse.
CheckedConfiguration check_configuration(std::string_view bytes);
// The same for a configuration the model has read already.
CheckedConfiguration check_configuration(vantrel::Vantrel& parsed);

// The file wg-quick is given: each section with one "Key = items" line per setting.
std::string render(const CheckedConfiguration& configuration);

} // namespace brenx::tunnel
