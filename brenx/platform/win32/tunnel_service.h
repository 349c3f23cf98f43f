#pragma once

// Waiting on the WireGuard for Windows client's tunnel services. The client's commands return before
// what they promise has happened: /installtunnelservice creates and starts a service that then resolves
// endpoints and brings up its adapter (a start that fails shows only as the stopped service's exit code),
// and /uninstalltunnelservice asks the service to stop and marks it for deletion (it stays visible until
// it has stopped; one asked too early in its start refuses and still comes up). So the program reads the
// outcome from the service manager: by the service's state, never by an error code, which differ between
// Windows versions. Plain C++ over a small interface of the service manager, built on every platform so
// the waiting is tested with scripted states.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brenx::win32 {

enum class ServiceState {
    missing,             // no such service
    marked_for_deletion, // deleted, but still held open by someone
    stopped,
    start_pending,
    running,
    stop_pending,
    other,   // paused, or a state change the client never makes
    unknown, // the manager could not be asked (access denied, no manager)
};

struct ServiceStatus {
    ServiceState state = ServiceState::missing;
    unsigned long exit_code = 0;         // the Win32 exit code of a stopped service
    unsigned long service_exit_code = 0; // the service's own code, when exit_code says it has one
};

// What a service exit code of 1066 says: the real code is the service's own.
inline constexpr unsigned long SERVICE_SPECIFIC_ERROR = 1066;

// One service opened once and kept open while it is removed. Windows refuses to open a service marked for
// deletion, so a stop that has to be asked again (the service refused it while starting and came up) needs
// a handle taken before the client deleted it; while it is held, the stopped service stays listed.
class HeldService {
public:
    virtual ~HeldService() = default;
    virtual ServiceStatus query() = 0;
    // Asks the service to stop; a refusal is not an error here, since the state is read again.
    virtual void stop() = 0;
    // Marks the service for deletion; true when it is (or already was).
    virtual bool remove() = 0;
};

// The service manager as the waiting needs it. Every call but `hold` opens the service and closes it
// again: a handle held between calls would keep a deleted service visible and make the client's install
// wait.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    virtual ServiceStatus query(const std::wstring& service) = 0;
    // The service opened for its removal; one that cannot be opened yet is opened at a later query.
    virtual std::unique_ptr<HeldService> hold(const std::wstring& service) = 0;
    // The command line the manager starts the service with; none when the service cannot be read.
    virtual std::optional<std::wstring> command_line(const std::wstring& service) = 0;
};

// Time for the waiting; tests pass one that only counts.
struct WaitClock {
    std::function<std::chrono::milliseconds()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};
WaitClock system_wait_clock();

inline constexpr std::chrono::milliseconds SERVICE_WAIT_LIMIT{90'000};
inline constexpr std::chrono::milliseconds SERVICE_POLL_INTERVAL{250};
inline constexpr std::chrono::milliseconds SERVICE_STOP_RETRY_INTERVAL{2000};

// The name of the service under which the client runs a tunnel: "WireGuardTunnel$" and the tunnel's name.
std::wstring tunnel_service_name(const std::wstring& tunnel_name);

enum class StartOutcome { running, failed, timed_out, cancelled };

struct StartResult {
    StartOutcome outcome;
    ServiceStatus last; // the state that ended the wait
};

// Waits until a service just installed runs, or has stopped (its start failed), or has gone (someone
// removed it), at most `limit`; `cancelled` is asked before every look.
StartResult await_running(ServiceManager& manager, const std::wstring& service, const WaitClock& clock,
                          const std::function<bool()>& cancelled,
                          std::chrono::milliseconds limit = SERVICE_WAIT_LIMIT);

// Waits until a service the client was told to uninstall, held since before that, has stopped and is
// marked for deletion, at most `limit`: a service that still runs, or has come up after refusing an early
// stop, is asked to stop again (once per state it is seen in, and again every SERVICE_STOP_RETRY_INTERVAL),
// and the stopped one is marked for deletion again. It goes once the last handle on it is closed (ours, and
// any the client's own manager holds). Returns whether it has gone, or will as soon as those are closed.
bool await_gone(HeldService& service, const WaitClock& clock, std::chrono::milliseconds limit = SERVICE_WAIT_LIMIT);

// The same asking, within `limit` (the few seconds the session's end leaves), until the service has taken
// the stop: stopping, stopped or gone. Returns whether it has.
bool await_stop_taken(HeldService& service, const WaitClock& clock, std::chrono::milliseconds limit);

// The client's own text for a service-specific exit code, as its service reports them.
std::wstring client_error_text(unsigned long service_exit_code);

// The system's description of a Win32 error code (win32::error_text on Windows; tests pass their own).
using SystemErrorText = std::function<std::wstring(unsigned long code)>;

// A stopped service's own account of why: the client's table for its service-specific codes, the system's
// text for the others, as the client treats every code but 0 as an error; empty when it gave none.
std::wstring exit_reason(const ServiceStatus& status, const SystemErrorText& system_text);

// Why a tunnel's service in this state no longer carries its tunnel, whose adapter goes with the service:
// removed, or stopped or stopping (with its exit reason when it gave one); nothing while it runs, comes
// up or is paused, or when its state cannot be read.
std::optional<std::wstring> why_not_running(const ServiceStatus& status, const SystemErrorText& system_text);

// Whether a service's command line is the client's tunnel service run on exactly this configuration
// file: `wireguard_exe` "/tunnelservice" `config_path`, paths compared as Windows does (letter case and
// separators aside).
bool runs_configuration(const std::wstring& command_line, const std::wstring& wireguard_exe,
                        const std::wstring& config_path);

} // namespace brenx::win32
