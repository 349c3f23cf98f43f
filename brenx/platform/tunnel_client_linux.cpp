// The WireGuard tools of a Linux system: wg-quick starts and stops tunnels, wg lists them, and a
// tunnel's network interface carries its name.

#include "brenx/data_folder.h"
#include "brenx/platform/hook_scripts.h"
#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_name.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <map>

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
    LinuxTunnelClient() = default;
    LinuxTunnelClient(const LinuxTunnelClient&) = delete;
    LinuxTunnelClient& operator=(const LinuxTunnelClient&) = delete;

    // A stop still under way is let finish: the program is about to end, and ending it would kill the stop.
    ~LinuxTunnelClient() override
    {
        for (auto& [name, process] : pending_stops_) {
            process->waitForFinished(-1);
        }
    }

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
        finish_pending_stop(tunnel_name);
        // A tunnel that is not there is stopped already (by the stop that was under way, say).
        if (!interface_exists(tunnel_name)) {
            return CommandResult::success();
        }
        const auto [program, arguments] = stop_command(tunnel_name);
        return run_program(program, arguments);
    }

    CommandResult list_running() override { return run_program("wg", {"show", "interfaces"}); }

    bool service_exists(const QString& tunnel_name) override
    {
        return is_valid_tunnel_name(tunnel_name) && interface_exists(tunnel_name);
    }

    // The program already runs as root: the stop is started and not waited for. A later uninstall of the
    // same tunnel waits for it instead of racing it.
    CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        if (!is_valid_tunnel_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        finish_pending_stop(tunnel_name);
        const auto [program, arguments] = stop_command(tunnel_name);
        auto process = std::make_unique<QProcess>();
        process->start(program, arguments);
        if (!process->waitForStarted(-1)) {
            return CommandResult::failure(command_text(program, arguments) + ": " + process->errorString());
        }
        pending_stops_[tunnel_name] = std::move(process);
        return CommandResult::success();
    }

private:
    void finish_pending_stop(const QString& tunnel_name)
    {
        const auto pending = pending_stops_.find(tunnel_name);
        if (pending != pending_stops_.end()) {
            pending->second->waitForFinished(-1);
            pending_stops_.erase(pending);
        }
    }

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

    std::map<QString, std::unique_ptr<QProcess>> pending_stops_;
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<LinuxTunnelClient>();
}

} // namespace brenx
