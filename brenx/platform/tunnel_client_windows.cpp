// The WireGuard for Windows client installed beside the program: wireguard.exe installs and removes a
// tunnel as a Windows service, wg.exe lists the running tunnels.

#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/wg_exe_watch_windows.h"
#include "brenx/platform/win32/services.h"

namespace brenx {

namespace {

const QString CLIENT_FOLDER = "C:\\Program Files\\BRENX\\WireGuard\\";
const QString wireguard_exe = CLIENT_FOLDER + "wireguard.exe";
const QString wg_exe = CLIENT_FOLDER + "wg.exe";

class WindowsTunnelClient final : public TunnelClient {
public:
    CommandResult install(const QString& config_path) override
    {
        return run_program(wireguard_exe, {"/installtunnelservice", config_path});
    }

    CommandResult uninstall(const QString& tunnel_name) override
    {
        return run_program(wireguard_exe, {"/uninstalltunnelservice", tunnel_name});
    }

    CommandResult list_running() override { return run_program(wg_exe, {"show", "interfaces"}); }

    bool service_exists(const QString& tunnel_name) override
    {
        return win32::service_exists(("WireGuardTunnel" + tunnel_name).toStdWString());
    }

    CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        const std::wstring parameters = win32::join_arguments({L"/uninstalltunnelservice", tunnel_name.toStdWString()});
        if (!win32::shell_execute_elevated(wireguard_exe.toStdWString(), parameters)) {
            return CommandResult::failure(wireguard_exe + ": the elevated start was refused");
        }
        return CommandResult::success();
    }

    std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) override
    {
        return watch_with_wg_exe(wg_exe, tunnel_name);
    }
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<WindowsTunnelClient>();
}

} // namespace brenx
