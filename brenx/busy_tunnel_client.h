#pragma once

// Wraps the platform's client so that its commands never block the window's thread: each runs on a
// thread of its own while the window keeps painting (a busy cursor, the switches' animation, the status
// line) and holds the user's input until the command has ended, so a click made meanwhile is handled
// after it, as if the command had blocked.

#include "brenx/platform/tunnel_client.h"

namespace brenx {

class BusyTunnelClient final : public TunnelClient {
public:
    explicit BusyTunnelClient(std::unique_ptr<TunnelClient> client) : client_(std::move(client)) {}

    CommandResult install(const TunnelConfiguration& configuration) override;
    std::unique_ptr<StartWatch> watch_start(const QString& tunnel_name) override;
    CommandResult uninstall(const QString& tunnel_name) override;
    CommandResult send_uninstall(const QString& tunnel_name) override;
    CommandResult list_running(const QStringList& config_paths) override;
    bool tunnel_exists(const QString& tunnel_name) override;
    std::optional<QString> why_not_running(const QString& tunnel_name) override;
    CommandResult elevated_uninstall(const QString& tunnel_name) override;
    std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) override;

private:
    std::unique_ptr<TunnelClient> client_;
};

} // namespace brenx
