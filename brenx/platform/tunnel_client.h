#pragma once

// The operations the program performs on the WireGuard client. One implementation per platform; the
// rest of the program only sees this interface, and tests hand in a recording fake.

#include "brenx/platform/start_watch.h"
#include "brenx/platform/status_watch.h"
#include "brenx/platform/command_result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brenx {

// A configuration checked for its start: the tunnel's name, its file, and the bytes the checks read. A
// client that takes the configuration itself (the Linux helper) is given those bytes, so what starts is
// what was checked and the file is read once.
struct TunnelConfiguration {
    QString tunnel_name;
    QString path;
    QByteArray bytes;
};

class TunnelClient {
public:
    virtual ~TunnelClient() = default;

    // Starts the tunnel of a checked configuration under its name. Success means the start has been
    // accepted; whether the tunnel came up, `watch_start` says.
    virtual CommandResult install(const TunnelConfiguration& configuration) = 0;
    // Waits for a tunnel just installed to run, or to fail to start (bounded), off the window's thread.
    virtual std::unique_ptr<StartWatch> watch_start(const QString& tunnel_name) = 0;
    // Stops and removes the tunnel of that name; success means it has gone.
    virtual CommandResult uninstall(const QString& tunnel_name) = 0;
    // Stops that tunnel in the little time the session's end leaves (a few seconds; it holds the thread
    // that long at most): success means the stop has been taken.
    virtual CommandResult send_uninstall(const QString& tunnel_name) = 0;
    // Of the tunnels of these configuration files (full paths), those this program started that are still
    // there: on success the output holds their names separated by white space.
    virtual CommandResult list_running(const QStringList& config_paths) = 0;
    // Whether the tunnel of that name is there, running or not: its service (Windows) or its network
    // interface (Linux).
    virtual bool tunnel_exists(const QString& tunnel_name) = 0;
    // Why the tunnel of that name no longer runs, in words a notice can show ("its network interface has
    // gone"); nothing while it runs, comes up, or its state cannot be read.
    virtual std::optional<QString> why_not_running(const QString& tunnel_name) = 0;
    // Stops the tunnel with elevation and waits for it, bounded.
    virtual CommandResult elevated_uninstall(const QString& tunnel_name) = 0;
    // Starts watching a running tunnel's state; it ends when the returned watch is destroyed.
    virtual std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) = 0;
};

// The client of the platform the program was built for.
std::unique_ptr<TunnelClient> make_tunnel_client();

} // namespace brenx
