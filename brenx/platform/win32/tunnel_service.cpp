#include "brenx/platform/win32/tunnel_service.h"

#include "brenx/platform/win32/command_line.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <thread>

namespace brenx::win32 {

namespace {

using std::chrono::milliseconds;

// Windows compares paths without regard to letter case and takes either separator.
std::wstring comparable_path(std::wstring path)
{
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) {
        return c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    });
    return path;
}

} // namespace

WaitClock system_wait_clock()
{
    return {[] {
                return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
            },
            [](milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

std::wstring tunnel_service_name(const std::wstring& tunnel_name)
{
    return L"WireGuardTunnel$" + tunnel_name;
}

StartResult await_running(ServiceManager& manager, const std::wstring& service, const WaitClock& clock,
                          const std::function<bool()>& cancelled, milliseconds limit)
{
    const milliseconds deadline = clock.now() + limit;
    ServiceStatus status;
    while (!cancelled()) {
        status = manager.query(service);
        switch (status.state) {
        case ServiceState::running:
            return {StartOutcome::running, status};
        case ServiceState::stopped:
        case ServiceState::missing:
        case ServiceState::marked_for_deletion:
            return {StartOutcome::failed, status};
        default: // still starting, or stopping on its way to a failure
            break;
        }
        if (clock.now() >= deadline) {
            return {StartOutcome::timed_out, status};
        }
        clock.sleep(SERVICE_POLL_INTERVAL);
    }
    return {StartOutcome::cancelled, status};
}

namespace {

enum class WaitEnd { gone, stop_taken };

// Asks the service to stop until it has gone, or only until it has taken the stop.
bool await_stop(HeldService& service, const WaitClock& clock, milliseconds limit, WaitEnd end)
{
    const milliseconds deadline = clock.now() + limit;
    // A stop is asked again when the state has changed since the last one (a service that refused it
    // while starting and now runs) or after a while; a service still reporting its old state for a moment
    // after accepting a stop is not asked twice, which Wine's service manager answers by killing it.
    std::optional<ServiceState> stopped_in;
    milliseconds stopped_at{0};
    while (true) {
        const ServiceStatus status = service.query();
        switch (status.state) {
        case ServiceState::missing:
            return true;
        case ServiceState::running:
        case ServiceState::start_pending:
        case ServiceState::other:
            if (stopped_in != status.state || clock.now() - stopped_at >= SERVICE_STOP_RETRY_INTERVAL) {
                service.stop();
                stopped_in = status.state;
                stopped_at = clock.now();
            }
            break;
        case ServiceState::stopped:
            if (end == WaitEnd::stop_taken || service.remove()) {
                return true;
            }
            break;
        case ServiceState::stop_pending:
            if (end == WaitEnd::stop_taken) {
                return true;
            }
            break;
        default: // deleted and not opened by us: it goes by itself
            break;
        }
        if (clock.now() >= deadline) {
            return false;
        }
        clock.sleep(SERVICE_POLL_INTERVAL);
    }
}

} // namespace

bool await_gone(HeldService& service, const WaitClock& clock, milliseconds limit)
{
    return await_stop(service, clock, limit, WaitEnd::gone);
}

bool await_stop_taken(HeldService& service, const WaitClock& clock, milliseconds limit)
{
    return await_stop(service, clock, limit, WaitEnd::stop_taken);
}

std::wstring client_error_text(unsigned long service_exit_code)
{
    // The client's table of service-specific codes, in its order.
    static const std::array<const wchar_t*, 17> texts = {
        L"No error",
        L"Unable to open log file",
        L"Unable to load configuration from path",
        L"Unable to create network adapter",
        L"Unable to resolve one or more DNS hostname endpoints",
        L"Unable to enable firewall rules",
        L"Unable to set device configuration",
        L"Unable to bring up adapter",
        L"Unable to bind sockets to default route",
        L"Unable to monitor default route MTU for changes",
        L"Unable to configure adapter network settings",
        L"Unable to determine path of running executable",
        L"Unable to track existing tunnels",
        L"Unable to enumerate current sessions",
        L"Unable to drop privileges",
        L"An error occurred while running a configuration script command",
        L"An internal Windows error has occurred",
    };
    return service_exit_code < texts.size() ? texts[service_exit_code] : L"An unknown error has occurred";
}

std::wstring exit_reason(const ServiceStatus& status, const SystemErrorText& system_text)
{
    if (status.exit_code == SERVICE_SPECIFIC_ERROR) {
        return status.service_exit_code == 0 ? std::wstring() : client_error_text(status.service_exit_code);
    }
    return status.exit_code == 0 ? std::wstring() : system_text(status.exit_code);
}

std::optional<std::wstring> why_not_running(const ServiceStatus& status, const SystemErrorText& system_text)
{
    switch (status.state) {
    case ServiceState::missing:
    case ServiceState::marked_for_deletion:
        return L"its service was removed";
    case ServiceState::stopped:
    case ServiceState::stop_pending: {
        const std::wstring reason = exit_reason(status, system_text);
        return reason.empty() ? L"its service stopped" : L"its service stopped: " + reason;
    }
    default:
        return std::nullopt;
    }
}

bool runs_configuration(const std::wstring& command_line, const std::wstring& wireguard_exe,
                        const std::wstring& config_path)
{
    const std::vector<std::wstring> words = split_command_line(command_line);
    return words.size() == 3 && comparable_path(words[0]) == comparable_path(wireguard_exe)
           && words[1] == L"/tunnelservice" && comparable_path(words[2]) == comparable_path(config_path);
}

} // namespace brenx::win32
