/*
 * Commands report success without running anything, and questions about a tunnel get fixed
 * answers, so no process, worker thread or password prompt enters a measured time. The object
 * keeps no state, so no call affects the answer to a later one.
 */
#pragma once

// A client that answers at once, as one with no tunnels running would: the window's own costs alone.

#include "brenx/platform/tunnel_client.h"

namespace bench {

class IdleClient final : public brenx::TunnelClient {
public:
    brenx::CommandResult install(const brenx::TunnelConfiguration&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult uninstall(const QString&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult send_uninstall(const QString&) override { return brenx::CommandResult::success(); }
    brenx::CommandResult list_running(const QStringList&) override { return brenx::CommandResult::success(); }
    std::unique_ptr<brenx::StartWatch> watch_start(const QString&) override
    {
        return brenx::StartWatch::finished_with(brenx::CommandResult::success());
    }
    // Stays false even after install() has reported success for the same name.
    bool tunnel_exists(const QString&) override { return false; }
    std::optional<QString> why_not_running(const QString&) override { return std::nullopt; }
    brenx::CommandResult elevated_uninstall(const QString&) override { return brenx::CommandResult::success(); }
    std::unique_ptr<brenx::StatusWatch> watch_status(const QString&) override
    {
        // A plain StatusWatch rather than null, owned by the caller.
        return std::make_unique<brenx::StatusWatch>();
    }
};

} // namespace bench
