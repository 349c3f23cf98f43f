#include "brenx/platform/win32/services.h"

#include <windows.h>

namespace brenx::win32 {

bool service_exists(const std::wstring& name)
{
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return false;
    }
    SC_HANDLE service = ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS);
    const bool exists = service != nullptr || ::GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST;
    if (service != nullptr) {
        ::CloseServiceHandle(service);
    }
    ::CloseServiceHandle(manager);
    return exists;
}

} // namespace brenx::win32
