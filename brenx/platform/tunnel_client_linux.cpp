// The tunnels of a Linux system. The window runs as the user, so everything that needs root (starting,
// stopping and listing tunnels) goes through the tunnel helper; a tunnel's network interface carries
// its name, which anyone may look up.

#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_helper_linux.h"
#include "tunnel/helper_protocol.h"
#include "tunnel/name.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brenx {

namespace {

CommandResult invalid_name(const QString& name)
{
    return CommandResult::failure(QCoreApplication::translate("platform", "\"%1\" cannot name a network interface").arg(name));
}

bool is_valid_name(const QString& name)
{
    return tunnel::is_valid_name(name.toStdString());
}

bool interface_exists(const QString& name)
{
    return QFileInfo::exists("/sys/class/net/" + name);
}

class LinuxTunnelClient final : public TunnelClient {
public:
    explicit LinuxTunnelClient(TunnelHelper helper) : helper_(std::move(helper)) {}

    // The helper gets the checked bytes, not the file's path: root reads nothing in the user's folder.
    CommandResult install(const TunnelConfiguration& configuration) override
    {
        return helper_.call({tunnel::helper_command::up, configuration.tunnel_name}, configuration.bytes);
    }

    // wg-quick returns with the tunnel up.
    std::unique_ptr<StartWatch> watch_start(const QString& /*tunnel_name*/) override
    {
        return StartWatch::finished_with(CommandResult::success());
    }

    // A tunnel that is not there is stopped already: no password is asked for nothing. A failure says it
    // was the stop, since the box it ends up in says the same words for starts and stops.
    CommandResult uninstall(const QString& tunnel_name) override
    {
        if (!is_valid_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        if (!interface_exists(tunnel_name)) {
            return CommandResult::success();
        }
        CommandResult stopped = helper_.call({tunnel::helper_command::down, tunnel_name});
        if (!stopped.ok) {
            stopped.description = QCoreApplication::translate("platform", "stopping %1 failed: %2").arg(tunnel_name, stopped.description);
        }
        return stopped;
    }

    // Awaited all the same: pkexec refuses to act for a caller that has gone, and a session's end on
    // Linux leaves the program the time of the helper's stop.
    CommandResult send_uninstall(const QString& tunnel_name) override { return uninstall(tunnel_name); }

    // Only when a tunnel named after a configuration runs is the helper asked which of them this user
    // started, so a start with nothing to stop asks for no password.
    CommandResult list_running(const QStringList& config_paths) override
    {
        const bool any_running = std::any_of(config_paths.begin(), config_paths.end(), [](const QString& path) {
            const QString name = QFileInfo(path).completeBaseName();
            return is_valid_name(name) && interface_exists(name);
        });
        return any_running ? helper_.call({tunnel::helper_command::list}) : CommandResult::success();
    }

    bool tunnel_exists(const QString& tunnel_name) override
    {
        return is_valid_name(tunnel_name) && interface_exists(tunnel_name);
    }

    std::optional<QString> why_not_running(const QString& tunnel_name) override
    {
        if (tunnel_exists(tunnel_name)) {
            return std::nullopt;
        }
        return QCoreApplication::translate("platform", "its network interface has gone");
    }

    // The window already reaches root through the helper, so this is the plain, awaited stop (a pkexec
    // whose parent has gone refuses to run).
    CommandResult elevated_uninstall(const QString& tunnel_name) override { return uninstall(tunnel_name); }

    std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) override
    {
        return helper_.watch(tunnel_name);
    }

private:
    TunnelHelper helper_;
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<LinuxTunnelClient>(TunnelHelper::installed());
}

std::unique_ptr<TunnelClient> make_tunnel_client(TunnelHelper helper)
{
    return std::make_unique<LinuxTunnelClient>(std::move(helper));
}

} // namespace brenx
