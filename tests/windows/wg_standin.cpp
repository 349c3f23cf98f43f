// Stands in for the client's wg.exe: "show interfaces" prints the names of the tunnels whose services
// the stand-in wireguard.exe installed, separated by blanks.

#include "standin.h"

namespace {

const char* const PROGRAM = "wg.exe";

std::vector<std::wstring> tunnel_services(SC_HANDLE manager)
{
    std::vector<BYTE> buffer(64 * 1024);
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    while (!::EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr)) {
        if (::GetLastError() != ERROR_MORE_DATA) {
            standin::fail(PROGRAM, "cannot list the services");
        }
        buffer.resize(buffer.size() + needed);
        resume = 0;
    }
    std::vector<std::wstring> names;
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring name = services[i].lpServiceName;
        if (name.rfind(standin::SERVICE_PREFIX, 0) == 0) {
            names.push_back(name.substr(standin::SERVICE_PREFIX.size()));
        }
    }
    return names;
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    if (arguments != std::vector<std::wstring>{L"show", L"interfaces"}) {
        standin::fail(PROGRAM, "usage: wg.exe show interfaces");
    }
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
    if (manager == nullptr) {
        standin::fail(PROGRAM, "no service manager");
    }
    std::string line;
    for (const std::wstring& name : tunnel_services(manager)) {
        line.append(line.empty() ? "" : " ").append(standin::utf8(name));
    }
    ::CloseServiceHandle(manager);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    standin::finish(PROGRAM, 0);
}
