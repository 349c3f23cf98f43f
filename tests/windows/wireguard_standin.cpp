// Stands in for the client's wireguard.exe: /installtunnelservice PATH adds the service of the tunnel named
// after the file, /uninstalltunnelservice NAME removes it; either fails where the client would.

#include "standin.h"

namespace {

const char* const PROGRAM = "wireguard.exe";

std::wstring tunnel_name(const std::wstring& path)
{
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const auto dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

void install(SC_HANDLE manager, const std::wstring& path)
{
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') {
        standin::fail(PROGRAM, "not a full Windows path: " + standin::utf8(path));
    }
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        standin::fail(PROGRAM, "cannot read " + standin::utf8(path));
    }
    const std::wstring binary = L"\"" + standin::own_folder() + L"wireguard.exe\" /tunnelservice \"" + path + L"\"";
    SC_HANDLE service = ::CreateServiceW(manager, (standin::SERVICE_PREFIX + tunnel_name(path)).c_str(),
                                         (L"WireGuard Tunnel: " + tunnel_name(path)).c_str(), SERVICE_ALL_ACCESS,
                                         SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                         binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service == nullptr) {
        standin::fail(PROGRAM, ::GetLastError() == ERROR_SERVICE_EXISTS ? "Tunnel already installed and running"
                                                                       : "cannot create the service: error "
                                                                             + std::to_string(::GetLastError()));
    }
    ::CloseServiceHandle(service);
}

void uninstall(SC_HANDLE manager, const std::wstring& name)
{
    SC_HANDLE service = ::OpenServiceW(manager, (standin::SERVICE_PREFIX + name).c_str(), DELETE);
    if (service == nullptr) {
        standin::fail(PROGRAM, ::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST
                                   ? "The specified service does not exist as an installed service."
                                   : "cannot open the service: error " + std::to_string(::GetLastError()));
    }
    if (!::DeleteService(service)) {
        standin::fail(PROGRAM, "cannot delete the service: error " + std::to_string(::GetLastError()));
    }
    ::CloseServiceHandle(service);
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    if (arguments.size() != 2) {
        standin::fail(PROGRAM, "usage: wireguard.exe /installtunnelservice PATH | /uninstalltunnelservice NAME");
    }
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        standin::fail(PROGRAM, "no service manager");
    }
    if (arguments[0] == L"/installtunnelservice") {
        install(manager, arguments[1]);
    } else if (arguments[0] == L"/uninstalltunnelservice") {
        uninstall(manager, arguments[1]);
    } else {
        standin::fail(PROGRAM, "unknown command");
    }
    ::CloseServiceHandle(manager);
    standin::finish(PROGRAM, 0);
}
