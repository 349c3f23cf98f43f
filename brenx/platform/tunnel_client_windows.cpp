// The WireGuard for Windows client installed beside the program: wireguard.exe installs and removes a
// tunnel as a Windows service, wg.exe lists the running tunnels.

#include "brenx/platform/client_folder.h"
#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/wg_exe_watch_windows.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"

#include <QDir>

namespace brenx {

namespace {

const QString wireguard_exe = client_folder() + "wireguard.exe";
const QString wg_exe = client_folder() + "wg.exe";

// Long enough for the elevation prompt and the client's own stop; short enough that a client that hangs
// does not keep the closing window open for good.
constexpr unsigned long ELEVATED_TIME_LIMIT_MS = 30'000;

class WindowsTunnelClient final : public TunnelClient {
public:
    CommandResult install(const QString& config_path) override
    {
        // The client takes the path in Windows' own form: drive letter and backslashes.
        return run_program(wireguard_exe, {"/installtunnelservice", QDir::toNativeSeparators(config_path)});
    }

    CommandResult uninstall(const QString& tunnel_name) override
    {
        return run_program(wireguard_exe, {"/uninstalltunnelservice", tunnel_name});
    }

    CommandResult list_running() override { return run_program(wg_exe, {"show", "interfaces"}); }

    bool service_exists(const QString& tunnel_name) override
    {
        const std::wstring service = win32::tunnel_service_name(tunnel_name.toStdWString());
        return win32::query_service(service) == win32::ServiceAnswer::exists;
    }

    CommandResult elevated_uninstall(const QString& tunnel_name) override
    {
        const QString parameters = "/uninstalltunnelservice " + QString::fromStdWString(win32::quote_argument(tunnel_name.toStdWString()));
        const win32::ElevatedOutcome outcome
            = win32::run_elevated(wireguard_exe.toStdWString(), parameters.toStdWString(), ELEVATED_TIME_LIMIT_MS);
        const QString command = wireguard_exe + " " + parameters + " (elevated)";
        if (!outcome.started) {
            return CommandResult::failure(command + ": " + QString::fromStdWString(win32::error_text(outcome.start_error)));
        }
        if (!outcome.ended) {
            return CommandResult::failure(command + ": did not end within "
                                          + QString::number(ELEVATED_TIME_LIMIT_MS / 1000) + " s");
        }
        if (outcome.exit_code != 0) {
            return CommandResult::failure(command + ": exit status " + QString::number(outcome.exit_code));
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
