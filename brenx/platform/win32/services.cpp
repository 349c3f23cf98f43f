#include "brenx/platform/win32/services.h"

#include <windows.h>

#include <vector>

namespace brenx::win32 {

namespace {

// A service opened for one call and closed again; holding it longer would keep a deleted service alive.
class ServiceHandle {
public:
    ServiceHandle(const std::wstring& name, DWORD access)
    {
        manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        if (manager_ == nullptr) {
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
    default:
        return ServiceState::unknown;
    }
}

} // namespace

ServiceStatus SystemServiceManager::query(const std::wstring& service)
{
    const ServiceHandle open(service, SERVICE_QUERY_STATUS);
    if (open.get() == nullptr) {
        return {state_of_error(open.error())};
    }
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(open.get(), &status)) {
        return {state_of_error(::GetLastError())};
    }
    return {state_of(status.dwCurrentState), status.dwWin32ExitCode, status.dwServiceSpecificExitCode};
}

void SystemServiceManager::stop(const std::wstring& service)
{
    const ServiceHandle open(service, SERVICE_STOP);
    SERVICE_STATUS status{};
    if (open.get() != nullptr) {
        ::ControlService(open.get(), SERVICE_CONTROL_STOP, &status);
    }
}

void SystemServiceManager::remove(const std::wstring& service)
{
    const ServiceHandle open(service, DELETE);
    if (open.get() != nullptr) {
        ::DeleteService(open.get());
    }
}

std::optional<std::wstring> SystemServiceManager::command_line(const std::wstring& service)
{
    const ServiceHandle open(service, SERVICE_QUERY_CONFIG);
    if (open.get() == nullptr) {
        return std::nullopt;
    }
    DWORD needed = 0;
    ::QueryServiceConfigW(open.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (needed == 0 || !::QueryServiceConfigW(open.get(), config, needed, &needed)
        || config->lpBinaryPathName == nullptr) {
        return std::nullopt;
    }
    return std::wstring(config->lpBinaryPathName);
}

} // namespace brenx::win32
