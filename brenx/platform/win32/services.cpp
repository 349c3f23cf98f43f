/*
 * Reads the state and command line of Windows services, and stops and deletes them.
 * SystemServiceManager opens a handle for the length of one call, while the object returned by
 * hold keeps its handle across query, stop and remove. Both go through ServiceHandle, which also
 * remembers why opening failed, so that a failure can be translated into a ServiceState instead of
 * an exception. Stopping and deleting are requests: a caller learns of their completion by
 * querying again.
 */
#include "brenx/platform/win32/services.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace brenx::win32 {

namespace {

// A service opened and closed again with this object.
class ServiceHandle {
public:
    // Only the right to connect is asked of the manager; `access` is checked against the service
    // itself, so ask for no more than the calls that follow need.
    ServiceHandle(const std::wstring& name, DWORD access)
    {
        manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        if (manager_ == nullptr) {
            // Saved at once, because later system calls may overwrite the thread's last error.
            error_ = ::GetLastError();
            return;
        }
        service_ = ::OpenServiceW(manager_, name.c_str(), access);
        if (service_ == nullptr) {
            error_ = ::GetLastError();
        }
    }
    ~ServiceHandle()
    {
        if (service_ != nullptr) {
            ::CloseServiceHandle(service_);
        }
        if (manager_ != nullptr) {
            ::CloseServiceHandle(manager_);
        }
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

    SC_HANDLE get() const { return service_; }
    DWORD error() const { return error_; }

private:
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
    DWORD error_ = ERROR_SUCCESS;
};

ServiceState state_of(DWORD current_state)
{
    switch (current_state) {
    case SERVICE_STOPPED:
        return ServiceState::stopped;
    case SERVICE_START_PENDING:
        return ServiceState::start_pending;
    case SERVICE_RUNNING:
        return ServiceState::running;
    case SERVICE_STOP_PENDING:
        return ServiceState::stop_pending;
    // Covers the paused state and the transitions into and out of it.
    default:
        return ServiceState::other;
    }
}

ServiceState state_of_error(DWORD error)
{
    switch (error) {
    case ERROR_SERVICE_DOES_NOT_EXIST:
        return ServiceState::missing;
    case ERROR_SERVICE_MARKED_FOR_DELETE:
        return ServiceState::marked_for_deletion;
    // An error that says nothing about the service itself, such as denied access, must not be
    // taken for a missing service.
    default:
        return ServiceState::unknown;
    }
}

ServiceStatus status_of(SC_HANDLE service)
{
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service, &status)) {
        return {state_of_error(::GetLastError())};
    }
    // The last value has meaning only when dwWin32ExitCode is ERROR_SERVICE_SPECIFIC_ERROR (1066).
    return {state_of(status.dwCurrentState), status.dwWin32ExitCode, status.dwServiceSpecificExitCode};
}

} // namespace

ServiceStatus SystemServiceManager::query(const std::wstring& service)
{
    // Closed again on return, which matters after a deletion: Windows removes a marked service
    // only when its last handle is closed.
    const ServiceHandle open(service, SERVICE_QUERY_STATUS);
    if (open.get() == nullptr) {
        return {state_of_error(open.error())};
    }
    return status_of(open.get());
}

namespace {

// Opened with every right its removal needs, at the first query that can.
class SystemHeldService final : public HeldService {
public:
    // A failed open is not fatal here, since each method tries again through open().
    explicit SystemHeldService(std::wstring name) : name_(std::move(name)) { open(); }

    ServiceStatus query() override
    {
        if (!open()) {
            return {state_of_error(open_->error())};
        }
        return status_of(open_->get());
    }
    void stop() override
    {
        // ControlService requires this structure, but the state in it is dropped: the service may
        // still be stopping when this returns.
        SERVICE_STATUS status{};
        if (open()) {
            ::ControlService(open_->get(), SERVICE_CONTROL_STOP, &status);
        }
    }
    bool remove() override
    {
        // A service already marked for deletion counts as removed. It stays listed until it has
        // stopped and all handles to it are closed, including the one held here.
        return open() && (::DeleteService(open_->get()) || ::GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE);
    }

private:
    bool open()
    {
        // A working handle is kept, and a failed one is replaced by a fresh attempt. Afterwards
        // open_ is set either way, so query() can read its error.
        if (open_ == nullptr || open_->get() == nullptr) {
            open_ = std::make_unique<ServiceHandle>(name_, SERVICE_QUERY_STATUS | SERVICE_STOP | DELETE);
        }
        return open_->get() != nullptr;
    }

    const std::wstring name_;
    std::unique_ptr<ServiceHandle> open_;
};

} // namespace

std::unique_ptr<HeldService> SystemServiceManager::hold(const std::wstring& service)
{
    return std::make_unique<SystemHeldService>(service);
}

std::optional<std::wstring> SystemServiceManager::command_line(const std::wstring& service)
{
    const ServiceHandle open(service, SERVICE_QUERY_CONFIG);
    if (open.get() == nullptr) {
        return std::nullopt;
    }
    DWORD needed = 0;
    ::QueryServiceConfigW(open.get(), nullptr, 0, &needed);
    // The call with no buffer gave the size for the structure plus the strings it points to, which
    // lie in the same buffer. The path is therefore copied into a string before returning.
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (needed == 0 || !::QueryServiceConfigW(open.get(), config, needed, &needed)
        || config->lpBinaryPathName == nullptr) {
        return std::nullopt;
    }
    return std::wstring(config->lpBinaryPathName);
}

} // namespace brenx::win32
