// Stands in for the client's wg.exe: "show interfaces" prints the names of the tunnels whose services
// the stand-in wireguard.exe installed, separated by blanks; "show NAME latest-handshakes" and
// "show NAME transfer" answer for one peer that has not shaken hands yet, as for a tunnel just started.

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

// A peer's public key as the client prints it; not a key of any configuration here.
const char* const PEER = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";

[[noreturn]] void show_tunnel(const std::wstring& what)
{
    if (what == L"latest-handshakes") {
        std::printf("%s\t0\n", PEER);
    } else if (what == L"transfer") {
        std::printf("%s\t0\t0\n", PEER);
    } else {
        standin::fail(PROGRAM, "usage: wg.exe show NAME latest-handshakes|transfer");
    }
    std::fflush(stdout);
    standin::finish(PROGRAM, 0);
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    if (arguments.size() == 3 && arguments[0] == L"show") {
        show_tunnel(arguments[2]);
    }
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
