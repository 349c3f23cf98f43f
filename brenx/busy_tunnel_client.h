#pragma once

// Wraps the platform's client so the window shows a busy cursor while a client program runs: the
// commands block the user interface until they end.

#include "brenx/platform/tunnel_client.h"

namespace brenx {

class BusyTunnelClient final : public TunnelClient {
public:
    explicit BusyTunnelClient(std::unique_ptr<TunnelClient> client) : client_(std::move(client)) {}

    CommandResult install(const QString& config_path) override;
    CommandResult uninstall(const QString& tunnel_name) override;
    CommandResult list_running() override;
    bool service_exists(const QString& tunnel_name) override;
    CommandResult elevated_uninstall(const QString& tunnel_name) override;
    std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) override;

private:
    std::unique_ptr<TunnelClient> client_;
};

} // namespace brenx
