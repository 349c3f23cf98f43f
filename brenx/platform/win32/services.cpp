#include "brenx/platform/win32/services.h"

#include <windows.h>

namespace brenx::win32 {

std::wstring tunnel_service_name(const std::wstring& tunnel_name)
{
    return L"WireGuardTunnel$" + tunnel_name;
}

ServiceAnswer query_service(const std::wstring& name)
{
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return ServiceAnswer::unknown;
    }
    SC_HANDLE service = ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS);
    ServiceAnswer answer = ServiceAnswer::exists;
    if (service != nullptr) {
        ::CloseServiceHandle(service);
    } else {
        answer = ::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? ServiceAnswer::missing : ServiceAnswer::unknown;
    }
    ::CloseServiceHandle(manager);
    return answer;
}

} // namespace brenx::win32
