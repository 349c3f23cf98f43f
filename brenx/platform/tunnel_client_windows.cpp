// The WireGuard for Windows client installed beside the program: wireguard.exe installs and removes a
// tunnel as a Windows service, wg.exe reads a running tunnel's state. The client's commands return before
// a tunnel is up or gone, so what they promise is read afterwards from the service manager.

#include "brenx/platform/client_folder_windows.h"
#include "brenx/platform/process_windows.h"
#include "brenx/platform/service_start_watch_windows.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/wg_exe_watch_windows.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace brenx {

namespace {

std::wstring service_of(const QString& tunnel_name)
{
    return win32::tunnel_service_name(tunnel_name.toStdWString());
}

// Whether the service of this configuration file's tunnel is there, in whatever state, and is the client's
// tunnel service run on this very file: the official client names its services the same way.
bool runs_this_configuration(win32::ServiceManager& manager, const QString& wireguard_exe,
                             const QString& config_path)
{
    const std::optional<std::wstring> command_line
        = manager.command_line(service_of(QFileInfo(config_path).completeBaseName()));
    return command_line
           && win32::runs_configuration(*command_line, wireguard_exe.toStdWString(),
                                        QDir::toNativeSeparators(config_path).toStdWString());
}

class WindowsTunnelClient final : public TunnelClient {
public:
    // The client reads the file itself, at every start of its service.
    CommandResult install(const TunnelConfiguration& configuration) override
    {
        // The client takes the path in Windows' own form: drive letter and backslashes.
        return run_program(wireguard_exe, {"/installtunnelservice", QDir::toNativeSeparators(configuration.path)});
    }

    std::unique_ptr<StartWatch> watch_start(const QString& tunnel_name) override
    {
        return watch_service_start(tunnel_name);
    }

    // The client asks the service to stop and marks it for deletion; it is gone only once it has stopped,
    // and one that refused the stop early in its start is asked again once it runs, through the handle
    // opened before the client deleted it.
    CommandResult uninstall(const QString& tunnel_name) override
    {
        return stop(tunnel_name, [](win32::HeldService& service, const QString& name) {
            return win32::await_gone(service, win32::system_wait_clock())
                       ? QString()
                       : QCoreApplication::translate("platform", "%1 was still there after %2 s")
                             .arg(name, QString::number(win32::SERVICE_WAIT_LIMIT.count() / 1000));
        });
    }

    // Windows ends a program a few seconds after the session's end (the window holds the end up meanwhile,
    // showing why): the stop is asked as any other, and asked again, until the service has taken it. The
    // client's errors come back here, where a call without a standard error would show them in a box.
    CommandResult send_uninstall(const QString& tunnel_name) override
    {
        return stop(tunnel_name, [](win32::HeldService& service, const QString& name) {
            return win32::await_stop_taken(service, win32::system_wait_clock(), SESSION_END_LIMIT)
                       ? QString()
                       : QCoreApplication::translate("platform", "%1 did not take the stop within %2 s")
                             .arg(name, QString::number(SESSION_END_LIMIT.count() / 1000));
        });
    }

    CommandResult list_running(const QStringList& config_paths) override
    {
        QStringList names;
        for (const QString& path : config_paths) {
            if (runs_this_configuration(services_, wireguard_exe, path)) {
                names.append(QFileInfo(path).completeBaseName());
            }
        }
        return CommandResult::success(names.join(' '));
    }

    bool tunnel_exists(const QString& tunnel_name) override
    {
        const win32::ServiceState state = services_.query(service_of(tunnel_name)).state;
        return state != win32::ServiceState::missing && state != win32::ServiceState::unknown;
    }

    std::optional<QString> why_not_running(const QString& tunnel_name) override
    {
        const std::optional<std::wstring> why = win32::why_not_running(services_.query(service_of(tunnel_name)), win32::error_text);
        if (!why) {
            return std::nullopt;
        }
        return QString::fromStdWString(*why);
    }

    // The program runs with administrator rights already: the plain stop, hidden and awaited.
    CommandResult elevated_uninstall(const QString& tunnel_name) override { return uninstall(tunnel_name); }

    std::unique_ptr<StatusWatch> watch_status(const QString& tunnel_name) override
    {
        return watch_with_wg_exe(wg_exe, tunnel_name);
    }

private:
    // The time Windows leaves a program at the session's end before it counts as hung.
    static constexpr std::chrono::milliseconds SESSION_END_LIMIT{5000};

    // The client's uninstall, then `wait` on the service, held from before the client deleted it: what
    // `wait` says went wrong, after the service's name; nothing when all went well.
    template <typename Wait> CommandResult stop(const QString& tunnel_name, const Wait& wait)
    {
        const std::unique_ptr<win32::HeldService> service = services_.hold(service_of(tunnel_name));
        const CommandResult command = run_program(wireguard_exe, {"/uninstalltunnelservice", tunnel_name});
        if (!command.ok) {
            return command;
        }
        if (const QString failure = wait(*service, QString::fromStdWString(service_of(tunnel_name)));
            !failure.isEmpty()) {
            return CommandResult::failure(failure);
        }
        return command;
    }

    const QString wireguard_exe = client_folder() + "wireguard.exe";
    const QString wg_exe = client_folder() + "wg.exe";
    win32::SystemServiceManager services_;
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<WindowsTunnelClient>();
}

} // namespace brenx
