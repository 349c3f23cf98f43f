// The WireGuard tools of a Linux system: wg-quick starts and stops tunnels, wg lists them, and a
// tunnel's network interface carries its name.

#include "brenx/data_folder.h"
#include "brenx/platform/hook_scripts.h"
#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_name.h"

#include <QFile>
#include <QFileInfo>

namespace brenx {

namespace {

CommandResult invalid_name(const QString& name)
{
    return CommandResult::failure("\"" + name + "\" cannot name a network interface");
}

bool interface_exists(const QString& name)
{
    return QFileInfo::exists("/sys/class/net/" + name);
}

// Reads a configuration and refuses it when wg-quick would run commands from it.
CommandResult check_no_hook_scripts(const QString& config_path)
{
    QFile file(config_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CommandResult::failure(config_path + ": " + file.errorString());
    }
    const QString hook = find_hook_script(QString::fromUtf8(file.readAll()));
    if (!hook.isEmpty()) {
        return CommandResult::failure("the configuration runs commands (" + hook
                                      + "), which this program does not allow");
    }
    return CommandResult::success();
}

class LinuxTunnelClient final : public TunnelClient {
public:
    CommandResult install(const QString& config_path) override
    {
        if (!is_valid_tunnel_name(base_name(QFileInfo(config_path).fileName()))) {
            return invalid_name(base_name(QFileInfo(config_path).fileName()));
        }
        if (const CommandResult check = check_no_hook_scripts(config_path); !check.ok) {
            return check;
        }
        return run_program("wg-quick", {"up", config_path});
    }

    CommandResult uninstall(const QString& tunnel_name) override
    {
        if (!is_valid_tunnel_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        // A tunnel that is not there is stopped already; this also covers a second stop racing the first.
        if (!interface_exists(tunnel_name)) {
            return CommandResult::success();
        }
        const auto [program, arguments] = stop_command(tunnel_name);
        const CommandResult result = run_program(program, arguments);
        return result.ok || interface_exists(tunnel_name) ? result : CommandResult::success();
    }

    CommandResult list_running() override { return run_program("wg", {"show", "interfaces"}); }

    bool service_exists(const QString& tunnel_name) override
    {
        return is_valid_tunnel_name(tunnel_name) && interface_exists(tunnel_name);
    }

    CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        if (!is_valid_tunnel_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        const auto [program, arguments] = stop_command(tunnel_name);
        return start_program(program, arguments);
    }

private:
    // wg-quick down with the tunnel's file undoes what wg-quick up set (routes, DNS). Without the file,
    // or when the file now asks for commands to run, deleting the interface stops the tunnel.
    static std::pair<QString, QStringList> stop_command(const QString& tunnel_name)
    {
        const QString config_path = TMP_DIR() + tunnel_name + ".conf";
        if (QFileInfo::exists(config_path) && check_no_hook_scripts(config_path).ok) {
            return {"wg-quick", {"down", config_path}};
        }
        return {"ip", {"link", "delete", "dev", tunnel_name}};
    }
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<LinuxTunnelClient>();
}

} // namespace brenx
