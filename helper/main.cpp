// brenx-tunnel: the one part of BRENX that runs as root on Linux, started through pkexec and its own
// polkit action (or directly by a window that runs as root). It believes nothing its caller sends or
// leaves behind: the process state it inherits is reset, the name is checked, the configuration is
// rebuilt from checked values before wg-quick sees it, and a user can stop only the tunnels that user
// started through it and claim nothing of the network another user's tunnel or the system uses.
// Commands and exit statuses are listed in tunnel/helper_protocol.h.

#include "helper/admission.h"
#include "helper/caller_slots.h"
#include "helper/configuration_checks.h"
#include "helper/control_group.h"
#include "helper/endpoints.h"
#include "helper/failure.h"
#include "helper/limits.h"
#include "helper/names_in_use.h"
#include "helper/process_state.h"
#include "helper/settings.h"
#include "helper/standard_input.h"
#include "helper/state_folder.h"
#include "helper/tools.h"
#include "helper/tunnel_records.h"
#include "tunnel/helper_protocol.h"
#include "tunnel/name.h"
#include "tunnel/number.h"
#include "tunnel/rules.h"
#include "tunnel/status.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace brenx;
using helper::Failure;
namespace status = tunnel::helper_exit;
namespace command = tunnel::helper_command;

// The user the work is done for: pkexec names its caller in PKEXEC_UID; without pkexec (a window that
// runs as root) it is the real uid. Read before the environment goes.
uid_t caller_uid()
{
    const char* text = std::getenv("PKEXEC_UID");
    if (text == nullptr) {
        return ::getuid();
    }
    const std::optional<uid_t> uid = tunnel::parse_number<uid_t>(text);
    if (!uid) {
        throw Failure(status::usage, "PKEXEC_UID is not a user id");
    }
    return *uid;
}

// Whose records a command acts on: the caller's own, or (root, asked explicitly) everyone's.
struct Scope {
    uid_t caller;
    bool everyone;
    bool covers(uid_t owner) const { return everyone || owner == caller; }
};

std::string checked_name(const std::string& name)
{
    if (!tunnel::is_valid_name(name)) {
        throw Failure(status::refused, "the name cannot name a tunnel: " + std::string(tunnel::NAME_RULE));
    }
    return name;
}

tunnel::CheckedConfiguration checked_configuration(const std::string& bytes)
{
    try {
        return tunnel::check_configuration(bytes);
    } catch (const std::exception& error) { // the rules' and the model's refusals alike
        throw Failure(status::refused, error.what());
    }
}

Failure not_owned(const std::string& name)
{
    return Failure(status::not_owned, "no tunnel " + name + " was started by this program for this user");
}

// Takes down what a failed start left and drops its record: a failure leaves no state behind. The
// interface is taken down when wg-quick made it (its start succeeded) or when it holds this start's key
// (wg-quick failed but could not clean up); another of that name is another program's. One that cannot
// be taken down keeps its record, so that it can still be stopped.
void undo_start(const helper::StateFolder& state, const std::string& name, const helper::Owner& owner,
                const std::string& text, bool made_by_wg_quick)
{
    const std::optional<long> index = helper::interface_index(name);
    if (index && (made_by_wg_quick || helper::interface_holds_key(name, text))) {
        try {
            helper::run_wg_quick("down", state.configuration_path(name));
        } catch (const Failure&) {
            state.write_owner(name, {owner.uid, *index, owner.network_namespace});
            throw;
        }
    }
    state.remove(name);
}

// Runs wg-quick on the rebuilt file without the state lock, which other users' down and list need; the
// record, written first, says that a start is under way (tunnel_records.h), so that no interruption
// leaves a tunnel without one.
void start(const std::string& name, const helper::Owner& owner, const std::string& text)
{
    try {
        helper::run_wg_quick("up", helper::StateFolder::configuration_path(name));
    } catch (const Failure&) {
        const helper::StateFolder state;
        undo_start(state, name, owner, text, false);
        throw;
    }
    const helper::StateFolder state;
    const std::optional<long> index = helper::interface_index(name);
    if (!index || !helper::interface_holds_key(name, text)) {
        undo_start(state, name, owner, text, true);
        throw Failure(status::tunnel_failed, "wg-quick up ended, but the tunnel " + name + " does not run");
    }
    state.write_owner(name, {owner.uid, *index, owner.network_namespace});
}

// Writes the rebuilt file and the record of a start under way.
void record_start(const helper::StateFolder& state, const std::string& name, const helper::Owner& owner,
                  const std::string& text)
{
    state.write_configuration(name, text);
    try {
        state.write_owner(name, owner);
    } catch (const std::exception&) {
        state.remove(name); // a configuration without its record would never be cleaned up
        throw;
    }
}

