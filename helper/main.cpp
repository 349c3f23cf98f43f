// brenx-tunnel: the one part of BRENX that runs as root on Linux, started through pkexec and its own
// polkit action (or directly by a window that runs as root). It believes nothing its caller sends: the
// name is checked, the configuration is rebuilt from checked values before wg-quick sees it, and a user
// can stop only the tunnels that user started through it. Commands and exit statuses are listed in
// tunnel/helper_protocol.h.

#include "helper/failure.h"
#include "helper/names_in_use.h"
#include "helper/settings.h"
#include "helper/state_folder.h"
#include "helper/tools.h"
#include "tunnel/name.h"
#include "tunnel/rules.h"
#include "tunnel/status.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace brenx;
using helper::Failure;
namespace status = tunnel::helper_exit;

// The user the work is done for: pkexec names its caller in PKEXEC_UID; without pkexec (a window that
// runs as root) it is the real uid. Read before the environment goes.
uid_t caller_uid()
{
    const char* text = std::getenv("PKEXEC_UID");
    if (text == nullptr) {
        return ::getuid();
    }
    const std::string_view digits(text);
    uid_t uid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw Failure(status::usage, "PKEXEC_UID is not a user id");
    }
    return uid;
}

void set_limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    ::setrlimit(resource, &limit);
}

// Nothing of the caller's process reaches wg-quick: no inherited file but the standard three, no
// environment, no umask, resource limit, signal mask, folder or priority of the caller's (a file-size
// limit, say, could cut a tool off half-way through changing the system's DNS). No core file is written:
// the helper holds a private key.
void reset_process()
{
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0) { // kernels before 5.9
        for (int fd = 3, last = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < last && fd < 65536; ++fd) {
            ::close(fd);
        }
    }
    ::clearenv();
    ::umask(077);
    for (const int resource : {RLIMIT_FSIZE, RLIMIT_CPU, RLIMIT_AS, RLIMIT_DATA}) {
        set_limit(resource, RLIM_INFINITY, RLIM_INFINITY);
    }
    set_limit(RLIMIT_NOFILE, 1024, 524288);
    set_limit(RLIMIT_STACK, 8 << 20, RLIM_INFINITY);
    set_limit(RLIMIT_CORE, 0, 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The caller's terminal cannot stop or interrupt the helper while it holds the state folder's lock.
    for (const int terminal_signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
        std::signal(terminal_signal, SIG_IGN);
    }
    ::setpriority(PRIO_PROCESS, 0, 0);
    if (::chdir("/") != 0) {
        throw Failure(status::system_error, "cannot change to the root folder");
    }
}

std::string checked_name(const std::string& name)
{
    if (!tunnel::is_valid_name(name)) {
        throw Failure(status::refused, "the name cannot name a tunnel: " + std::string(tunnel::NAME_RULE));
    }
    return name;
}

std::string read_configuration()
{
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            throw Failure(status::system_error, "cannot read the configuration");
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > tunnel::MAX_CONFIGURATION_BYTES) {
            throw Failure(status::refused, "the configuration is larger than "
                                               + std::to_string(tunnel::MAX_CONFIGURATION_BYTES) + " bytes");
        }
    }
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

bool sets_dns(const tunnel::CheckedConfiguration& configuration)
{
    return std::any_of(configuration.begin(), configuration.end(), [](const tunnel::Section& section) {
        return std::any_of(section.settings.begin(), section.settings.end(),
                           [](const tunnel::Setting& setting) { return setting.key == "DNS"; });
    });
}

