/*
 * Holds the saved records against the running system and returns the tunnels that still count,
 * deleting or completing records on the way. For each name it compares network namespaces, looks
 * up the interface index and leaves the verdict to settle(). The key check goes in as a callback,
 * so wg runs only if settle() asks for it.
 */
#include "helper/tunnel_records.h"

#include "helper/failure.h"
#include "helper/names_in_use.h"
#include "helper/settings.h"
#include "helper/tools.h"
#include "helper/wireguard_key.h"

#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace brenx::helper {

namespace {

// The value of the rebuilt file's "PrivateKey = " line.
std::string private_key(std::string_view configuration)
{
    // The leading newline ties the match to the start of a line, so a commented-out "#PrivateKey =
    // " is passed over.
    constexpr std::string_view PREFIX = "\nPrivateKey = ";
    const std::size_t at = configuration.find(PREFIX);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t start = at + PREFIX.size();
    return std::string(configuration.substr(start, configuration.find('\n', start) - start));
}

} // namespace

NetworkNamespace current_network_namespace()
{
    struct stat st {};
    if (::stat("/proc/self/ns/net", &st) != 0) {
        throw Failure(tunnel::helper_exit::system_error, "cannot tell the network namespace");
    }
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool interface_holds_key(const std::string& name, const std::string& configuration)
{
    try {
        const std::string held = read_tool(WG, {"show", name, "private-key"});
        // wg ends its line with a newline, which decode_key() would refuse. A missing
        // configuration gives an empty key, and so false.
        return same_private_key(held.substr(0, held.find('\n')), private_key(configuration));
    } catch (const Failure&) {
        return false; // no WireGuard interface of that name
    }
}

std::vector<Tunnel> live_tunnels(const StateFolder& state, bool starts_settled)
{
    const NetworkNamespace here = current_network_namespace();
    std::vector<Tunnel> live;
    for (const std::string& name : state.names()) {
        std::optional<Owner> owner = state.owner(name);
        if (!owner) {
            state.remove(name);
            continue;
        }
        // An index means something only inside its own namespace, so a record from elsewhere gets
        // none.
        const std::optional<long> index = owner->network_namespace == here ? interface_index(name) : std::nullopt;
        switch (settle(*owner, here, index, starts_settled,
                       [&] { return interface_holds_key(name, state.configuration(name)); })) {
        case Settlement::complete:
            // Relies on settle() answering complete only when there is an index.
            owner->interface_index = *index;
            state.write_owner(name, *owner);
            [[fallthrough]];
        case Settlement::live:
            live.push_back({name, *owner, true});
            break;
        case Settlement::foreign:
            live.push_back({name, *owner, false});
            break;
        case Settlement::pending:
            break;
        case Settlement::remove:
            state.remove(name);
            break;
        }
    }
    return live;
}

} // namespace brenx::helper