// Reading, checking and resolving come before any lock: a slow caller or a slow name server holds up
// nobody else. The start lock is held from the checks against what runs to the end of wg-quick.
void up(const std::string& name, uid_t caller)
{
    // Also while the administrator's tunnel of that name is down: its name is the administrator's.
    if (helper::administrator_configures(name)) {
        throw Failure(status::refused, "the administrator keeps a tunnel named " + name + " in "
                                           + helper::ADMINISTRATOR_TUNNELS + ": choose another name");
    }
    tunnel::CheckedConfiguration configuration =
        checked_configuration(helper::read_input(tunnel::MAX_CONFIGURATION_BYTES));
    helper::check_start_configuration(configuration, caller);
    helper::resolve_endpoints(configuration);
    const std::string text = helper::rendered_for_start(configuration);
    const helper::Owner owner{caller, 0, helper::current_network_namespace()};
    const helper::StartLock start_lock;
    {
        const helper::StateFolder state;
        helper::admit_start(state, name, caller, configuration);
        record_start(state, name, owner, text);
    }
    start(name, owner, text);
}

// The running tunnel of that name within the scope.
helper::Tunnel owned_tunnel(const helper::StateFolder& state, const std::string& name, const Scope& scope)
{
    const std::vector<helper::Tunnel> live = helper::live_tunnels(state, !state.start_under_way());
    const auto found = std::find_if(live.begin(), live.end(), [&](const helper::Tunnel& tunnel) {
        return tunnel.name == name && tunnel.here && scope.covers(tunnel.owner.uid);
    });
    if (found == live.end()) {
        throw not_owned(name);
    }
    return *found;
}

void down(const std::string& name, const Scope& scope)
{
    const helper::StateFolder state;
    const std::optional<helper::Owner> record = state.owner(name);
    if (!record || !scope.covers(record->uid) || record->network_namespace != helper::current_network_namespace()) {
        throw not_owned(name);
    }
    if (record->interface_index == 0 && state.start_under_way()) {
        throw Failure(status::system_error, "the start of " + name + " is still under way");
    }
    if (!helper::interface_index(name)) { // stopped already
        state.remove(name);
        return;
    }
    owned_tunnel(state, name, scope); // another interface may have taken the name
    helper::run_wg_quick("down", state.configuration_path(name));
    state.remove(name);
}

// One line of numbers every interval for a tunnel this user started, so that polkit is asked once for the
// tunnel's whole life, not at every refresh; ends when the window closes standard input or the tunnel
// has gone.
void watch(const std::string& name, uid_t caller)
{
    long index = 0;
    {
        const helper::StateFolder state;
        index = owned_tunnel(state, name, {caller, false}).owner.interface_index;
    }
    while (helper::interface_index(name) == index) {
        const std::optional<tunnel::TunnelStatus> sample =
            tunnel::parse_wg_show(helper::read_tool(helper::WG, {"show", name, "latest-handshakes"}),
                                  helper::read_tool(helper::WG, {"show", name, "transfer"}));
        if (!sample) {
            throw Failure(status::tunnel_failed, "wg show answered in a form this program does not know");
        }
        if (helper::interface_index(name) != index) {
            return; // gone while it was sampled: the numbers may be another tunnel's of the same name
        }
        std::cout << tunnel::status_line(*sample) << std::endl;
        if (!std::cout || helper::input_closed_during(helper::WATCH_INTERVAL_MS)) {
            return;
        }
    }
}

// Written once the lock is released: a reader that stops reading cannot hold up other users' helpers.
void list(const Scope& scope)
{
    std::string names;
    {
        const helper::StateFolder state;
        for (const helper::Tunnel& tunnel : helper::live_tunnels(state, !state.start_under_way())) {
            if (tunnel.here && scope.covers(tunnel.owner.uid)) {
                names += tunnel.name + '\n';
            }
        }
    }
    std::cout << names;
}

// "--all" after the command widens list and down to every user's tunnels, for root only.
Scope scope_of(std::vector<std::string>& arguments, uid_t caller)
{
    const bool everyone = arguments.size() >= 2 && arguments[1] == command::everyone;
    if (everyone) {
        if (caller != 0) {
            throw Failure(status::not_owned, "only root acts on every user's tunnels");
        }
        arguments.erase(arguments.begin() + 1);
    }
    return {caller, everyone};
}

void prepare_process()
{
    if (::geteuid() != 0) {
        throw Failure(status::system_error, "brenx-tunnel runs as root, through pkexec");
    }
    helper::reset_process_state();
    helper::raise_limits();
    helper::join_own_control_group();
}

int run(std::vector<std::string> arguments)
{
    const uid_t caller = caller_uid();
    prepare_process();
    const helper::CallerSlot slot(caller);
    const std::string verb = arguments.empty() ? "" : arguments.front();
    const Scope scope = verb == command::list || verb == command::down ? scope_of(arguments, caller) : Scope{caller, false};
    if (arguments.size() == 1 && verb == command::list) {
        list(scope);
    } else if (arguments.size() == 2 && verb == command::up) {
        up(checked_name(arguments[1]), caller);
    } else if (arguments.size() == 2 && verb == command::down) {
        down(checked_name(arguments[1]), scope);
    } else if (arguments.size() == 2 && verb == command::watch) {
        watch(checked_name(arguments[1]), caller);
    } else {
        throw Failure(status::usage, "usage: brenx-tunnel up NAME | down [--all] NAME | list [--all] | watch NAME");
    }
    return status::ok;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc > 0 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{});
    } catch (const Failure& failure) {
        std::cout << failure.output << std::flush;
        std::cerr << failure.what() << std::endl;
        return failure.status;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return status::system_error;
    }
}
