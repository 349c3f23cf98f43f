#include "helper/tunnel_records.h"

#include "helper/failure.h"
#include "helper/names_in_use.h"
#include "helper/settings.h"
#include "helper/tools.h"

#include <optional>
#include <string_view>

namespace brenx::helper {

namespace {

// The value of the rebuilt file's "PrivateKey = " line.
std::string private_key(std::string_view configuration)
{
    constexpr std::string_view PREFIX = "\nPrivateKey = ";
    const std::size_t at = configuration.find(PREFIX);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t start = at + PREFIX.size();
    return std::string(configuration.substr(start, configuration.find('\n', start) - start));
}

} // namespace

bool interface_holds_key(const std::string& name, const std::string& configuration)
{
    const std::string expected = private_key(configuration);
    try {
        return !expected.empty() && read_tool(WG, {"show", name, "private-key"}) == expected + "\n";
    } catch (const Failure&) {
        return false; // no WireGuard interface of that name
    }
}

std::vector<Tunnel> live_tunnels(const StateFolder& state)
{
    std::vector<Tunnel> live;
    for (const std::string& name : state.names()) {
        std::optional<Owner> owner = state.owner(name);
        const std::optional<long> index = interface_index(name);
        if (owner && index && owner->interface_index == 0 && interface_holds_key(name, state.configuration(name))) {
            owner->interface_index = *index;
            state.write_owner(name, *owner);
        }
        if (owner && index && owner->interface_index == *index) {
            live.push_back({name, *owner});
        } else {
            state.remove(name);
        }
    }
    return live;
}

} // namespace brenx::helper