void up(const std::string& name, uid_t caller)
{
    const tunnel::CheckedConfiguration configuration = checked_configuration(read_configuration());
    const helper::StateFolder state;
    if (helper::interface_index(name)) {
        throw Failure(status::refused, "a network interface named " + name + " exists already");
    }
    // wg-quick files the tunnel's DNS servers under its name, and would replace, then delete, a record
    // of that name that another program keeps (its network's own servers).
    if (sets_dns(configuration) && helper::dns_record_exists(name)) {
        throw Failure(status::refused, "the system's DNS settings already hold a record named " + name);
    }
    state.write_configuration(name, tunnel::render(configuration));
    state.write_owner(name, {caller, 0});
    try {
        helper::run_wg_quick("up", state.configuration_path(name));
    } catch (const Failure&) {
        // An interface that wg-quick left behind is this tunnel's (none of the name was there before):
        // its record stays, so that it can still be stopped.
        if (const std::optional<long> index = helper::interface_index(name)) {
            state.write_owner(name, {caller, *index});
        } else {
            state.remove(name);
        }
        throw;
    }
    state.write_owner(name, {caller, helper::interface_index(name).value_or(0)});
}

// The record of a tunnel the caller may act on: one this user started (root may act on any).
helper::Owner owned_record(const helper::StateFolder& state, const std::string& name, uid_t caller)
{
    const std::optional<helper::Owner> owner = state.owner(name);
    if (!owner || (caller != 0 && owner->uid != caller)) {
        throw not_owned(name);
    }
    return *owner;
}

void down(const std::string& name, uid_t caller)
{
    const helper::StateFolder state;
    const helper::Owner owner = owned_record(state, name, caller);
    const std::optional<long> index = helper::interface_index(name);
    if (index != owner.interface_index) {
        // Gone, or another interface has taken the name since: the record is stale either way.
        state.remove(name);
        if (index) {
            throw not_owned(name);
        }
        return;
    }
    helper::run_wg_quick("down", state.configuration_path(name));
    state.remove(name);
}

// True once standard input has closed (the window has gone), waiting at most `milliseconds` for it.
bool input_closed_within(int milliseconds)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, milliseconds) <= 0) {
        return false;
    }
    char discarded[256];
    return ::read(STDIN_FILENO, discarded, sizeof discarded) <= 0;
}

// One line of numbers every two seconds for a tunnel this user started, so that polkit is asked once for
// the tunnel's whole life, not at every refresh; ends when the window closes standard input or the
// tunnel has gone.
void watch(const std::string& name, uid_t caller)
{
    long index = 0;
    {
        const helper::StateFolder state;
        index = owned_record(state, name, caller).interface_index;
    }
    while (helper::interface_index(name) == index) {
        const std::optional<tunnel::TunnelStatus> sample = tunnel::parse_wg_show(
            helper::run_wg({"show", name, "latest-handshakes"}), helper::run_wg({"show", name, "transfer"}));
        if (!sample) {
            throw Failure(status::tunnel_failed, "wg show answered in a form this program does not know");
        }
        std::cout << tunnel::status_line(*sample) << std::endl;
        if (!std::cout || input_closed_within(helper::WATCH_INTERVAL_MS)) {
            return;
        }
    }
}

// Written once the lock is released: a reader that stops reading cannot hold up other users' helpers.
void list(uid_t caller)
{
    std::string names;
    {
        const helper::StateFolder state;
        for (const std::string& name : state.names()) {
            const std::optional<helper::Owner> owner = state.owner(name);
            if (owner && (caller == 0 || owner->uid == caller)
                && helper::interface_index(name) == owner->interface_index) {
                names += name + '\n';
            }
        }
    }
    std::cout << names;
}

int run(const std::vector<std::string>& arguments)
{
    const uid_t caller = caller_uid();
    reset_process();
    if (::geteuid() != 0) {
        throw Failure(status::system_error, "brenx-tunnel runs as root, through pkexec");
    }
    if (arguments.size() == 1 && arguments[0] == "list") {
        list(caller);
    } else if (arguments.size() == 2 && arguments[0] == "up") {
        up(checked_name(arguments[1]), caller);
    } else if (arguments.size() == 2 && arguments[0] == "down") {
        down(checked_name(arguments[1]), caller);
    } else if (arguments.size() == 2 && arguments[0] == "watch") {
        watch(checked_name(arguments[1]), caller);
    } else {
        throw Failure(status::usage, "usage: brenx-tunnel up NAME | down NAME | list | watch NAME");
    }
    return status::ok;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Failure& failure) {
        std::cerr << failure.what() << std::endl;
        return failure.status;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return status::system_error;
    }
}
