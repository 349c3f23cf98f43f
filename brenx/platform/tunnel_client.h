#pragma once

// The operations the program performs on the WireGuard client. One implementation per platform; the
// rest of the program only sees this interface, and tests hand in a recording fake.

#include "brenx/platform/status_watch.h"

#include <QString>

#include <memory>

namespace brenx {

// The outcome of one client operation: success, or a description of what went wrong.
struct CommandResult {
    bool ok = false;
    QString description; // why it failed; empty on success
    QString output;      // the program's standard output, where the operation reads it
    // An install refused because this user's one tunnel runs (Linux): that tunnel's name.
    QString own_running_tunnel;

    static CommandResult success(const QString& output = {}) { return {true, {}, output, {}}; }
    static CommandResult failure(const QString& description) { return {false, description, {}, {}}; }
};

class TunnelClient {
public:
    virtual ~TunnelClient() = default;

    // Starts the tunnel of a configuration file; on success it runs under the file's base name.
    virtual CommandResult install(const QString& config_path) = 0;
    // Stops and removes the tunnel of that name.
    virtual CommandResult uninstall(const QString& tunnel_name) = 0;
    // On success the output holds the running tunnels' names separated by white space.
    virtual CommandResult list_running() = 0;
    // Whether the tunnel of that name is installed.
    virtual bool service_exists(const QString& tunnel_name) = 0;
    // Stops the tunnel with elevation and waits for it, bounded.
    virtual CommandResult elevated_uninstall(const QString& tunnel_name) = 0;
    // Starts watching a running tunnel's state; it ends when the returned watch is destroyed.
    virtual std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) = 0;
};

// The client of the platform the program was built for.
std::unique_ptr<TunnelClient> make_tunnel_client();

} // namespace brenx
